/*
 * Lays the pages out as a column of equal sheets kGap pixels apart, each sized on screen from the
 * paper's points, the screen's logical DPI and zoom_. The scroll bar ranges follow from that
 * column. paintEvent draws only the sheets that cross the dirty area, handing each one to the
 * owner's painter scaled from device pixels to screen pixels. While fit_ is Width or Whole, each
 * resize recomputes the zoom from the viewport; an explicit zoom sets fit_ to None.
 */
#include "PageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace tolvane {

namespace {

constexpr int kGap = 12;  // pixels around and between the sheets
constexpr qreal kLeastZoom = 0.1, kMostZoom = 8;

}  // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // Paging and zoom are the window's buttons, each with its key.
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void PageView::setPages(int count, const QPageLayout& layout, qreal dpi, PagePainter paint)
{
    count_ = std::max(0, count);
    layout_ = layout;
    dpi_ = dpi > 0 ? dpi : 96;
    paint_ = std::move(paint);
    applyFit();
    updateScrollBars();
    viewport()->update();
    emit previewChanged();
}

QSizeF PageView::sheetSize() const
{
    const QSizeF points = layout_.fullRect(QPageLayout::Point).size();
    // Points to pixels: A4, 595 by 842 points, at zoom 1 and 96 DPI is about 794 by 1123 pixels.
    return points * zoom_ * viewport()->logicalDpiX() / 72.0;
}

qreal PageView::sheetTop(int index) const
{
    return kGap + index * (sheetSize().height() + kGap);
}

void PageView::updateScrollBars()
{
    const QSizeF sheet = sheetSize();
    const int width = static_cast<int>(std::ceil(sheet.width())) + 2 * kGap;
    // Each sheet is rounded up to whole pixels and given one gap, with one more gap below the last
    // sheet.
    const int height = count_ * (static_cast<int>(std::ceil(sheet.height())) + kGap) + kGap;
    const QSize room = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, width - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setRange(0, std::max(0, height - room.height()));
    verticalScrollBar()->setPageStep(room.height());
}

void PageView::applyFit()
{
    if (fit_ == Fit::None || !viewport()) return;
    const QSizeF points = layout_.fullRect(QPageLayout::Point).size();
    if (points.isEmpty()) return;
    const qreal perPoint = viewport()->logicalDpiX() / 72.0;
    const qreal across = (viewport()->width() - 2.0 * kGap) / (points.width() * perPoint);
    const qreal down = (viewport()->height() - 2.0 * kGap) / (points.height() * perPoint);
    // Width fits the sheet across the viewport, while Whole also fits it down. A 600-pixel-wide
    // view at 96 DPI gives (600 - 24) / 794, about 0.73, for A4.
    const qreal zoom = fit_ == Fit::Whole ? std::min(across, down) : across;
    zoom_ = std::clamp(zoom, kLeastZoom, kMostZoom);
}

void PageView::setZoomFactor(qreal zoom)
{
    // The page is read before the zoom changes, because the scroll position only points at it at
    // the old size.
    const int page = currentPage();
    fit_ = Fit::None;
    zoom_ = std::clamp(zoom, kLeastZoom, kMostZoom);
    updateScrollBars();
    if (page > 0) setCurrentPage(page);
    viewport()->update();
    emit previewChanged();
}

void PageView::fitInView()
{
    const int page = currentPage();
    fit_ = Fit::Whole;
    applyFit();
    updateScrollBars();
    if (page > 0) setCurrentPage(page);
    viewport()->update();
    emit previewChanged();
}

int PageView::currentPage() const
{
    if (count_ == 0) return 0;
    const qreal middle = verticalScrollBar()->value() + viewport()->height() / 2.0;
    const qreal step = sheetSize().height() + kGap;
    // Half a gap is taken off so the gap above each sheet counts with that sheet. A 600-pixel view
    // at the top of A4 sheets at 96 DPI gives (300 - 6) / 1135, which floors to 0: page 1.
    const int index = static_cast<int>(std::floor((middle - kGap / 2.0) / step));
    return std::clamp(index, 0, count_ - 1) + 1;
}

void PageView::setCurrentPage(int page)
{
    if (count_ == 0) return;
    const int index = std::clamp(page, 1, count_) - 1;
    // Puts the gap above the sheet at the view's top. The scroll bar keeps the value within its
    // range, so the last pages may stop short of the top.
    verticalScrollBar()->setValue(static_cast<int>(sheetTop(index)) - kGap);
    emit previewChanged();
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A view at its top stays there (a fresh preview opens on page 1);
    // otherwise the page in sight stays in sight at the new zoom.
    const bool atTop = verticalScrollBar()->value() == 0;
    const int page = currentPage();
    applyFit();
    updateScrollBars();
    if (!atTop && fit_ != Fit::None && page > 0) setCurrentPage(page);
    emit previewChanged();
}

void PageView::scrollContentsBy(int, int)
{
    // The whole viewport is repainted instead of shifted, because paintEvent places the sheets
    // from the scroll bar values.
    viewport()->update();
    emit previewChanged();
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QSizeF sheet = sheetSize();
    const qreal left =
        std::max<qreal>(kGap, (viewport()->width() - sheet.width()) / 2) - horizontalScrollBar()->value();
    const qreal scroll = verticalScrollBar()->value();
    const qreal perPoint = zoom_ * viewport()->logicalDpiX() / 72.0;
    const QPointF printable = layout_.paintRect(QPageLayout::Point).topLeft() * perPoint;
    // Owner pixels to screen pixels: a 600 DPI device shown at zoom 1 on a 96 DPI screen gives
    // 0.16.
    const qreal scale = zoom_ * viewport()->logicalDpiX() / dpi_;
    const QRect dirty = event->rect();
    for (int i = 0; i < count_; ++i) {
        const QRectF paper(QPointF(left, sheetTop(i) - scroll), sheet);
        // Sheets run downward, so sheets above the dirty area are skipped and the first sheet
        // below it ends the loop.
        if (paper.bottom() < dirty.top()) continue;
        if (paper.top() > dirty.bottom()) break;
        painter.fillRect(paper.translated(3, 3), palette().shadow());
        painter.fillRect(paper, Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(paper);
        if (!paint_) continue;
        painter.save();
        // Clipping keeps the owner's drawing on its own sheet; restore resets the clip and
        // transform before the next sheet.
        painter.setClipRect(paper);
        painter.translate(paper.topLeft() + printable);
        painter.scale(scale, scale);
        paint_(painter, i);
        painter.restore();
    }
}

}  // namespace tolvane
