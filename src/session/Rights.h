#pragma once

#include <QString>

namespace tolvane {

// Reads right flag rightField ("tag1" ... "tag11") from the current operator's
// row of operators. Anything unreadable counts as not granted. When refused and
// showMessage is set, shows the refusal naming rightTitle; an empty title is
// replaced by the field name (the caller sees the change).
bool hasRight(const QString& rightField, QString& rightTitle, bool showMessage);
bool hasRight(const QString& rightField, const QString& rightTitle, bool showMessage = true);

}  // namespace tolvane
