/*
 * Builds the retirement hand-over queries on dangan, using a half-open window of 退休日期 compared as
 * ISO text. The list statement and the window count use the same kInWindow condition and
 * parameters, so a list and its count agree. retirementTable puts the window count and the
 * past-due count into one Figures table.
 */
#include "RetirementDue.h"

namespace tolvane {

namespace {

// Dates are stored as "yyyy-MM-dd HH:mm:ss" text, so a day's ISO text
// compares with them in the same order.
QString dayText(const QDate& d)
{
    // "2026-12-01" is a prefix of "2026-12-01 08:00:00" and sorts below it, so >= first takes in
    // the whole first day and < end leaves out all of end's day.
    return d.toString(Qt::ISODate);
}

constexpr auto kInWindow = "退休日期 >= ? AND 退休日期 < ?";

}  // namespace

RetirementWindow RetirementWindow::from(const QDate& today, int months)
{
    const QDate first(today.year(), today.month(), 1);
    // A negative months value is treated as 0, which gives first equal to end and an empty window.
    return {first, first.addMonths(std::max(months, 0))};
}

SelectStatement dueForRetirementStatement(const RetirementWindow& window)
{
    SelectStatement s;
    s.table = QStringLiteral("dangan");
    for (const char* column : {"编号", "姓名", "性别", "出生年月", "退休日期", "原单位",
                               "联系电话", "家庭住址", "调档时间", "备注"})
        s.columns.append({QString::fromUtf8(column)});
    // Index 5 puts the 交档时间 entry, which carries a second value, right after 退休日期 and before 原单位.
    s.columns.insert(5, {QStringLiteral("交档时间"), QStringLiteral("存档时间")});
    s.where = QString::fromUtf8(kInWindow);
    // In the order of the two ? in kInWindow.
    s.params = {dayText(window.first), dayText(window.end)};
    s.orderBy = QStringLiteral("退休日期, 编号");
    return s;
}

qint64 countDueForRetirement(Database& db, const RetirementWindow& window)
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM dangan WHERE ") + QString::fromUtf8(kInWindow),
                {dayText(window.first), dayText(window.end)})
        .toLongLong();
}

qint64 countPastRetirementNotTransferred(Database& db, const QDate& today)
{
    // A 退休日期 on today itself sorts above today's ISO text and is not counted; a NULL or empty 调档时间
    // both count as not transferred.
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM dangan WHERE 退休日期 < ? AND "
                               "(调档时间 IS NULL OR 调档时间 = '')"),
                {dayText(today)})
        .toLongLong();
}

}  // namespace tolvane

namespace tolvane {

CountTable retirementTable(Database& db, const QDate& today, int months)
{
    // Figures shape, so the renderers add no total line.
    CountTable t{QStringLiteral("退休交接"), CountTable::Shape::Figures};
    t.append(QStringLiteral("%1个月内到退休日期").arg(months),
             countDueForRetirement(db, RetirementWindow::from(today, months)));
    t.append(QStringLiteral("已过退休日期未调档"), countPastRetirementNotTransferred(db, today));
    return t;
}

}  // namespace tolvane
