/*
 * Builds the splash window from its designer form, restyles its labels in code and paints its own
 * background. The repeating half-second timer and closeEvent share the ticked_ flag, so at most
 * one of firstTick and closedBeforeStart is ever emitted: whichever comes first sets the flag and
 * shuts out the other. A click or key anywhere closes the window through closeEvent, which then
 * decides whether the close ends the program.
 */
#include "SplashWindow.h"
#include "ui_SplashWindow.h"

#include "shell/ProgramVersion.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tolvane {

namespace {

// A bold face whose families are tried in the given order, so the first one installed is used.
QFont splashFont(const QStringList& families, qreal points)
{
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

void paintLabel(QLabel* label, const QFont& font, const QColor& color)
{
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    // Mouse-transparent, so a click on a label reaches the window itself and closes it like any
    // other click.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::SplashWindow>())
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);

    // Fonts with fallback families, which a .ui font cannot hold.
    const QFont heiti = splashFont(
        {QStringLiteral("SimHei"), QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC")},
        14.25);
    const QFont songti = splashFont(
        {QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")},
        10.5);
    // The green copy a pixel lower, under the black one: a shadowed title.
    paintLabel(ui_->Title0, heiti, QColor(0, 128, 0));
    paintLabel(ui_->Title1, heiti, Qt::black);
    paintLabel(ui_->lblStarting, songti, QColor(0x20, 0x20, 0x20));
    paintLabel(ui_->lblVer, QFont(), QColor(0x30, 0x30, 0x30));

    startTimer_ = new QTimer(this);
    startTimer_->setObjectName(QStringLiteral("Timer1"));
    startTimer_->setInterval(500);
    connect(startTimer_, &QTimer::timeout, this, [this] {
        // The timer repeats, so this guard and the stop keep a second queued timeout from emitting
        // firstTick again.
        if (ticked_) return;
        ticked_ = true;
        startTimer_->stop();
        emit firstTick();
    });

    // Each step of the window's loading is reported on its own and skipped.
    try {
        ui_->lblVer->setText(programVersionText());
    } catch (...) {
        reportError();
    }
    try {
        startTimer_->start();
    } catch (...) {
        reportError();
    }
    try {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        raise();
    } catch (...) {
        reportError();
    }
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    sky.setColorAt(1, QColor(0xc9, 0xd8, 0xea));
    p.fillRect(rect(), sky);
    // Stacked archive folders along the bottom edge.
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    for (int i = 0; i < 5; ++i) {
        // For a 600 x 400 window, folder 0 sits at (36, 320) with size 108 x 52; each next one is
        // 18 to the right and 8 higher, up to (108, 288), and is drawn over the one before it.
        const QRectF folder(w * 0.06 + i * w * 0.03, h * 0.8 - i * h * 0.02, w * 0.18, h * 0.13);
        p.setPen(QPen(QColor(0x8a, 0x6d, 0x3b), 1));
        // Each folder is a shade darker than the one before: folder 4 is (0xd0, 0xb0, 0x76).
        p.setBrush(QColor(0xe8 - i * 6, 0xc8 - i * 6, 0x86 - i * 4));
        p.drawRoundedRect(folder, 3, 3);
    }
    p.setPen(QPen(QColor(0x7f, 0x93, 0xad), 1));
    p.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the right and bottom edges of the 1-pixel border fall inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SplashWindow::mousePressEvent(QMouseEvent*)
{
    close();
}

void SplashWindow::keyPressEvent(QKeyEvent*)
{
    close();
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    // Once the first tick has come, closing emits nothing, because start-up is already running.
    startTimer_->stop();
    event->accept();
    if (!ticked_) {
        ticked_ = true;
        emit closedBeforeStart();
    }
}

}  // namespace tolvane
