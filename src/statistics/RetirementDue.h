#pragma once

#include "storage/Database.h"
#include "storage/SelectStatement.h"

#include <QDate>

namespace tolvane {

// The retirement dates whose files are due for hand-over: from the first day
// of today's month up to (not including) the first day of the month `months`
// later, so months 3 on 2026-12-13 covers December, January and February.
struct RetirementWindow {
    QDate first;
    QDate end;  // the first day after the window
    static RetirementWindow from(const QDate& today, int months);
};

// The persons due for retirement in the window, ordered by 退休日期 (then
// 编号), with the fields the hand-over needs, for the list window.
SelectStatement dueForRetirementStatement(const RetirementWindow& window);
qint64 countDueForRetirement(Database& db, const RetirementWindow& window);

// Persons whose 退休日期 lies before today and whose file has not been
// transferred (no 调档时间).
qint64 countPastRetirementNotTransferred(Database& db, const QDate& today);

}  // namespace tolvane

#include "CountTable.h"

namespace tolvane {

// The two retirement figures as a table: due in the window, and past without
// transfer.
CountTable retirementTable(Database& db, const QDate& today, int months);

}  // namespace tolvane
