/*
 * Tests buildItemColumns and the archive list statement against the display flags and the custom
 * item names, using an archive window fixture. SetUp opens the Item recordset into the session.
 * name() rewrites one item's name and requeries that recordset, so the next build sees the new
 * alias. The list button test checks that listRequested carries a title and a select statement on
 * dangan, ordered by 编号, with the fixed head columns first and the flagged ones after them.
 */
#include "ArchiveWindowFixture.h"
#include "ColumnTexts.h"
#include "archive/ItemColumns.h"
#include "storage/Schema.h"

#include <QSignalSpy>

using namespace tolvane;
using tolvane::test::ArchiveWindowTest;

namespace {

class ItemColumns : public ArchiveWindowTest {
protected:
    ItemColumns() : ArchiveWindowTest(2) {}
    void SetUp() override
    {
        // With item names read from this recordset, the requery in name() is all a later build
        // needs to pick up a renamed item.
        t.session().itemNames = Recordset::open(db(), QStringLiteral("Item"));
    }
    void name(int item, const QString& name)
    {
        // Without the requery, the open recordset would still give the old name as the alias.
        db().execute("UPDATE Item SET 项目名称 = ? WHERE Item = ?", {name, customItemKey(item)});
        t.session().itemNames->requery();
    }
};

const QStringList kHead{"编号", "姓名", "性别", "身份证号", "出生年月", "交档时间 AS 存档时间"};

}  // namespace

TEST_F(ItemColumns, BuildsTheOptionalColumnsFromTheFlagsWithItemNamesAsAliases)
{
    struct Case {
        const char* what;
        QStringList flags;
        const char* item2Name;
        QStringList expected;
        const char* listedColumn;  // a column the list statement must show
    };
    // Aliases are written as the name stands, spaces and quotes included. Flagged fields come back
    // in column order, not flag order: 联系电话 listed before 学历 in the flags still gives 学历 first.
    const Case cases[] = {
        {"no flag", {}, "自定义项目二", {}, "备注"},
        {"only Item2", {"Item2"}, "档案类别", {"Item2 AS 档案类别"}, "档案类别"},
        {"a space", {"Item2"}, "档案 类别", {"Item2 AS 档案 类别"}, "档案 类别"},
        {"a quote", {"Item2"}, "A\"B", {"Item2 AS A\"B"}, "A\"B"},
        {"fields in column order",
         {"联系电话", "学历", "照片"},
         "x",
         {"学历", "联系电话", "照片"},
         "联系电话"},
    };
    for (const Case& c : cases) {
        setFlags(c.flags);
        name(2, QString::fromUtf8(c.item2Name));
        EXPECT_EQ(test::columnTexts(buildItemColumns()), c.expected) << c.what;
        // Running the statement as a snapshot checks that each alias is a column the list actually
        // shows, not only text in a string.
        auto list = Recordset::open(db(), archiveListStatement(), Recordset::Type::Snapshot);
        EXPECT_TRUE(list->hasField(QString::fromUtf8(c.listedColumn))) << c.what;
        EXPECT_EQ(list->count(), 2) << c.what;
    }

    // With every display flag set, all five custom items appear, each aliased by its name; Item2
    // keeps the name x left by the last case.
    setFlags(schema::displayFlagColumns());
    EXPECT_EQ(test::columnTexts(buildItemColumns()),
              QStringList({"学历", "工作时间", "失业原因", "原单位", "退休日期", "调档原因",
                           "调档时间", "接档人", "家庭住址", "联系电话", "照片",
                           "Item1 AS 自定义项目一", "Item2 AS x", "Item3 AS 自定义项目三",
                           "Item4 AS 自定义项目四", "Item5 AS 自定义项目五"}));
}

TEST_F(ItemColumns, TheListButtonAsksForTheArchiveList)
{
    setFlags({QStringLiteral("Item2")});
    name(2, QStringLiteral("档案类别"));
    open();
    QSignalSpy list(window.get(), &ArchiveWindow::listRequested);
    click(ui().cmdList);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list[0][0].toString(), QStringLiteral("失业人员档案列表"));
    const auto asked = list[0][1].value<SelectStatement>();
    EXPECT_EQ(asked.table, QStringLiteral("dangan"));
    EXPECT_EQ(asked.orderBy, QStringLiteral("编号"));
    EXPECT_TRUE(asked.where.isEmpty());
    // The fixed head comes first and 备注 last, with the flagged Item2 alias between them.
    EXPECT_EQ(test::columnTexts(asked.columns),
              kHead + QStringList({"Item2 AS 档案类别", "备注"}));
}
