/*
 * Turns a list view, or header and cell texts, into a ListDocument and then either previews it or
 * prints it. The prepare calls fill the table and set prepared_. show takes the page settings and
 * title, and opens a ListPreview only when preview mode is on and the table is prepared; the
 * stored settings row stays in setup_ only for that call. print checks the printer, sets its page
 * layout, copy count and document name under a PrinterStateGuard, and paints. paint lays the pages
 * out and then paints them, sharing one progress scale that can stop the job.
 */
#include "ListPrintEngine.h"

#include "ListPreview.h"
#include "ModalProgress.h"
#include "PageSetupDialog.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"

#include <QAbstractItemView>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace tolvane {

namespace {

QString pageText(const QVariant& v)
{
    // A date, or the date part of a date-time, prints as yyyy-MM-dd; any other value prints as its
    // own text.
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

EngineError printFailure(const char* text)
{
    // Every print failure is thrown with the general error kind and the given message.
    return EngineError(engine_error::kGeneral, QString::fromUtf8(text));
}

// Lists this long may take half a second or more to lay out for the
// preview, or to print; their progress shows in a window with a stop
// button. Shorter ones show the wait pointer.
constexpr qint64 kRowsWorthAWindow = 2000;
// A print shows the window from 1000 rows, a preview layout from 2000, so at 1500 rows a print
// gets the window and a preview does not.
constexpr qint64 kPrintedRowsWorthAWindow = 1000;

// Without a window the ModalProgress holds an empty Step, so its advance always returns true and
// the work cannot be stopped.
std::unique_ptr<ModalProgress> progressFor(bool window, QWidget* owner, const QString& text)
{
    if (window)
        return std::make_unique<ModalProgress>(owner, QStringLiteral("ListProgress"), text,
                                               QStringLiteral("停止"));
    return std::make_unique<ModalProgress>(ModalProgress::Step());
}

}  // namespace

bool printerAvailable(const QPrinter& printer)
{
    // A PDF target counts as a printer only once it has a file name to write to.
    if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
    return printer.isValid();
}

ListPrintEngine::ListPrintEngine() = default;
ListPrintEngine::~ListPrintEngine() = default;

// A printer set with setPrinter wins; otherwise the engine's own printer is made on first use and
// kept, so its settings carry over from one print to the next.
QPrinter& ListPrintEngine::printer()
{
    if (printer_) return *printer_;
    if (!ownPrinter_) ownPrinter_ = std::make_unique<QPrinter>();
    return *ownPrinter_;
}

// The view is kept in a QPointer, so a destroyed view reads as null and prepareFromList then
// returns false. prepared_ is reset, so the new list must be prepared before it can print.
void ListPrintEngine::setList(const QAbstractItemView* list)
{
    list_ = const_cast<QAbstractItemView*>(list);
    prepared_ = false;
}

// The style numbers are ignored, and earlier page texts are cleared before the new ones are taken.
void ListPrintEngine::setPageTexts(const QVariantList& head, const QVariantList& foot, int, int)
{
    doc_.pageHead.clear();
    doc_.pageFoot.clear();
    for (const QVariant& v : head) doc_.pageHead.append(pageText(v));
    for (const QVariant& v : foot) doc_.pageFoot.append(pageText(v));
}

bool ListPrintEngine::prepareFromList()
{
    prepared_ = false;
    if (!list_) return false;
    doc_.table = tableFromView(list_);
    // A list with columns but no rows still counts as prepared and prints its headers only.
    prepared_ = doc_.table.columnCount() > 0;
    return prepared_;
}

bool ListPrintEngine::prepareFromTexts(const QStringList& headers, const QStringList& cells)
{
    // With no headers, fromCells gives a table without columns, so nothing is prepared.
    doc_.table = ListTable::fromCells(headers, cells);
    prepared_ = doc_.table.columnCount() > 0;
    return prepared_;
}

void ListPrintEngine::show(bool useSetup, Recordset* setup, const QString& title)
{
    // The stored row is used only when it is both asked for and given; otherwise a default
    // PageSetup leaves the printer's paper and margins in force.
    useSetup_ = useSetup && setup;
    setup_ = setup;
    doc_.setup = useSetup_ ? PageSetup::fromRecord(*setup) : PageSetup();
    // A null title keeps the title set earlier, while an empty but non-null title replaces it.
    if (!title.isNull()) doc_.title = title;
    if (!preview_ || !prepared_) {
        setup_ = nullptr;
        return;
    }
    ListPreview preview(*this, owner_);
    // The preview lays the pages out in its constructor; when the operator stops that layout, the
    // window is never shown.
    if (preview.laidOut()) preview.exec();
    setup_ = nullptr;  // the row may not outlive the call that handed it over
}

bool ListPrintEngine::changePageSetup(QWidget* owner)
{
    // This only works while show is running with a stored row, because show clears setup_ before
    // it returns.
    if (!canChangePageSetup()) return false;
    PageSetupDialog dialog(doc_.setup, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    const PageSetup chosen = dialog.setup();
    // The row is written before the document takes the new settings.
    chosen.store(*setup_);
    doc_.setup = chosen;
    return true;
}

QPageLayout ListPrintEngine::pageLayoutFor(const QPrinter& target) const
{
    QPageLayout layout = target.pageLayout();
    // Stored settings replace the paper and the millimetre margins. The minimum margins are zeroed
    // so that Qt accepts the stored margins as given.
    if (useSetup_) {
        layout.setPageSize(doc_.setup.paper);
        layout.setUnits(QPageLayout::Millimeter);
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(doc_.setup.marginsMm);
    }
    // The orientation is always set from the document, even when the printer's own paper is used.
    layout.setOrientation(wantsLandscape(doc_) ? QPageLayout::Landscape : QPageLayout::Portrait);
    return layout;
}

std::unique_ptr<ListLayout> ListPrintEngine::layOut(const QPaintDevice& device,
                                                    const QRectF& page, ListLayout::Target target,
                                                    QWidget* owner) const
{
    const auto rows = static_cast<qint64>(doc_.table.rows.size());
    const std::unique_ptr<ModalProgress> progress =
        progressFor(rows >= kRowsWorthAWindow, owner,
                    QStringLiteral("正在排版，共 %1 行…").arg(rows));
    return std::make_unique<ListLayout>(
        doc_, device, page, target,
        [&](qint64 done, qint64 total) { return progress->advance(done, total); });
}

// Suppose the layout gives 4 pages. While it runs it reports done out of 2×total, which covers the
// first half of the bar. Page i then reports 4+i out of 8, so page 0 sits at the half and page 3
// at 7/8. Using max(total,1) keeps the scale above zero for an empty table.
bool ListPrintEngine::paint(QPrinter& target) const
{
    const auto rows = static_cast<qint64>(doc_.table.rows.size());
    const std::unique_ptr<ModalProgress> progress = progressFor(
        rows >= kPrintedRowsWorthAWindow, owner_, QStringLiteral("正在打印，共 %1 行…").arg(rows));
    // Half the way is the layout, the other half the pages.
    auto stopped = [&] {
        // On a stop, the printer job is aborted so that nothing half-painted is sent.
        target.abort();
        return false;
    };
    QPainter painter;
    if (!painter.begin(&target)) throw printFailure("打印机无法开始打印，请检查打印机!");
    const QRectF page(QPointF(0, 0),
                      target.pageLayout().paintRectPixels(target.resolution()).size());
    const ListLayout layout(doc_, target, page, ListLayout::Target::Paper,
                            [&](qint64 done, qint64 total) {
                                return progress->advance(done, 2 * std::max<qint64>(total, 1));
                            });
    if (!layout.complete()) return stopped();
    const int pages = layout.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (!progress->advance(pages + i, 2 * pages)) return stopped();
        // Every page after the first needs newPage. The painter is ended before the throw so the
        // device is not left active.
        if (i > 0 && !target.newPage()) {
            painter.end();
            throw printFailure("打印失败!");
        }
        layout.paintPage(painter, i);
    }
    if (!painter.end()) throw printFailure("打印失败!");
    return true;
}

bool ListPrintEngine::print(int copies)
{
    if (!prepared_) return false;
    QPrinter& target = printer();
    if (!printerAvailable(target)) throw printFailure("没有可用的打印机，请先安装打印机!");
    bool sent = false;
    {
        PrinterStateGuard keep(target);
        target.setPageLayout(pageLayoutFor(target));
        // The largest of 1, the argument and setCopies wins: print(1) after setCopies(3) prints 3
        // copies.
        target.setCopyCount(std::max({1, copies, copies_}));
        target.setDocName(doc_.title);
        // The guard's scope closes before the report, so the program's printer gets its layout and
        // copy count back even when paint throws.
        sent = paint(target);
    }
    // A report is made only when paint returns; after a throw the caller shows the error instead.
    if (report_) report_(sent ? sentText(target) : QStringLiteral("打印已停止，没有发送到打印机"));
    return sent;
}

QString printerLabel(const QPrinter& printer)
{
    // A PDF is named by its file name without the folder, and the generic 打印机 is used when there
    // is neither a printer name nor a file.
    if (!printer.printerName().isEmpty()) return printer.printerName();
    if (!printer.outputFileName().isEmpty())
        return QFileInfo(printer.outputFileName()).fileName();
    return QStringLiteral("打印机");
}

QString sentText(const QPrinter& printer)
{
    return printerLabel(printer) + QStringLiteral("：已发送");
}

PrinterStateGuard::PrinterStateGuard(QPrinter& printer)
    : printer_(printer), layout_(printer.pageLayout()), copies_(printer.copyCount())
{
}

PrinterStateGuard::~PrinterStateGuard()
{
    printer_.setPageLayout(layout_);
    printer_.setCopyCount(copies_);
}

}  // namespace tolvane
