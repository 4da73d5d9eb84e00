/*
 * Converts layouts drawn for a 96-dpi screen to the primary screen's logical dpi. Each public
 * function reads the factor afresh through screenScale, and scaled rounds every result to whole
 * pixels. twips turns a twip count into pixels: 1500 twips is 100 pixels at 96 dpi and 125 at 120
 * dpi. scaleDesignedGeometry scales the position and size of every child, but only the size of the
 * window itself, and the gap functions scale only what a layout was given in its .ui.
 */
#include "Twips.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tolvane {

namespace {

// Without a primary screen the dpi stays at 96, so the factor is 1 and nothing changes; at 144 dpi
// the factor is 1.5.
qreal screenScale()
{
    qreal dpi = 96.0;
    if (const QScreen* s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInch();
    return dpi / 96.0;
}

// std::lround rounds halves away from zero, so 7 pixels at a factor of 1.25 (8.75) becomes 9.
int scaled(int pixels, qreal factor)
{
    return static_cast<int>(std::lround(pixels * factor));
}

QSize scaledLimit(QSize size, qreal factor)
{
    // QWIDGETSIZE_MAX and 0 mean "no limit" and stay as they are.
    auto one = [factor](int v) { return v == 0 || v >= QWIDGETSIZE_MAX ? v : scaled(v, factor); };
    return {one(size.width()), one(size.height())};
}

// The limits are scaled before the size, so the new size is not clamped to the old, unscaled
// minimum or maximum.
void scaleOne(QWidget* w, qreal factor, bool placeToo)
{
    w->setMinimumSize(scaledLimit(w->minimumSize(), factor));
    w->setMaximumSize(scaledLimit(w->maximumSize(), factor));
    const QRect g = w->geometry();
    const QSize size(scaled(g.width(), factor), scaled(g.height(), factor));
    if (placeToo)
        w->setGeometry(QRect(QPoint(scaled(g.x(), factor), scaled(g.y(), factor)), size));
    else
        w->resize(size);
}

}  // namespace

void scaleDesignedGaps(QBoxLayout* layout)
{
    const qreal factor = screenScale();
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(scaled(m.left(), factor), scaled(m.top(), factor),
                               scaled(m.right(), factor), scaled(m.bottom(), factor));
    layout->setSpacing(scaled(layout->spacing(), factor));
}

void scaleDesignedSpacing(QGridLayout* grid, Qt::Orientation direction)
{
    const qreal factor = screenScale();
    if (direction == Qt::Horizontal)
        grid->setHorizontalSpacing(scaled(grid->horizontalSpacing(), factor));
    else
        grid->setVerticalSpacing(scaled(grid->verticalSpacing(), factor));
}

void scaleDesignedSpacer(QSpacerItem* spacer)
{
    const qreal factor = screenScale();
    const QSize size = spacer->sizeHint();
    const QSizePolicy policy = spacer->sizePolicy();
    spacer->changeSize(scaled(size.width(), factor), scaled(size.height(), factor),
                       policy.horizontalPolicy(), policy.verticalPolicy());
}

int twips(int value)
{
    return static_cast<int>(std::lround(value / 15.0 * screenScale()));
}

void scaleDesignedGeometry(QWidget* window)
{
    const qreal factor = screenScale();
    // A factor within 0.01 of 1 skips the whole pass, so a 96-dpi screen keeps the designed pixels
    // exactly.
    if (!window || std::abs(factor - 1.0) < 0.01) return;
    // findChildren is recursive, so every descendant is scaled. Child geometry is relative to the
    // parent, so scaling each child's own position is enough; the window keeps its place and is
    // only resized.
    for (QWidget* child : window->findChildren<QWidget*>()) scaleOne(child, factor, true);
    scaleOne(window, factor, false);
}

}  // namespace tolvane
