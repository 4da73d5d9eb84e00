#include "ConversionReport.h"

#include "storage/Schema.h"

namespace tolvane {

qint64 TableReport::refusedRows() const
{
    qint64 n = 0;
    for (const Refusal& r : refused) n += r.rows;
    return n;
}

bool ConversionReport::holdsArchive() const
{
    for (const TableReport& t : tables)
        if (t.present && (t.table == QString::fromUtf8(schema::kArchiveTable) ||
                          t.table == QString::fromUtf8(schema::kOperatorTable)))
            return true;
    return false;
}

qint64 ConversionReport::refusedRows() const
{
    qint64 n = 0;
    for (const TableReport& t : tables) n += t.refusedRows();
    return n;
}

QStringList ConversionReport::missingTables() const
{
    QStringList missing;
    for (const TableReport& t : tables)
        if (!t.present) missing << t.table;
    return missing;
}

QStringList reportLines(const ConversionReport& report)
{
    const QString sep = QStringLiteral("、");
    QStringList lines;
    if (!report.holdsArchive())
        lines << QStringLiteral("旧文件中既没有档案表 dangan，也没有操作员表 SysUser，"
                                "不是档案数据文件，没有转换。");
    for (const TableReport& t : report.tables) {
        if (!t.present) {
            lines << QStringLiteral("表 %1：旧文件中没有此表").arg(t.table) +
                         (report.holdsArchive() ? QStringLiteral("，新文件中是本程序的初始内容")
                                                : QString());
            continue;
        }
        lines << QStringLiteral("表 %1：读取 %2 行，写入 %3 行，拒绝 %4 行")
                     .arg(t.table)
                     .arg(t.read)
                     .arg(t.written)
                     .arg(t.refusedRows());
        for (const Refusal& r : t.refused)
            lines << QStringLiteral("  %1：%2").arg(r.key, r.reason);
        if (!t.columnsLeft.isEmpty())
            lines << QStringLiteral("  旧表中本程序不保存的字段（未转换）：%1").arg(t.columnsLeft.join(sep));
        if (!t.columnsAdded.isEmpty())
            lines << QStringLiteral("  旧表中没有的字段：%1").arg(t.columnsAdded.join(sep));
        for (const QString& note : t.notes) lines << QStringLiteral("  ") + note;
    }
    if (!report.otherTables.isEmpty()) {
        QStringList others;
        for (const OtherTable& o : report.otherTables)
            others << QStringLiteral("%1（%2 行）").arg(o.name).arg(o.rows);
        lines << QStringLiteral("不属于本程序的表（未转换）：%1").arg(others.join(sep));
    }
    if (report.nextArchiveNumber > 0)
        lines << QStringLiteral("下一个档案号：%1").arg(report.nextArchiveNumber);
    return lines;
}

}  // namespace tolvane
