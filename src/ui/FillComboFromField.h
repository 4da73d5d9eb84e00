#pragma once

#include <QString>

class QComboBox;

namespace tolvane {

class Recordset;

// Replaces the entries with the column's non-null values in row order,
// duplicates kept. The record set is left past its last row. Failures go to
// the caller with the entries added so far left in the list.
void fillComboFromField(Recordset& rs, QComboBox* combo, const QString& column);

}  // namespace tolvane
