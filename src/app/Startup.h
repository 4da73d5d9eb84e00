#pragma once

#include <QObject>
#include <QPointer>

namespace tolvane {

class LoginWindow;
class MainWindow;
class SplashWindow;

// One run of the program from the splash window to the end: locating and
// opening the data file, the login, the first window, and noticing when the
// main window has closed. Expects the session to be installed.
class Startup : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Starting, Opening, Login, Working, Ended };

    explicit Startup(QObject* parent = nullptr);
    ~Startup() override;

    // Shows the splash window; its first tick runs the rest.
    void start();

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
    QPointer<SplashWindow> splash_;
    QPointer<LoginWindow> login_;
    QPointer<MainWindow> main_;
};

}  // namespace tolvane
