#pragma once

#include <QAbstractScrollArea>
#include <QPageLayout>
#include <functional>

namespace tolvane {

// Sheets of paper one under the other, scrolled and zoomed, each painted
// only while it is in sight: a preview of hundreds of pages opens as fast as
// one. The pages are painted by the owner, in the pixels of the device they
// were laid out on, with the origin at the printable area's top left corner.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using PagePainter = std::function<void(QPainter&, int page)>;

    explicit PageView(QWidget* parent = nullptr);

    // count pages of the given paper; dpi: the device pixels per inch the
    // painter works in.
    void setPages(int count, const QPageLayout& layout, qreal dpi, PagePainter paint);
    int pageCount() const { return count_; }
    QPageLayout::Orientation orientation() const { return layout_.orientation(); }
    // The page at the middle of the view, from 1; 0 without pages.
    int currentPage() const;
    void setCurrentPage(int page);
    // Size of a sheet on screen against its size on paper.
    qreal zoomFactor() const { return zoom_; }
    void setZoomFactor(qreal zoom);
    void zoomIn() { setZoomFactor(zoom_ * 1.25); }
    void zoomOut() { setZoomFactor(zoom_ / 1.25); }
    // A whole sheet in sight.
    void fitInView();

signals:
    // The page in sight or the zoom changed.
    void previewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF sheetSize() const;  // on screen, in pixels
    qreal sheetTop(int index) const;
    void updateScrollBars();

    int count_ = 0;
    QPageLayout layout_;
    qreal dpi_ = 96;
    PagePainter paint_;
    qreal zoom_ = 1;
    // The zoom follows the view's size until the operator zooms.
    enum class Fit { Width, Whole, None } fit_ = Fit::Width;
    void applyFit();
};

}  // namespace tolvane
