#include "OperationLog.h"

#include "Session.h"
#include "storage/EngineError.h"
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

}  // namespace tolvane
