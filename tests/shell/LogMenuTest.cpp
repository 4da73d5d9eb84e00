// The operation log's view and clearing under 系统 → 上机日志: only for the
// operator named exactly 管理员.
#include "TestData.h"
#include "session/OperationLog.h"
#include "shell/MainWindow.h"

#include <gtest/gtest.h>
#include <QAction>

using namespace tolvane;

namespace {

struct MainWindowSetUp {
    test::TestSession t;
    MainWindow w;
    MainWindowSetUp()
    {
        w.setUpMenus();
        w.show();
    }
    ~MainWindowSetUp()
    {
        t.dialogs().answer(Dialogs::Answer::Yes);
        w.close();
    }
    void trigger(const char* name) { w.menuItem(QString::fromUtf8(name))->trigger(); }
    QString logRows()
    {
        return t.session()
            .database
            ->scalar(QStringLiteral(
                "SELECT group_concat(操作员 || '|' || 操作 || '|' || 是否完成, ';') FROM 上机日志"))
            .toString();
    }
    void writeRows(int n)
    {
        for (int i = 0; i < n; ++i) writeLog(QStringLiteral("交接班"), true);
    }
};

}  // namespace

TEST(LogMenu, OnlyTheOperatorNamedExactlyAdministratorMayViewOrClear)
{
    // Names that look like it, and one with every right.
    for (const char* name : {"管理员 ", " 管理员", "O'Brien"}) {
        MainWindowSetUp m;
        m.t.addOperator(QString::fromUtf8(name), QStringLiteral("x"),
                        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        m.writeRows(2);
        m.t.logIn(QString::fromUtf8(name));
        m.trigger("mnuLogView");
        m.trigger("mnuDelet");
        EXPECT_EQ(m.t.dialogs().texts(), QStringList({"您无此权限", "您无此权限"})) << name;
        EXPECT_EQ(m.t.dialogs().last().icon, Dialogs::Icon::Critical);
        EXPECT_EQ(m.logRows(), QStringLiteral("管理员|交接班|1;管理员|交接班|1"));
    }
}

TEST(LogMenu, ClearingLeavesOnlyItsOwnRowWithoutAQuestion)
{
    MainWindowSetUp m;
    m.t.addOperator(QStringLiteral("O'Brien"), QStringLiteral("x"));
    m.t.logIn(QStringLiteral("O'Brien"));
    m.writeRows(3);
    m.t.logIn(QStringLiteral("管理员"));
    m.trigger("mnuDelet");
    EXPECT_TRUE(m.t.dialogs().shown().isEmpty());
    EXPECT_EQ(m.logRows(), QStringLiteral("管理员|删除上机日志|1"));

    // The next log row follows it, written through the session's log set.
    writeLog(QStringLiteral("操作员授权"), true);
    EXPECT_EQ(m.logRows(), QStringLiteral("管理员|删除上机日志|1;管理员|操作员授权|1"));
}

TEST(LogMenu, ClearingAnEmptyLogWritesAndShowsNothing)
{
    MainWindowSetUp m;
    m.trigger("mnuDelet");
    EXPECT_TRUE(m.t.dialogs().shown().isEmpty());
    EXPECT_EQ(m.t.session().database->scalar(QStringLiteral("SELECT count(*) FROM 上机日志")).toInt(),
              0);
}

TEST(LogMenu, AClearingThatCannotLogItselfDeletesNothing)
{
    MainWindowSetUp m;
    m.writeRows(3);
    m.t.session().logRows.reset();  // the log writer has nothing to write through
    // Its messages wait for the operator: no write may be held open meanwhile.
    Database& db = *m.t.session().database;
    m.t.dialogs().onShown = [&db](const auto&) { EXPECT_FALSE(db.inTransaction()); };
    m.trigger("mnuDelet");
    m.t.dialogs().onShown = nullptr;
    ASSERT_EQ(m.t.dialogs().texts().size(), 2);
    EXPECT_EQ(m.t.dialogs().texts().last(), QStringLiteral("不能更新日志文件!"));
    EXPECT_EQ(m.logRows(), QStringLiteral("管理员|交接班|1;管理员|交接班|1;管理员|交接班|1"));
}
