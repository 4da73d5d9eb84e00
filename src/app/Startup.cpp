#include "Startup.h"

#include "SplashWindow.h"
#include "maintenance/StartActions.h"
#include "session/DataFileOpening.h"
#include "session/LoginWindow.h"
#include "session/Session.h"
#include "shell/MainWindow.h"
#include "storage/Silently.h"
#include "ui/ListPrintEngine.h"
#include "ui/ReportError.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace tolvane {

Startup::Startup(QObject* parent) : QObject(parent) {}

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
        } else {
            main_->close();
        }
    });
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
    delete login_;
    setState(State::Ended);
    emit ended();
}

}  // namespace tolvane
