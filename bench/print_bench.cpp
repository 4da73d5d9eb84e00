// The list printer on a page of 5000 rows, as "全部 &A" lets the list window
// show: the texts read from the list, the page layout, the layout with every
// page painted (what printing does), and the preview opened with its first
// sheets painted. Beside them, the
// toolkit's own rich-text table laid out on the same paper with the same
// texts, the nearest work the toolkit does itself.
//
// The list is the archive list's columns with plausible values; every
// twentieth row has a remark of 200 characters, which wraps over several
// lines (and, on narrow paper, several pages).
#include "ui/ListLayout.h"
#include "ui/ListPreview.h"
#include "ui/ListPrintEngine.h"
#include "ui/ListTable.h"
#include "storage/StoredDate.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTreeWidget>
#include <cstdio>
#include <map>

using namespace tolvane;

namespace {

// The number of rows put in the list, and the figure the summary prints as its row count.
constexpr int kRows = 5000;

// Eight columns, in the order rowOf returns its values. Fixture sets each one to 90 pixels.
const QStringList kHeaders = {QStringLiteral("编号"),     QStringLiteral("姓名"),
                              QStringLiteral("性别"),     QStringLiteral("身份证号"),
                              QStringLiteral("出生年月"), QStringLiteral("存档时间"),
                              QStringLiteral("原单位"),   QStringLiteral("备注")};

// Each row depends only on r, so every run prints the same list.
QStringList rowOf(int r)
{
    // Static, so these lists are split once rather than on every one of the 5000 calls.
    static const QStringList surnames = QStringLiteral("王 李 张 刘 陈 杨 黄 赵").split(u' ');
    static const QStringList given = QStringLiteral("伟 芳 建国 秀英 海燕 志强 丽娟 春生").split(u' ');
    static const QStringList employers =
        QStringLiteral("市第一纺织厂 市机床厂 红星棉纺厂 东方化工厂 市百货公司").split(u' ');
    // For r % 20 == 7 the sentence is repeated 8 times; otherwise multiples of 3 get a short
    // remark and the rest none. So r=7 and r=27 are long, r=9 is short and r=10 is empty.
    const QString remark =
        r % 20 == 7 ? QStringLiteral("档案材料缺少招工表和转正定级表，已通知本人补交；").repeated(8)
                    : (r % 3 == 0 ? QStringLiteral("档案齐全") : QString());
    // Worked example for r=13: 编号 10013, 李 from 13 % 8 = 5? No: surnames[13 % 8] is 杨 and
    // given[(13 / 8) % 8] is 芳, giving 杨芳. Since 13 is odd, the row is 男. The ID has month 02 (1 +
    // 13 % 12) and day 14 (1 + 13 % 28).
    return {QString::number(10000 + r),
            surnames[r % surnames.size()] + given[(r / 8) % given.size()],
            r % 2 ? QStringLiteral("男") : QStringLiteral("女"),
            QStringLiteral("1101011960%1%2123X")
                .arg(1 + r % 12, 2, 10, QLatin1Char('0'))
                .arg(1 + r % 28, 2, 10, QLatin1Char('0')),
            QStringLiteral("1960-%1-01").arg(1 + r % 12, 2, 10, QLatin1Char('0')),
            QStringLiteral("2003-%1-15").arg(1 + r % 12, 2, 10, QLatin1Char('0')),
            employers[r % employers.size()],
            remark};
}

// Built once and shared by every benchmark through fixture().
struct Fixture {
    QTreeWidget list;
    ListPrintEngine engine;
    QPrinter printer;
    Fixture()
    {
        list.setHeaderLabels(kHeaders);
        QList<QTreeWidgetItem*> items;
        // The items are collected first and added in one call.
        for (int r = 0; r < kRows; ++r) items.append(new QTreeWidgetItem(rowOf(r)));
        list.addTopLevelItems(items);
        list.resize(1000, 600);
        for (int c = 0; c < kHeaders.size(); ++c) list.header()->resizeSection(c, 90);
        // Order matters here: printer and list are set first, then the texts are prepared from the
        // list, then show runs. Only after that is the printer given the page layout the engine
        // chose, which is the one page() measures.
        engine.setPrinter(&printer);
        engine.setList(&list);
        engine.setPreview(false);  // show() takes the page settings without a window
        engine.setTitle(QStringLiteral("档案列表"));
        engine.setPageTexts({QVariant(), QStringLiteral("2026-03-01"), QString()}, {QVariant()});
        engine.prepareFromList();
        engine.show(false, nullptr, QStringLiteral("档案列表"));
        printer.setPageLayout(engine.pageLayoutFor(printer));
    }
    // The printable area in device pixels at the printer's resolution, with its origin moved to
    // 0,0.
    QRectF page() const
    {
        return QRectF(QPointF(0, 0),
                      printer.pageLayout().paintRectPixels(printer.resolution()).size());
    }
};

// A function-local static, built by the first benchmark that calls this. Each benchmark calls it
// before its timed loop.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void tableFromList(benchmark::State& state)
{
    Fixture& f = fixture();
    // DoNotOptimize on the row count keeps the call to tableFromView from being dropped.
    for (auto _ : state) benchmark::DoNotOptimize(tableFromView(&f.list).rows.size());
}

void pageLayout(benchmark::State& state)
{
    Fixture& f = fixture();
    int pages = 0;
    // A fresh layout is built on every iteration. The counter reports the page count from the last
    // one.
    for (auto _ : state) {
        const ListLayout layout(f.engine.document(), f.printer, f.page());
        pages = layout.pageCount();
    }
    state.counters["pages"] = pages;
}

void pagesRecorded(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const ListLayout layout(f.engine.document(), f.printer, f.page());
        for (int p = 0; p < layout.pageCount(); ++p) {
            // A QPicture records the paint commands without rasterising, so this times layout and
            // painting calls only.
            QPicture picture;
            QPainter painter(&picture);
            layout.paintPage(painter, p);
        }
    }
}

void previewOpened(benchmark::State& state)
{
    Fixture& f = fixture();
    // Each iteration builds, sizes and grabs a new preview, so its whole setup is inside the time.
    for (auto _ : state) {
        ListPreview preview(f.engine);
        preview.resize(1000, 800);
        // The first sheets painted, as the window shows them.
        benchmark::DoNotOptimize(preview.grab().size());
    }
}

// The toolkit's rich-text engine laying out the same table on the same paper.
void documentLayout(benchmark::State& state)
{
    Fixture& f = fixture();
    const ListTable& table = f.engine.document().table;
    int pages = 0;
    for (auto _ : state) {
        // Rebuilt every iteration with the same 10.5-point font and page size. The table has one
        // extra row for the headers.
        QTextDocument doc;
        QFont font(QStringLiteral("宋体"));
        font.setPointSizeF(10.5);
        doc.setDefaultFont(font);
        doc.setPageSize(f.page().size());
        QTextCursor cursor(&doc);
        QTextTable* t = cursor.insertTable(static_cast<int>(table.rows.size()) + 1,
                                           table.columnCount());
        for (int c = 0; c < table.columnCount(); ++c)
            t->cellAt(0, c).firstCursorPosition().insertText(table.headers[c]);
        for (int r = 0; r < table.rows.size(); ++r)
            for (int c = 0; c < table.columnCount(); ++c)
                t->cellAt(r + 1, c).firstCursorPosition().insertText(table.rows[r][c]);
        // Asking for the page count makes the document lay itself out, which is the work being
        // timed.
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
}

// Console output as usual, with the real time of each iteration run also stored under its
// registered name. OO_None turns off colour and other output options.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(OO_None) {}
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Only iteration runs are kept, not aggregates. The key is the registered name, such as
        // "print/page layout", which is the same string figure() looks up.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                ms[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    keepLocalTimeZoneLoaded();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Initialize removes the benchmark library's own flags. Any argument left over that it does
    // not recognise ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const char* table = "print/texts read from the list";
    const char* layout = "print/page layout";
    const char* recorded = "print/layout and every page painted";
    const char* preview = "print/preview opened";
    const char* document = "qt/rich-text table laid out";
    // Fixed iteration counts keep the slow cases short. The rich-text table runs just once.
    benchmark::RegisterBenchmark(table, tableFromList)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark(layout, pageLayout)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark(recorded, pagesRecorded)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(preview, previewOpened)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(document, documentLayout)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Returns -1 for a benchmark that did not run, for example one left out by a filter.
    auto figure = [&](const char* name) {
        const auto it = reporter.ms.find(name);
        return it == reporter.ms.end() ? -1.0 : it->second;
    };
    std::printf("\n%d rows\n", kRows);
    for (const char* name : {table, layout, recorded, preview, document})
        std::printf("  %-40s %9.1f ms\n", name, figure(name));
    // The figure checked against the 500 ms goal: the texts read from the list plus the preview
    // opened.
    const double ours = figure(table) + figure(preview);
    const double toolkit = figure(document);
    std::printf("\npreview of the list, from its texts to the first page shown: %.0f ms "
                "(goal: at most 500)\n",
                ours);
    // The ratio is printed only when both figures are positive.
    if (toolkit > 0 && ours > 0)
        std::printf("the toolkit's rich-text table of the same texts: %.0f ms; ratio ours / "
                    "toolkit %.2f\n",
                    toolkit, ours / toolkit);
    return 0;
}
