#include "RecordCardWindow.h"

#include "ArchiveWindow.h"
#include "session/MainFrame.h"
#include "session/Session.h"
#include "ui/Dialogs.h"
#include "ui/ListPrintEngine.h"
#include "ui/PrintFont.h"
#include "ui/Twips.h"
#include "ui_RecordCardWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

namespace tolvane {

namespace {

// Qt falls back to writing a PDF file when the system has no printer at all;
// without a file name that is no printer.
bool hasPrinter(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
    return printer.isValid();
}

}  // namespace

RecordCardWindow::RecordCardWindow(ArchiveWindow* archive, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::RecordCardWindow>()),
      archive_(archive)
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    ui_->pic->setBackgroundRole(QPalette::Window);
    ui_->pic->installEventFilter(this);

    connect(ui_->cekTaoDa, &QCheckBox::clicked, ui_->pic, qOverload<>(&QWidget::update));
    connect(ui_->cmdPrint, &QPushButton::clicked, this, &RecordCardWindow::printOut);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    if (archive_) last_ = RecordCard::fromEditors(archive_->ui());
}

RecordCardWindow::~RecordCardWindow() = default;

RecordCardWindow* RecordCardWindow::showFor(ArchiveWindow* archive)
{
    RecordCardWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A closed window may still wait for its deletion: it does not count.
        if (auto* open = qobject_cast<RecordCardWindow*>(w); open && open->isVisible()) window = open;
    }
    if (!window) {
        QWidget* owner = session().mainFrame ? session().mainFrame->frameWidget() : nullptr;
        window = new RecordCardWindow(archive, owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    } else if (archive) {
        window->archive_ = archive;
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->ui_->pic->update();
    return window;
}

RecordCard RecordCardWindow::card()
{
    if (archive_) last_ = RecordCard::fromEditors(archive_->ui());
    return last_;
}

void RecordCardWindow::drawCard(QPainter& painter, const QRect& page)
{
    drawRecordCard(painter, page, card(), ui_->cekTaoDa->isChecked());
}

QPrinter& RecordCardWindow::printer()
{
    if (printer_) return *printer_;
    if (session().mainFrame) return session().mainFrame->printer();
    if (!ownPrinter_) ownPrinter_ = std::make_unique<QPrinter>();
    return *ownPrinter_;
}

void RecordCardWindow::printOut()
{
    QPrinter& target = printer();
    if (!hasPrinter(target)) {
        dialogs().message(QStringLiteral("没有可用的打印机，请先安装打印机!"),
                          Dialogs::Icon::Warning, {}, this);
        return;
    }
    // The card is laid out in pixels; printed at the printer's own dots it
    // would shrink to a corner while its texts, sized in points, would not.
    const int resolution = target.resolution();
    target.setResolution(kCardResolution);
    QPainter painter;
    bool printed = painter.begin(&target);
    if (printed) {
        // The text layer of a PDF holds the characters printed.
        painter.setFont(printingFont(painter.font()));
        drawCard(painter, QRect(0, 0, target.width(), target.height()));
        printed = painter.end();
    }
    target.setResolution(resolution);
    if (!printed) {
        dialogs().message(QStringLiteral("打印失败!"), Dialogs::Icon::Warning, {}, this);
        return;
    }
    if (MainFrame* frame = session().mainFrame) frame->setStatusText(1, sentText(target));
}

bool RecordCardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->pic && event->type() == QEvent::Paint) {
        QPainter painter(ui_->pic);
        // The face the paper gets, so the preview measures as it prints.
        painter.setFont(chineseFace(painter.font()));
        drawCard(painter, ui_->pic->rect());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RecordCardWindow::changeEvent(QEvent* event)
{
    // Back from the archive window, the preview shows the row it shows now.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ui_->pic->update();
    QDialog::changeEvent(event);
}

}  // namespace tolvane
