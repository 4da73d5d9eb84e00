/*
 * Builds the strip along the main window's bottom: a hidden progress bar on the left and a status
 * bar taking the rest. The status bar holds five sunken label panels. Panel 1 stretches, and the
 * others sit as permanent widgets on the right. Panels are numbered from 1 through panel(); a
 * number out of range gives null, so setText ignores it and text returns an empty string. A
 * single-shot timer refreshes panels 4 and 5 from clock_ and re-arms itself for the next turn of
 * the minute.
 */
#include "MainStatusStrip.h"

#include "ui/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

namespace tolvane {

namespace {

QLabel* makePanel(const QString& name, const QString& text, int minimumTwips)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setMinimumWidth(twips(minimumTwips));
    // The inner margin is 45 twips on each side, converted to pixels by twips().
    label->setContentsMargins(twips(45), 0, twips(45), 0);
    return label;
}

}  // namespace

MainStatusStrip::MainStatusStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Pic"));
    setFixedHeight(twips(315) + 6);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("Prb"));
    progress_->setTextVisible(false);
    progress_->setFixedWidth(twips(3000));
    progress_->hide();
    layout->addWidget(progress_);

    bar_ = new QStatusBar(this);
    bar_->setObjectName(QStringLiteral("StatusBAR"));
    layout->addWidget(bar_, 1);

    panels_ = {makePanel(QStringLiteral("Panel1"), QStringLiteral("就绪"), 1500),
               makePanel(QStringLiteral("Panel2"), QStringLiteral("当前操作员:"), 0),
               makePanel(QStringLiteral("Panel3"), QString(), 1500),
               makePanel(QStringLiteral("Panel4"), QString(), 1400),
               makePanel(QStringLiteral("Panel5"), QString(), 900)};
    bar_->addWidget(panels_[0], 1);
    // Permanent widgets stay on the bar's right and are not covered by temporary messages, while
    // panel 1 takes the free width.
    for (int i = 1; i < panels_.size(); ++i) bar_->addPermanentWidget(panels_[i]);
    panels_[3]->setAlignment(Qt::AlignCenter);
    panels_[4]->setAlignment(Qt::AlignCenter);

    ticker_ = new QTimer(this);
    // The timer is single-shot, so each tick works out its own delay to the next minute instead of
    // drifting.
    ticker_->setSingleShot(true);
    connect(ticker_, &QTimer::timeout, this, [this] {
        refreshClock();
        scheduleTick();
    });
    refreshClock();
    scheduleTick();
}

void MainStatusStrip::setClock(std::function<QDateTime()> clock)
{
    clock_ = std::move(clock);
    refreshClock();
}

QLabel* MainStatusStrip::panel(int panel) const
{
    // Panel numbers 1 to 5 map to indices 0 to 4: panel(4) is the date label, and panel(0) or
    // panel(6) gives null.
    return panel >= 1 && panel <= panels_.size() ? panels_[panel - 1] : nullptr;
}

void MainStatusStrip::setText(int panel, const QString& text)
{
    if (QLabel* p = this->panel(panel)) p->setText(text);
}

QString MainStatusStrip::text(int panel) const
{
    const QLabel* p = this->panel(panel);
    return p ? p->text() : QString();
}

void MainStatusStrip::refreshClock()
{
    // clock_ gives the computer's time until setClock replaces it.
    const QDateTime now = clock_();
    panels_[3]->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    panels_[4]->setText(now.time().toString(QStringLiteral("HH:mm")));
}

void MainStatusStrip::scheduleTick()
{
    // Wake at the turn of the minute rather than polling every second.
    const QTime t = QTime::currentTime();
    // At 10:15:42.300, (60 - 42) * 1000 - 300 = 17700 ms, which wakes at 10:16:00. The 200 ms
    // floor keeps a wake just before the turn from firing again at once. The delay comes from the
    // computer's time, not clock_, so a fixed clock is still redrawn at real minute turns.
    const int toNextMinute = (60 - t.second()) * 1000 - t.msec();
    ticker_->start(qBound(200, toNextMinute, 60000));
}

}  // namespace tolvane
