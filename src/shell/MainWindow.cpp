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
#include "reports/StatisticsWindow.h"
#include "session/OperationLog.h"
#include "session/OperatorCommands.h"
#include "session/PrintOut.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "storage/EngineError.h"
#include "storage/Schema.h"
#include "storage/Silently.h"
#include "ui/Dialogs.h"
#include "ui/HelpViewer.h"
#include "ui/ListTable.h"
#include "ui/ReportError.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>

namespace tolvane {

// The .ui places nothing by pixels (the workspace and the status strip share
// the frame by layout), so there is no designed geometry to scale.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindow>())
{
    ui_->setupUi(this);
    setWindowTitle(setting::title(session().settings()));
    ui_->MDIForm->viewport()->installEventFilter(this);
    // A window keeps the size it has when it comes to the front: a maximised
    // list does not blow the fixed archive window up to the whole workspace.
    ui_->MDIForm->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    ui_->Pic->setClock([] { return session().now(); });
    ui_->tbr->toggleViewAction()->setVisible(false);

    connectMenus();
    connectToolbar();
    connectListMenu();
    session().mainFrame = this;
}

MainWindow::~MainWindow()
{
    if (session().mainFrame == this) session().mainFrame = nullptr;
}

QMdiArea* MainWindow::workspace()
{
    return ui_->MDIForm;
}

QMdiSubWindow* MainWindow::showChild(QWidget* window)
{
    QMdiArea* area = ui_->MDIForm;
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub || sub->mdiArea() != area) {
        sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (sub->isMinimized())
        sub->showNormal();
    else
        sub->show();
    window->show();
    area->setActiveSubWindow(sub);
    sub->raise();
    return sub;
}

void MainWindow::setStatusText(int panel, const QString& text)
{
    ui_->Pic->setText(panel, text);
}

QString MainWindow::statusText(int panel) const
{
    return ui_->Pic->text(panel);
}

QProgressBar* MainWindow::progressBar()
{
    return ui_->Pic->progressBar();
}

QAction* MainWindow::menuItem(const QString& name) const
{
    if (auto* a = findChild<QAction*>(name)) return a;
    if (auto* m = findChild<QMenu*>(name)) return m->menuAction();
    return nullptr;
}

void MainWindow::popupListMenu(const QPoint& globalPos)
{
    if (session().currentList) ui_->mnuPopMenu->popup(globalPos);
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
    silently("the options window reports what the operator can act on; anything else "
             "leaves the main window as it was",
             [&] {
                 if (!hasRight(QStringLiteral("tag1"), QStringLiteral("系统设置"), true)) return;
                 {
                     OptionsWindow options(this);
                     if (options.exec() != QDialog::Accepted) return;
                 }
                 // The new title shows at once rather than only from the next start.
                 setWindowTitle(setting::title(session().settings()));
                 showArchiveWindow();
             });
}

void MainWindow::printerSetup()
{
    silently("a printer setup that cannot be shown leaves the printer as it was", [&] {
        if (systemSetsUpPrinters()) return;
        dialogs().printerSetup(printer(), this);
    });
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

ArchiveWindow* MainWindow::archiveWindow() const
{
    for (QMdiSubWindow* sub : ui_->MDIForm->subWindowList())
        if (auto* open = qobject_cast<ArchiveWindow*>(sub->widget())) return open;
    return nullptr;
}

void MainWindow::showArchiveWindow()
{
    silently("the archive window reports its own opening failures; the workspace stays as "
             "it was",
             [&] {
                 if (ArchiveWindow* open = archiveWindow()) {
                     showChild(open);
                     return;
                 }
                 openArchiveWindow();
             });
}

void MainWindow::openArchiveWindow()
{
    // Owned here until the workspace takes it, so a failed opening leaves nothing behind.
    auto owned = std::make_unique<ArchiveWindow>();
    ArchiveWindow* window = owned.get();
    // A data file gone from under the program ends it; the close waits
    // until the window's own opening has finished.
    connect(window, &ArchiveWindow::mainWindowCloseRequested, this, &MainWindow::close,
            Qt::QueuedConnection);
    connect(window, &ArchiveWindow::queryRequested, this, &MainWindow::showQueryWindow);
    connect(window, &ArchiveWindow::listRequested, this, &MainWindow::showStatementList);
    connect(window, &ArchiveWindow::printRequested, window,
            [window] { RecordCardWindow::showFor(window); });
    connect(window, &ArchiveWindow::photoViewRequested, this,
            [](const QByteArray& picture) { PhotoWindow::showPicture(picture); });
    if (!window->load()) return;
    QMdiSubWindow* sub = ui_->MDIForm->addSubWindow(
        owned.release(), Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->move(ArchiveWindow::windowPosition());
    showChild(window);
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
    silently("whatever fails on the way leaves the windows as they are", [&] {
        ArchiveWindow* archive = archiveWindow();
        if (!archive) {
            showArchiveWindow();
            archive = archiveWindow();
        }
        if (!archive) return;
        const std::optional<bool> found = archive->locate(number);
        if (!found || !*found) return;
        // Activating its sub-window gives the focus back to its editor.
        showChild(archive);
    });
}

void MainWindow::showArchiveList()
{
    // Every step goes on whatever the one before it did; the list is filled
    // before it is titled, so the count line keeps the title shown before.
    constexpr auto kGoesOn = "each step of the archive list goes on whatever the one before did";
    std::unique_ptr<Recordset> rs;
    SelectStatement statement;
    if (silently(kGoesOn, [&] { statement = archiveListStatement(); })) {
        silently(kGoesOn, [&] {
            Session& s = session();
            if (s.database) rs = Recordset::open(*s.database, statement, Recordset::Type::Snapshot);
        });
    }
    bool none = false;
    silently(kGoesOn, [&] {
        none = rs && rs->isEmpty();
        if (rs) rs->moveFirst();
    });
    ListWindow* list = nullptr;
    silently(kGoesOn, [&] {
        list = ListWindow::instance();
        // Without a record set the list shown so far stays as it was.
        if (rs) list->fill(true, std::move(rs));
    });
    silently(kGoesOn, [&] {
        if (list) list->setTitle(QStringLiteral("档案列表"));
    });
    // An empty list window would not even show: say why nothing appears.
    if (none)
        dialogs().message(QStringLiteral("还没有任何档案，没有可以列出的记录。"),
                          Dialogs::Icon::Information, {}, this);
}

void MainWindow::showStatementList(const QString& title, const SelectStatement& statement)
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

void MainWindow::showStatistics()
{
    for (QMdiSubWindow* sub : workspace()->subWindowList()) {
        if (qobject_cast<StatisticsWindow*>(sub->widget())) {
            workspace()->setActiveSubWindow(sub);
            return;
        }
    }
    showChild(new StatisticsWindow);
}

void MainWindow::showHelpContents()
{
    silently("help that cannot be shown leaves the program as it was",
             [&] { tolvane::showHelpContents(this); });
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
    silently("printList reports its own failures; anything else here is ignored", [&] {
        if (QAbstractItemView* list = session().currentList) printList(false, list, listTag(list));
    });
}

void MainWindow::previewCurrentList()
{
    if (QAbstractItemView* list = session().currentList) printList(true, list, listTag(list));
}

void MainWindow::exportCurrentList()
{
    silently("exportList reports a file it cannot write; anything else here is ignored", [&] {
        if (QAbstractItemView* list = session().currentList) exportList(list, listTag(list));
    });
}

void MainWindow::autoBackupOnExit()
{
    runAutoBackup(this, session().unloading ? BackupAtExit::Unattended : BackupAtExit::Asking);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Session& s = session();
    if (s.loggedIn && !s.unloading) {
        Dialogs::Answer answer = Dialogs::Answer::Yes;
        silently("an exit question that cannot be asked lets the program close", [&] {
            answer = dialogs().question(QStringLiteral("退出系统吗?"), Dialogs::Icon::Question,
                                        Dialogs::Buttons::YesNo, Dialogs::Answer::Yes, {}, this);
        });
        if (answer != Dialogs::Answer::Yes) {
            event->ignore();
            return;
        }
    }
    // The child windows run their own closing steps while the data file is
    // still open: their record sets must not outlive it.
    closing_ = true;
    ui_->MDIForm->closeAllSubWindows();
    if (!ui_->MDIForm->subWindowList().isEmpty()) {
        closing_ = false;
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
    if (watched == ui_->MDIForm->viewport() && event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (!ui_->MDIForm->viewport()->childAt(menuEvent->pos())) {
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
        if (w == menuBar() || w == ui_->tbr || w == ui_->Pic) {
            popupWindowMenu(event->globalPos());
            event->accept();
            return;
        }
    }
    event->ignore();
}

}  // namespace tolvane
