/*
 * The main frame holds the MDI workspace, with the status strip below it, plus the toolbar and
 * menus, and it registers itself in the session as mainFrame. Its slots open child windows through
 * showChild, bring forward an open archive or query window instead of opening a second one, and
 * run the session's dialogs and commands. Closing asks for confirmation, closes every child
 * window, then closes the data file and runs the exit backup.
 */
#include "fMain.h"

#include "MainStatusStrip.h"
#include "WindowMenu.h"
#include "archive/ItemColumns.h"
#include "archive/fDangan.h"
#include "archive/fImg.h"
#include "archive/fprint.h"
#include "fAbout.h"
#include "fOptions.h"
#include "maintenance/AutoBackup.h"
#include "maintenance/Compaction.h"
#include "maintenance/sBeiFen.h"
#include "query/ListFill.h"
#include "query/fFind.h"
#include "query/fPView.h"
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

fMain::fMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(setting::title(session().settings()));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("MDIForm"));
    // The viewport's events pass through eventFilter, so a right click on the empty workspace can
    // open the window menu.
    mdi_->viewport()->installEventFilter(this);
    layout->addWidget(mdi_, 1);
    // The strip gets the session's clock through a function, so it reads the session's current
    // time.
    strip_ = new MainStatusStrip([] { return session().now(); }, central);
    layout->addWidget(strip_);
    setCentralWidget(central);

    tbr_ = addToolBar(QStringLiteral("tbr"));
    tbr_->setObjectName(QStringLiteral("tbr"));
    tbr_->setMovable(false);
    tbr_->setFloatable(false);
    tbr_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbr_->setIconSize(QSize(24, 24));
    // Hiding the toggle action keeps the toolbar's entry out of any menu built from it, so the
    // toolbar cannot be hidden that way.
    tbr_->toggleViewAction()->setVisible(false);

    buildMenus();
    buildToolbar();
    // The frame registers only after its menus and toolbar exist.
    session().mainFrame = this;
}

fMain::~fMain()
{
    // The frame unregisters only if it is still the registered one, so a frame registered later
    // stays in place.
    if (session().mainFrame == this) session().mainFrame = nullptr;
}

// A window already inside a sub-window of this workspace is reused. Any other window is wrapped in
// a new sub-window that is deleted, with the window, when it closes. The sub-window is returned so
// the caller can maximise it.
QMdiSubWindow* fMain::showChild(QWidget* window)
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

void fMain::setStatusText(int panel, const QString& text)
{
    strip_->setText(panel, text);
}

QString fMain::statusText(int panel) const
{
    return strip_->text(panel);
}

QProgressBar* fMain::progressBar()
{
    return strip_->progressBar();
}

QAction* fMain::menuItem(const QString& name) const
{
    // Actions are searched first, then menus, whose menuAction is returned. If neither matches,
    // the result is nullptr.
    if (auto* a = findChild<QAction*>(name)) return a;
    if (auto* m = findChild<QMenu*>(name)) return m->menuAction();
    return nullptr;
}

void fMain::popupListMenu(const QPoint& globalPos)
{
    // The list menu opens only while a current list exists.
    if (session().lvwCurrent) mnuPopMenu_->popup(globalPos);
}

void fMain::popupWindowMenu(const QPoint& globalPos)
{
    if (windowMenu_) windowMenu_->popup(globalPos);
}

QPrinter& fMain::printer()
{
    // The printer is made on first use and then kept for the frame's lifetime, so its settings
    // carry over between uses.
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

void fMain::runBackup()
{
    session().bBackupMode = true;
    sBeiFen window(this);
    window.exec();
}

void fMain::changePassword()
{
    tolvane::changeOwnPassword(this);
}

void fMain::runOperatorRights()
{
    tolvane::runOperatorRights(this);
}

void fMain::changeOperator()
{
    tolvane::runChangeOperator(this);
}

void fMain::showOptions()
{
    try {
        // The method returns at once when bHasRight refuses.
        if (!bHasRight(QStringLiteral("tag1"), QStringLiteral("系统设置"), true)) return;
        {
            // The dialog lives in its own block, so it is destroyed before the title is read
            // again.
            fOptions options(this);
            if (options.exec() != QDialog::Accepted) return;
        }
        // The new title shows at once rather than only from the next start.
        setWindowTitle(setting::title(session().settings()));
        showArchiveWindow();
    } catch (...) {
    }
}

void fMain::printerSetup()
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
    // The name must match exactly, with no trimming or case folding.
    if (session().sOperator == QString::fromUtf8(schema::kAdministrator)) return true;
    dialogs().message(QStringLiteral("您无此权限"), Dialogs::Icon::Critical);
    return false;
}

}  // namespace

void fMain::viewLog()
{
    if (!isAdministrator()) return;
    ShowRecordList(QString::fromUtf8(schema::kLogTable), QStringLiteral("上机日志"));
}

void fMain::clearLog()
{
    if (!isAdministrator()) return;
    clearOperationLog();
}

void fMain::exitSystem()
{
    close();
}

void fMain::mnuCompar_Click()
{
    runCompaction(this);
}

void fMain::showArchiveWindow()
{
    try {
        // Only one archive window is kept; an open one is brought forward instead.
        for (QMdiSubWindow* sub : mdi_->subWindowList()) {
            if (auto* open = qobject_cast<fDangan*>(sub->widget())) {
                showChild(open);
                return;
            }
        }
        // Owned here until the workspace takes it, so a failed opening leaves nothing behind.
        auto owned = std::make_unique<fDangan>();
        fDangan* window = owned.get();
        // A data file gone from under the program ends it; the close waits
        // until the window's own opening has finished.
        connect(window, &fDangan::mainWindowCloseRequested, this, &fMain::close,
                Qt::QueuedConnection);
        connect(window, &fDangan::queryRequested, this, &fMain::showQueryWindow);
        connect(window, &fDangan::listRequested, this, &fMain::showStatementList);
        // The window is the connection's context, so this connection ends when the window is
        // destroyed.
        connect(window, &fDangan::printRequested, window, [window] { fprint::showFor(window); });
        connect(window, &fDangan::photoViewRequested, this,
                [](const QByteArray& picture) { fImg::showPicture(picture); });
        // If loading fails, owned still holds the window and deletes it, together with its
        // connections, on return.
        if (!window->load()) return;
        // Ownership passes to the workspace only after a successful load. The flags give no
        // maximise button.
        QMdiSubWindow* sub = mdi_->addSubWindow(
            owned.release(), Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(fDangan::windowPosition());
        showChild(window);
    } catch (...) {
    }
}

void fMain::showQueryWindow()
{
    // Only one query window is kept. A new one opens maximised.
    if (fFind* open = fFind::openInstance()) {
        showChild(open);
        return;
    }
    auto* window = new fFind;
    connect(window, &fFind::archiveLocateRequested, this, &fMain::locateInArchiveWindow);
    showChild(window)->showMaximized();
}

void fMain::locateInArchiveWindow(const QString& number)
{
    // Whatever fails on the way leaves the windows as they are.
    try {
        auto openArchive = [this]() -> fDangan* {
            for (QMdiSubWindow* sub : mdi_->subWindowList())
                if (auto* a = qobject_cast<fDangan*>(sub->widget())) return a;
            return nullptr;
        };
        fDangan* archive = openArchive();
        if (!archive) {
            // showArchiveWindow swallows its own failures, so the search runs again and the method
            // stops if there is still no archive window.
            showArchiveWindow();
            archive = openArchive();
        }
        if (!archive) return;
        // An empty result and false both leave the windows as they are.
        const std::optional<bool> found = archive->bFind(number);
        if (!found || !*found) return;
        // Activating its sub-window gives the focus back to its editor.
        showChild(archive);
    } catch (...) {
    }
}

void fMain::showArchiveList()
{
    // Every step goes on whatever the one before it did; the list is filled
    // before it is titled, so the count line keeps the title shown before.
    std::unique_ptr<Recordset> rs;
    QString statement;
    try {
        // If building the column list throws, the statement stays empty and the next step can find
        // no record set.
        statement =
            QStringLiteral("SELECT 编号,姓名,性别,身份证号,出生年月,交档时间 AS 存档时间,") +
            BuildItemColumns() + QStringLiteral("备注 FROM dangan Order By 编号");
    } catch (...) {
    }
    try {
        Session& s = session();
        // Without an open data file, rs stays null.
        if (s.dbData) rs = Recordset::open(*s.dbData, statement, Recordset::Type::Snapshot);
    } catch (...) {
    }
    try {
        if (rs) rs->moveFirst();
    } catch (...) {
    }
    fPView* list = nullptr;
    try {
        list = fPView::instance();
        // Without a record set the list shown so far stays as it was.
        if (rs) list->doFill(true, std::move(rs));
    } catch (...) {
    }
    try {
        if (list) list->setStitle(QStringLiteral("档案列表"));
    } catch (...) {
    }
}

// Unlike showArchiveList, any failure here is reported through ReportError, and the title is set
// before the list is filled.
void fMain::showStatementList(const QString& title, const QString& statement)
{
    try {
        Session& s = session();
        // A missing data file is thrown as objectInvalid, so it takes the same ReportError path as
        // any other failure.
        if (!s.dbData) throw objectInvalid();
        std::unique_ptr<Recordset> rs =
            Recordset::open(*s.dbData, statement, Recordset::Type::Snapshot);
        fPView* list = fPView::instance();
        list->setStitle(title);
        list->doFill(true, std::move(rs));
    } catch (...) {
        ReportError();
    }
}

void fMain::showHelpContents()
{
    try {
        tolvane::showHelpContents(this);
    } catch (...) {
    }
}

void fMain::showHelpSearch()
{
    tolvane::showHelpSearch(this);
}

void fMain::showAbout()
{
    fAbout about(this);
    about.exec();
}

void fMain::printCurrentList()
{
    // PrintList reports its own failures; anything else here is ignored.
    try {
        if (QAbstractItemView* list = session().lvwCurrent) PrintList(false, list, listTag(list));
    } catch (...) {
    }
}

void fMain::previewCurrentList()
{
    // This one has no try block, so a failure reaches the caller.
    if (QAbstractItemView* list = session().lvwCurrent) PrintList(true, list, listTag(list));
}

void fMain::exportCurrentList()
{
    try {
        if (QAbstractItemView* list = session().lvwCurrent) ExportList(list, listTag(list));
    } catch (...) {
    }
}

void fMain::autoBackupOnExit()
{
    AutoBackupOnExit(this);
}

void fMain::closeEvent(QCloseEvent* event)
{
    Session& s = session();
    // The question is asked only when bEnter is set and bUnload is not. If the dialog itself
    // throws, answer keeps its Yes default and the close goes on.
    if (s.bEnter && !s.bUnload) {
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
    // A child window that refuses to close leaves the list non-empty. The close is then cancelled
    // and the data file stays open.
    if (!mdi_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // The data file is closed before the exit backup, and the backup runs only when bEnter is set.
    s.closeDatabase();
    if (s.bEnter) autoBackupOnExit();
    event->accept();
}

bool fMain::event(QEvent* event)
{
    // Menu help goes to panel 1 through MenuHelp; Qt's own status tips would
    // cover the panels with a temporary message.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

bool fMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mdi_->viewport() && event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // A null childAt means the click landed on the empty workspace, not on a sub-window.
        // Clicks on sub-windows pass on unchanged.
        if (!mdi_->viewport()->childAt(menuEvent->pos())) {
            popupWindowMenu(menuEvent->globalPos());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void fMain::contextMenuEvent(QContextMenuEvent* event)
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
    // An ignored event goes on to the parent widget.
    event->ignore();
}

}  // namespace tolvane
