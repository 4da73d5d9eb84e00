/*
 * Arranges the visible child windows of an MDI workspace. tile() splits the viewport into equal
 * strips, one per visible, non-minimised window, with the front window in the first strip.
 * arrangeIcons() lines up the minimised windows from the bottom-left corner and starts a new row
 * above when a row runs out of width.
 */
#include "WindowArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tolvane {

namespace {

QList<QMdiSubWindow*> openWindows(QMdiArea* area)
{
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized()) out << w;
    return out;
}

void tile(QMdiArea* area, Qt::Orientation stacking)
{
    const QList<QMdiSubWindow*> windows = openWindows(area);
    if (windows.isEmpty()) return;
    const QRect space = area->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        // StackingOrder puts the front window last, so counting down from the end gives the front
        // window strip 0.
        QMdiSubWindow* w = windows[n - 1 - i];  // the front window goes first
        if (w->isMaximized()) w->showNormal();
        QRect r;
        if (stacking == Qt::Vertical) {
            // Both edges are worked out from the whole height, so the remainder is spread and the
            // last strip ends exactly at the bottom. For example, with a height of 100 and 3
            // windows, the tops are 0, 33 and 66 and the heights are 33, 33 and 34.
            const int top = space.height() * i / n;
            r = QRect(0, top, space.width(), space.height() * (i + 1) / n - top);
        } else {
            const int left = space.width() * i / n;
            r = QRect(left, 0, space.width() * (i + 1) / n - left, space.height());
        }
        w->setGeometry(r);
    }
}

}  // namespace

void tileHorizontally(QMdiArea* area)
{
    // Qt::Vertical stacks the strips one above the other, each the full width.
    tile(area, Qt::Vertical);
}

void tileVertically(QMdiArea* area)
{
    tile(area, Qt::Horizontal);
}

void arrangeIcons(QMdiArea* area)
{
    const QRect space = area->viewport()->rect();
    int x = 0;
    int y = space.bottom();
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized()) continue;
        const QSize s = w->size();
        // The x > 0 test lets a window wider than the viewport start a row on its own instead of
        // wrapping forever.
        if (x > 0 && x + s.width() > space.width()) {
            x = 0;
            y -= s.height();
        }
        // bottom() is the last pixel row, so subtracting the height and adding 1 puts the window's
        // bottom edge on that row.
        w->move(x, y - s.height() + 1);
        x += s.width();
    }
}

}  // namespace tolvane
