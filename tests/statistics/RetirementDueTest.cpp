// The files due for hand-over at retirement, at the turn of a month.
#include "StatisticsFixture.h"
#include "statistics/RetirementDue.h"
#include "storage/Recordset.h"

#include <gtest/gtest.h>

using namespace tolvane;
using test::ArchiveRow;

namespace {

const QVariant null;
QVariant d(const char* text) { return QString::fromUtf8(text); }

// Runs the window's listing statement on a snapshot and collects each row's 编号 in the order the
// statement returns them, so the cases check both which rows are listed and their order.
QList<int> numbersListed(Database& db, const RetirementWindow& window)
{
    auto rs = Recordset::open(db, dueForRetirementStatement(window), Recordset::Type::Snapshot);
    QList<int> numbers;
    // A set opens on its first row.
    for (; !rs->eof(); rs->moveNext()) numbers.append(rs->value(QStringLiteral("编号")).toInt());
    return numbers;
}

}  // namespace

TEST(RetirementDue, TheWindowStartsWithTodaysMonthAndListsByDate)
{
    test::TempDataFile file;
    auto db = file.open();
    // A file may hold a date as an empty text; a server holds none.
    const QVariant noDate = test::onServer() ? null : d("");
    test::insertRows(*db, {
        ArchiveRow{1, d("男"), null, null, null, null, null, null, d("2027-02-01 00:00:00")},
        ArchiveRow{2, d("女"), null, null, null, null, null, null, d("2027-01-31 00:00:00")},
        ArchiveRow{3, d("男"), null, null, null, null, null, noDate, d("2027-01-01 00:00:00")},
        ArchiveRow{4, d("女"), null, null, null, null, null, null, d("2026-12-31 00:00:00")},
        ArchiveRow{5, d("男"), null, null, null, null, null, d("2026-07-01 00:00:00"),
                   d("2026-06-01 00:00:00")},
        ArchiveRow{6, d("男"), null, null, null, null, null, null, d("2027-03-31 00:00:00")},
        ArchiveRow{7, d("男"), null, null, null, null, null, null, null},
    });
    // Each case pairs a day and a month count with the numbers expected in the window and the
    // count of rows past retirement and not transferred.
    const struct {
        const char* what;
        QDate today;
        int months;
        QList<int> listed;
        // Only retirement dates strictly before today count. On 2027-01-31 that is rows 4 and 3
        // but not row 2, which retires that day, so 2. On 2027-02-01 row 2 joins them, so 3. In
        // December only row 5 is earlier, and it was transferred, so 0.
        qint64 pastNotTransferred;
    } cases[] = {
        {"last day of January, one month", QDate(2027, 1, 31), 1, {3, 2}, 2},
        {"first day of February, one month", QDate(2027, 2, 1), 1, {1}, 3},
        {"last day of January, three months", QDate(2027, 1, 31), 3, {3, 2, 1, 6}, 2},
        {"December, one month", QDate(2026, 12, 15), 1, {4}, 0},
        {"no months", QDate(2027, 1, 31), 0, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One month from 2027-01-31 covers all of January: rows 3 (Jan 1) and 2 (Jan 31), in date
        // order. Three months adds rows 1 (Feb 1) and 6 (Mar 31). Zero months lists nothing.
        const RetirementWindow window = RetirementWindow::from(c.today, c.months);
        EXPECT_EQ(numbersListed(*db, window), c.listed);
        // The count must agree with the listing in every case, the empty one included.
        EXPECT_EQ(countDueForRetirement(*db, window), c.listed.size());
        EXPECT_EQ(countPastRetirementNotTransferred(*db, c.today), c.pastNotTransferred);
    }
}
