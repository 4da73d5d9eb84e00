// A custom item name is data: shown as a quoted alias, it must never change
// or break the statement it stands in, whether the statement is given as
// structure or as text.
#include "TestData.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "storage/SelectText.h"

#include <gtest/gtest.h>

using namespace tolvane;
using tolvane::test::TempDataFile;

namespace {

// Names an office might give a custom item, and names that look like SQL.
const QStringList kItemNames{
    QStringLiteral("x FROM SysUser WHERE y"), QStringLiteral("x\" FROM SysUser WHERE \"y"),
    QStringLiteral("[x] ORDER BY Name"),      QStringLiteral("'; DROP TABLE dangan; --"),
    QStringLiteral("count(*) GROUP BY 编号"), QStringLiteral("备注 FROM dangan LIMIT 1"),
    QStringLiteral("/* 说明 */ 籍贯"),        QStringLiteral("籍 贯"),
};

class ArchiveWithItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three rows numbered 1 to 3, with Item1 holding the custom item's value.
        db = file.open();
        db->execute(
            "INSERT INTO dangan (编号, 姓名, Item1, 备注) VALUES (1, '甲', '北京', 'a'), "
            "(2, '乙', '上海', 'b'), (3, '丙', '广州', 'c')");
    }
    // Every row, in descending number, with Item1 under name.
    void expectListed(Recordset& list, const QString& name)
    {
        EXPECT_EQ(list.type(), Recordset::Type::Dynaset);  // not read whole as a snapshot
        // The four selected columns, with the custom item third.
        ASSERT_EQ(list.fieldCount(), 4);
        // The alias reads back exactly as the name, however much SQL it holds.
        EXPECT_EQ(list.fieldName(2), name);
        EXPECT_EQ(list.count(), 3);
        // Rows come in descending number, so the first row is number 3, whose Item1 is 广州.
        EXPECT_EQ(list.value(0).toInt(), 3);
        EXPECT_EQ(list.value(name).toString(), QStringLiteral("广州"));
        // The last row is number 1, whose 备注 is 'a'.
        list.moveLast();
        EXPECT_EQ(list.value(QStringLiteral("备注")).toString(), QStringLiteral("a"));
        // Through its alias the custom item is still a column of dangan.
        list.edit();
        list.setValue(name, QStringLiteral("天津"));
        list.update();
        EXPECT_EQ(db->scalar("SELECT Item1 FROM dangan WHERE 编号 = 1").toString(),
                  QStringLiteral("天津"));
        // Item1 is restored so the next name in the loop starts from the same rows.
        db->execute("UPDATE dangan SET Item1 = '北京' WHERE 编号 = 1");
    }

    TempDataFile file;
    std::unique_ptr<Database> db;
};

}  // namespace

TEST_F(ArchiveWithItems, ACustomItemNameListsAsItsAliasInAStatementGivenAsStructure)
{
    for (const QString& name : kItemNames) {
        SCOPED_TRACE(name.toStdString());
        // Columns pair a column with an optional alias; only Item1 gets the name, and the filter's
        // ? is bound to 0, so all three rows pass.
        SelectStatement statement{QStringLiteral("dangan"),
                                  {{QStringLiteral("编号"), {}},
                                   {QStringLiteral("姓名"), {}},
                                   {QStringLiteral("Item1"), name},
                                   {QStringLiteral("备注"), {}}},
                                  QStringLiteral("编号 > ?"),
                                  {0},
                                  QStringLiteral("编号 DESC")};
        auto list = Recordset::open(*db, statement);
        expectListed(*list, name);
    }
}

TEST_F(ArchiveWithItems, ACustomItemNameListsAsItsAliasInAStatementGivenAsText)
{
    for (const QString& name : kItemNames) {
        SCOPED_TRACE(name.toStdString());
        // The name is quoted with quoteIdentifier into the AS clause, and the ? is bound to 0.
        auto list = Recordset::open(*db,
                                    QStringLiteral("SELECT 编号,姓名,Item1 AS %1,备注 FROM "
                                                   "dangan WHERE 编号 > ? Order By 编号 DESC")
                                        .arg(quoteIdentifier(name)),
                                    Recordset::Type::Dynaset, {0});
        expectListed(*list, name);
    }
}

TEST(SelectText, FindsTheClausesOutsideQuotesAndCommentsOnly)
{
    struct Case {
        const char* sql;
        // False when the statement is not one plain select from one table, so parsePlainSelect
        // gives nothing.
        bool plain;
        const char* list;
        const char* table;
        const char* where;
        const char* orderBy;
    };
    // Text inside quotes, brackets, backticks or a -- comment is never a clause; a doubled
    // backtick reads as one, a trailing semicolon is dropped, and count, JOIN, DISTINCT, LIMIT or
    // an unclosed quote make the statement not plain.
    const Case cases[] = {
        {"SELECT * FROM dangan", true, "*", "dangan", "", ""},
        {"select 编号, 姓名 from \"上机 日志\" where 操作 = 'a FROM b' order by 时间 desc;", true,
         "编号, 姓名", "上机 日志", "操作 = 'a FROM b'", "时间 desc"},
        {"SELECT a AS [x ORDER BY y] FROM [t]", true, "a AS [x ORDER BY y]", "t", "", ""},
        {"SELECT a AS `x WHERE y` FROM `t``u` ORDER BY a", true, "a AS `x WHERE y`", "t`u", "",
         "a"},
        {"SELECT a -- FROM x\n FROM t", true, "a", "t", "", ""},
        {"SELECT a AS \"count(\" FROM t", true, "a AS \"count(\"", "t", "", ""},
        {"SELECT count(*) FROM t", false, "", "", "", ""},
        {"SELECT a FROM t JOIN u ON t.a = u.a", false, "", "", "", ""},
        {"SELECT DISTINCT a FROM t", false, "", "", "", ""},
        {"SELECT a FROM t LIMIT 3", false, "", "", "", ""},
        {"SELECT a AS \"unclosed FROM t", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const auto parts = parsePlainSelect(QString::fromUtf8(c.sql));
        // ASSERT ends the test at the first statement classified wrongly.
        ASSERT_EQ(parts.has_value(), c.plain) << c.sql;
        if (!parts) continue;
        EXPECT_EQ(parts->list, QString::fromUtf8(c.list)) << c.sql;
        EXPECT_EQ(parts->table, QString::fromUtf8(c.table)) << c.sql;
        EXPECT_EQ(parts->where, QString::fromUtf8(c.where)) << c.sql;
        EXPECT_EQ(parts->orderBy, QString::fromUtf8(c.orderBy)) << c.sql;
    }
}

TEST(SelectStatement, QuotesEveryNameOfItsSelectList)
{
    // A statement with no columns selects *.
    EXPECT_EQ(SelectStatement{.table = QStringLiteral("t")}.selectList(), QStringLiteral("*"));
    const SelectStatement s{
        .table = QStringLiteral("t"),
        .columns = {{QStringLiteral("a"), {}}, {QStringLiteral("b\"c"), QStringLiteral("x\"y")}}};
    // Each name is put in double quotes with any quote inside doubled, the alias as well as the
    // column.
    EXPECT_EQ(s.selectList(), QStringLiteral("\"a\",\"b\"\"c\" AS \"x\"\"y\""));
}
