#include "OperationLog.h"

#include "Session.h"
#include "storage/EngineError.h"
#include "storage/Schema.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"

namespace tolvane {

bool bWriteLog(const QString& operation, bool completed)
{
    Session& s = session();
    try {
        if (!s.rsLog) throw objectInvalid();
        Recordset& log = *s.rsLog;
        if (!log.isChangePending()) log.addNew();
        log.setValue(QStringLiteral("操作员"), s.sOperator);
        log.setValue(QStringLiteral("操作"), operation);
        log.setValue(QStringLiteral("是否完成"), completed);
        log.setValue(QStringLiteral("时间"), s.now());
        log.update();
        return true;
    } catch (...) {
        ReportError();
        dialogs().message(QStringLiteral("不能更新日志文件!"), Dialogs::Icon::Critical);
        return false;
    }
}

bool clearOperationLog()
{
    Session& s = session();
    try {
        if (!s.dbData) throw objectInvalid();
        Database& db = *s.dbData;
        // Taken before looking, so no row written elsewhere slips in
        // between the look and the delete.
        WriteTransaction write(db);
        const QString table = quoteIdentifier(QString::fromUtf8(schema::kLogTable));
        if (Recordset::open(db, QString::fromUtf8(schema::kLogTable))->isEmpty()) return false;
        db.execute(QStringLiteral("DELETE FROM ") + table);
        // bWriteLog reports its own failure; the rows then stay.
        if (!bWriteLog(QStringLiteral("删除上机日志"), true)) return false;
        write.commit();
        return true;
    } catch (...) {
        ReportError();
        return false;
    }
}

}  // namespace tolvane
