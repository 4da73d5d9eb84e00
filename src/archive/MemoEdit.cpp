/*
 * Turns Ctrl+Enter into a new line and passes plain Enter and Escape on by ignoring them; every
 * other key edits as usual.
 */
#include "MemoEdit.h"

#include <QKeyEvent>

namespace tolvane {

void MemoEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() & Qt::ControlModifier) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (enter || event->key() == Qt::Key_Escape) {
        // An ignored key event goes on to the parent widgets, where the window's default and
        // cancel commands can take it.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace tolvane
