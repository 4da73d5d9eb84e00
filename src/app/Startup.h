#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace tolvane {

class DesktopSessionEnd;
class LoginWindow;
class MainWindow;
class SplashWindow;

// One run of the program from the splash window to the end: locating and
// opening the data file, the login, the first window, and noticing when the
// main window has closed. Expects the session to be installed.
//
// The end of the desktop session (DesktopSessionEnd) ends the run where it
// is, without the exit question: before a login the start-up stops; after it
// the main window runs its closing steps, the automatic backup included.
class Startup : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Starting, Opening, Login, Working, Ended };

    explicit Startup(QObject* parent = nullptr);
    ~Startup() override;

    // Shows the splash window; its first tick runs the rest.
    void start();
    // Ends the run as the end of the desktop session does. A window waiting
    // for an answer is closed first, as if cancelled, and long work under
    // the wait pointer is let finish: the main window closes only where
    // nothing runs inside the event loop. Nothing happens once the main
    // window's own closing steps run.
    void endWithDesktopSession();

    State state() const { return state_; }
    SplashWindow* splash() const;
    LoginWindow* login() const;
    MainWindow* mainWindow() const;

signals:
    void stateChanged(tolvane::Startup::State state);
    // The program has ended: the main window has closed, or the splash
    // window was closed before start-up began.
    void ended();

private:
    void firstTick();
    void loadMainWindow();
    void setState(State state);
    void finish();

    State state_ = State::Idle;
    std::unique_ptr<DesktopSessionEnd> desktopEnd_;
    QTimer endingRetry_;
    QPointer<SplashWindow> splash_;
    QPointer<LoginWindow> login_;
    QPointer<MainWindow> main_;
};

}  // namespace tolvane
