#pragma once

#include <QString>

namespace tolvane {

class Database;
class Recordset;

// The optional part of every archive list statement: each shown optional
// field and each shown custom item (aliased by its name, quoted, so any name
// lists), every expression followed by a comma. Meant to stand between a
// fixed column list ending in a comma and "备注 FROM dangan ...". Reads the
// display flags afresh, so a flag switched in the options window counts at
// once. Moves itemNames' current row.
QString buildItemColumns(Database& db, Recordset& itemNames);
// The same over the session's data file and itemNames.
QString buildItemColumns();

// The display flag names of the five custom items, "Item1" ... "Item5".
QString customItemKey(int index);

}  // namespace tolvane
