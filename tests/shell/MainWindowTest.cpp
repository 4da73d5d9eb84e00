/*
 * Tests the main window's menus, toolbar, status bar and commands on a shown MainWindow over a
 * test session. The fixture builds the menus before showing the window. Its captions helper lists
 * a menu's items, with separators as "-". Modal windows are handled in watchModal or whenModal
 * callbacks. The scripted dialogs record each message and return queued answers, such as yes/no, a
 * colour or a font. Status panel 1 carries menu help or 就绪, panel 2 the operator, and panels 4 and
 * 5 the session clock's date and time.
 */
#include "Modal.h"
#include "TestData.h"
#include "session/OperationLog.h"
#include "shell/MainStatusStrip.h"
#include "shell/WindowMenu.h"
#include "shell/MainWindow.h"
#include "ui_MainWindow.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;

namespace {

struct MainWindowSetUp {
    test::TestSession t;
    MainWindow w;
    MainWindowSetUp()
    {
        w.setUpMenus();
        w.show();
    }
    // Looks up a menu item by its object name.
    QAction* item(const char* name) { return w.menuItem(QString::fromUtf8(name)); }
    // Separators appear as "-", so their positions are compared along with the captions.
    QStringList captions(const char* menuName)
    {
        QStringList out;
        for (QAction* a : w.findChild<QMenu*>(QString::fromUtf8(menuName))->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
};

// Moves the mouse onto an item of an open menu.
void hover(QMenu* menu, QAction* item)
{
    // Hovering over the centre of an item's rectangle highlights it. Processing events lets the
    // highlight reach the status panel before the caller checks it.
    QTest::mouseMove(menu, menu->actionGeometry(item).center());
    QCoreApplication::processEvents();
}

}  // namespace

TEST(MainWindow, CarriesEveryMenuItemAndToolbarButton)
{
    MainWindowSetUp m;
    QStringList top;
    // Only visible top-level menus are compared; hidden menu-bar entries are left out.
    for (QAction* a : m.w.menuBar()->actions())
        if (a->isVisible()) top << a->text();
    EXPECT_EQ(
        top, QStringList({"系统(&S)", "资料(&Z)", "工具(&T)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
    EXPECT_EQ(m.captions("mnuSys"),
              QStringList({"数据备份 &C", "-", "更换口令", "操作员 &U", "更换操作员 &R", "-",
                           "系统设置 &O", "打印设置 &S", "-", "上机日志 &L", "-", "退出系统 &E"}));
    EXPECT_EQ(m.captions("mnuLogMenu"), QStringList({"查看 &V", "删除 &D"}));
    EXPECT_EQ(m.captions("mnuTools"), QStringList({"查询 &R", "统计报表 &T"}));
    EXPECT_EQ(m.captions("mnuWindow"),
              QStringList({"重叠(&C)", "水平排列(&H)", "垂直排列(&V)", "排列图标(&A)"}));
    EXPECT_EQ(m.captions("mnuHelp"), QStringList({"主题 &T", "搜索 &S", "-", "关于Tolvane &A"}));
    EXPECT_EQ(m.captions("mnuPopMenu"),
              QStringList({"前景色... &C", "背景色... &B", "字体... &F", "-", "列表 &L",
                           "大图标 &I", "小图标 &S", "报表 &R", "-", "网格行 &G", "随意选择 &A",
                           "整行选择 &O", "多行选择 &M", "-", "打印 &P", "预览 &V", "输出 &O"}));
    EXPECT_TRUE(m.item("mnuToolbar")->isChecked());
    EXPECT_TRUE(m.item("mnuStatusBar")->isChecked());

    QStringList buttons;
    // Each toolbar button is compared as "text|tooltip".
    for (QAction* a : m.w.ui().tbr->actions()) buttons << a->text() + u'|' + a->toolTip();
    EXPECT_EQ(buttons, QStringList({"授权|操作员授权", "交接班|更换操作员", "备份|备份系统数据",
                                    "设置|系统参数设置", "档案|登记有线用户", "查询|自定义查找",
                                    "记录|查看所有档案", "统计|统计报表与退休交接"}));
    EXPECT_EQ(m.w.statusText(1), QStringLiteral("就绪"));
    EXPECT_EQ(m.w.statusText(2), QStringLiteral("当前操作员:"));
    EXPECT_FALSE(m.w.progressBar()->isVisible());
}

TEST(MainWindow, ShowsMenuHelpWhileAnItemIsHighlightedAndReadyWhenTheMenuCloses)
{
    MainWindowSetUp m;
    auto* sys = m.w.findChild<QMenu*>(QStringLiteral("mnuSys"));
    // A disabled item's help gets " (无效)" after it: the caption "更换操作员 &R" shows as "更换操作员 R
    // (无效)".
    m.item("mnuChangeCZY")->setEnabled(false);
    sys->popup(m.w.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sys));

    const struct {
        const char* item;
        QString panel;
    } cases[] = {
        {"mnuCopyFile", "将数据备份起来，以防范数据万一丢掉后可以恢复"},
        {"mnuSysOption", "设置系统运行参数"},
        {"mnuPrintSetup", "打印设置 S"},  // no help text: the caption
        {"mnuChangeCZY", "更换操作员 R (无效)"},
    };
    for (const auto& c : cases) {
        hover(sys, m.item(c.item));
        EXPECT_EQ(m.w.statusText(1), c.panel) << c.item;
    }
    // A separator has no help, so panel 1 becomes empty rather than 就绪.
    hover(sys, sys->actions().at(1));  // a separator
    EXPECT_EQ(m.w.statusText(1), QString());

    sys->hide();
    // The panel's return to 就绪 after the menu hides is polled for, not read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.w.statusText(1) == QStringLiteral("就绪"); }))
        << m.w.statusText(1).toStdString();
}

TEST(MainWindow, WindowMenuNamesItsCommandsAndOpensTheAboutWindow)
{
    MainWindowSetUp m;
    WindowMenu* menu = m.w.windowMenu();
    menu->popup(m.w.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    hover(menu, menu->aboutItem());
    EXPECT_EQ(m.w.statusText(1), QStringLiteral("关于此系统"));
    // The window-move item's help shows whether the item is enabled or not.
    hover(menu, m.w.findChild<QAction*>(
                    QStringLiteral("mnuWinMove")));  // disabled while maximised or not
    EXPECT_EQ(m.w.statusText(1), QStringLiteral("移动窗口"));

    bool aboutShown = false;
    // The about window opens modally. It is checked for its object name, title and version label,
    // then closed with a click. The trigger is polled for up to 3000 ms, after which no modal may
    // remain.
    auto watch = test::watchModal([&](QWidget* about) {
        aboutShown = about->objectName() == QStringLiteral("fAbout") &&
                     about->windowTitle() == QStringLiteral("Tolvane") &&
                     about->findChild<QLabel*>(QStringLiteral("lblVer"))->text() ==
                         QStringLiteral("Ver:3.20.6");
        QTest::mouseClick(about, Qt::LeftButton);  // a click closes it
    });
    menu->aboutItem()->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return aboutShown; }, 3000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MainWindow, StatusBarToggleHidesStatusAndProgressBarsAndToolbarToggleTheToolbar)
{
    MainWindowSetUp m;
    // The progress bar is shown first, so the toggle can be seen to hide it with the status bar
    // and to bring it back.
    m.w.progressBar()->show();
    m.item("mnuStatusBar")->trigger();
    EXPECT_FALSE(m.item("mnuStatusBar")->isChecked());
    EXPECT_FALSE(m.w.ui().Pic->isVisible());
    EXPECT_FALSE(m.w.progressBar()->isVisible());
    m.item("mnuStatusBar")->trigger();
    EXPECT_TRUE(m.w.progressBar()->isVisible());

    m.item("mnuToolbar")->trigger();
    EXPECT_FALSE(m.w.ui().tbr->isVisible());
    m.item("mnuToolbar")->trigger();
    EXPECT_TRUE(m.w.ui().tbr->isVisible());
}

TEST(MainWindow, GuardedCommandsAskForTheirRightsAndTheLogForTheAdministrator)
{
    MainWindowSetUp m;
    m.t.addOperator(QStringLiteral("O'Brien"), QStringLiteral("x"));
    m.t.logIn(QStringLiteral("O'Brien"));
    // The rights check below is reached through the toolbar button, which stays enabled while
    // mnuCZY is disabled.
    m.item("mnuCZY")->setEnabled(false);  // as after a change of operator
    m.w.findChild<QAction*>(QStringLiteral("tbrShouQuan"))->trigger();
    m.item("mnuSysOption")->trigger();
    m.item("mnuLogView")->trigger();
    m.item("mnuDelet")->trigger();
    // In trigger order: the two named-rights messages for 授权 and 系统设置, then 您无此权限 for log view and
    // log delete.
    EXPECT_EQ(m.t.dialogs().texts(),
              QStringList({"对不起，您无'操作员授权'权限!请通过管理员为您设置该权限!",
                           "对不起，您无'系统设置'权限!请通过管理员为您设置该权限!", "您无此权限",
                           "您无此权限"}));

    m.t.dialogs().clear();
    m.t.logIn(QStringLiteral("管理员"));
    writeLog(QStringLiteral("交接班"), true);  // a log with a row shows without a word
    m.item("mnuLogView")->trigger();
    m.item("mnuCZY")->setEnabled(true);
    // As administrator, the enabled mnuCZY opens a modal window, which this callback closes; no
    // message is expected.
    test::whenModal([](QWidget* rights) { rights->close(); });
    m.item("mnuCZY")->trigger();
    EXPECT_TRUE(m.t.dialogs().texts().isEmpty());
}

TEST(MainWindow, ExitQuestionNoKeepsEverythingOpenAndYesClosesTheDataFile)
{
    MainWindowSetUp m;
    // The first answer (No) keeps the window open on mnuExit. Yes is queued for the close below,
    // which then ends the session's database and every child window.
    m.t.dialogs().answer(Dialogs::Answer::No).answer(Dialogs::Answer::Yes);
    m.item("mnuExit")->trigger();
    EXPECT_EQ(m.t.dialogs().last().text, QStringLiteral("退出系统吗?"));
    EXPECT_EQ(m.t.dialogs().last().icon, Dialogs::Icon::Question);
    EXPECT_TRUE(m.w.isVisible());
    ASSERT_TRUE(m.t.session().database);
    // A readable SysUser count shows the data file is still open after the No.
    EXPECT_EQ(m.t.session().database->scalar("SELECT count(*) FROM SysUser").toInt(), 1);

    auto* child = new QWidget;
    m.w.showChild(child);
    EXPECT_TRUE(m.w.close());
    EXPECT_FALSE(m.w.isVisible());
    EXPECT_FALSE(m.t.session().database);
    EXPECT_TRUE(m.w.workspace()->subWindowList().isEmpty());
}

TEST(MainWindow, ClosingBeforeALoginAsksNothing)
{
    MainWindowSetUp m;
    // With no login, closing shows no question at all.
    m.t.session().loggedIn = false;
    m.w.close();
    EXPECT_TRUE(m.t.dialogs().shown().isEmpty());
    EXPECT_FALSE(m.w.isVisible());
}

TEST(MainWindow, ShowingAnOpenChildWindowBringsItToTheFront)
{
    MainWindowSetUp m;
    auto* first = new QWidget;
    auto* second = new QWidget;
    m.w.showChild(first);
    m.w.showChild(second);
    EXPECT_EQ(m.w.workspace()->activeSubWindow()->widget(), second);
    // Showing a child that is already open activates its window instead of adding another.
    m.w.showChild(first);
    EXPECT_EQ(m.w.workspace()->subWindowList().size(), 2);
    EXPECT_EQ(m.w.workspace()->activeSubWindow()->widget(), first);
    QPointer<QWidget> gone = first;
    // Closing the sub-window deletes the child once deferred deletes run, which the QPointer shows
    // by becoming null.
    first->parentWidget()->close();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());  // the next opening makes it afresh
}

TEST(MainWindow, ListPopupCommandsChangeTheCurrentList)
{
    MainWindowSetUp m;
    QStandardItemModel model(3, 2);
    auto* view = new QTreeView;
    view->setModel(&model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m.w.showChild(view);
    m.t.session().currentList = view;

    // The first colour answer (red) sets the text colour; the second is a cancel, so the base
    // colour is left as it was.
    m.t.dialogs().answerColor(QColor(Qt::red)).answerColor(std::nullopt);
    m.item("mnuPopForeColor")->trigger();
    m.item("mnuPopBackColor")->trigger();  // cancelled
    EXPECT_EQ(view->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_NE(view->palette().color(QPalette::Base), QColor(Qt::red));

    // The chosen font's size, bold and underline reach the view; italic stays off.
    QFont chosen(QStringLiteral("Noto Sans CJK SC"), 15);
    chosen.setBold(true);
    chosen.setUnderline(true);
    m.t.dialogs().answerFont(chosen);
    m.item("mnuPopFont")->trigger();
    EXPECT_EQ(view->font().pointSize(), 15);
    EXPECT_TRUE(view->font().bold());
    EXPECT_TRUE(view->font().underline());
    EXPECT_FALSE(view->font().italic());

    m.item("mnuPopList")->trigger();
    EXPECT_TRUE(view->header()->isHidden());
    m.item("mnuPopReport")->trigger();
    EXPECT_FALSE(view->header()->isHidden());

    // The marks start clear: the first choice switches full-row selection on
    // although the list had it on, the second switches it off.
    QAction* fullRow = m.item("mnuPopFullRow");
    EXPECT_FALSE(fullRow->isChecked());
    fullRow->trigger();
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    fullRow->trigger();
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectItems);
    // 多行选择 gives extended selection.
    m.item("mnuPopMultiSel")->trigger();
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The first trigger sets the inactive highlight to the active one, so the selection looks the
    // same out of focus. The second sets it to the inactive base, so the selection blends into the
    // background.
    m.item("mnuPopHideSel")->trigger();
    EXPECT_EQ(view->palette().color(QPalette::Inactive, QPalette::Highlight),
              view->palette().color(QPalette::Active, QPalette::Highlight));
    m.item("mnuPopHideSel")->trigger();
    EXPECT_EQ(view->palette().color(QPalette::Inactive, QPalette::Highlight),
              view->palette().color(QPalette::Inactive, QPalette::Base));
}

TEST(MainWindow, PrinterSetupShowsThePrinterDialogAndTheClockFollowsTheSession)
{
    MainWindowSetUp m;
    m.item("mnuPrintSetup")->trigger();
    ASSERT_FALSE(m.t.dialogs().shown().isEmpty());
    // Printer setup goes through the dialogs as a Printer-kind request.
    EXPECT_EQ(m.t.dialogs().last().kind, Kind::Printer);

    // With the clock fixed at 9:05:30, panel 4 shows the date as yyyy-MM-dd and panel 5 shows
    // hours and minutes only: "09:05".
    m.t.session().setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 5, 30)); });
    m.w.ui().Pic->refreshClock();
    EXPECT_EQ(m.w.statusText(4), QStringLiteral("2026-12-13"));
    EXPECT_EQ(m.w.statusText(5), QStringLiteral("09:05"));
}
