#include "ListPreview.h"
#include "ui_ListPreview.h"

#include "Dialogs.h"
#include "ListPrintEngine.h"
#include "ReportError.h"
#include "storage/Silently.h"

#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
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
    ui_->cmdSetup->setEnabled(engine.canChangePageSetup());

    // The preview lays the pages out on a printer of its own with the
    // program printer's paper, so the program's printer is never changed.
    previewPrinter_ = std::make_unique<QPrinter>();
    previewPrinter_->setPageLayout(engine.pageLayoutFor(engine.printer()));
    preview_ = new QPrintPreviewWidget(previewPrinter_.get(), this);
    preview_->setObjectName(QStringLiteral("preview"));
    ui_->windowLayout->addWidget(preview_, 1);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        silently("a list that fails to paint shows what was painted; printing reports it",
                 [&] { engine_.paint(*printer); });
    });
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &ListPreview::showPageNumber);
    connect(ui_->cmdPrint, &QPushButton::clicked, this, &ListPreview::printOut);
    connect(ui_->cmdSetup, &QPushButton::clicked, this, &ListPreview::editPageSetup);
    connect(ui_->cmdPrevious, &QPushButton::clicked, this, [this] {
        preview_->setCurrentPage(preview_->currentPage() - 1);
        showPageNumber();
    });
    connect(ui_->cmdNext, &QPushButton::clicked, this, [this] {
        preview_->setCurrentPage(preview_->currentPage() + 1);
        showPageNumber();
    });
    connect(ui_->cmdZoomIn, &QPushButton::clicked, preview_, [this] { preview_->zoomIn(); });
    connect(ui_->cmdZoomOut, &QPushButton::clicked, preview_, [this] { preview_->zoomOut(); });
    connect(ui_->cmdWhole, &QPushButton::clicked, preview_, &QPrintPreviewWidget::fitInView);
    connect(ui_->cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    preview_->updatePreview();
    setWindowState(Qt::WindowMaximized);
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
    const int current = count > 0 ? preview_->currentPage() : 0;
    ui_->lblPage->setText(QStringLiteral("第 %1 页 共 %2 页").arg(current).arg(count));
    ui_->cmdPrevious->setEnabled(current > 1);
    ui_->cmdNext->setEnabled(current < count);
}

void ListPreview::editPageSetup()
{
    try {
        if (!engine_.changePageSetup(this)) return;
    } catch (...) {
        reportError();
        return;
    }
    previewPrinter_->setPageLayout(engine_.pageLayoutFor(engine_.printer()));
    preview_->updatePreview();
    showPageNumber();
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
