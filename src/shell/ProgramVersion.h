#pragma once

#include <QString>

namespace tolvane {

// "Ver:" + major.minor.revision of this build, as the splash and about
// windows show it.
QString programVersionText();

}  // namespace tolvane
