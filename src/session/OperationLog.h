#pragma once

#include <QString>

namespace tolvane {

// Appends a row to the operation log through rsLog: the current operator,
// the operation, whether it completed and the time. A row that failed to
// store stays pending and the next call stores that same row.
bool bWriteLog(const QString& operation, bool completed);

}  // namespace tolvane
