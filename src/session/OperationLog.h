#pragma once

#include <QString>

namespace tolvane {

// Appends a row to the operation log through logRows: the current operator,
// the operation, whether it completed and the time. A row that failed to
// store stays pending and the next call stores that same row.
bool writeLog(const QString& operation, bool completed);

// Empties the operation log and leaves the row "删除上机日志" in it, all in
// one write, so the log is never left half cleared or cleared without a
// trace. An empty log is left alone and gets no row. Failures are reported
// and nothing changes. True when the log was cleared.
bool clearOperationLog();

}  // namespace tolvane
