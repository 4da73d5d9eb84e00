// The column flags and filling a result list from a record set in one pass.
#include "FakeMainFrame.h"
#include "TestData.h"
#include "query/CellText.h"
#include "query/ListFill.h"
#include "query/ListView.h"
#include "storage/Recordset.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLocale>

using namespace tolvane;

namespace {

// Fixture giving each test its own session, fake main frame and empty list view. The constructor
// creates table kinds with one column per field kind the tests use (integer, text, date-time,
// boolean, real, blob), holding no rows until a test inserts some.
struct ListFill : ::testing::Test {
    test::TestSession t;
    // The progress test reads this frame's progress flags and status panel after fillListView has
    // run.
    test::FakeMainFrame frame;
    ListView list;

    ListFill()
    {
        db().execute(QStringLiteral(
            "CREATE TABLE kinds (号 INTEGER, 名 VARCHAR(20), 日 DATETIME, 是 BOOLEAN, 数 REAL, "
            "图 BLOB)"));
    }
    Database& db() { return *t.session().database; }
    std::unique_ptr<Recordset> open(const QString& source)
    {
        // Every test opens its source as a snapshot over the session database, either a table name
        // or a query.
        return Recordset::open(db(), source, Recordset::Type::Snapshot);
    }
    // Gathers row i's texts across the columns the list has now, left to right, so a whole row is
    // compared in one assertion. When fields are hidden the result is shorter, e.g. four cells for
    // six fields with two hidden.
    QStringList row(int i) const
    {
        QStringList cells;
        for (int c = 0; c < list.columnCount(); ++c) cells << list.text(i, c);
        return cells;
    }
};

}  // namespace

// Flags are matched by name without regard to case. Hiding "Item1" also hides "item1" and "ITEM1",
// and unhiding "ITEM1" shows "Item1" again. showEveryColumn clears the flags that are left, here
// the one on 身份证号.
TEST(ColumnFlags, HideFieldsByNameWithoutCaseUntilEveryColumnShowsAgain)
{
    test::TestSession t;
    Session& s = t.session();
    EXPECT_TRUE(s.isColumnShown(QStringLiteral("姓名")));  // nothing hidden yet

    s.setColumnHidden(QStringLiteral("身份证号"), true);
    s.setColumnHidden(QStringLiteral("Item1"), true);
    struct Case {
        const char* field;
        bool shown;
    };
    // Only the two flagged names read as hidden. "Item2" differs from "Item1" in one character and
    // stays shown.
    const Case cases[] = {{"身份证号", false},
                          {"item1", false},
                          {"ITEM1", false},
                          {"出生年月", true},
                          {"Item2", true}};
    for (const Case& c : cases)
        EXPECT_EQ(s.isColumnShown(QString::fromUtf8(c.field)), c.shown) << c.field;

    s.setColumnHidden(QStringLiteral("ITEM1"), false);
    EXPECT_TRUE(s.isColumnShown(QStringLiteral("Item1")));
    s.showEveryColumn();
    EXPECT_TRUE(s.isColumnShown(QStringLiteral("身份证号")));
}

TEST_F(ListFill, AnEmptyRecordSetLeavesNoColumnsAndNoRows)
{
    // The list starts with an old column and an old row. Filling from the empty kinds table must
    // clear both, even though that table has six fields.
    list.setColumns({QStringLiteral("旧")});
    list.addRow(QStringLiteral("旧行"));
    auto rs = open(QStringLiteral("kinds"));
    fillListView(*rs, list);
    EXPECT_EQ(list.columnCount(), 0);
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(ListFill, FieldZeroShowsEvenWhenItsFlagHidesIt)
{
    db().execute(QStringLiteral("CREATE TABLE one (编号 INTEGER)"));
    db().execute(QStringLiteral("INSERT INTO one VALUES (7), (8)"));
    // The only field's name is flagged hidden, yet its column stays. Both records become rows, and
    // the record set is left at eof, so the fill reads to the end.
    t.session().setColumnHidden(QStringLiteral("编号"), true);
    auto rs = open(QStringLiteral("one"));
    fillListView(*rs, list);
    EXPECT_EQ(list.columnNames(), QStringList{QStringLiteral("编号")});
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(row(1), QStringList{QStringLiteral("8")});
    EXPECT_TRUE(rs->eof());
}

TEST_F(ListFill, HiddenFieldsDropTheirColumnsAndCellsFollowTheShownFields)
{
    db().execute(QStringLiteral("CREATE TABLE six (f0, f1, f2, f3, f4, f5)"));
    db().execute(QStringLiteral("INSERT INTO six VALUES ('a0','a1','a2','a3','a4','a5')"));
    db().execute(QStringLiteral("INSERT INTO six VALUES ('b0','b1','b2','b3','b4','b5')"));
    // With f2 and f4 hidden, four of the six columns remain. Each row's cells come from the same
    // shown fields, so cell k always lies under header k.
    t.session().setColumnHidden(QStringLiteral("f2"), true);
    t.session().setColumnHidden(QStringLiteral("f4"), true);
    auto rs = open(QStringLiteral("six"));
    fillListView(*rs, list);
    EXPECT_EQ(list.columnNames(), QStringList({"f0", "f1", "f3", "f5"}));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(row(0), QStringList({"a0", "a1", "a3", "a5"}));
    EXPECT_EQ(row(1), QStringList({"b0", "b1", "b3", "b5"}));

    // The next record set loses the same fields wherever they stand, and
    // only those: never the fields that sit where they sat.
    db().execute(QStringLiteral("CREATE TABLE other (g0, f4, g2, g3, f2, g5)"));
    db().execute(QStringLiteral("INSERT INTO other VALUES (0, 1, 2, 3, 4, 5)"));
    auto next = open(QStringLiteral("other"));
    fillListView(*next, list);
    // In other, f4 sits at index 1 and f2 at index 4, while g2 holds index 2, where f2 stood in
    // six. g2 stays, which shows that hiding goes by name and not by position.
    EXPECT_EQ(list.columnNames(), QStringList({"g0", "g2", "g3", "g5"}));
    EXPECT_EQ(row(0), QStringList({"0", "2", "3", "5"}));
}

TEST_F(ListFill, CellsShowValuesInTheirGeneralFormWithYesNoInWords)
{
    // The first record holds one value of every kind. The second leaves the integer, text and blob
    // fields null and puts a non-midnight time on the date.
    db().execute(QStringLiteral("INSERT INTO kinds VALUES (?, ?, ?, ?, ?, ?)"),
                 {12, QStringLiteral("张伟"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), true, 2.5,
                  QByteArray("\x89PNG", 4)});
    db().execute(QStringLiteral("INSERT INTO kinds VALUES (?, ?, ?, ?, ?, ?)"),
                 {QVariant(), QVariant(), QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)), false,
                  3.0, QVariant()});
    auto rs = open(QStringLiteral("kinds"));
    fillListView(*rs, list);

    // At midnight a date shows only in the locale's short date form. Any other time adds "
    // hh:mm:ss". The real 3.0 shows as "3", booleans as 是 or 否, a blob as "<二进制数据>" and a null as
    // an empty cell.
    const QString day = QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(row(0), QStringList({"12", "张伟", day, "是", "2.5", "<二进制数据>"}));
    // A record without its first field still has a row of its own.
    EXPECT_EQ(row(1), QStringList({"", "", day + " 09:30:15", "否", "3", ""}));
}

TEST_F(ListFill, ProgressShowsWhileRowsAreAddedThenPanelOneReadsReady)
{
    for (int i = 0; i < 4; ++i)
        db().execute(QStringLiteral("INSERT INTO kinds (号) VALUES (?)"), {i});
    // Panel 1 is given other text first, so the final check proves the fill wrote "就绪" there.
    frame.setStatusText(1, QStringLiteral("列表"));
    auto rs = open(QStringLiteral("kinds"));
    fillListView(*rs, list);
    EXPECT_EQ(list.rowCount(), 4);
    // The progress bar must have been shown and must have reached 100 during the fill, then be
    // hidden again once all four rows are in.
    EXPECT_TRUE(frame.progressShown);
    EXPECT_EQ(frame.progressPeak, 100);
    EXPECT_TRUE(frame.progressBar()->isHidden());
    EXPECT_EQ(frame.statusText(1), QStringLiteral("就绪"));
}

// pageCellText writes dates as yyyy-MM-dd. It adds " HH:mm:ss" only when the time is not midnight,
// so noon still shows as "12:00:00".
TEST(CellText, PageCellsWriteDatesAsIsoDaysWithTheirTimeAndYesNoInWords)
{
    struct Case {
        QVariant value;
        FieldKind kind;
        const char* text;
    };
    const Case cases[] = {
        {QDateTime(QDate(2023, 12, 31), QTime(0, 0)), FieldKind::Date, "2023-12-31"},
        {QDateTime(QDate(2023, 12, 31), QTime(12, 0)), FieldKind::Date, "2023-12-31 12:00:00"},
        {QDateTime(QDate(2024, 1, 2), QTime(10, 11, 12)), FieldKind::Date, "2024-01-02 10:11:12"},
        {QDate(2024, 1, 2), FieldKind::Date, "2024-01-02"},
        {true, FieldKind::YesNo, "是"},
        {false, FieldKind::YesNo, "否"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageCellText(c.value, c.kind), QString::fromUtf8(c.text)) << c.text;
    // A null date gives an empty string. A 13-digit integer is written out in full, 0.1 stays
    // "0.1", and even an empty byte array reads as binary data.
    EXPECT_EQ(pageCellText(QVariant(), FieldKind::Date), QString());
    EXPECT_EQ(pageCellText(qlonglong(1234567890123), FieldKind::Number),
              QStringLiteral("1234567890123"));
    EXPECT_EQ(pageCellText(0.1, FieldKind::Number), QStringLiteral("0.1"));
    EXPECT_EQ(pageCellText(QByteArray(), FieldKind::Binary), QStringLiteral("<二进制数据>"));
}
