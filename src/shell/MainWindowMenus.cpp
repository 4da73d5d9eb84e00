// The commands behind the main window's menus, toolbar and list pop-up menu,
// whose items MainWindow.ui lays out.
#include "ListLook.h"
#include "MainStatusStrip.h"
#include "MenuHelp.h"
#include "WindowArrangement.h"
#include "WindowMenu.h"
#include "MainWindow.h"
#include "session/Session.h"
#include "ui/Icons.h"
#include "ui_MainWindow.h"

#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <utility>

namespace tolvane {

namespace {

using Command = std::pair<QAction*, void (MainWindow::*)()>;

}  // namespace

void MainWindow::connectMenus()
{
    const Ui::MainWindow& u = *ui_;
    // The log menu's place in the system menu carries the name the rights
    // and the menu help know it by.
    u.mnuLogMenu->menuAction()->setObjectName(QStringLiteral("mnuLog"));
    // Each row pairs a designed menu item with the MainWindow slot it runs, and the loop below
    // connects each row's item to its slot through triggered. Adding a command is one more row,
    // and it only needs a slot that takes no arguments, because the checked flag that triggered
    // carries is dropped.
    const Command commands[] = {
        {u.mnuCopyFile, &MainWindow::runBackup},
        {u.mnuChangId, &MainWindow::changePassword},
        {u.mnuCZY, &MainWindow::runOperatorRights},
        {u.mnuChangeCZY, &MainWindow::changeOperator},
        {u.mnuSysOption, &MainWindow::showOptions},
        {u.mnuPrintSetup, &MainWindow::printerSetup},
        {u.mnuLogView, &MainWindow::viewLog},
        {u.mnuDelet, &MainWindow::clearLog},
        {u.mnuExit, &MainWindow::exitSystem},
        {u.mnuDangan, &MainWindow::showArchiveWindow},
        {u.mnuQuery, &MainWindow::showQueryWindow},
        {u.mnuStatistics, &MainWindow::showStatistics},
        {u.mnuHelpContents, &MainWindow::showHelpContents},
        {u.mnuHelpSearch, &MainWindow::showHelpSearch},
        {u.mnuAbout, &MainWindow::showAbout},
    };
    for (const auto& [item, slot] : commands) connect(item, &QAction::triggered, this, slot);

    // toggled passes the item's check state straight to setVisible, so unchecking mnuToolbar hides
    // tbr, unchecking mnuStatusBar hides Pic, and checking either item shows it again.
    connect(u.mnuToolbar, &QAction::toggled, u.tbr, &QWidget::setVisible);
    connect(u.mnuStatusBar, &QAction::toggled, u.Pic, &QWidget::setVisible);

    // Cascading comes with QMdiArea itself; tiling and arranging icons are free functions that
    // take the workspace, which each lambda captures by pointer.
    QMdiArea* area = u.MDIForm;
    connect(u.mnuCascade, &QAction::triggered, area, &QMdiArea::cascadeSubWindows);
    connect(u.mnuTileHorizontal, &QAction::triggered, this, [area] { tileHorizontally(area); });
    connect(u.mnuTileVertical, &QAction::triggered, this, [area] { tileVertically(area); });
    connect(u.mnuArrangeIcons, &QAction::triggered, this, [area] { arrangeIcons(area); });
}

// Wires the toolbar buttons, giving each its icon and its command.
void MainWindow::connectToolbar()
{
    const Ui::MainWindow& u = *ui_;
    // Button 1 calls the rights-guarded command itself, so it works while a
    // change of operator has disabled the menu item.
    const Command buttons[] = {
        {u.tbrShouQuan, &MainWindow::runOperatorRights},
        {u.tbrJiaoJieBan, &MainWindow::changeOperator},
        {u.tbrBeiFen, &MainWindow::runBackup},
        {u.tbrSheZhi, &MainWindow::showOptions},
        {u.tbrDangAn, &MainWindow::showArchiveWindow},
        {u.tbrChaXun, &MainWindow::showQueryWindow},
        {u.tbrJiLu, &MainWindow::showArchiveList},
    };
    // Icons are numbered by each button's place in the table, starting at 1: tbrShouQuan gets
    // toolbarIcon(1) and tbrJiLu gets toolbarIcon(7), so reordering the rows also reorders the
    // icons. tbrTongJi sits outside the table and takes its icon by key from menuIcon.
    int position = 1;
    for (const auto& [button, slot] : buttons) {
        button->setIcon(toolbarIcon(position++));
        connect(button, &QAction::triggered, this, slot);
    }
    u.tbrTongJi->setIcon(menuIcon(QStringLiteral("统计")));
    connect(u.tbrTongJi, &QAction::triggered, this, &MainWindow::showStatistics);
}

void MainWindow::connectListMenu()
{
    const Ui::MainWindow& u = *ui_;
    // Reachable only as the pop-up menu over a list: its place in the menu
    // bar is hidden and disabled.
    u.mnuPopMenu->menuAction()->setEnabled(false);
    u.mnuPopMenu->menuAction()->setVisible(false);

    // The list is looked up in the session each time a command runs, not when the menu is wired.
    // The commands therefore act on whatever currentList holds at that moment.
    auto list = [] { return session().currentList.data(); };
    // command is generic, so one helper connects both kinds of lambda here: those that take no
    // argument and those that take the checked flag.
    auto run = [this](QAction* item, auto command) {
        connect(item, &QAction::triggered, this, command);
    };
    // mode builds one command per view mode. For example, mode(ListViewMode::Report) yields a
    // lambda that switches the current list to Report.
    auto mode = [list](ListViewMode m) { return [list, m] { setListViewMode(list(), m); }; };
    run(u.mnuPopForeColor, [this, list] { pickListForeColor(list(), this); });
    run(u.mnuPopBackColor, [this, list] { pickListBackColor(list(), this); });
    run(u.mnuPopFont, [this, list] { pickListFont(list(), this); });
    run(u.mnuPopList, mode(ListViewMode::List));
    run(u.mnuPopIcon, mode(ListViewMode::LargeIcons));
    run(u.mnuPopSmallIcon, mode(ListViewMode::SmallIcons));
    run(u.mnuPopReport, mode(ListViewMode::Report));
    // The check marks start clear whatever the list shows, so the first
    // choice always switches the property on.
    run(u.mnuPopGrid, [list](bool on) { setListGridLines(list(), on); });
    run(u.mnuPopHideSel, [list](bool on) { setListSelectionAlwaysShown(list(), on); });
    run(u.mnuPopFullRow, [list](bool on) { setListFullRowSelect(list(), on); });
    run(u.mnuPopMultiSel, [list](bool on) { setListMultiSelect(list(), on); });
    // Printing, previewing and exporting go through the public slots, so the toolbar-free list
    // menu and any other caller share one path.
    run(u.mnuPrint, [this] { printCurrentList(); });
    run(u.mnuPreview, [this] { previewCurrentList(); });
    run(u.mnuPopOutput, [this] { exportCurrentList(); });
}

// Names that menuItem does not find are skipped, so a name missing from the designed menus is
// ignored rather than failing.
void MainWindow::setMenuHelp(const QString& name, const QString& help)
{
    if (QAction* a = menuItem(name)) a->setStatusTip(help);
}

void MainWindow::setMenuIcon(const QString& name, const QString& key)
{
    if (QAction* a = menuItem(name)) a->setIcon(menuIcon(key));
}

// The help texts become status tips, which MenuHelp shows while the item is highlighted. Items
// left without one show their readable caption instead.
void MainWindow::decorateMenus()
{
    setMenuHelp(QStringLiteral("mnuCopyFile"),
                QStringLiteral("将数据备份起来，以防范数据万一丢掉后可以恢复"));
    setMenuIcon(QStringLiteral("mnuCopyFile"), QStringLiteral("备份"));
    setMenuHelp(QStringLiteral("mnuChangId"),
                QStringLiteral("设置各操作人员的登录密码及登录密码修改"));
    setMenuHelp(QStringLiteral("mnuCZY"), QStringLiteral("设定操作人员对本系统的操作权限"));
    setMenuIcon(QStringLiteral("mnuCZY"), QStringLiteral("权限"));
    setMenuIcon(QStringLiteral("mnuSysOption"), QStringLiteral("设置"));
    setMenuHelp(QStringLiteral("mnuSysOption"), QStringLiteral("设置系统运行参数"));
    setMenuIcon(QStringLiteral("mnuExit"), QStringLiteral("退出"));
    setMenuIcon(QStringLiteral("mnuPopGrid"), QStringLiteral("列表"));
    setMenuIcon(QStringLiteral("mnuPreview"), QStringLiteral("预览"));
    setMenuIcon(QStringLiteral("mnuPopIcon"), QStringLiteral("大图"));
    setMenuIcon(QStringLiteral("mnuPopSmallIcon"), QStringLiteral("小图"));
    setMenuIcon(QStringLiteral("mnuPopReport"), QStringLiteral("列表"));
    setMenuIcon(QStringLiteral("mnuPrint"), QStringLiteral("打印"));
    setMenuIcon(QStringLiteral("mnuPopFullRow"), QStringLiteral("整行"));
    setMenuIcon(QStringLiteral("mnuStatistics"), QStringLiteral("统计"));
    setMenuHelp(QStringLiteral("mnuStatistics"),
                QStringLiteral("按性别、学历、失业原因、原单位、年龄段和月份统计档案，列出到退休日期的人员"));
}

// Order matters here: windowMenu_ must exist before menuHelp_ attaches to it, and decorateMenus
// runs last. attach skips menus already followed and follows submenus itself.
void MainWindow::setUpMenus()
{
    // Both callbacks write to status panel 1, so window-menu messages and menu help share one
    // panel.
    windowMenu_ = new WindowMenu(this, [this](const QString& t) { setStatusText(1, t); });
    connect(windowMenu_, &WindowMenu::aboutRequested, this, &MainWindow::showAbout);
    menuHelp_ = new MenuHelp([this](const QString& t) { setStatusText(1, t); }, this);
    // A top-level action with no menu passes nullptr, which attach ignores.
    for (QAction* top : menuBar()->actions()) menuHelp_->attach(top->menu());
    menuHelp_->attach(windowMenu_);

    // Alt+Space opens the window menu at the main window's top-left corner, mapped to screen
    // coordinates. The action is added to the window so that its shortcut fires although it sits
    // in no menu.
    auto* openWindowMenu = new QAction(this);
    openWindowMenu->setObjectName(QStringLiteral("actWindowMenu"));
    openWindowMenu->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    connect(openWindowMenu, &QAction::triggered, this,
            [this] { popupWindowMenu(mapToGlobal(QPoint(0, 0))); });
    addAction(openWindowMenu);

    decorateMenus();
}

}  // namespace tolvane
