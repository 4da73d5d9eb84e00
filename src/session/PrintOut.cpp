/*
 * Prints, previews and exports lists. Printing goes through one ListPrintEngine kept in the
 * session and made on first use. printList prints an item view, and printCells prints header and
 * cell texts with a copy count. Both build the page texts, set up the engine, let it prepare, then
 * show it and print unless previewing. exportList runs a ListExportEngine into the data folder,
 * swallowing its failures.
 */
#include "PrintOut.h"

#include "MainFrame.h"
#include "Session.h"
#include "storage/DataFolder.h"
#include "storage/Silently.h"
#include "ui/ListExport.h"
#include "ui/ListPrintEngine.h"
#include "ui/ReportError.h"

#include <QAbstractItemView>

namespace tolvane {

namespace {

// The format the export dialog offers first.
constexpr int kExportFormat = static_cast<int>(ExportFormat::Xlsx);

// Steps 6 and 7 of both routines and what follows a yes from the engine's
// preparation: the page settings, then the print when it is not a preview.
void handOverPageTexts(ListPrintEngine& engine)
{
    const Session& s = session();
    // The page header and footer built by buildPrintTexts.
    engine.setPageTexts(s.pageHeader, s.pageFooter, 0, 0);
}

void showOrPrint(ListPrintEngine& engine, bool preview, const QString& title)
{
    Session& s = session();
    engine.show(s.usePrintSetup, s.printSetupRow.get(), title);
    // A preview stops after show; otherwise one print run follows.
    if (!preview) engine.print(1);
}

}  // namespace

void buildPrintTexts()
{
    Session& s = session();
    // While printTextsBuilt stays set, later prints keep these texts, including the date of the
    // first build.
    if (s.printTextsBuilt) return;
    // The footer is one null entry; the header is a null entry, today's date and an empty string.
    s.pageFooter = QVariantList{QVariant()};
    s.pageHeader = QVariantList{QVariant(), s.now().date(), QString()};
    s.printTextsBuilt = true;
}

ListPrintEngine& listPrintEngine()
{
    Session& s = session();
    if (!s.listPrinter) s.listPrinter = std::make_unique<ListPrintEngine>();
    // Owner, printer and print report are set again on every call, so they follow the registered
    // main frame.
    if (s.mainFrame) {
        s.listPrinter->setOwner(s.mainFrame->frameWidget());
        s.listPrinter->setPrinter(&s.mainFrame->printer());
        // Where a print went shows in the main window's status strip.
        s.listPrinter->setPrintReport([](const QString& text) {
            // Looks up the main frame when the report arrives, not when the engine was set up.
            if (MainFrame* frame = session().mainFrame) frame->setStatusText(1, text);
        });
    }
    return *s.listPrinter;
}

void printList(bool preview, QAbstractItemView* list, const QString& title)
{
    try {
        buildPrintTexts();
        ListPrintEngine& engine = listPrintEngine();
        engine.setList(list);
        engine.setCopies(1);
        engine.setPreview(preview);
        engine.setTitle(title);
        engine.setSubtitle(QString());
        handOverPageTexts(engine);
        engine.setHeadersOnEveryPage(true);
        // When preparation gives false, nothing is shown or printed.
        if (!engine.prepareFromList()) return;
        showOrPrint(engine, preview, title);
    } catch (...) {
        reportError();
    }
}

void printCells(bool preview, const QStringList& headers, const QStringList& cells,
                const QString& title, int n)
{
    try {
        buildPrintTexts();
        ListPrintEngine& engine = listPrintEngine();
        // Clears a list left over from an earlier printList, so only the texts below are printed.
        engine.setList(nullptr);
        // A count of 0 prints one copy; n = 3 prints three.
        engine.setCopies(n == 0 ? 1 : n);
        engine.setHeadersOnEveryPage(true);
        engine.setPreview(preview);
        engine.setTitle(title);
        engine.setSubtitle(QString());
        handOverPageTexts(engine);
        if (!engine.prepareFromTexts(headers, cells)) return;
        showOrPrint(engine, preview, title);
    } catch (...) {
        reportError();
    }
}

void exportList(QAbstractItemView* list, const QString& title)
{
    silently("a file that could not be written is reported by the export engine itself", [&] {
        ListExportEngine engine;
        engine.setList(list);
        // Without a main frame the export dialog has no owner.
        QWidget* owner = session().mainFrame ? session().mainFrame->frameWidget() : nullptr;
        engine.run(kExportFormat, dataFolder(), title, owner);
    });
}

}  // namespace tolvane
