#pragma once

#include <QString>

namespace tolvane {

// One finding of the engine's integrity check (an English line such as
// "row 7 missing from index dangan_姓名") in the operator's words. A finding
// of a kind not known here keeps the engine's text after a Chinese heading.
QString describeIntegrityFinding(const QString& engineLine);

}  // namespace tolvane
