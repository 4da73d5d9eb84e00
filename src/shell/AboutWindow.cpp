#include "AboutWindow.h"

#include "ProgramVersion.h"
#include "ui/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace tolvane {

namespace {

QLabel* titleCopy(QWidget* parent, const QColor& color, QPoint at)
{
    auto* label = new QLabel(QStringLiteral("Tolvane"), parent);
    QFont f(QStringLiteral("SimSun"));
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                   QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(15.75);
    f.setBold(true);
    label->setFont(f);
    if (color.isValid()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
    label->adjustSize();
    label->move(at);
    return label;
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(QStringLiteral("Tolvane"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(twipsSize(5400, 2700));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setGeometry(twipsRect(120, 120, 5160, 2460));
    frame->setStyleSheet(QStringLiteral("QFrame#Frame1 { border: 1px solid #c0c0c0; }"));

    // Three copies a few twips apart: green at the back, blue, then the
    // default colour on top, so the name stands out with a double shadow.
    QLabel* front = titleCopy(frame, QColor(), QPoint());
    const QPoint at((frame->width() - front->width()) / 2, twips(600));
    titleCopy(frame, QColor(Qt::darkGreen), at + twipsPoint(60, 60))->setObjectName("lblTitle2");
    titleCopy(frame, QColor(Qt::blue), at + twipsPoint(30, 30))->setObjectName("lblTitle1");
    front->setObjectName(QStringLiteral("lblTitle0"));
    front->move(at);
    front->raise();

    lblVer_ = new QLabel(programVersionText(), frame);
    lblVer_->setObjectName(QStringLiteral("lblVer"));
    lblVer_->adjustSize();
    lblVer_->move((frame->width() - lblVer_->width()) / 2, twips(1500));
}

void AboutWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    accept();
}

}  // namespace tolvane
