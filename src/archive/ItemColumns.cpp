/*
 * Builds the optional list columns from the display flag row of dangansetup: each set flag whose
 * name does not start with Item, in the record's field order, then each set custom item from 1 to
 * 5, under its name from itemNames when a row there matches. archiveListStatement places these
 * between the fixed columns and 备注.
 */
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

QList<SelectColumn> buildItemColumns(Database& db, Recordset& itemNames)
{
    auto flags = Recordset::open(db, QStringLiteral("dangansetup"), Recordset::Type::Snapshot);
    // A null flag counts as unset, so a flag field with no stored value hides its column.
    auto isSet = [&](const QString& flag) {
        const QVariant v = flags->value(flag);
        return !v.isNull() && v.toBool();
    };
    QList<SelectColumn> result;
    for (const QString& flag : flags->fieldNames()) {
        // Custom item flags are skipped here, in any case of letters, and added below in the order
        // 1 to 5.
        if (flag.startsWith(QStringLiteral("Item"), Qt::CaseInsensitive)) continue;
        if (isSet(flag)) result << SelectColumn{flag};
    }
    if (!itemNames.isEmpty()) itemNames.moveFirst();
    for (int i = 1; i <= 5; ++i) {
        const QString key = customItemKey(i);
        if (!isSet(key)) continue;
        // A missing name row lists the column under its own name rather than
        // under whichever name happened to be current.
        if (itemNames.findFirst(Criteria::equals(QStringLiteral("Item"), key)))
            result << SelectColumn{key, itemNames.value(QStringLiteral("项目名称")).toString()};
        else
            result << SelectColumn{key};
    }
    return result;
}

QList<SelectColumn> buildItemColumns()
{
    Session& s = session();
    // Without an open data file the call throws before any set is opened.
    if (!s.database) throw objectInvalid();
    // The name set is opened once and kept on the session, so later calls reuse it and move its
    // current row.
    if (!s.itemNames) s.itemNames = Recordset::open(*s.database, QStringLiteral("Item"));
    return buildItemColumns(*s.database, *s.itemNames);
}

SelectStatement archiveListStatement()
{
    SelectStatement list{.table = QStringLiteral("dangan"), .orderBy = QStringLiteral("编号")};
    for (const char* column : {"编号", "姓名", "性别", "身份证号", "出生年月"})
        list.columns << SelectColumn{QString::fromUtf8(column)};
    // 交档时间 is listed under the alias 存档时间.
    list.columns << SelectColumn{QStringLiteral("交档时间"), QStringLiteral("存档时间")};
    list.columns << buildItemColumns();
    list.columns << SelectColumn{QStringLiteral("备注")};
    return list;
}

}  // namespace tolvane
