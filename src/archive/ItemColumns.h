#pragma once

#include "storage/SelectStatement.h"

#include <QList>
#include <QString>

namespace tolvane {

class Database;
class Recordset;

// The optional columns of every archive list statement: each shown optional
// field, then each shown custom item under its name as alias. The names stay
// structure: the record set quotes them, so no name (quotes, brackets, SQL
// words) can change or break a statement. Meant to stand between the fixed
// columns and 备注. Reads the display flags afresh, so a flag switched in the
// options window counts at once. Moves itemNames' current row.
QList<SelectColumn> buildItemColumns(Database& db, Recordset& itemNames);
// The same over the session's data file and itemNames.
QList<SelectColumn> buildItemColumns();

// The archive list of the entry window and the toolbar: 编号, 姓名, 性别,
// 身份证号, 出生年月, 交档时间 as 存档时间, the optional columns and 备注 of
// every row of dangan, by 编号.
SelectStatement archiveListStatement();

// The display flag names of the five custom items, "Item1" ... "Item5".
QString customItemKey(int index);

}  // namespace tolvane
