#include "ItemColumns.h"

#include "session/Session.h"
#include "storage/Database.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"

namespace tolvane {

QString customItemKey(int index)
{
    return QStringLiteral("Item%1").arg(index);
}

QString buildItemColumns(Database& db, Recordset& itemNames)
{
    auto flags = Recordset::open(db, QStringLiteral("dangansetup"), Recordset::Type::Snapshot);
    auto isSet = [&](const QString& flag) {
        const QVariant v = flags->value(flag);
        return !v.isNull() && v.toBool();
    };
    QString result;
    for (const QString& flag : flags->fieldNames()) {
        if (flag.startsWith(QStringLiteral("Item"), Qt::CaseInsensitive)) continue;
        if (isSet(flag)) result += flag + u',';
    }
    if (!itemNames.isEmpty()) itemNames.moveFirst();
    for (int i = 1; i <= 5; ++i) {
        const QString key = customItemKey(i);
        if (!isSet(key)) continue;
        // A missing name row lists the column under its own name rather than
        // under whichever name happened to be current.
        if (itemNames.findFirst(Criteria::equals(QStringLiteral("Item"), key)))
            result += key + QStringLiteral(" AS ") +
                      quoteIdentifier(itemNames.value(QStringLiteral("项目名称")).toString()) +
                      u',';
        else
            result += key + u',';
    }
    return result;
}

QString buildItemColumns()
{
    Session& s = session();
    if (!s.database) throw objectInvalid();
    if (!s.itemNames) s.itemNames = Recordset::open(*s.database, QStringLiteral("Item"));
    return buildItemColumns(*s.database, *s.itemNames);
}

}  // namespace tolvane
