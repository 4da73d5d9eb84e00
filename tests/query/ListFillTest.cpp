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

struct ListFill : ::testing::Test {
    test::TestSession t;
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
        return Recordset::open(db(), source, Recordset::Type::Snapshot);
    }
    QStringList row(int i) const
    {
        QStringList cells;
        for (int c = 0; c < list.columnCount(); ++c) cells << list.row(i)->text(c);
        return cells;
    }
};

}  // namespace

TEST(ColumnFlags, ResetShowsEveryPositionAndBeyondTheEndCountsAsShown)
{
    test::TestSession t;
    Session& s = t.session();
    EXPECT_TRUE(s.columnHidden.empty());
    EXPECT_TRUE(s.isColumnShown(0));  // never made: everything shows

    s.resetColumnFlags(6);
    EXPECT_EQ(s.columnHidden, std::vector<bool>(7, false));
    s.columnHidden[2] = true;
    EXPECT_FALSE(s.isColumnShown(2));
    EXPECT_TRUE(s.isColumnShown(3));
    EXPECT_TRUE(s.isColumnShown(40));

    s.resetColumnFlags(3);
    EXPECT_EQ(s.columnHidden, std::vector<bool>(4, false));
}

TEST_F(ListFill, AnEmptyRecordSetLeavesNoColumnsAndNoRows)
{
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
    t.session().resetColumnFlags(1);
    t.session().columnHidden[0] = true;
    auto rs = open(QStringLiteral("one"));
    fillListView(*rs, list);
    EXPECT_EQ(list.columnNames(), QStringList{QStringLiteral("编号")});
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(row(1), QStringList{QStringLiteral("8")});
    EXPECT_TRUE(rs->eof());
}

TEST_F(ListFill, HiddenPositionsDropTheirColumnsAndCellsFollowTheShownFields)
{
    db().execute(QStringLiteral("CREATE TABLE six (f0, f1, f2, f3, f4, f5)"));
    db().execute(QStringLiteral("INSERT INTO six VALUES ('a0','a1','a2','a3','a4','a5')"));
    db().execute(QStringLiteral("INSERT INTO six VALUES ('b0','b1','b2','b3','b4','b5')"));
    t.session().resetColumnFlags(6);
    t.session().columnHidden[2] = true;
    t.session().columnHidden[4] = true;
    auto rs = open(QStringLiteral("six"));
    fillListView(*rs, list);
    EXPECT_EQ(list.columnNames(), QStringList({"f0", "f1", "f3", "f5"}));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(row(0), QStringList({"a0", "a1", "a3", "a5"}));
    EXPECT_EQ(row(1), QStringList({"b0", "b1", "b3", "b5"}));

    // The same flags hide the same positions of the next record set, whatever
    // its fields are called, until a list resets them.
    db().execute(QStringLiteral("CREATE TABLE other (g0, g1, g2, g3, g4, g5)"));
    db().execute(QStringLiteral("INSERT INTO other VALUES (0, 1, 2, 3, 4, 5)"));
    auto next = open(QStringLiteral("other"));
    fillListView(*next, list);
    EXPECT_EQ(list.columnNames(), QStringList({"g0", "g1", "g3", "g5"}));
}

TEST_F(ListFill, CellsShowValuesInTheirGeneralFormWithYesNoInWords)
{
    db().execute(QStringLiteral("INSERT INTO kinds VALUES (?, ?, ?, ?, ?, ?)"),
                 {12, QStringLiteral("张伟"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), true, 2.5,
                  QByteArray("\x89PNG", 4)});
    db().execute(QStringLiteral("INSERT INTO kinds VALUES (?, ?, ?, ?, ?, ?)"),
                 {QVariant(), QVariant(), QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)), false,
                  3.0, QVariant()});
    auto rs = open(QStringLiteral("kinds"));
    fillListView(*rs, list);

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
    frame.setStatusText(1, QStringLiteral("列表"));
    auto rs = open(QStringLiteral("kinds"));
    fillListView(*rs, list);
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_TRUE(frame.progressShown);
    EXPECT_EQ(frame.progressPeak, 100);
    EXPECT_TRUE(frame.progressBar()->isHidden());
    EXPECT_EQ(frame.statusText(1), QStringLiteral("就绪"));
}

TEST(CellText, PageCellsWriteDatesAsIsoDaysAndYesNoAsTrueFalse)
{
    const QDateTime noon(QDate(2023, 12, 31), QTime(12, 0));
    EXPECT_EQ(pageCellText(noon, FieldKind::Date), QStringLiteral("2023-12-31"));
    EXPECT_EQ(pageCellText(true, FieldKind::YesNo), QStringLiteral("True"));
    EXPECT_EQ(pageCellText(false, FieldKind::YesNo), QStringLiteral("False"));
    EXPECT_EQ(pageCellText(QVariant(), FieldKind::Date), QString());
    EXPECT_EQ(pageCellText(qlonglong(1234567890123), FieldKind::Number),
              QStringLiteral("1234567890123"));
    EXPECT_EQ(pageCellText(0.1, FieldKind::Number), QStringLiteral("0.1"));
    EXPECT_EQ(pageCellText(QByteArray(), FieldKind::Binary), QStringLiteral("<二进制数据>"));
}
