#pragma once

#include <QString>

namespace tolvane {

class Recordset;

// Reads the current row of rows anew from the data file, as every password
// and rights check does first: another workstation may have changed it.
// False when another workstation deleted it; other failures are thrown.
bool readStoredRow(Recordset& rows);

// Reads right flag rightField ("tag1" ... "tag11") from the current operator's
// row of operators, read anew from the data file. Anything unreadable, and
// a row deleted by another workstation, counts as not granted. When refused and
// showMessage is set, shows the refusal naming rightTitle; an empty title is
// replaced by the field name (the caller sees the change).
bool hasRight(const QString& rightField, QString& rightTitle, bool showMessage);
bool hasRight(const QString& rightField, const QString& rightTitle, bool showMessage = true);

}  // namespace tolvane
