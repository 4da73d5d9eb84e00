#include "AboutWindow.h"

#include "ProgramVersion.h"
#include "ui/Twips.h"
#include "ui_AboutWindow.h"

#include <QMouseEvent>

namespace tolvane {

namespace {

// The name's font, with the fallbacks of a system without SimSun, and its
// colour (an invalid colour keeps the default).
void styleTitle(QLabel* label, const QColor& color)
{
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
}

// The labels are as wide as their font makes them, so they are centred across
// the frame here: the first one, and the others keep their offsets from it.
void centreAcross(const QWidget* frame, std::initializer_list<QLabel*> labels)
{
    for (QLabel* label : labels) label->adjustSize();
    const QLabel* first = *labels.begin();
    const int shift = (frame->width() - first->width()) / 2 - first->x();
    for (QLabel* label : labels) label->move(label->x() + shift, label->y());
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AboutWindow>())
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    styleTitle(ui_->lblTitle2, QColor(Qt::darkGreen));
    styleTitle(ui_->lblTitle1, QColor(Qt::blue));
    styleTitle(ui_->lblTitle0, QColor());
    ui_->lblVer->setText(programVersionText());
    centreAcross(ui_->Frame1, {ui_->lblTitle0, ui_->lblTitle1, ui_->lblTitle2});
    centreAcross(ui_->Frame1, {ui_->lblVer});
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    accept();
}

}  // namespace tolvane
