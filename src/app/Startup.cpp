#include "Startup.h"

#include "DesktopSessionEnd.h"
#include "KeyNotices.h"
#include "SplashWindow.h"
#include "maintenance/StartActions.h"
#include "session/DataFileOpening.h"
#include "session/LoginWindow.h"
#include "session/Session.h"
#include "shell/MainWindow.h"
#include "storage/Silently.h"
#include "ui/Icons.h"
#include "ui/ListPrintEngine.h"
#include "ui/ReportError.h"

#include <QApplication>
#include <QScreen>

namespace tolvane {

namespace {
// How often an ending that had to wait looks again.
constexpr int kEndingRetryMs = 50;
}  // namespace

Startup::Startup(QObject* parent) : QObject(parent)
{
    // Every window of the run shows the program's picture, never the
    // toolkit's or the window manager's stand-in.
    QApplication::setWindowIcon(programIcon());
    endingRetry_.setSingleShot(true);
    endingRetry_.setInterval(kEndingRetryMs);
    connect(&endingRetry_, &QTimer::timeout, this, &Startup::endWithDesktopSession);
}

Startup::~Startup()
{
    delete splash_;
    delete login_;
    delete main_;
}

SplashWindow* Startup::splash() const
{
    return splash_;
}

LoginWindow* Startup::login() const
{
    return login_;
}

MainWindow* Startup::mainWindow() const
{
    return main_;
}

void Startup::start()
{
    desktopEnd_ = std::make_unique<DesktopSessionEnd>();
    connect(desktopEnd_.get(), &DesktopSessionEnd::requested, this,
            &Startup::endWithDesktopSession);
    splash_ = new SplashWindow;
    splash_->setAttribute(Qt::WA_DeleteOnClose);
    session().splash = splash_;
    connect(splash_, &SplashWindow::firstTick, this, &Startup::firstTick);
    connect(splash_, &SplashWindow::closedBeforeStart, this, &Startup::finish);
    setState(State::Starting);
    splash_->show();
    splash_->activateWindow();
}

void Startup::firstTick()
{
    // The three steps of the tick are reported and skipped one by one.
    try {
        login_ = new LoginWindow;
    } catch (...) {
        reportError();
    }
    try {
        loadMainWindow();
    } catch (...) {
        reportError();
    }
    try {
        session().listPrinter = std::make_unique<ListPrintEngine>();
    } catch (...) {
        reportError();
    }
}

void Startup::loadMainWindow()
{
    Session& s = session();
    main_ = new MainWindow;
    main_->setAttribute(Qt::WA_DeleteOnClose);
    connect(main_, &QObject::destroyed, this, &Startup::finish);
    main_->setUpMenus();

    silently("a failure from here on ends the loading; the main window stays shown", [&] {
        s.usePrintSetup = true;
        main_->setWindowTitle(setting::title(s.settings()));
        // Filling the screen first keeps the window full size where no
        // window manager acts on the maximised state.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            main_->setGeometry(screen->availableGeometry());
        main_->showMaximized();
        setState(State::Opening);
        if (!login_) return;
        // Compaction is the main window's command; the login window runs it
        // before anyone works with the data.
        installStartActions(*login_, [main = main_] {
            if (main) main->compactFromMenu();
        });
        warnOfUnreadableSettings(main_);
        login_->locateAndOpenDataFile();
        closeSplash();
        if (s.unloading) {
            main_->close();
            return;
        }
        setState(State::Login);
        // The keyboard belongs to the login at once, also after the file
        // dialog has handed the focus back to the main window.
        QTimer::singleShot(0, login_, [login = login_] {
            login->activateWindow();
            login->raise();
        });
        login_->exec();
        if (!s.unloading && s.loggedIn) {
            setState(State::Working);
            login_->deleteLater();
            main_->showArchiveWindow();
            noticeBuiltInKey(main_);
        } else {
            main_->close();
        }
    });
}

void Startup::endWithDesktopSession()
{
    if (state_ == State::Idle || state_ == State::Ended) return;
    if (main_ && main_->isClosing()) return;
    // Skips the exit question and the backup's questions, and ends the
    // start-up at its next step.
    session().unloading = true;
    if (state_ == State::Starting && splash_) {
        splash_->close();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        endingRetry_.start();
        return;
    }
    if (QApplication::overrideCursor() || state_ != State::Working) {
        endingRetry_.start();
        return;
    }
    // A child window that refuses to close keeps the program running, as
    // at any close.
    if (main_) main_->close();
}

void Startup::setState(State state)
{
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(state);
}

void Startup::finish()
{
    if (state_ == State::Ended) return;
    endingRetry_.stop();
    delete login_;
    setState(State::Ended);
    emit ended();
}

}  // namespace tolvane
