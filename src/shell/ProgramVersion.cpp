/*
 * Formats the build's major, minor and patch numbers as "Ver:major.minor.patch".
 */
#include "ProgramVersion.h"

namespace tolvane {

QString programVersionText()
{
    return QStringLiteral("Ver:%1.%2.%3")
        .arg(TOLVANE_VERSION_MAJOR)
        .arg(TOLVANE_VERSION_MINOR)
        .arg(TOLVANE_VERSION_PATCH);
}

}  // namespace tolvane
