#pragma once

#include "ListLayout.h"

#include <QAbstractItemView>
#include <QPageLayout>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace tolvane {

class Recordset;

// Whether printer reaches a printer: Qt falls back to writing a PDF file when
// the system has none, and without a file name that is no printer at all.
bool printerAvailable(const QPrinter& printer);

// The list printer of the program: prints and previews a list view, or
// header and cell texts, as a table under a title, with the page texts in a
// header and footer and the column headers on every page. Its calls come in
// the order the list output routines hand things over: the list (or, at
// prepare time, the texts), copies, preview, title, subtitle, page texts,
// column headers on every page, prepare; then the page settings with the
// title, which shows a preview; then print. Failures throw EngineError.
class ListPrintEngine {
public:
    ListPrintEngine();
    ~ListPrintEngine();
    ListPrintEngine(const ListPrintEngine&) = delete;
    ListPrintEngine& operator=(const ListPrintEngine&) = delete;

    // Owner of the preview window; the printer to print on (by default one
    // of the engine's own).
    void setOwner(QWidget* owner) { owner_ = owner; }
    void setPrinter(QPrinter* printer) { printer_ = printer; }
    QPrinter& printer();

    void setList(const QAbstractItemView* list);
    void setCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }
    void setPreview(bool preview) { preview_ = preview; }
    void setTitle(const QString& title) { doc_.title = title; }
    void setSubtitle(const QString& subtitle) { doc_.subtitle = subtitle; }
    // Up to three head texts (left, middle, right) and the foot text left of
    // the page number; dates print as yyyy-MM-dd. The two numbers are
    // reserved for text styles and take only 0.
    void setPageTexts(const QVariantList& head, const QVariantList& foot, int headStyle = 0,
                      int footStyle = 0);
    void setHeadersOnEveryPage(bool on) { doc_.headersOnEveryPage = on; }

    // Takes the texts of the handed list, or the given ones (row by row, one
    // per header). False when there is nothing to print: no list, or a list
    // without columns.
    bool prepareFromList();
    bool prepareFromTexts(const QStringList& headers, const QStringList& cells);

    // Takes the page settings (the current row of setup while useSetup is
    // true; the printer's own paper and margins otherwise) and the title.
    // In a preview this shows the preview window until it is closed.
    void show(bool useSetup, Recordset* setup, const QString& title);
    // Prints the prepared table with its page settings, under the wait
    // pointer, with a progress window for a long list; false when the
    // operator stopped it there (the job is then abandoned). What became of
    // the print goes to the print report.
    bool print(int copies = 1);
    // Told the printer's name and "已发送" after each print, or that it was
    // stopped; failures are thrown, for the caller to show.
    void setPrintReport(std::function<void(const QString&)> report) { report_ = std::move(report); }
    // Whether the page settings came from a stored row that changePageSetup
    // can write back.
    bool canChangePageSetup() const { return useSetup_ && setup_; }
    // Shows "页面设置" over owner; on 确定 the new settings apply and are
    // stored in the page settings row. False when cancelled.
    bool changePageSetup(QWidget* owner);

    const ListDocument& document() const { return doc_; }
    bool preview() const { return preview_; }
    // The page layout the printer gets for the prepared table.
    QPageLayout pageLayoutFor(const QPrinter& printer) const;
    // The prepared table laid out on device's page under the wait pointer;
    // a long table shows its progress in a window over owner, whose stop
    // button leaves the layout incomplete.
    std::unique_ptr<ListLayout> layOut(const QPaintDevice& device, const QRectF& page,
                                       ListLayout::Target target, QWidget* owner) const;

private:
    // Lays the table out on printer's pages and paints them all; false when
    // stopped.
    bool paint(QPrinter& printer) const;

    QPointer<QAbstractItemView> list_;
    QPointer<QWidget> owner_;
    QPrinter* printer_ = nullptr;
    std::unique_ptr<QPrinter> ownPrinter_;
    ListDocument doc_;
    Recordset* setup_ = nullptr;
    bool prepared_ = false;
    bool preview_ = false;
    bool useSetup_ = false;
    int copies_ = 1;
    std::function<void(const QString&)> report_;
};

// How a print names where it went: the printer, or the file for a PDF.
QString printerLabel(const QPrinter& printer);
// The status text of a print sent to printer.
QString sentText(const QPrinter& printer);

// Puts printer's page layout (and copy count) back as it was when the
// guard was made: printing a list never changes the program's printer.
class PrinterStateGuard {
public:
    explicit PrinterStateGuard(QPrinter& printer);
    ~PrinterStateGuard();

private:
    QPrinter& printer_;
    QPageLayout layout_;
    int copies_;
};

}  // namespace tolvane
