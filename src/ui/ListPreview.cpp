/*
 * Shows a printed list's pages in a dialog before printing. The engine lays the list out on the
 * printer's paper in screen pixels, and a PageView paints those pages. The dialog's buttons page
 * through the preview, zoom it, print, or change the page setup. A changed setup runs layOut
 * again, which replaces the held layout and hands its pages to the view.
 */
#include "ListPreview.h"
#include "ui_ListPreview.h"

#include "Dialogs.h"
#include "ListPrintEngine.h"
#include "ReportError.h"

#include "PageView.h"

#include <QLabel>
#include <QPushButton>

namespace tolvane {

ListPreview::ListPreview(ListPrintEngine& engine, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::ListPreview>()),
      engine_(engine)
{
    // Sizes here are plain pixels, as they have always been, so nothing is
    // scaled by the screen's dpi.
    ui_->setupUi(this);
    // The setup button works only where the engine allows the page setup to be changed.
    ui_->cmdSetup->setEnabled(engine.canChangePageSetup());

    preview_ = new PageView(this);
    preview_->setObjectName(QStringLiteral("preview"));
    ui_->windowLayout->addWidget(preview_, 1);
    connect(preview_, &PageView::previewChanged, this, &ListPreview::showPageNumber);
    connect(ui_->cmdPrint, &QPushButton::clicked, this, &ListPreview::printOut);
    connect(ui_->cmdSetup, &QPushButton::clicked, this, &ListPreview::editPageSetup);
    connect(ui_->cmdPrevious, &QPushButton::clicked, this,
            [this] { preview_->setCurrentPage(preview_->currentPage() - 1); });
    connect(ui_->cmdNext, &QPushButton::clicked, this,
            [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
    connect(ui_->cmdZoomIn, &QPushButton::clicked, preview_, &PageView::zoomIn);
    connect(ui_->cmdZoomOut, &QPushButton::clicked, preview_, &PageView::zoomOut);
    connect(ui_->cmdWhole, &QPushButton::clicked, preview_, &PageView::fitInView);
    connect(ui_->cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    setWindowState(Qt::WindowMaximized);
    layOut();
}

void ListPreview::layOut()
{
    // The pages are laid out in the screen's pixels on the paper the
    // program's printer will print on.
    const QPageLayout paper = engine_.pageLayoutFor(engine_.printer());
    const QWidget& screen = *preview_->viewport();
    const int dpi = screen.logicalDpiX();
    // The page rectangle is the paper's printable area at the viewport's dpi, with its origin at
    // 0,0, so the layout is measured in the same pixels the view paints in.
    const QRectF page(QPointF(0, 0), paper.paintRectPixels(dpi).size());
    // Before the window shows, a progress window belongs to its owner.
    QWidget* owner = isVisible() ? this : parentWidget();
    layout_ = engine_.layOut(screen, page, ListLayout::Target::Screen, owner);
    const ListLayout* layout = layout_.get();
    // A layout stopped from its progress window gives the view no pages, rather than a partial
    // list.
    preview_->setPages(layout->complete() ? layout->pageCount() : 0, paper, dpi,
                       [layout](QPainter& painter, int index) { layout->paintPage(painter, index); });
    showPageNumber();
}

ListPreview::~ListPreview() = default;

int ListPreview::pageCount() const
{
    return preview_->pageCount();
}

int ListPreview::currentPage() const
{
    return preview_->currentPage();
}

void ListPreview::showPageNumber()
{
    const int count = preview_->pageCount();
    // With no pages the label reads 0 of 0, and both paging buttons are disabled: 0 > 1 and 0 < 0
    // are both false.
    const int current = count > 0 ? preview_->currentPage() : 0;
    ui_->lblPage->setText(QStringLiteral("第 %1 页 共 %2 页").arg(current).arg(count));
    ui_->cmdPrevious->setEnabled(current > 1);
    ui_->cmdNext->setEnabled(current < count);
}

void ListPreview::editPageSetup()
{
    try {
        // False means the setup was not changed, so the current layout is kept.
        if (!engine_.changePageSetup(this)) return;
    } catch (...) {
        // A failure while changing the setup is reported, and the old pages stay shown.
        reportError();
        return;
    }
    layOut();
}

void ListPreview::printOut()
{
    try {
        engine_.print();
    } catch (...) {
        reportError();
    }
}

}  // namespace tolvane
