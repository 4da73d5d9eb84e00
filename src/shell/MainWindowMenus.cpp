// The main window's menu bar, toolbar and list pop-up menu.
#include "ListLook.h"
#include "MainStatusStrip.h"
#include "MenuHelp.h"
#include "WindowArrangement.h"
#include "WindowMenu.h"
#include "MainWindow.h"
#include "session/Session.h"
#include "ui/Icons.h"

#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>

namespace tolvane {

QAction* MainWindow::addItem(QMenu* menu, const QString& name, const QString& caption,
                        void (MainWindow::*slot)())
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (slot) connect(a, &QAction::triggered, this, slot);
    return a;
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));

    QMenu* sys = bar->addMenu(QStringLiteral("系统(&S)"));
    sys->setObjectName(QStringLiteral("mnuSys"));
    addItem(sys, QStringLiteral("mnuCopyFile"), QStringLiteral("数据备份 &C"), &MainWindow::runBackup);
    sys->addSeparator();
    addItem(sys, QStringLiteral("mnuChangId"), QStringLiteral("更换口令"), &MainWindow::changePassword);
    addItem(sys, QStringLiteral("mnuCZY"), QStringLiteral("操作员 &U"), &MainWindow::runOperatorRights);
    addItem(sys, QStringLiteral("mnuChangeCZY"), QStringLiteral("更换操作员 &R"),
            &MainWindow::changeOperator);
    sys->addSeparator();
    addItem(sys, QStringLiteral("mnuSysOption"), QStringLiteral("系统设置 &O"),
            &MainWindow::showOptions);
    addItem(sys, QStringLiteral("mnuPrintSetup"), QStringLiteral("打印设置 &S"),
            &MainWindow::printerSetup);
    sys->addSeparator();
    QMenu* log = sys->addMenu(QStringLiteral("上机日志 &L"));
    log->setObjectName(QStringLiteral("mnuLogMenu"));
    log->menuAction()->setObjectName(QStringLiteral("mnuLog"));
    addItem(log, QStringLiteral("mnuLogView"), QStringLiteral("查看 &V"), &MainWindow::viewLog);
    addItem(log, QStringLiteral("mnuDelet"), QStringLiteral("删除 &D"), &MainWindow::clearLog);
    sys->addSeparator();
    addItem(sys, QStringLiteral("mnuExit"), QStringLiteral("退出系统 &E"), &MainWindow::exitSystem);

    QMenu* data = bar->addMenu(QStringLiteral("资料(&Z)"));
    data->setObjectName(QStringLiteral("mnuZiLiao"));
    addItem(data, QStringLiteral("mnuDangan"), QStringLiteral("档案 &A"),
            &MainWindow::showArchiveWindow);

    QMenu* tools = bar->addMenu(QStringLiteral("工具(&T)"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    addItem(tools, QStringLiteral("mnuQuery"), QStringLiteral("查询 &R"), &MainWindow::showQueryWindow);

    QMenu* view = bar->addMenu(QStringLiteral("查看(&V)"));
    view->setObjectName(QStringLiteral("mnuView"));
    QAction* showToolbar = addItem(view, QStringLiteral("mnuToolbar"), QStringLiteral("工具栏 &T"));
    showToolbar->setCheckable(true);
    showToolbar->setChecked(true);
    connect(showToolbar, &QAction::toggled, tbr_, &QWidget::setVisible);
    QAction* showStatus =
        addItem(view, QStringLiteral("mnuStatusBar"), QStringLiteral("状态栏 &S"));
    showStatus->setCheckable(true);
    showStatus->setChecked(true);
    connect(showStatus, &QAction::toggled, this, [this](bool on) { strip_->setVisible(on); });

    QMenu* window = bar->addMenu(QStringLiteral("窗口(&W)"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    connect(addItem(window, QStringLiteral("mnuCascade"), QStringLiteral("重叠(&C)")),
            &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
    connect(addItem(window, QStringLiteral("mnuTileHorizontal"), QStringLiteral("水平排列(&H)")),
            &QAction::triggered, this, [this] { tileHorizontally(mdi_); });
    connect(addItem(window, QStringLiteral("mnuTileVertical"), QStringLiteral("垂直排列(&V)")),
            &QAction::triggered, this, [this] { tileVertically(mdi_); });
    connect(addItem(window, QStringLiteral("mnuArrangeIcons"), QStringLiteral("排列图标(&A)")),
            &QAction::triggered, this, [this] { arrangeIcons(mdi_); });

    QMenu* help = bar->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(help, QStringLiteral("mnuHelpContents"), QStringLiteral("主题 &T"),
            &MainWindow::showHelpContents);
    addItem(help, QStringLiteral("mnuHelpSearch"), QStringLiteral("搜索 &S"),
            &MainWindow::showHelpSearch);
    help->addSeparator();
    addItem(help, QStringLiteral("mnuAbout"), QStringLiteral("关于Tolvane &A"), &MainWindow::showAbout);

    buildListMenu();
}

void MainWindow::buildToolbar()
{
    struct Button {
        const char* name;
        const char* caption;
        const char* tip;
        void (MainWindow::*slot)();
    };
    // Button 1 calls the rights-guarded command itself, so it works while a
    // change of operator has disabled the menu item.
    static const Button buttons[] = {
        {"tbrShouQuan", "授权", "操作员授权", &MainWindow::runOperatorRights},
        {"tbrJiaoJieBan", "交接班", "更换操作员", &MainWindow::changeOperator},
        {"tbrBeiFen", "备份", "备份系统数据", &MainWindow::runBackup},
        {"tbrSheZhi", "设置", "系统参数设置", &MainWindow::showOptions},
        {"tbrDangAn", "档案", "登记有线用户", &MainWindow::showArchiveWindow},
        {"tbrChaXun", "查询", "自定义查找", &MainWindow::showQueryWindow},
        {"tbrJiLu", "记录", "查看所有档案", &MainWindow::showArchiveList},
    };
    int position = 1;
    for (const Button& b : buttons) {
        QAction* a = tbr_->addAction(toolbarIcon(position++), QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromUtf8(b.name));
        a->setToolTip(QString::fromUtf8(b.tip));
        connect(a, &QAction::triggered, this, b.slot);
    }
}

QAction* MainWindow::addListItem(const QString& name, const QString& caption,
                            std::function<void(bool)> run, bool checkable)
{
    QAction* a = mnuPopMenu_->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, std::move(run));
    return a;
}

void MainWindow::buildListMenu()
{
    // Reachable only as the pop-up menu over a list: its place in the menu
    // bar is hidden and disabled.
    mnuPopMenu_ = menuBar()->addMenu(QString());
    mnuPopMenu_->setObjectName(QStringLiteral("mnuPopMenu"));
    mnuPopMenu_->menuAction()->setEnabled(false);
    mnuPopMenu_->menuAction()->setVisible(false);

    auto list = [] { return session().currentList.data(); };
    auto mode = [list](ListViewMode m) { return [list, m](bool) { setListViewMode(list(), m); }; };
    addListItem(QStringLiteral("mnuPopForeColor"), QStringLiteral("前景色... &C"),
                [this, list](bool) { pickListForeColor(list(), this); });
    addListItem(QStringLiteral("mnuPopBackColor"), QStringLiteral("背景色... &B"),
                [this, list](bool) { pickListBackColor(list(), this); });
    addListItem(QStringLiteral("mnuPopFont"), QStringLiteral("字体... &F"),
                [this, list](bool) { pickListFont(list(), this); });
    mnuPopMenu_->addSeparator();
    addListItem(QStringLiteral("mnuPopList"), QStringLiteral("列表 &L"), mode(ListViewMode::List));
    addListItem(QStringLiteral("mnuPopIcon"), QStringLiteral("大图标 &I"),
                mode(ListViewMode::LargeIcons));
    addListItem(QStringLiteral("mnuPopSmallIcon"), QStringLiteral("小图标 &S"),
                mode(ListViewMode::SmallIcons));
    addListItem(QStringLiteral("mnuPopReport"), QStringLiteral("报表 &R"),
                mode(ListViewMode::Report));
    mnuPopMenu_->addSeparator();
    // The check marks start clear whatever the list shows, so the first
    // choice always switches the property on.
    addListItem(
        QStringLiteral("mnuPopGrid"), QStringLiteral("网格行 &G"),
        [list](bool on) { setListGridLines(list(), on); }, true);
    addListItem(
        QStringLiteral("mnuPopHideSel"), QStringLiteral("随意选择 &A"),
        [list](bool on) { setListSelectionAlwaysShown(list(), on); }, true);
    addListItem(
        QStringLiteral("mnuPopFullRow"), QStringLiteral("整行选择 &O"),
        [list](bool on) { setListFullRowSelect(list(), on); }, true);
    addListItem(
        QStringLiteral("mnuPopMultiSel"), QStringLiteral("多行选择 &M"),
        [list](bool on) { setListMultiSelect(list(), on); }, true);
    mnuPopMenu_->addSeparator();
    addListItem(QStringLiteral("mnuPrint"), QStringLiteral("打印 &P"),
                [this](bool) { printCurrentList(); });
    addListItem(QStringLiteral("mnuPreview"), QStringLiteral("预览 &V"),
                [this](bool) { previewCurrentList(); });
    addListItem(QStringLiteral("mnuPopOutput"), QStringLiteral("输出 &O"),
                [this](bool) { exportCurrentList(); });
}

void MainWindow::setMenuHelp(const QString& name, const QString& help)
{
    if (QAction* a = menuItem(name)) a->setStatusTip(help);
}

void MainWindow::setMenuIcon(const QString& name, const QString& key)
{
    if (QAction* a = menuItem(name)) a->setIcon(menuIcon(key));
}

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
}

void MainWindow::setUpMenus()
{
    windowMenu_ = new WindowMenu(this, [this](const QString& t) { setStatusText(1, t); });
    connect(windowMenu_, &WindowMenu::aboutRequested, this, &MainWindow::showAbout);
    menuHelp_ = new MenuHelp([this](const QString& t) { setStatusText(1, t); }, this);
    for (QAction* top : menuBar()->actions()) menuHelp_->attach(top->menu());
    menuHelp_->attach(windowMenu_);

    auto* openWindowMenu = new QAction(this);
    openWindowMenu->setObjectName(QStringLiteral("actWindowMenu"));
    openWindowMenu->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    connect(openWindowMenu, &QAction::triggered, this,
            [this] { popupWindowMenu(mapToGlobal(QPoint(0, 0))); });
    addAction(openWindowMenu);

    decorateMenus();
}

}  // namespace tolvane
