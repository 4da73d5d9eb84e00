#include "ListPreview.h"

#include "Dialogs.h"
#include "ListPrintEngine.h"
#include "ReportError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvane {

namespace {

QPushButton* makeButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

}  // namespace

ListPreview::ListPreview(ListPrintEngine& engine, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      engine_(engine)
{
    setObjectName(QStringLiteral("ListPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setModal(true);

    // The preview lays the pages out on a printer of its own with the
    // program printer's paper, so the program's printer is never changed.
    previewPrinter_ = std::make_unique<QPrinter>();
    previewPrinter_->setPageLayout(engine.pageLayoutFor(engine.printer()));

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    cmdPrint = makeButton(this, row, "cmdPrint", "打印 &P");
    cmdSetup = makeButton(this, row, "cmdSetup", "页面设置 &S");
    cmdSetup->setEnabled(engine.canChangePageSetup());
    row->addSpacing(12);
    cmdPrevious = makeButton(this, row, "cmdPrevious", "上一页 &U");
    cmdNext = makeButton(this, row, "cmdNext", "下一页 &N");
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setMinimumWidth(120);
    lblPage->setAlignment(Qt::AlignCenter);
    row->addWidget(lblPage);
    cmdZoomIn = makeButton(this, row, "cmdZoomIn", "放大 &I");
    cmdZoomOut = makeButton(this, row, "cmdZoomOut", "缩小 &O");
    cmdWhole = makeButton(this, row, "cmdWhole", "整页 &W");
    row->addStretch(1);
    cmdClose = makeButton(this, row, "cmdClose", "关闭 &C");
    layout->addLayout(row);

    preview_ = new QPrintPreviewWidget(previewPrinter_.get(), this);
    preview_->setObjectName(QStringLiteral("preview"));
    layout->addWidget(preview_, 1);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        try {
            engine_.paint(*printer);
        } catch (...) {
        }
    });
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &ListPreview::showPageNumber);
    connect(cmdPrint, &QPushButton::clicked, this, &ListPreview::printOut);
    connect(cmdSetup, &QPushButton::clicked, this, &ListPreview::editPageSetup);
    connect(cmdPrevious, &QPushButton::clicked, this, [this] {
        preview_->setCurrentPage(preview_->currentPage() - 1);
        showPageNumber();
    });
    connect(cmdNext, &QPushButton::clicked, this, [this] {
        preview_->setCurrentPage(preview_->currentPage() + 1);
        showPageNumber();
    });
    connect(cmdZoomIn, &QPushButton::clicked, preview_, [this] { preview_->zoomIn(); });
    connect(cmdZoomOut, &QPushButton::clicked, preview_, [this] { preview_->zoomOut(); });
    connect(cmdWhole, &QPushButton::clicked, preview_, &QPrintPreviewWidget::fitInView);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    preview_->updatePreview();
    resize(900, 700);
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
    lblPage->setText(QStringLiteral("第 %1 页 共 %2 页").arg(current).arg(count));
    cmdPrevious->setEnabled(current > 1);
    cmdNext->setEnabled(current < count);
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
