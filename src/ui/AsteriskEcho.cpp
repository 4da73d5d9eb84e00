/*
 * Switches a line edit to password echo with character 42, the asterisk.
 */
#include "AsteriskEcho.h"

#include <QLineEdit>

namespace tolvane {

void setAsteriskEcho(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

}  // namespace tolvane
