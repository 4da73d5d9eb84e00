/*
 * Tests that turn list views into printable tables, lay those tables out as pages, read the page
 * setup, and drive the print engine through printing and preview. makeTree and documentOf build
 * the inputs, either a filled tree or a ListDocument with the same cell texts. A ListLayout is
 * built from a document, a paint device and a printable rectangle; paintPage draws one page onto a
 * RecordingPaintDevice, and textsOfPage or textsOfEveryPage read the drawn strings back in paint
 * order. The engine tests call setPrinter and a prepare method, then show, then print, and check
 * the PDF written, the preview window or the progress window.
 */
#include "Modal.h"
#include "PdfText.h"
#include "RecordingPaintDevice.h"
#include "TestData.h"
#include "storage/EngineError.h"
#include "ui/ListLayout.h"
#include "ui/ListPreview.h"
#include "ui/ListPrintEngine.h"
#include "ui/ListTable.h"
#include "ui/MessageBoxDialogs.h"
#include "ui/PageSetup.h"
#include "ui_ListPreview.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace tolvane;
using test::RecordingPaintDevice;

namespace {

// Calls act for every widget as it is shown, while it lives.
class OnShow : public QObject {
public:
    // Installing the filter on the application object lets it see the events of every object, so
    // no widget has to be known in advance.
    explicit OnShow(std::function<void(QWidget*)> act) : act_(std::move(act))
    {
        qApp->installEventFilter(this);
    }
    // Removing the filter here keeps act from running after the OnShow is gone, which matters
    // because the callers' lambdas capture locals by reference.
    ~OnShow() override { qApp->removeEventFilter(this); }

protected:
    // Returning false lets the Show event go on to its widget as usual; the filter only looks.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            act_(static_cast<QWidget*>(watched));
        return false;
    }

private:
    // Called with each widget as its Show event passes, before the widget itself handles it.
    std::function<void(QWidget*)> act_;
};


// A report list as the list window fills it: row text, then cells.
std::unique_ptr<QTreeWidget> makeTree(int rows, int columns = 3)
{
    // Each cell reads "行r格c" with its row and column, so a test can tell where a printed text came
    // from; row 1, column 2 gives "行1格2".
    auto tree = std::make_unique<QTreeWidget>();
    QStringList headers;
    for (int c = 0; c < columns; ++c) headers << QStringLiteral("列%1").arg(c);
    tree->setHeaderLabels(headers);
    for (int r = 0; r < rows; ++r) {
        // Constructed with the tree as parent, the item is appended as a top-level item and
        // belongs to the tree.
        auto* item = new QTreeWidgetItem(tree.get());
        for (int c = 0; c < columns; ++c)
            item->setText(c, QStringLiteral("行%1格%2").arg(r).arg(c));
    }
    return tree;
}

// Builds in a ListDocument the same headers and cell texts as makeTree, with no column widths, so
// the layout has to measure the texts.
ListDocument documentOf(int rows, int columns = 3)
{
    ListDocument doc;
    doc.title = QStringLiteral("档案列表");
    // Only the middle of the three page-head slots holds text; the layout test expects this date
    // to be painted before the title.
    doc.pageHead = {QString(), QStringLiteral("2026-03-01"), QString()};
    doc.pageFoot = {QString()};
    // Cleared first so the headers are exactly the columns built below.
    doc.table.headers.clear();
    for (int c = 0; c < columns; ++c) doc.table.headers << QStringLiteral("列%1").arg(c);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c) row << QStringLiteral("行%1格%2").arg(r).arg(c);
        doc.table.rows << row;
    }
    return doc;
}

// Pages of A4 at 96 dpi with 15 mm margins all round.
constexpr int kA4Width = 794, kA4Height = 1123, kMargin = 57;
// The printable area is 794 − 114 = 680 px wide and 1123 − 114 = 1009 px high, with its origin at
// 0,0.
const QRectF kPrintable(0, 0, kA4Width - 2 * kMargin, kA4Height - 2 * kMargin);

// Paints one page onto a recording device the size of a whole A4 sheet and returns its texts in
// the order they were painted.
QStringList textsOfPage(const ListLayout& layout, int page)
{
    RecordingPaintDevice device(QSize(kA4Width, kA4Height), 96);
    QPainter painter(&device);
    layout.paintPage(painter, page);
    // Painting is ended before the recorded texts are read.
    painter.end();
    return device.textStrings();
}

// Every text painted on every page, page after page; a text that would
// stand outside the page's printable area counts as cut off and is left
// out.
QList<QStringList> textsOfEveryPage(const ListLayout& layout, const QRectF& page = kPrintable)
{
    QList<QStringList> pages;
    for (int p = 0; p < layout.pageCount(); ++p) {
        RecordingPaintDevice device(QSize(kA4Width, kA4Height), 96);
        QPainter painter(&device);
        layout.paintPage(painter, p);
        painter.end();
        QStringList texts;
        for (const RecordingPaintDevice::Text& t : device.texts()) {
            // A text counts only if its top is not above the area and its baseline is not below
            // it; with kPrintable, a baseline at 1015 px is below the 1009 px height and is
            // dropped.
            if (t.top >= 0 && t.baseline.y() <= page.height()) texts << t.text;
        }
        pages << texts;
    }
    return pages;
}

// A remark of some 200 characters, none of them a digit, which wraps over
// many lines in a narrow column.
const QString kLongRemark =
    QStringLiteral("档案材料缺少招工表和转正定级表，已通知本人于下月补交；").repeated(8);

// Counts page objects by searching the raw file bytes; returns -1 if the file cannot be opened.
int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // Latin-1 maps every byte to one character, so binary PDF content reads without decoding
    // errors; requiring a character other than "s" after "/Page" keeps the "/Pages" tree nodes out
    // of the count.
    return static_cast<int>(QString::fromLatin1(f.readAll())
                                .count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

}  // namespace

// The table follows the header: visible columns in their shown order, hidden ones dropped, and
// widths converted from pixels to points.
TEST(ListTable, TakesShownColumnsInHeaderOrderWithWidthsInPoints)
{
    auto tree = makeTree(2, 4);
    tree->header()->resizeSection(0, 96);
    tree->header()->resizeSection(2, 48);
    // Logical column 2 is moved to visual position 0, so the headers come out as 列2, 列0, 列1, and
    // column 3 is hidden.
    tree->header()->moveSection(2, 0);  // shown first
    tree->header()->hideSection(3);
    // An emptied cell must come through as an empty string so the row keeps all three columns.
    tree->topLevelItem(1)->setText(1, QString());

    const ListTable table = tableFromView(tree.get());
    EXPECT_EQ(table.headers, QStringList({"列2", "列0", "列1"}));
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.rows[0], QStringList({"行0格2", "行0格0", "行0格1"}));
    EXPECT_EQ(table.rows[1], QStringList({"行1格2", "行1格0", ""}));
    const qreal dpi = tree->logicalDpiX();
    ASSERT_EQ(table.columnWidths.size(), 3);
    // Points are pixels × 72 / dpi; the first table column is logical column 2, resized to 48 px,
    // which is 36 pt at 96 dpi.
    EXPECT_DOUBLE_EQ(table.columnWidths[0], 48 * 72.0 / dpi);
    EXPECT_DOUBLE_EQ(table.columnWidths[1], 96 * 72.0 / dpi);

    // A table view and a plain list give their texts the same way.
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({"编号", "姓名"});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("7")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("张三")));
    QTableView tableView;
    tableView.setModel(&model);
    EXPECT_EQ(tableFromView(&tableView).rows, QList<QStringList>({{"7", "张三"}}));
    QStringListModel names({"甲", "乙"});
    QListView listView;
    listView.setModel(&names);
    EXPECT_EQ(tableFromView(&listView).rows, QList<QStringList>({{"甲"}, {"乙"}}));
    // A plain list has no header, so no column widths are taken from it.
    EXPECT_TRUE(tableFromView(&listView).columnWidths.isEmpty());
}

TEST(ListTable, SelectedRowsGiveHeadersAndTheirCellsInListOrder)
{
    auto tree = makeTree(4);
    tree->setSelectionMode(QAbstractItemView::MultiSelection);
    tree->topLevelItem(2)->setSelected(true);
    // Row 2 is selected before row 0, yet the cells come out in list order, row 0 first.
    tree->topLevelItem(0)->setSelected(true);
    tree->topLevelItem(2)->setText(2, QString());  // a cell without a value

    SelectedTexts texts = selectedRowsTexts(tree.get());
    EXPECT_EQ(texts.headers, QStringList({"列0", "列1", "列2"}));
    // The cells form one flat list, row after row, with an empty cell kept as "".
    EXPECT_EQ(texts.cells, QStringList({"行0格0", "行0格1", "行0格2", "行2格0", "行2格1", ""}));

    // With nothing selected, the headers are still given.
    tree->clearSelection();
    texts = selectedRowsTexts(tree.get());
    EXPECT_EQ(texts.headers, QStringList({"列0", "列1", "列2"}));
    EXPECT_TRUE(texts.cells.isEmpty());

    // Flat cells are cut into rows of as many cells as there are headers, and a short last row is
    // padded with empty strings; 3 cells under 2 headers give {1,2} and {3,""}.
    const ListTable fromCells = ListTable::fromCells({"a", "b"}, {"1", "2", "3"});
    EXPECT_EQ(fromCells.rows, QList<QStringList>({{"1", "2"}, {"3", ""}}));
}

// The tag is stored as the view's dynamic property "tag", and reading it from a null view gives an
// empty string.
TEST(ListTable, TagIsTheViewsDynamicProperty)
{
    QTreeWidget tree;
    setListTag(&tree, QStringLiteral("查询结果"));
    EXPECT_EQ(tree.property("tag").toString(), QStringLiteral("查询结果"));
    EXPECT_EQ(listTag(&tree), QStringLiteral("查询结果"));
    EXPECT_EQ(listTag(nullptr), QString());
}

TEST(ListLayout, PaginatesRowsAndRepeatsTitleHeadersAndPageTextsOnEveryPage)
{
    const ListDocument doc = documentOf(200);
    const ListLayout layout(doc, RecordingPaintDevice(QSize(kA4Width, kA4Height), 96), kPrintable);
    ASSERT_GT(layout.pageCount(), 2);

    // Tracks the row each page should start on, so the pages must cover all rows in order with no
    // gap and no overlap.
    int next = 0;
    for (int p = 0; p < layout.pageCount(); ++p) {
        SCOPED_TRACE(p);
        const ListLayout::Page& page = layout.pages()[p];
        EXPECT_EQ(page.firstRow, next);
        EXPECT_GT(page.rowCount, 0);
        next += page.rowCount;

        const QStringList texts = textsOfPage(layout, p);
        // Each page paints its page-head date, then the title, then the three headers, then the
        // first cell of its first row; the last text painted is the page number with the page
        // count.
        EXPECT_EQ(texts.mid(0, 2), QStringList({"2026-03-01", "档案列表"}));
        EXPECT_EQ(texts.mid(2, 3), QStringList({"列0", "列1", "列2"}));
        EXPECT_EQ(texts[5], QStringLiteral("行%1格0").arg(page.firstRow));
        EXPECT_EQ(texts.last(),
                  QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(layout.pageCount()));
        EXPECT_TRUE(
            texts.contains(QStringLiteral("行%1格2").arg(page.firstRow + page.rowCount - 1)));
    }
    // The row counts of all pages add up to the 200 rows of the document.
    EXPECT_EQ(next, 200);

    // Without repeated headers only the first page carries them.
    ListDocument once = doc;
    // With headersOnEveryPage off, the header texts appear on page 0 only.
    once.headersOnEveryPage = false;
    const ListLayout single(once, RecordingPaintDevice(QSize(kA4Width, kA4Height), 96), kPrintable);
    EXPECT_TRUE(textsOfPage(single, 0).contains(QStringLiteral("列1")));
    EXPECT_FALSE(textsOfPage(single, 1).contains(QStringLiteral("列1")));
}

// A table with no rows still gives one page, carrying the headers and no rows.
TEST(ListLayout, EmptyTableIsOnePageOfHeaders)
{
    const ListDocument doc = documentOf(0);
    const ListLayout layout(doc, RecordingPaintDevice(QSize(kA4Width, kA4Height), 96), kPrintable);
    ASSERT_EQ(layout.pageCount(), 1);
    EXPECT_EQ(layout.pages()[0].rowCount, 0);
    EXPECT_TRUE(textsOfPage(layout, 0).contains(QStringLiteral("列2")));
}

TEST(ListLayout, WideTablesTurnThePageAndShrinkToItsWidth)
{
    struct Case {
        const char* name;
        QList<qreal> widthsPt;
        bool setupLandscape;
        bool landscape;
    };
    // Three columns of 250 pt add up to 750 pt, which the cases take as too wide for an upright
    // page, while 300 pt fits; a landscape setup turns the page even when the table is narrow.
    const Case cases[] = {
        {"narrow", {100, 100, 100}, false, false},
        {"wider than upright", {250, 250, 250}, false, true},
        {"narrow, set to landscape", {100, 100, 100}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDocument doc = documentOf(3);
        doc.table.columnWidths = c.widthsPt;
        doc.setup.landscape = c.setupLandscape;
        EXPECT_EQ(wantsLandscape(doc), c.landscape);
    }

    // Too wide even for landscape: the widest columns narrow to one width,
    // as little as makes the table fit; narrow ones keep theirs.
    struct Fit {
        const char* name;
        QList<qreal> widthsPt;
        QList<qreal> expectedPx;
    };
    // Converts points to pixels at 96 dpi; for example, 60 pt is 80 px.
    const qreal px = 96.0 / 72;
    const qreal room = kPrintable.width();
    // The room is 680 px. With all columns wide, each gets 680 / 3 ≈ 226.7 px. In "two narrow", 60
    // pt and 45 pt stay at 80 px and 60 px, and the wide column gets the remaining 540 px. In "two
    // wide", the 80 px column stays and the two wide ones share 600 px, 300 px each.
    const Fit fits[] = {
        {"all wide", {400, 800, 400}, {room / 3, room / 3, room / 3}},
        {"two narrow", {60, 800, 45}, {60 * px, room - 105 * px, 45 * px}},
        {"two wide", {60, 600, 500}, {60 * px, (room - 60 * px) / 2, (room - 60 * px) / 2}},
    };
    for (const Fit& f : fits) {
        SCOPED_TRACE(f.name);
        ListDocument doc = documentOf(3);
        doc.table.columnWidths = f.widthsPt;
        const ListLayout layout(doc, RecordingPaintDevice(QSize(kA4Width, kA4Height), 96),
                                kPrintable);
        ASSERT_EQ(layout.columnWidths().size(), 3);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(layout.columnWidths()[c], f.expectedPx[c], 0.01);
    }

    // A column narrower in the list than its texts prints as wide as they are.
    ListDocument clipped = documentOf(2);
    // Columns of 5 pt are narrower than texts such as "行0格0", so the layout widens them; the
    // expected minimum is 30 pt, or 40 px.
    clipped.table.columnWidths = {5, 5, 5};
    const ListLayout widened(clipped, RecordingPaintDevice(QSize(kA4Width, kA4Height), 96),
                             kPrintable);
    EXPECT_GT(widened.columnWidths()[0], 30 * px);

    // Texts without widths are measured: a long text takes a wider column.
    ListDocument measured = documentOf(2);
    // Without list widths the widths come from the texts, so one 11-character cell must make
    // column 1 more than one and a half times as wide as column 0.
    measured.table.rows[1][1] = QStringLiteral("很长很长很长的单位名称");
    const ListLayout byText(measured, RecordingPaintDevice(QSize(kA4Width, kA4Height), 96),
                            kPrintable);
    EXPECT_GT(byText.columnWidths()[1], 1.5 * byText.columnWidths()[0]);
}

TEST(ListLayout, AWideArchiveListKeepsShortTextsReadableBesideItsWholeValues)
{
    // The archive list's columns on a landscape page: the identity numbers,
    // dates and telephone numbers keep their width, and the short texts
    // beside them still get a few characters a line, not one.
    ListDocument doc = documentOf(0);
    doc.table.headers = QStringList{"编号", "姓名", "性别", "身份证号", "出生年月", "存档时间",
                                    "学历", "工作时间", "失业原因", "原单位", "退休日期",
                                    "调档原因", "调档时间", "接档人", "家庭住址", "联系电话",
                                    "照片", "自定义项目一", "自定义项目二", "自定义项目三",
                                    "自定义项目四", "自定义项目五", "备注"};
    for (int r = 0; r < 40; ++r) {
        doc.table.rows << QStringList{QString::number(r + 1), "田海波", "男",
                                      "11680119631001639X", "1963-10-01", "1998-11-20", "本科",
                                      "1982-10-01", "企业破产", "光明印刷厂", "2023-10-01", "",
                                      "", "", "南湖区胜利街68号", "13990302567", "", "", "", "",
                                      "", "", "工龄待核实"};
    }
    // The landscape area swaps the upright printable size, giving 1009 × 680 px, on a device whose
    // sheet is turned the same way.
    const QRectF landscape(0, 0, kPrintable.height(), kPrintable.width());
    const ListLayout layout(doc, RecordingPaintDevice(QSize(kA4Height, kA4Width), 96), landscape);
    // Stops the test unless complete() holds, so the per-row and page checks below run only on a
    // layout that reports it.
    ASSERT_TRUE(layout.complete());
    // No row may take more than 3 lines, so the short texts still get several characters per line
    // beside the long whole values.
    for (int r = 0; r < 40; ++r) EXPECT_LE(layout.lineCount(r), 3) << "row " << r;
    EXPECT_LE(layout.pageCount(), 5);
    // Nothing is lost on the way.
    QString all;
    for (const QStringList& page : textsOfEveryPage(layout, landscape)) all += page.join(QString());
    // The identity number must be found whole 40 times: a piece broken across lines would not
    // match, and a lost or repeated row would change the count.
    EXPECT_EQ(all.count(QStringLiteral("11680119631001639X")), 40);
}

TEST(ListLayout, LongCellTextWrapsIntoATallerRow)
{
    ListDocument doc = documentOf(2);
    // Columns of 60 pt are 80 px wide, far too narrow for the address text below, so that text has
    // to wrap.
    doc.table.columnWidths = {60, 60, 60};
    doc.table.rows[1][2] = QStringLiteral(
        "北京市朝阳区某某街道某某小区十二号楼三单元，联系人在单位传达室转交档案材料");
    ListLayout layout(doc, RecordingPaintDevice(QSize(kA4Width, kA4Height), 96), kPrintable);
    RecordingPaintDevice device(QSize(kA4Width, kA4Height), 96);
    {
        QPainter painter(&device);
        // The painter is destroyed at the end of this block, which ends painting before the
        // recorded texts are read.
        layout.paintPage(painter, 0);
    }
    // The wrapped text comes in several lines, all of it printed.
    QString joined;
    qreal firstLine = -1, lastLine = -1;
    for (const auto& t : device.texts()) {
        // The pieces of the wrapped cell are found as substrings of it; the other cells, "行…格…",
        // are not substrings of it.
        if (!doc.table.rows[1][2].contains(t.text)) continue;
        joined += t.text;
        if (firstLine < 0) firstLine = t.baseline.y();
        lastLine = t.baseline.y();
    }
    // The pieces joined in paint order equal the whole text, so wrapping neither drops nor repeats
    // characters.
    EXPECT_EQ(joined, doc.table.rows[1][2]);
    // A later baseline lower on the page shows that the text took more than one line.
    EXPECT_GT(lastLine, firstLine);
}

TEST(PageSetup, ReadsThePrintSetupRow)
{
    test::TestSession t;
    // The print setup row comes from the test session's data.
    Recordset& rs = *t.session().printSetupRow;
    PageSetup page = PageSetup::fromRecord(rs);
    EXPECT_EQ(page.paper.id(), QPageSize::A4);
    EXPECT_FALSE(page.landscape);
    EXPECT_EQ(page.marginsMm, QMarginsF(15, 15, 15, 15));
    EXPECT_EQ(page.fontFamily, QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(page.fontSize, 10.5);
    EXPECT_TRUE(page.gridLines);

    // Fields are named by their Chinese column names, and update() must be called before
    // fromRecord reads the row again.
    rs.moveFirst();
    rs.edit();
    rs.setValue(QStringLiteral("纸张"), QStringLiteral("A3"));
    rs.setValue(QStringLiteral("横向"), true);
    rs.setValue(QStringLiteral("左边距"), 25);
    // A null font size falls back to the default 10.5, as checked below.
    rs.setValue(QStringLiteral("字号"), QVariant());
    rs.setValue(QStringLiteral("网格线"), false);
    rs.setValue(QStringLiteral("页眉"), QStringLiteral("某某就业服务中心"));
    rs.update();
    page = PageSetup::fromRecord(rs);
    EXPECT_EQ(page.paper.id(), QPageSize::A3);
    EXPECT_TRUE(page.landscape);
    EXPECT_EQ(page.marginsMm.left(), 25);
    EXPECT_DOUBLE_EQ(page.fontSize, 10.5);  // empty keeps the default
    EXPECT_FALSE(page.gridLines);
    EXPECT_EQ(page.header, QStringLiteral("某某就业服务中心"));
}

TEST(ListPrintEngine, PrintsEveryPageAndLeavesThePrinterAsItWas)
{
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));
    // Portrait is set so the test can check that the printer is portrait again after the engine
    // has printed landscape.
    printer.setPageOrientation(QPageLayout::Portrait);
    const QPageLayout before = printer.pageLayout();

    // Twelve columns of 90 px each make 1080 px, wider than the 680 px of the upright printable
    // area.
    auto tree = makeTree(150, 12);  // wide: prints landscape
    for (int c = 0; c < 12; ++c) tree->header()->resizeSection(c, 90);
    ListPrintEngine engine;
    engine.setPrinter(&printer);
    engine.setList(tree.get());
    engine.setPreview(false);
    engine.setTitle(QStringLiteral("档案列表"));
    // The list has to be prepared before show and print; the third argument of show becomes the
    // document title, as the preview test checks.
    ASSERT_TRUE(engine.prepareFromList());
    engine.show(false, nullptr, QStringLiteral("档案列表"));
    // pageLayoutFor gives the engine's landscape layout for this printer, while the printer's own
    // layout stays portrait.
    EXPECT_EQ(engine.pageLayoutFor(printer).orientation(), QPageLayout::Landscape);
    engine.print(1);

    // The same layout is rebuilt from the engine's document at the printer's resolution, to learn
    // how many pages the print should have produced.
    const QRectF page(QPointF(0, 0),
                      engine.pageLayoutFor(printer).paintRectPixels(printer.resolution()).size());
    const ListLayout layout(engine.document(), printer, page);
    EXPECT_GT(layout.pageCount(), 1);
    EXPECT_EQ(pdfPageCount(printer.outputFileName()), layout.pageCount());
    EXPECT_TRUE(printer.pageLayout().isEquivalentTo(before));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

TEST(ListPrintEngine, NothingToPrintIsANoAndNoPrinterAFailure)
{
    ListPrintEngine engine;
    // A null list, a list without columns, and texts without headers each make prepare return
    // false.
    engine.setList(nullptr);
    EXPECT_FALSE(engine.prepareFromList());
    QTreeWidget noColumns;
    noColumns.setColumnCount(0);
    engine.setList(&noColumns);
    EXPECT_FALSE(engine.prepareFromList());
    EXPECT_FALSE(engine.prepareFromTexts({}, {"a"}));

    // A PDF printer with no output file has nowhere to write, so print is expected to throw
    // EngineError with this message.
    QPrinter pdfWithoutFile;
    pdfWithoutFile.setOutputFormat(QPrinter::PdfFormat);
    engine.setPrinter(&pdfWithoutFile);
    ASSERT_TRUE(engine.prepareFromTexts({"编号"}, {"1"}));
    try {
        engine.print(1);
        // This line is reached only if print returned instead of throwing.
        ADD_FAILURE() << "printed without a printer";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("没有可用的打印机，请先安装打印机!"));
    }
}

TEST(ListPrintEngine, PreviewShowsThePagesWithChineseControls)
{
    // Records every message box; the test expects none to appear.
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
    ListPrintEngine engine;
    engine.setPrinter(&printer);
    engine.setPreview(true);
    // Three page-head values, with the date in the middle; it comes back in the document as
    // "2026-03-01".
    engine.setPageTexts({QVariant(), QDate(2026, 3, 1), QString()}, {QVariant()});
    // Headers without cells still prepare, giving one page that holds only the headers.
    ASSERT_TRUE(engine.prepareFromTexts({"编号", "姓名"}, {}));

    QStringList seen;
    int pages = 0;
    // Runs when a modal window shows; windows other than the preview are ignored.
    test::whenModal([&](QWidget* w) {
        auto* preview = qobject_cast<ListPreview*>(w);
        if (!preview) return;
        pages = preview->pageCount();
        const Ui::ListPreview& ui = preview->ui();
        seen << preview->windowTitle() << ui.lblPage->text() << ui.cmdPrint->text()
             << ui.cmdClose->text();
        // Printing from the preview writes the file while the preview stays open; the "1" recorded
        // next shows that the file already exists.
        ui.cmdPrint->click();  // prints as shown, the preview stays open
        seen << QString::number(QFile::exists(printer.outputFileName()));
        // Closing the preview ends its modal loop, so show returns.
        ui.cmdClose->click();
    });
    engine.show(false, nullptr, QStringLiteral("选中的档案"));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(seen, QStringList({"打印预览", "第 1 页 共 1 页", "打印 &P", "关闭 &C", "1"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(engine.document().title, QStringLiteral("选中的档案"));
    EXPECT_EQ(engine.document().pageHead, QStringList({"", "2026-03-01", ""}));
}

TEST(ListLayout, TallRowsWrapOrContinueOnTheNextPageAndNothingIsCutOff)
{
    struct Case {
        const char* name;
        QRectF page;
        QList<qreal> listWidthsPt;  // empty: texts without a list (选打)
        bool continues;             // the remark's row goes on over a page break
    };
    const Case cases[] = {
        {"wraps within a row that fits the page", kPrintable, {40, 120}, false},
        {"taller than a page: continues on the next", QRectF(0, 0, 260, 300), {40, 60}, true},
        {"selected rows on a small page", QRectF(0, 0, 260, 300), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDocument doc;
        doc.title = QStringLiteral("档案列表");
        doc.table.headers = {QStringLiteral("编号"), QStringLiteral("备注")};
        // Twelve numbered rows 1001 to 1012, with the long remark in row 3 and "齐" in the others;
        // "齐" does not occur in the remark, so it never counts as part of it.
        for (int r = 0; r < 12; ++r)
            doc.table.rows << QStringList{QString::number(1001 + r),
                                          r == 3 ? kLongRemark : QStringLiteral("齐")};
        doc.table.columnWidths = c.listWidthsPt;
        const ListLayout layout(doc, RecordingPaintDevice(QSize(kA4Width, kA4Height), 96), c.page);

        // Every character of the remark is on paper, in order, and every
        // number once.
        QString remark;
        QStringList numbers;
        int pagesWithTheRemark = 0, remarkLines = 0;
        for (const QStringList& texts : textsOfEveryPage(layout, c.page)) {
            bool remarkHere = false;
            for (const QString& t : texts) {
                // The remark has no digits, so a number cell is never taken as a piece of it.
                if (kLongRemark.contains(t)) {
                    remark += t;
                    remarkHere = true;
                    ++remarkLines;
                }
                bool isNumber = false;
                // Only cells that parse as whole numbers are collected; page-number texts contain
                // spaces and Chinese characters, so they fail to parse.
                t.toInt(&isNumber);
                if (isNumber) numbers << t;
            }
            if (remarkHere) ++pagesWithTheRemark;
        }
        EXPECT_EQ(remark, kLongRemark);
        QStringList expected;
        for (int r = 0; r < 12; ++r) expected << QString::number(1001 + r);
        // Each number appears once and in order, so no row is repeated or lost around a page
        // break.
        EXPECT_EQ(numbers, expected);
        // The remark appears on more than one page exactly when the case expects its row to
        // continue over a page break.
        EXPECT_EQ(pagesWithTheRemark > 1, c.continues);
        EXPECT_GT(remarkLines, 3);
    }
}

TEST(ListLayout, DatesAndIdentityNumbersAreNeverBrokenWhereLongTextsWrap)
{
    const QStringList headers = {"编号", "姓名", "身份证号", "出生年月", "存档时间",
                                 "联系电话", "原单位", "家庭住址", "备注"};
    // Values that must never be split across lines: a number, an identity number, a date, a date
    // with time, and a telephone number.
    const QStringList whole = {"1024",       "11010119800101123X", "1980-01-01",
                               "2003-07-15 08:30:00", "010-68001234"};
    ListDocument doc;
    doc.title = QStringLiteral("档案列表");
    doc.table.headers = headers;
    for (int r = 0; r < 5; ++r)
        doc.table.rows << QStringList{whole[0],    QStringLiteral("张三"),
                                      whole[1],    whole[2],
                                      whole[3],    whole[4],
                                      QStringLiteral("市第一纺织厂第三车间"),
                                      QStringLiteral("城关区解放路十二号院三号楼二单元"),
                                      kLongRemark};
    struct Case {
        const char* name;
        qreal pageWidth;
    };
    // The printable width is 680 px for upright A4 and 560 px for the narrow page.
    const Case cases[] = {{"upright A4", kPrintable.width()}, {"a narrow page", 560}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF page(0, 0, c.pageWidth, kPrintable.height());
        const ListLayout layout(doc, RecordingPaintDevice(QSize(kA4Width, kA4Height), 96), page);
        int remarkLines = 0;
        for (const QStringList& texts : textsOfEveryPage(layout, page)) {
            for (const QString& t : texts) {
                // Any text with a digit, except the page-number footer starting "第 ", must be one
                // of the whole values; a piece such as "1980-" would fail the check.
                const bool value = t.contains(QRegularExpression(QStringLiteral("\\d"))) &&
                                   !t.startsWith(QStringLiteral("第 "));
                if (value) {
                    EXPECT_TRUE(whole.contains(t)) << qPrintable(t);
                }
                if (kLongRemark.contains(t)) ++remarkLines;
            }
        }
        // The long texts wrapped instead.
        EXPECT_GT(remarkLines, 5 * 2);
    }
}

TEST(ListPrintEngine, PdfOfSelectedRowsHoldsEveryCharacterAsPrinted)
{
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));
    ListPrintEngine engine;
    engine.setPrinter(&printer);
    engine.setPreview(false);
    engine.setPageTexts({QVariant(), QDate(2026, 3, 1), QString()}, {QVariant()});
    // A 100 × 120 mm page is small enough that the remark wraps and runs over a page break.
    QPageSize small(QSizeF(100, 120), QPageSize::Millimeter);
    printer.setPageSize(small);
    // One header and three cells give three rows.
    ASSERT_TRUE(engine.prepareFromTexts({QStringLiteral("备注")},
                                        {QStringLiteral("女"), kLongRemark,
                                         QStringLiteral("出生年月")}));
    engine.show(false, nullptr, QStringLiteral("女职工档案"));
    ASSERT_TRUE(engine.print(1));

    // The PDF text is extracted by an outside tool; the test is skipped if the tool is not
    // installed.
    const std::optional<QString> text = test::pdfText(printer.outputFileName());
    if (!text) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    EXPECT_FALSE(test::holdsRadicals(*text)) << qPrintable(*text);
    // What is left without the page furniture is the table's text, whole.
    QString body;
    // Drops the title, date, header and page-number lines; what is left, with spaces removed, must
    // be the three cells in order.
    for (const QString& line : text->split(u'\n')) {
        const QString t = line.simplified();
        if (t == QStringLiteral("女职工档案") || t == QStringLiteral("2026-03-01") ||
            t == QStringLiteral("备注") || t.startsWith(QStringLiteral("第 ")))
            continue;
        body += t;
    }
    body.remove(u' ');
    EXPECT_EQ(body, QStringLiteral("女") + kLongRemark + QStringLiteral("出生年月"));
}

TEST(ListPrintEngine, PrintingSaysWhereItWentAndALongListCanBeStopped)
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));
    QWidget owner;
    owner.show();
    ListPrintEngine engine;
    engine.setOwner(&owner);
    engine.setPrinter(&printer);
    QStringList reports;
    // Each print report is collected, so the test can check the text the engine gives after
    // printing.
    engine.setPrintReport([&](const QString& text) { reports << text; });

    ASSERT_TRUE(engine.prepareFromTexts({"编号", "姓名"}, {"1", "张三"}));
    engine.show(false, nullptr, QStringLiteral("档案列表"));
    EXPECT_TRUE(engine.print(1));
    // The report names the output file and says that it was sent.
    EXPECT_EQ(reports, QStringList({"list.pdf：已发送"}));

    // A long list shows its progress under the wait pointer; its stop
    // button abandons the print.
    QStringList cells;
    // 3000 rows make the list long enough for the progress window to appear.
    for (int r = 0; r < 3000; ++r) cells << QString::number(r) << QStringLiteral("张三");
    ASSERT_TRUE(engine.prepareFromTexts({"编号", "姓名"}, cells));
    bool waitPointer = false;
    QString progressText;
    // Cancels the progress window named "ListProgress" as soon as it shows, after noting its label
    // and the pointer.
    auto stop = test::watchModal([&](QWidget* w) {
        auto* progress = qobject_cast<QProgressDialog*>(w);
        if (!progress || progress->objectName() != QStringLiteral("ListProgress")) return;
        progressText = progress->labelText();
        const QCursor* cursor = QApplication::overrideCursor();
        waitPointer = cursor && cursor->shape() == Qt::WaitCursor;
        progress->cancel();
    });
    // A cancelled print returns false, reports that nothing was sent, and restores the pointer.
    EXPECT_FALSE(engine.print(1));
    EXPECT_EQ(progressText, QStringLiteral("正在打印，共 3000 行…"));
    EXPECT_TRUE(waitPointer);
    EXPECT_EQ(reports.last(), QStringLiteral("打印已停止，没有发送到打印机"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(ListPreview, ALongListIsLaidOutUnderAProgressWindowThatCanStopIt)
{
    ListPrintEngine engine;
    QWidget owner;
    owner.show();
    engine.setOwner(&owner);
    engine.setPreview(true);
    QStringList cells;
    for (int r = 0; r < 5000; ++r) cells << QString::number(r) << QStringLiteral("张三");
    ASSERT_TRUE(engine.prepareFromTexts({"编号", "姓名"}, cells));

    struct Seen {
        bool progress = false;
        bool waitPointer = false;
        int previewPages = -1;
        QString pageShown;
    };
    // Shows the preview once, optionally stopping the layout from its progress window, and returns
    // what was seen.
    auto previewWith = [&](bool stop) {
        Seen seen;
        // The progress window is met as it shows, however quick the layout.
        OnShow progressShown([&](QWidget* w) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress) return;
            seen.progress = progress->objectName() == QStringLiteral("ListProgress");
            const QCursor* cursor = QApplication::overrideCursor();
            seen.waitPointer = cursor && cursor->shape() == Qt::WaitCursor;
            if (stop) progress->cancel();
        });
        // When the modal window is not the preview, the handler re-arms itself with whenModal, so
        // the progress window showing first does not use up the watch.
        std::function<void(QWidget*)> onPreview = [&](QWidget* w) {
            auto* preview = qobject_cast<ListPreview*>(w);
            if (!preview) {
                test::whenModal(onPreview);
                return;
            }
            seen.previewPages = preview->pageCount();
            seen.pageShown = preview->ui().lblPage->text();
            preview->ui().cmdClose->click();
        };
        auto watch = test::watchModal(onPreview);
        engine.show(false, nullptr, QStringLiteral("档案列表"));
        return seen;
    };
    const Seen shown = previewWith(false);
    EXPECT_TRUE(shown.progress);
    EXPECT_TRUE(shown.waitPointer);
    EXPECT_GT(shown.previewPages, 50);
    // It opens on its first page.
    EXPECT_EQ(shown.pageShown, QStringLiteral("第 1 页 共 %1 页").arg(shown.previewPages));
    // After a stop no preview opens, so previewPages keeps its initial -1.
    const Seen stopped = previewWith(true);
    EXPECT_TRUE(stopped.progress);
    EXPECT_EQ(stopped.previewPages, -1);  // nothing to preview after a stop
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(PrinterSetup, ItsButtonReadsOkForItPrintsNothing)
{
    QPrinter printer;
    const std::unique_ptr<QPrintDialog> dialog = printerSetupDialog(printer, nullptr);
    // open() shows the dialog without blocking, so its buttons can be read; reject() closes it
    // afterwards.
    dialog->open();
    QStringList buttons;
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons()) buttons << b->text();
    // The accept button reads "确定" and not "打印", since the dialog only chooses a printer.
    EXPECT_TRUE(buttons.contains(QStringLiteral("确定"))) << qPrintable(buttons.join(u','));
    EXPECT_FALSE(buttons.contains(QStringLiteral("打印"))) << qPrintable(buttons.join(u','));
    dialog->reject();
}
