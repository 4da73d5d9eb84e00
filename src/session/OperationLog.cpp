#include "OperationLog.h"

#include "Session.h"
#include "storage/EngineError.h"
#include "storage/Schema.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"

namespace tolvane {

namespace {

// Stores the log row; a failure leaves it pending and is thrown.
void storeLogRow(const QString& operation, bool completed)
{
    Session& s = session();
    if (!s.logRows) throw objectInvalid();
    Recordset& log = *s.logRows;
    if (!log.isChangePending()) log.addNew();
    log.setValue(QStringLiteral("操作员"), s.operatorName);
    log.setValue(QStringLiteral("操作"), operation);
    log.setValue(QStringLiteral("是否完成"), completed);
    log.setValue(QStringLiteral("时间"), s.now());
    log.update();
}

// Inside the catch block of a failed log write.
void reportLogWriteFailure()
{
    reportError();
    dialogs().message(QStringLiteral("不能更新日志文件!"), Dialogs::Icon::Critical);
}

}  // namespace

bool writeLog(const QString& operation, bool completed)
{
    try {
        storeLogRow(operation, completed);
        return true;
    } catch (...) {
        reportLogWriteFailure();
        return false;
    }
}

bool clearOperationLog()
{
    Session& s = session();
    bool writingLogRow = false;
    try {
        if (!s.database) throw objectInvalid();
        Database& db = *s.database;
        // Taken before looking, so no row written elsewhere slips in
        // between the look and the delete.
        WriteTransaction write(db);
        const QString table = quoteIdentifier(QString::fromUtf8(schema::kLogTable));
        if (Recordset::open(db, QString::fromUtf8(schema::kLogTable))->isEmpty()) return false;
        db.execute(QStringLiteral("DELETE FROM ") + table);
        writingLogRow = true;
        storeLogRow(QStringLiteral("删除上机日志"), true);
        write.commit();
        return true;
    } catch (...) {
        // The write has been undone by now, so the messages below hold no
        // lock that other workstations would wait for; the rows stay.
        if (writingLogRow)
            reportLogWriteFailure();
        else
            reportError();
        return false;
    }
}

}  // namespace tolvane
