#include "Rights.h"

#include "Session.h"
#include "storage/EngineError.h"
#include "ui/Dialogs.h"

namespace tolvane {

bool readStoredRow(Recordset& rows)
{
    try {
        rows.refresh();
        return true;
    } catch (const EngineError& e) {
        if (e.number() == engine_error::kRecordDeleted) return false;
        throw;
    }
}

namespace {

// The flag as stored now: another workstation may have changed the row since
// it was read, or deleted it (then nothing is granted).
bool readFlag(const QString& rightField)
{
    try {
        Recordset* rs = session().operators.get();
        if (!rs || !rs->hasCurrent() || !readStoredRow(*rs)) return false;
        const QVariant v = rs->value(rightField);
        return !v.isNull() && v.toBool();
    } catch (...) {
        return false;
    }
}

}  // namespace

bool hasRight(const QString& rightField, QString& rightTitle, bool showMessage)
{
    if (rightTitle.isEmpty()) rightTitle = rightField;
    const bool granted = readFlag(rightField);
    if (granted || !showMessage) return granted;
    dialogs().message(QStringLiteral("对不起，您无'") + rightTitle +
                          QStringLiteral("'权限!请通过管理员为您设置该权限!"),
                      Dialogs::Icon::Critical);
    return false;
}

bool hasRight(const QString& rightField, const QString& rightTitle, bool showMessage)
{
    QString title = rightTitle;
    return hasRight(rightField, title, showMessage);
}

}  // namespace tolvane
