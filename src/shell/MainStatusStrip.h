#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QStatusBar;
class QTimer;

namespace tolvane {

// The strip along the main window's bottom edge (Pic): the hidden progress
// bar Prb and the status bar StatusBAR with its five panels. Panel 1 carries
// status and menu help, 2 and 3 the operator, 4 and 5 the date and time.
class MainStatusStrip : public QWidget {
    Q_OBJECT
public:
    // Shows the computer's date and time until it is given a clock.
    explicit MainStatusStrip(QWidget* parent = nullptr);

    // The clock the date and time panels follow, shown at once.
    void setClock(std::function<QDateTime()> clock);

    void setText(int panel, const QString& text);
    QString text(int panel) const;
    QLabel* panel(int panel) const;
    QProgressBar* progressBar() const { return progress_; }

    // Shows the date and time now; the clock keeps them current afterwards.
    void refreshClock();

private:
    void scheduleTick();

    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
    QProgressBar* progress_;
    QStatusBar* bar_;
    QList<QLabel*> panels_;
    QTimer* ticker_;
};

}  // namespace tolvane
