#pragma once

#include <QWidget>
#include <memory>

class QTimer;

namespace tolvane {

namespace Ui {
class SplashWindow;
}

// The splash window shown while the program starts. Its timer's first tick,
// half a second after it opens, starts everything else; a click or a key
// closes it.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
    ~SplashWindow() override;

    const Ui::SplashWindow& ui() const { return *ui_; }
    QTimer* timer() const { return startTimer_; }

signals:
    void firstTick();
    // Closed before its first tick: the program is to end.
    void closedBeforeStart();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::SplashWindow> ui_;
    QTimer* startTimer_;
    bool ticked_ = false;
};

}  // namespace tolvane
