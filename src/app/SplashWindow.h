#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace tolvane {

// The splash window shown while the program starts. Its timer's first tick,
// half a second after it opens, starts everything else; a click or a key
// closes it.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    QTimer* timer() const { return Timer1_; }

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
    QTimer* Timer1_;
    bool ticked_ = false;
};

}  // namespace tolvane
