#pragma once

#include "Database.h"

#include <functional>

namespace tolvane {

// Rows of one table written by copyAllRows.
struct TableCount {
    QString table;
    qint64 rows = 0;
};

// Told the table being copied, the rows written so far and the table's rows.
using MoveProgress = std::function<void(const QString& table, qint64 done, qint64 total)>;

// Replaces the rows of every table of the program's schema in to with those
// of from (the columns both have), in one write transaction on to, reading
// from as at one moment; from is never changed. Rows keep their order. Both
// hold the program's tables already.
QList<TableCount> copyAllRows(Database& from, Database& to, const MoveProgress& progress = {});

// True when data holds anything beyond the fixed rows of a new data file: an
// archive row, a log row, another operator.
bool holdsData(Database& data);

}  // namespace tolvane
