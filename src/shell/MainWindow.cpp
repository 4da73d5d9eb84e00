#include "MainWindow.h"

#include "MainStatusStrip.h"
#include "WindowMenu.h"
#include "archive/ItemColumns.h"
#include "archive/ArchiveWindow.h"
#include "archive/PhotoWindow.h"
#include "archive/RecordCardWindow.h"
#include "AboutWindow.h"
#include "OptionsWindow.h"
#include "maintenance/AutoBackup.h"
#include "maintenance/Compaction.h"
#include "maintenance/BackupWindow.h"
#include "query/ListFill.h"
#include "query/QueryWindow.h"
#include "query/ListWindow.h"
#include "session/OperationLog.h"
#include "session/OperatorCommands.h"
#include "session/PrintOut.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "storage/EngineError.h"
#include "storage/Schema.h"
#include "ui/Dialogs.h"
#include "ui/HelpViewer.h"
#include "ui/ListTable.h"
#include "ui/ReportError.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace tolvane {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(setting::title(session().settings()));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("MDIForm"));
    mdi_->viewport()->installEventFilter(this);
    layout->addWidget(mdi_, 1);
    strip_ = new MainStatusStrip([] { return session().now(); }, central);
    layout->addWidget(strip_);
    setCentralWidget(central);

    tbr_ = addToolBar(QStringLiteral("tbr"));
    tbr_->setObjectName(QStringLiteral("tbr"));
    tbr_->setMovable(false);
    tbr_->setFloatable(false);
    tbr_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbr_->setIconSize(QSize(24, 24));
    tbr_->toggleViewAction()->setVisible(false);

    buildMenus();
    buildToolbar();
    session().mainFrame = this;
}

MainWindow::~MainWindow()
{
    if (session().mainFrame == this) session().mainFrame = nullptr;
}

QMdiSubWindow* MainWindow::showChild(QWidget* window)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub || sub->mdiArea() != mdi_) {
        sub = mdi_->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (sub->isMinimized())
        sub->showNormal();
    else
        sub->show();
    window->show();
    mdi_->setActiveSubWindow(sub);
    sub->raise();
    return sub;
}

void MainWindow::setStatusText(int panel, const QString& text)
{
    strip_->setText(panel, text);
}

QString MainWindow::statusText(int panel) const
{
    return strip_->text(panel);
}

QProgressBar* MainWindow::progressBar()
{
    return strip_->progressBar();
}

QAction* MainWindow::menuItem(const QString& name) const
{
    if (auto* a = findChild<QAction*>(name)) return a;
    if (auto* m = findChild<QMenu*>(name)) return m->menuAction();
    return nullptr;
}

void MainWindow::popupListMenu(const QPoint& globalPos)
{
    if (session().currentList) mnuPopMenu_->popup(globalPos);
}

void MainWindow::popupWindowMenu(const QPoint& globalPos)
{
    if (windowMenu_) windowMenu_->popup(globalPos);
}

QPrinter& MainWindow::printer()
{
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

void MainWindow::runBackup()
{
    session().backupMode = true;
    BackupWindow window(this);
    window.exec();
}

void MainWindow::changePassword()
{
    tolvane::changeOwnPassword(this);
}

void MainWindow::runOperatorRights()
{
    tolvane::runOperatorRights(this);
}

void MainWindow::changeOperator()
{
    tolvane::runChangeOperator(this);
}

void MainWindow::showOptions()
{
    try {
        if (!hasRight(QStringLiteral("tag1"), QStringLiteral("系统设置"), true)) return;
        {
            OptionsWindow options(this);
            if (options.exec() != QDialog::Accepted) return;
        }
        // The new title shows at once rather than only from the next start.
        setWindowTitle(setting::title(session().settings()));
        showArchiveWindow();
    } catch (...) {
    }
}

void MainWindow::printerSetup()
{
    try {
        if (IsWinNT()) return;  // such a system sets its printers up in its control panel
        dialogs().printerSetup(printer(), this);
    } catch (...) {
    }
}

namespace {
// Only the administrator, by this exact name, sees or clears the operation log.
bool isAdministrator()
{
    if (session().operatorName == QString::fromUtf8(schema::kAdministrator)) return true;
    dialogs().message(QStringLiteral("您无此权限"), Dialogs::Icon::Critical);
    return false;
}

}  // namespace

void MainWindow::viewLog()
{
    if (!isAdministrator()) return;
    showRecordList(QString::fromUtf8(schema::kLogTable), QStringLiteral("上机日志"));
}

void MainWindow::clearLog()
{
    if (!isAdministrator()) return;
    clearOperationLog();
}

void MainWindow::exitSystem()
{
    close();
}

void MainWindow::compactFromMenu()
{
    runCompaction(this);
}

void MainWindow::showArchiveWindow()
{
    try {
        for (QMdiSubWindow* sub : mdi_->subWindowList()) {
            if (auto* open = qobject_cast<ArchiveWindow*>(sub->widget())) {
                showChild(open);
                return;
            }
        }
        // Owned here until the workspace takes it, so a failed opening leaves nothing behind.
        auto owned = std::make_unique<ArchiveWindow>();
        ArchiveWindow* window = owned.get();
        // A data file gone from under the program ends it; the close waits
        // until the window's own opening has finished.
        connect(window, &ArchiveWindow::mainWindowCloseRequested, this, &MainWindow::close,
                Qt::QueuedConnection);
        connect(window, &ArchiveWindow::queryRequested, this, &MainWindow::showQueryWindow);
        connect(window, &ArchiveWindow::listRequested, this, &MainWindow::showStatementList);
        connect(window, &ArchiveWindow::printRequested, window, [window] { RecordCardWindow::showFor(window); });
        connect(window, &ArchiveWindow::photoViewRequested, this,
                [](const QByteArray& picture) { PhotoWindow::showPicture(picture); });
        if (!window->load()) return;
        QMdiSubWindow* sub = mdi_->addSubWindow(
            owned.release(), Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(ArchiveWindow::windowPosition());
        showChild(window);
    } catch (...) {
    }
}

void MainWindow::showQueryWindow()
{
    if (QueryWindow* open = QueryWindow::openInstance()) {
        showChild(open);
        return;
    }
    auto* window = new QueryWindow;
    connect(window, &QueryWindow::archiveLocateRequested, this, &MainWindow::locateInArchiveWindow);
    showChild(window)->showMaximized();
}

void MainWindow::locateInArchiveWindow(const QString& number)
{
    // Whatever fails on the way leaves the windows as they are.
    try {
        auto openArchive = [this]() -> ArchiveWindow* {
            for (QMdiSubWindow* sub : mdi_->subWindowList())
                if (auto* a = qobject_cast<ArchiveWindow*>(sub->widget())) return a;
            return nullptr;
        };
        ArchiveWindow* archive = openArchive();
        if (!archive) {
            showArchiveWindow();
            archive = openArchive();
        }
        if (!archive) return;
        const std::optional<bool> found = archive->locate(number);
        if (!found || !*found) return;
        // Activating its sub-window gives the focus back to its editor.
        showChild(archive);
    } catch (...) {
    }
}

void MainWindow::showArchiveList()
{
    // Every step goes on whatever the one before it did; the list is filled
    // before it is titled, so the count line keeps the title shown before.
    std::unique_ptr<Recordset> rs;
    QString statement;
    try {
        statement =
            QStringLiteral("SELECT 编号,姓名,性别,身份证号,出生年月,交档时间 AS 存档时间,") +
            buildItemColumns() + QStringLiteral("备注 FROM dangan Order By 编号");
    } catch (...) {
    }
    try {
        Session& s = session();
        if (s.database) rs = Recordset::open(*s.database, statement, Recordset::Type::Snapshot);
    } catch (...) {
    }
    try {
        if (rs) rs->moveFirst();
    } catch (...) {
    }
    ListWindow* list = nullptr;
    try {
        list = ListWindow::instance();
        // Without a record set the list shown so far stays as it was.
        if (rs) list->fill(true, std::move(rs));
    } catch (...) {
    }
    try {
        if (list) list->setTitle(QStringLiteral("档案列表"));
    } catch (...) {
    }
}

void MainWindow::showStatementList(const QString& title, const QString& statement)
{
    try {
        Session& s = session();
        if (!s.database) throw objectInvalid();
        std::unique_ptr<Recordset> rs =
            Recordset::open(*s.database, statement, Recordset::Type::Snapshot);
        ListWindow* list = ListWindow::instance();
        list->setTitle(title);
        list->fill(true, std::move(rs));
    } catch (...) {
        reportError();
    }
}

void MainWindow::showHelpContents()
{
    try {
        tolvane::showHelpContents(this);
    } catch (...) {
    }
}

void MainWindow::showHelpSearch()
{
    tolvane::showHelpSearch(this);
}

void MainWindow::showAbout()
{
    AboutWindow about(this);
    about.exec();
}

void MainWindow::printCurrentList()
{
    // printList reports its own failures; anything else here is ignored.
    try {
        if (QAbstractItemView* list = session().currentList) printList(false, list, listTag(list));
    } catch (...) {
    }
}

void MainWindow::previewCurrentList()
{
    if (QAbstractItemView* list = session().currentList) printList(true, list, listTag(list));
}

void MainWindow::exportCurrentList()
{
    try {
        if (QAbstractItemView* list = session().currentList) exportList(list, listTag(list));
    } catch (...) {
    }
}

void MainWindow::autoBackupOnExit()
{
    runAutoBackup(this);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Session& s = session();
    if (s.loggedIn && !s.unloading) {
        Dialogs::Answer answer = Dialogs::Answer::Yes;
        try {
            answer = dialogs().question(QStringLiteral("退出系统吗?"), Dialogs::Icon::Question,
                                        Dialogs::Buttons::YesNo, Dialogs::Answer::Yes, {}, this);
        } catch (...) {
        }
        if (answer != Dialogs::Answer::Yes) {
            event->ignore();
            return;
        }
    }
    // The child windows run their own closing steps while the data file is
    // still open: their record sets must not outlive it.
    mdi_->closeAllSubWindows();
    if (!mdi_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    s.closeDatabase();
    if (s.loggedIn) autoBackupOnExit();
    event->accept();
}

bool MainWindow::event(QEvent* event)
{
    // Menu help goes to panel 1 through MenuHelp; Qt's own status tips would
    // cover the panels with a temporary message.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mdi_->viewport() && event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (!mdi_->viewport()->childAt(menuEvent->pos())) {
            popupWindowMenu(menuEvent->globalPos());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // Right clicks that no child window took: on the menu bar, the toolbar
    // and the status strip.
    for (QWidget* w = childAt(event->pos()); w; w = w->parentWidget()) {
        if (w == menuBar() || w == tbr_ || w == strip_) {
            popupWindowMenu(event->globalPos());
            event->accept();
            return;
        }
    }
    event->ignore();
}

}  // namespace tolvane
