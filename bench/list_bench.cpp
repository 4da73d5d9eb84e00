// The archive list of the main window over a 1,000,000-row data file: the
// first page shown (statement, key list, count and 100 rows), the next page,
// and a jump back with "上一页 &O" from the page at row 500,100, each beside
// the nearest query run by the stock sqlcipher shell on the same file.
//
// The list's figures exclude opening the data file; the shell's include its
// process and key derivation, shown alone by its run with only the key.
#include "ArchiveGenerator.h"
#include "ProcessRun.h"
#include "SeededFile.h"
#include "query/ListView.h"
#include "query/ListWindow.h"
#include "session/Session.h"
#include "shell/MainWindow.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "ui_ListWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

using namespace tolvane;
using namespace tolvane::bench;

namespace {

constexpr qint64 kRows = 1'000'000;
constexpr quint64 kSeed = 1;

struct Context {
    QString file;
    QString key;
} context;

// The main window over the open data file, as after a login.
struct MainWindowSetUp {
    QTemporaryDir settings;
    Session session{SettingsStore(settings.path())};
    std::unique_ptr<MainWindow> w;
    MainWindowSetUp()
    {
        Session::install(&session);
        session.dataPath = context.file;
        session.database = openDataFile(context.file, context.key);
        w = std::make_unique<MainWindow>();
        w->show();
    }
    ~MainWindowSetUp()
    {
        closeList();
        w.reset();
        session.closeDatabase();
        Session::install(nullptr);
    }
    ListWindow* list() { return ListWindow::openInstance(); }
    void closeList()
    {
        if (ListWindow* l = list()) delete l->subWindow();
    }
};

QString sqlLiteral(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

void runShell(benchmark::State& state, const QString& sql, qint64 expectedLines)
{
    QString script = QStringLiteral("PRAGMA key=%1;\n").arg(sqlLiteral(context.key));
    if (!sql.isEmpty()) script += sql + QStringLiteral(";\n");
    for (auto _ : state) {
        const ProcessResult r =
            runProcess(QStringLiteral("sqlcipher"), {context.file}, script.toUtf8());
        if (r.exitCode != 0 || !r.errors.isEmpty() || r.lines != expectedLines) {
            state.SkipWithError(("sqlcipher: " + r.errors.left(200)).constData());
            break;
        }
    }
}

bool pageStartsAt(ListWindow* list, qint64 number)
{
    return list && list->ui().Lvw->rowCount() == 100 &&
           list->ui().Lvw->row(0)->text(0) == QString::number(number);
}

void firstPage(benchmark::State& state)
{
    MainWindowSetUp m;
    for (auto _ : state) {
        m.w->showArchiveList();
        if (!pageStartsAt(m.list(), 1)) state.SkipWithError("the first page is not shown");
        state.PauseTiming();
        m.closeList();
        state.ResumeTiming();
    }
}

void nextPage(benchmark::State& state)
{
    MainWindowSetUp m;
    m.w->showArchiveList();
    ListWindow* list = m.list();
    qint64 first = 1;
    for (auto _ : state) {
        list->ui().cmdNext->click();
        first += 100;
        if (!pageStartsAt(list, first)) state.SkipWithError("not the next page");
    }
}

void previousPageFromTheMiddle(benchmark::State& state)
{
    MainWindowSetUp m;
    m.w->showArchiveList();
    ListWindow* list = m.list();
    for (auto _ : state) {
        state.PauseTiming();
        list->records()->setAbsolutePosition(500'100);
        list->ui().cmdNext->click();
        state.ResumeTiming();
        list->ui().cmdPre->click();
        if (!pageStartsAt(list, 500'001)) state.SkipWithError("not the page before");
    }
}

const QString kColumns = QStringLiteral(
    "编号,姓名,性别,身份证号,出生年月,交档时间 AS 存档时间,学历,工作时间,失业原因,原单位,"
    "退休日期,调档原因,调档时间,接档人,家庭住址,联系电话,照片,Item1,Item2,Item3,Item4,Item5,"
    "备注");

void registerAll()
{
    auto reg = [](const char* name, auto fn, int iterations) {
        benchmark::RegisterBenchmark(name, fn)
            ->Iterations(iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    reg(
        "shell/empty run (key only)", [](benchmark::State& s) { runShell(s, {}, 0); }, 10);
    reg("list/archive list: first page shown", firstPage, 10);
    reg(
        "shell/count + first 100 rows by 编号",
        [](benchmark::State& s) {
            runShell(s,
                     QStringLiteral("SELECT count(*) FROM dangan; SELECT %1 FROM dangan ORDER BY "
                                    "编号 LIMIT 100")
                         .arg(kColumns),
                     101);
        },
        10);
    reg("list/下一页: next 100 rows", nextPage, 50);
    reg(
        "shell/100 rows by 编号 from row 100",
        [](benchmark::State& s) {
            runShell(s,
                     QStringLiteral("SELECT %1 FROM dangan ORDER BY 编号 LIMIT 100 OFFSET 100")
                         .arg(kColumns),
                     100);
        },
        10);
    reg("list/上一页: back from row 500,100", previousPageFromTheMiddle, 20);
    reg(
        "shell/100 rows by 编号 from row 500,000",
        [](benchmark::State& s) {
            runShell(s,
                     QStringLiteral("SELECT %1 FROM dangan ORDER BY 编号 LIMIT 100 OFFSET 500000")
                         .arg(kColumns),
                     100);
        },
        10);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    context.key = setting::dataKey(SettingsStore());
    // The same file as the archive window's benchmark: seeded once for both.
    context.file = QCoreApplication::applicationDirPath() + QStringLiteral("/archive_bench.dat");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        prepareSeededFile(context.file, context.key, kRows, kSeed);
    } catch (const EngineError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
