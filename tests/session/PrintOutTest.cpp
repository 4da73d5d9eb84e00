/*
 * Tests the list printing path, in which printList and printCells hand a tree widget's headers and
 * cell texts to the shared list print engine. The engine either opens a ListPreview as a modal
 * window or prints straight to the engine's printer. A test session supplies the clock, the stored
 * print-setup row and a record of shown dialogs, so each test can check page texts, page layout
 * and warnings with no user at the screen. PreviewSeen and the lambdas given to test::watchModal
 * act for the user by noting what a preview shows and then closing it.
 */
#include "Modal.h"
#include "TestData.h"
#include "session/PrintOut.h"
#include "ui/ListPreview.h"
#include "ui/ListPrintEngine.h"
#include "ui/ListTable.h"
#include "ui/PageSetupDialog.h"
#include "ui_ListPreview.h"
#include "ui_PageSetupDialog.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include "ui/PageView.h"
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace tolvane;

namespace {

// Builds a three-column list with two top-level rows. The second row gives only two texts, so its
// third cell stays unset. No row starts selected, and ExtendedSelection lets the tests select rows
// themselves.
std::unique_ptr<QTreeWidget> makeList()
{
    auto tree = std::make_unique<QTreeWidget>();
    tree->setHeaderLabels({"编号", "姓名", "性别"});
    new QTreeWidgetItem(tree.get(), QStringList({"1", "张三", "男"}));
    new QTreeWidgetItem(tree.get(), QStringList({"2", "李四"}));
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return tree;
}

// Closes the next preview after noting what it showed.
struct PreviewSeen {
    // Stays -1 until a preview is seen, so a test can tell that no preview opened apart from a
    // real page count.
    int pages = -1;
    std::unique_ptr<QObject> watch;
    PreviewSeen()
    {
        // The watcher lasts as long as this object and reacts only to ListPreview windows,
        // ignoring other modal widgets. Clicking the close button ends the modal preview so that
        // printList can return.
        watch = test::watchModal([this](QWidget* w) {
            if (auto* preview = qobject_cast<ListPreview*>(w)) {
                pages = preview->pageCount();
                preview->ui().cmdClose->click();
            }
        });
    }
};

}  // namespace

TEST(PrintOut, PageTextsAreBuiltOnceWithTheDateOfTheFirstPrint)
{
    test::TestSession t;
    QDate today(2026, 3, 1);
    // The clock reads today by reference, so assigning today later changes the time the session
    // reports.
    t.session().setClock([&today] { return QDateTime(today, QTime(9, 0)); });
    auto list = makeList();

    {
        PreviewSeen seen;
        printList(true, list.get(), QStringLiteral("档案列表"));
        EXPECT_EQ(seen.pages, 1);
    }
    // After the first print, the header holds three slots with the current date in the middle, and
    // the footer holds one empty slot.
    EXPECT_EQ(t.session().pageHeader, QVariantList({QVariant(), QDate(2026, 3, 1), QString()}));
    EXPECT_EQ(t.session().pageFooter, QVariantList({QVariant()}));

    // The clock moves a day on and buildPrintTexts runs again, yet the head checked below still
    // carries the first day's date.
    today = QDate(2026, 3, 2);
    buildPrintTexts();
    {
        PreviewSeen seen;
        printList(true, list.get(), QStringLiteral("档案列表"));
    }
    EXPECT_EQ(listPrintEngine().document().pageHead, QStringList({"", "2026-03-01", ""}));
    EXPECT_EQ(listPrintEngine().document().title, QStringLiteral("档案列表"));
    // Neither run shows a warning or any other dialog.
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
}

TEST(PrintOut, SelectionPrintWithoutSelectedRowsHandsHeadersAndNoCells)
{
    test::TestSession t;
    auto list = makeList();
    // Nothing is selected yet, so texts holds the three headers and no cell rows.
    const SelectedTexts texts = selectedRowsTexts(list.get());
    PreviewSeen seen;
    // Even with no rows the preview opens and reports one page.
    printCells(true, texts.headers, texts.cells, QStringLiteral("查询结果"), 1);
    EXPECT_EQ(seen.pages, 1);
    const ListDocument& doc = listPrintEngine().document();
    EXPECT_EQ(doc.table.headers, QStringList({"编号", "姓名", "性别"}));
    EXPECT_TRUE(doc.table.rows.isEmpty());
    EXPECT_EQ(doc.title, QStringLiteral("查询结果"));

    // With rows selected, their texts; an unset cell is empty.
    list->topLevelItem(1)->setSelected(true);
    // With only the second row selected the result is one row, and its never-set third cell comes
    // back as an empty string.
    const SelectedTexts one = selectedRowsTexts(list.get());
    PreviewSeen again;
    printCells(true, one.headers, one.cells, QStringLiteral("查询结果"), 0);
    EXPECT_EQ(listPrintEngine().document().table.rows, QList<QStringList>({{"2", "李四", ""}}));
}

TEST(PrintOut, PrintsOnTheGivenPrinterWithTheStoredPageSettings)
{
    test::TestSession t;
    // With this flag set, printing takes its page settings from the stored printSetupRow.
    t.session().usePrintSetup = true;
    QTemporaryDir dir;
    QPrinter printer;
    // Printing to a PDF file in a temporary folder lets a direct print run without a physical
    // printer, and the file's existence shows that output happened.
    printer.setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));
    listPrintEngine().setPrinter(&printer);
    auto list = makeList();

    Recordset& setup = *t.session().printSetupRow;
    setup.moveFirst();
    // Landscape is stored in the setup row through edit and update before printing, so the print
    // reads it from storage.
    setup.edit();
    setup.setValue(QStringLiteral("横向"), true);
    setup.update();
    // false prints directly and opens no preview.
    printList(false, list.get(), QStringLiteral("档案列表"));
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
    EXPECT_TRUE(QFile::exists(printer.outputFileName()));
    EXPECT_EQ(listPrintEngine().pageLayoutFor(printer).orientation(), QPageLayout::Landscape);

    // Without the flag the stored settings are left alone: a narrow list
    // prints upright.
    t.session().usePrintSetup = false;
    printList(false, list.get(), QStringLiteral("档案列表"));
    EXPECT_EQ(listPrintEngine().pageLayoutFor(printer).orientation(), QPageLayout::Portrait);
}

TEST(PrintOut, FailuresAreReportedAndANoEndsSilently)
{
    test::TestSession t;
    // A PDF-format printer without an output file name; printList reports it with one warning
    // about there being no usable printer.
    QPrinter noPrinter;
    noPrinter.setOutputFormat(QPrinter::PdfFormat);
    listPrintEngine().setPrinter(&noPrinter);
    auto list = makeList();

    printList(false, list.get(), QStringLiteral("档案列表"));
    ASSERT_EQ(t.dialogs().shown().size(), 1);
    EXPECT_EQ(t.dialogs().last().text,
              QStringLiteral("没有可用的打印机，请先安装打印机!如有问题，请与程序开发商联系!"));
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Warning);

    // Nothing to print: no list, a list without columns, texts without headers.
    t.dialogs().clear();
    QTreeWidget empty;
    empty.setColumnCount(0);
    // A null list, a list without columns and cells without headers each return without output and
    // without any dialog.
    printList(false, nullptr, QStringLiteral("档案列表"));
    printList(true, &empty, QStringLiteral("档案列表"));
    printCells(false, {}, {}, QStringLiteral("档案列表"), 1);
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
}

TEST(PrintOut, PageSetupInThePreviewIsStoredAndShownAtOnce)
{
    test::TestSession t;
    t.session().usePrintSetup = true;
    auto list = makeList();

    struct Seen {
        bool enabled = false;
        QString paper;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
    };
    // Runs one preview, opens the page setup dialog from it, sets landscape and a header text, and
    // clicks OK or Cancel according to accept. It returns what was noted: whether the setup button
    // was enabled, the paper shown in the dialog, and the preview's orientation right after the
    // dialog closed.
    auto previewAndSetUp = [&](bool accept) {
        Seen seen;
        auto watch = test::watchModal([&](QWidget* w) {
            auto* preview = qobject_cast<ListPreview*>(w);
            if (!preview) return;
            seen.enabled = preview->ui().cmdSetup->isEnabled();
            // Registered before cmdSetup is clicked, so the handler is ready when the dialog opens
            // modally inside that click.
            test::whenModal([&](QWidget* d) {
                auto* dialog = qobject_cast<PageSetupDialog*>(d);
                if (!dialog) return;
                const Ui::PageSetupDialog& ui = dialog->ui();
                seen.paper = ui.cboPaper->currentText();
                ui.cekLandscape->setChecked(true);
                ui.txtHeader->setText(QStringLiteral("某某就业服务中心"));
                (accept ? ui.cmdOk : ui.cmdCancel)->click();
            });
            preview->ui().cmdSetup->click();
            // Read after the dialog has closed, so it shows whether accepted settings reach the
            // preview at once.
            seen.orientation = preview->preview()->orientation();
            preview->ui().cmdClose->click();
        });
        printList(true, list.get(), QStringLiteral("档案列表"));
        return seen;
    };

    Recordset& setup = *t.session().printSetupRow;
    Seen cancelled = previewAndSetUp(false);
    EXPECT_TRUE(cancelled.enabled);
    EXPECT_EQ(cancelled.paper, QStringLiteral("A4"));
    EXPECT_EQ(cancelled.orientation, QPageLayout::Portrait);
    // requery rereads the stored row, so the check sees what was saved and not a value already
    // loaded.
    setup.requery();
    setup.moveFirst();
    EXPECT_FALSE(setup.value(QStringLiteral("横向")).toBool());

    Seen accepted = previewAndSetUp(true);
    EXPECT_EQ(accepted.orientation, QPageLayout::Landscape);
    setup.requery();
    setup.moveFirst();
    EXPECT_TRUE(setup.value(QStringLiteral("横向")).toBool());
    EXPECT_EQ(setup.value(QStringLiteral("页眉")).toString(), QStringLiteral("某某就业服务中心"));
    // The paper shown in the dialog is stored unchanged alongside the new orientation and header.
    EXPECT_EQ(setup.value(QStringLiteral("纸张")).toString(), QStringLiteral("A4"));
    EXPECT_TRUE(t.dialogs().shown().isEmpty());

    // Without stored settings in use there is nothing to change.
    t.session().usePrintSetup = false;
    // Starts true so that the check below proves the preview disabled the setup button.
    bool enabled = true;
    auto watch = test::watchModal([&](QWidget* w) {
        if (auto* preview = qobject_cast<ListPreview*>(w)) {
            enabled = preview->ui().cmdSetup->isEnabled();
            preview->ui().cmdClose->click();
        }
    });
    printList(true, list.get(), QStringLiteral("档案列表"));
    EXPECT_FALSE(enabled);
}
