// Every count table against a small archive whose totals are known: both
// sexes, empty and blank values, the first and last day of a range, a leap
// day, a birthday on the range's last day.
#include "StatisticsFixture.h"
#include "statistics/ArchiveCounts.h"

#include <gtest/gtest.h>

using namespace tolvane;
using test::ArchiveRow;

namespace {

// The rows use null for an absent value, d("") for an empty one and d("  ") for a blank one; all
// three count as 未填 in the tables.
const QVariant null;
QVariant d(const char* text) { return QString::fromUtf8(text); }

// Range 2024-01..2024-03 holds rows 1 to 4.
void fillArchive(Database& db)
{
    // Rows 1 to 4 are received inside the range, row 3 at 23:59:59 on its last day; row 5 comes a
    // second before the range and row 6 the day after it, so both fall outside. Row 6's sex is
    // padded with spaces and still counts as 女.
    test::insertRows(db, {
        // number, sex, education, reason, employer, born, received, transferred, retires
        ArchiveRow{1, d("男"), d("高中"), d("企业破产"), d("甲厂"), d("1970-05-01 00:00:00"),
                   d("2024-01-01 00:00:00"), d("2024-03-31 00:00:00"), null},
        ArchiveRow{2, d("女"), d("本科"), d("企业改制"), d("乙厂"), d("1994-03-31 00:00:00"),
                   d("2024-02-29 00:00:00"), null, null},
        ArchiveRow{3, d("男"), d(""), null, d("甲厂"), null, d("2024-03-31 23:59:59"), null, null},
        ArchiveRow{4, null, d("高中"), d("企业破产"), d("  "), d("1994-04-01 00:00:00"),
                   d("2024-02-29 12:00:00"), null, null},
        ArchiveRow{5, d("女"), d("高中"), d("企业破产"), d("丙厂"), d("1960-01-01 00:00:00"),
                   d("2023-12-31 23:59:59"), d("2024-01-15 00:00:00"), null},
        ArchiveRow{6, d(" 女 "), d("初中"), d("企业破产"), d("丙厂"), d("1950-06-01 00:00:00"),
                   d("2024-04-01 00:00:00"), d("2024-04-01 00:00:00"), null},
    });
}

using Lines = QList<std::pair<QString, qint64>>;

// Pairs label i with count i.
Lines linesOf(const CountTable& t)
{
    Lines lines;
    for (qsizetype i = 0; i < t.labels.size(); ++i) lines.append({t.labels[i], t.counts[i]});
    return lines;
}

Lines L(std::initializer_list<std::pair<const char*, qint64>> lines)
{
    Lines out;
    for (const auto& [label, count] : lines) out.append({QString::fromUtf8(label), count});
    return out;
}

// top is how many of the largest employers get a line of their own; the rest are counted under 其他.
struct Expected {
    const char* what;
    StatisticsRange range;
    int top;
    QList<Lines> tables;  // in the order of CountKind
};

}  // namespace

TEST(ArchiveCounts, EveryTableOverTheWholeArchiveAndARange)
{
    // Month tables list every month of the range, 0 included; without a range they span the months
    // that occur and count missing transfer dates as 未填 (rows 2, 3 and 4). At 2024-12-31 rows 2
    // and 4 are 30, row 1 is 54, row 5 is 64 and row 6 is 74. An empty month gives empty text
    // tables, the five age bands at 0 with no 未填 line, and its one month at 0.
    const Expected cases[] = {
        {"the first quarter of 2024, the largest employer",
         {QDate(2024, 1, 1), QDate(2024, 3, 1)},
         1,
         {
             L({{"男", 2}, {"女", 1}, {"未填", 1}}),
             L({{"高中", 2}, {"本科", 1}, {"未填", 1}}),
             L({{"企业破产", 2}, {"企业改制", 1}, {"未填", 1}}),
             L({{"甲厂", 2}, {"其他", 1}, {"未填", 1}}),
             // At 2024-03-31: 53, 30 (birthday that day), 29 and one without.
             L({{"30岁以下", 1}, {"30-39岁", 1}, {"40-49岁", 0}, {"50-59岁", 1},
                {"60岁及以上", 0}, {"未填", 1}}),
             L({{"2024-01", 1}, {"2024-02", 2}, {"2024-03", 1}}),
             // Transfers in the range whatever the file's 交档时间.
             L({{"2024-01", 1}, {"2024-02", 0}, {"2024-03", 1}}),
         }},
        {"the whole archive",
         {},
         10,
         {
             L({{"女", 3}, {"男", 2}, {"未填", 1}}),
             L({{"高中", 3}, {"初中", 1}, {"本科", 1}, {"未填", 1}}),
             L({{"企业破产", 4}, {"企业改制", 1}, {"未填", 1}}),
             L({{"丙厂", 2}, {"甲厂", 2}, {"乙厂", 1}, {"未填", 1}}),
             // At today, 2024-12-31.
             L({{"30岁以下", 0}, {"30-39岁", 2}, {"40-49岁", 0}, {"50-59岁", 1},
                {"60岁及以上", 2}, {"未填", 1}}),
             L({{"2023-12", 1}, {"2024-01", 1}, {"2024-02", 2}, {"2024-03", 1}, {"2024-04", 1}}),
             L({{"2024-01", 1}, {"2024-02", 0}, {"2024-03", 1}, {"2024-04", 1}, {"未填", 3}}),
         }},
        {"a month without files",
         {QDate(2022, 6, 1), QDate(2022, 6, 1)},
         10,
         {L({}), L({}), L({}), L({}),
          L({{"30岁以下", 0}, {"30-39岁", 0}, {"40-49岁", 0}, {"50-59岁", 0}, {"60岁及以上", 0}}),
          L({{"2022-06", 0}}), L({{"2022-06", 0}})}},
    };
    test::TempDataFile file;
    auto db = file.open();
    fillArchive(*db);
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveCountOptions options;
        options.range = c.range;
        // today is fixed so that ages over the whole archive do not depend on the day the test
        // runs.
        options.today = QDate(2024, 12, 31);
        options.topEmployers = c.top;
        const auto tables = countArchive(*db, options);
        ASSERT_TRUE(tables.has_value());
        // One table per CountKind, in that order.
        ASSERT_EQ(tables->size(), kCountTables);
        for (int i = 0; i < kCountTables; ++i) {
            SCOPED_TRACE((*tables)[i].title.toStdString());
            EXPECT_EQ(linesOf((*tables)[i]), c.tables[i]);
        }
    }
}

TEST(ArchiveCounts, ProgressReachesTheEndAndCanStopTheCount)
{
    test::TempDataFile file(20000);
    auto db = file.open();
    ArchiveCountOptions options;
    options.today = QDate(2024, 12, 31);
    qint64 last = 0;
    // The callback gets rows done and the total; returning true lets the count go on, and the last
    // call reports every row.
    const auto counted = countArchive(*db, options, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 20000);
        last = done;
        return true;
    });
    ASSERT_TRUE(counted.has_value());
    EXPECT_EQ(last, 20000);
    // The sex table's total equals the number of rows.
    EXPECT_EQ((*counted)[int(CountKind::Sex)].total(), 20000);

    // Returning false stops the count, and no tables come back.
    const auto stopped = countArchive(*db, options, [](qint64, qint64) { return false; });
    EXPECT_FALSE(stopped.has_value());
}

TEST(ArchiveCounts, RangeMonthsParseOnlyRealMonths)
{
    const struct {
        const char* text;
        QDate month;
    } cases[] = {
        {"2024-02", QDate(2024, 2, 1)}, {"2024-13", {}}, {"2024-00", {}},
        {"2024-2", {}},                 {"abcd-ef", {}}, {"", {}},
    };
    // Only four digits, a dash and a two-digit month from 01 to 12 parse; anything else gives a
    // null QDate.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StatisticsRange::parseMonth(QString::fromUtf8(c.text)), c.month);
    }
    const StatisticsRange leap{QDate(2024, 1, 1), QDate(2024, 2, 1)};
    // lastDay is the last day of the range's end month, here the 29th of leap-year February.
    EXPECT_EQ(leap.lastDay(), QDate(2024, 2, 29));
    EXPECT_EQ(leap.text(), QStringLiteral("2024-01 至 2024-02"));
}
