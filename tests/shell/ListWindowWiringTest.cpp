// The main window's archive list, the log view and the archive entry
// window's 列表 open the list window; its right-click opens the list menu.
#include "TestData.h"
#include "archive/ArchiveWindow.h"
#include "query/ListView.h"
#include "query/ListWindow.h"
#include "session/OperationLog.h"
#include "shell/MainWindow.h"
#include "ui_MainWindow.h"
#include "storage/Schema.h"
#include "ui/ListTable.h"
#include "ui_ArchiveWindow.h"
#include "ui_ListWindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace tolvane;

namespace {

// Fixture: a test session created with the given row count and a shown main window. Its destructor
// answers Yes in advance so the close question is accepted.
struct MainWindowSetUp {
    test::TestSession t;
    MainWindow w;
    explicit MainWindowSetUp(qint64 rows) : t(rows)
    {
        w.setUpMenus();
        w.show();
    }
    ~MainWindowSetUp()
    {
        t.dialogs().answer(Dialogs::Answer::Yes);
        w.close();
    }
    Database& db() { return *t.session().database; }
    // Collects every list window among the MDI children, so a test can tell a reused window from a
    // second one.
    QList<ListWindow*> listWindows()
    {
        QList<ListWindow*> found;
        for (QMdiSubWindow* sub : w.workspace()->subWindowList())
            if (auto* v = qobject_cast<ListWindow*>(sub->widget())) found << v;
        return found;
    }
    // Writes every display flag column of dangansetup: true for the flags named in shown, false
    // for all others. The flag names are column names, so they are quoted as identifiers.
    void setFlags(const QStringList& shown)
    {
        for (const QString& flag : schema::displayFlagColumns())
            db().execute(QStringLiteral("UPDATE dangansetup SET %1 = ?").arg(quoteIdentifier(flag)),
                         {shown.contains(flag)});
    }
};

// Column-0 text of every row the view holds.
QStringList firstColumn(const ListView* list)
{
    QStringList texts;
    for (int i = 0; i < list->rowCount(); ++i) texts << list->text(i, 0);
    return texts;
}

}  // namespace

TEST(MainWindowList, TheArchiveListShowsTheFixedAndChosenColumnsInNumberOrder)
{
    MainWindowSetUp m(150);
    m.setFlags({QStringLiteral("学历"), QStringLiteral("Item2")});
    // A name with a space checks that the header uses the custom name as it stands.
    m.db().execute(QStringLiteral("UPDATE Item SET 项目名称 = '档案 类别' WHERE Item = 'Item2'"));
    m.w.findChild<QAction*>(QStringLiteral("tbrJiLu"))->trigger();

    ASSERT_EQ(m.listWindows().size(), 1);
    ListWindow* list = m.listWindows().front();
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->subWindow()->isMaximized());
    // The fixed columns come first, then the chosen 学历 and Item2 under its custom name, then 备注
    // last.
    EXPECT_EQ(list->ui().Lvw->columnNames(),
              QStringList({"编号", "姓名", "性别", "身份证号", "出生年月", "存档时间", "学历",
                           "档案 类别", "备注"}));
    // Filled before it was titled: the count line has the fresh window's empty title.
    EXPECT_EQ(list->ui().LblTitle0->text(), QStringLiteral("档案列表"));
    EXPECT_EQ(list->ui().lblNUM0->text(), QStringLiteral("  总数: 150"));
    // The count line reports all 150 rows, but the view holds 100. Those rows are in rising 编号
    // order, starting from the smallest 编号.
    EXPECT_EQ(list->ui().Lvw->rowCount(), 100);
    const QStringList numbers = firstColumn(list->ui().Lvw);
    for (int i = 1; i < numbers.size(); ++i)
        EXPECT_LT(numbers[i - 1].toLongLong(), numbers[i].toLongLong());
    EXPECT_EQ(numbers.constFirst(),
              m.db().scalar(QStringLiteral("SELECT min(编号) FROM dangan")).toString());
    // Opening the list makes its view the session's current list, which the pop-up commands act
    // on.
    EXPECT_EQ(m.t.session().currentList.data(), list->ui().Lvw);

    // A second time: the same window, now with its title in the count line.
    m.w.showArchiveList();
    // Showing the list again reuses the one window; the count line now carries the title.
    EXPECT_EQ(m.listWindows().size(), 1);
    EXPECT_EQ(list->ui().lblNUM0->text(), QStringLiteral("档案列表  总数: 150"));
    EXPECT_TRUE(m.t.dialogs().shown().isEmpty());
}

TEST(MainWindowList, TheLogViewListsTheLogForTheAdministrator)
{
    MainWindowSetUp m(0);
    // One log row is written first, so the count line reads 总数: 1.
    writeLog(QStringLiteral("交接班"), true);
    m.w.menuItem(QStringLiteral("mnuLogView"))->trigger();
    ASSERT_EQ(m.listWindows().size(), 1);
    ListWindow* list = m.listWindows().front();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->ui().Lvw->columnNames(), QStringList({"操作员", "操作", "是否完成", "时间"}));
    EXPECT_EQ(list->ui().lblNUM0->text(), QStringLiteral("上机日志  总数: 1"));
    EXPECT_EQ(list->ui().Lvw->text(0, 1), QStringLiteral("交接班"));
    EXPECT_TRUE(m.t.dialogs().shown().isEmpty());
}

TEST(MainWindowList, TheArchiveWindowsListButtonTitlesFirst)
{
    MainWindowSetUp m(2);
    m.w.showArchiveWindow();
    ArchiveWindow* archive = m.w.findChild<ArchiveWindow*>();
    ASSERT_NE(archive, nullptr);
    // Through the archive window the title is set before filling, so the count line already
    // carries 失业人员档案列表 on the first showing.
    QTest::mouseClick(archive->ui().cmdList, Qt::LeftButton);
    ASSERT_EQ(m.listWindows().size(), 1);
    ListWindow* list = m.listWindows().front();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->ui().lblNUM0->text(), QStringLiteral("失业人员档案列表  总数: 2"));
    EXPECT_EQ(m.w.workspace()->activeSubWindow(), list->subWindow());
}

TEST(MainWindowList, TheListMenuOpensOverTheListAndActsOnIt)
{
    MainWindowSetUp m(3);
    m.w.showArchiveList();
    ListWindow* list = m.listWindows().front();
    QWidget* viewport = list->ui().Lvw->viewport();
    // A right press followed by a context-menu event at the same point opens the main window's
    // pop-up menu over the list. The menu is closed before the release.
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(10, 10));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10),
                           viewport->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(viewport, &menu);
    EXPECT_TRUE(m.w.ui().mnuPopMenu->isVisible());
    m.w.ui().mnuPopMenu->close();
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(10, 10));
    // The list's tag stays 档案列表, so the pop-up commands act on this list.
    EXPECT_EQ(listTag(list->ui().Lvw), QStringLiteral("档案列表"));

    // Grid lines come on; the 列表 view hides the header, and the 报表 view shows it again.
    m.w.menuItem(QStringLiteral("mnuPopGrid"))->trigger();
    EXPECT_TRUE(list->ui().Lvw->gridLines());
    m.w.menuItem(QStringLiteral("mnuPopList"))->trigger();
    EXPECT_TRUE(list->ui().Lvw->isHeaderHidden());
    m.w.menuItem(QStringLiteral("mnuPopReport"))->trigger();
    EXPECT_FALSE(list->ui().Lvw->isHeaderHidden());
}
