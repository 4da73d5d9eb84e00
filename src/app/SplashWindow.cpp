#include "SplashWindow.h"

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

QFont splashFont(const QStringList& families, qreal points)
{
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font,
              const QColor& color, QRect geometry)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(geometry);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

}  // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fSplash"));
    setFixedSize(twipsSize(6000, 4500));
    setFocusPolicy(Qt::StrongFocus);

    const QFont heiti = splashFont(
        {QStringLiteral("SimHei"), QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC")},
        14.25);
    const QFont songti = splashFont(
        {QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")},
        10.5);
    // The green copy 15 twips lower, under the black one: a shadowed title.
    label(this, "Title0", QStringLiteral("Tolvane"), heiti, QColor(0, 128, 0),
          twipsRect(0, 1215, 6000, 600));
    label(this, "Title1", QStringLiteral("Tolvane"), heiti, Qt::black,
          twipsRect(0, 1200, 6000, 600));
    label(this, "lblStarting", QStringLiteral("正在启动 ..."), songti, QColor(0x20, 0x20, 0x20),
          twipsRect(0, 2500, 6000, 450));
    QLabel* ver = label(this, "lblVer", QString(), QFont(), QColor(0x30, 0x30, 0x30),
                        twipsRect(3600, 3900, 2200, 375));
    ver->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(500);
    connect(Timer1_, &QTimer::timeout, this, [this] {
        if (ticked_) return;
        ticked_ = true;
        Timer1_->stop();
        emit firstTick();
    });

    // Each step of the window's loading is reported on its own and skipped.
    try {
        ver->setText(programVersionText());
    } catch (...) {
        reportError();
    }
    try {
        Timer1_->start();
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
        const QRectF folder(w * 0.06 + i * w * 0.03, h * 0.8 - i * h * 0.02, w * 0.18, h * 0.13);
        p.setPen(QPen(QColor(0x8a, 0x6d, 0x3b), 1));
        p.setBrush(QColor(0xe8 - i * 6, 0xc8 - i * 6, 0x86 - i * 4));
        p.drawRoundedRect(folder, 3, 3);
    }
    p.setPen(QPen(QColor(0x7f, 0x93, 0xad), 1));
    p.setBrush(Qt::NoBrush);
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
    Timer1_->stop();
    event->accept();
    if (!ticked_) {
        ticked_ = true;
        emit closedBeforeStart();
    }
}

}  // namespace tolvane
