// The archive entry window over a 1,000,000-row data file: opening it (which
// shows the last row), paging with its navigator, locating by number and name,
// and the retirement date update of every row in one transaction, each beside
// the same work done by the stock sqlcipher shell on the same file.
//
// The window's figures exclude opening the data file: the window opens on the
// session's open database. The shell's include its process and key derivation;
// its run with nothing but the key shows that share.
#include "ArchiveGenerator.h"
#include "ProcessRun.h"
#include "SeededFile.h"
#include "archive/RecordNavigator.h"
#include "archive/RetirementRules.h"
#include "archive/ArchiveWindow.h"
#include "session/Session.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "ui_ArchiveWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

using namespace tolvane;
using namespace tolvane::bench;

namespace {

constexpr qint64 kRows = 1'000'000;
constexpr quint64 kSeed = 1;
constexpr int kPages = 100;
constexpr qint64 kNumberToFind = 765'432;
const QDate kToday(2026, 1, 1);

struct Context {
    QString file;       // read-only benchmarks
    QString writeFile;  // the retirement update's own copy
    QString key;
} context;

// A session over one data file, as after a login.
struct BenchSession {
    QTemporaryDir settings;
    Session session{SettingsStore(settings.path())};
    explicit BenchSession(const QString& file)
    {
        Session::install(&session);
        session.dataPath = file;
        session.database = openDataFile(file, context.key);
    }
    ~BenchSession() { Session::install(nullptr); }
};

QString sqlLiteral(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

void runShell(benchmark::State& state, const QString& file, const QString& sql,
              qint64 expectedLines)
{
    QString script = QStringLiteral("PRAGMA key=%1;\n").arg(sqlLiteral(context.key));
    if (!sql.isEmpty()) script += sql + QStringLiteral(";\n");
    for (auto _ : state) {
        const ProcessResult r = runProcess(QStringLiteral("sqlcipher"), {file}, script.toUtf8());
        if (r.exitCode != 0 || !r.errors.isEmpty() || r.lines != expectedLines) {
            state.SkipWithError(("sqlcipher: " + r.errors.left(200)).constData());
            break;
        }
    }
}

// The window opened over the session; fails the benchmark when it does not open.
std::unique_ptr<ArchiveWindow> openWindow(benchmark::State& state)
{
    auto w = std::make_unique<ArchiveWindow>();
    if (!w->load()) state.SkipWithError("the window did not open");
    return w;
}

void windowOpens(benchmark::State& state)
{
    BenchSession s(context.file);
    for (auto _ : state) {
        auto w = openWindow(state);
        if (w->ui().txtBanHao->text() != QString::number(kRows))
            state.SkipWithError("not on the last row");
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

void windowPagesBack(benchmark::State& state)
{
    BenchSession s(context.file);
    auto w = openWindow(state);
    RecordNavigator& dta = *w->ui().dta;
    for (auto _ : state) {
        for (int i = 0; i < kPages; ++i) dta.movePrevious();
        state.PauseTiming();
        dta.moveLast();
        state.ResumeTiming();
    }
    state.counters["rows_shown"] = kPages;
}

void windowPagesFromTheMiddle(benchmark::State& state)
{
    BenchSession s(context.file);
    auto w = openWindow(state);
    RecordNavigator& dta = *w->ui().dta;
    for (auto _ : state) {
        state.PauseTiming();
        w->locate(QStringLiteral("500000"));
        state.ResumeTiming();
        for (int i = 0; i < kPages; ++i) dta.moveNext();
        if (w->ui().txtBanHao->text() != QStringLiteral("500100"))
            state.SkipWithError("paged to the wrong row");
    }
    state.counters["rows_shown"] = kPages;
}

void windowLocates(benchmark::State& state, const QString& text, const QString& expectedNumber)
{
    BenchSession s(context.file);
    auto w = openWindow(state);
    for (auto _ : state) {
        const std::optional<bool> found = w->locate(text);
        if (!found || !*found || w->ui().txtBanHao->text() != expectedNumber)
            state.SkipWithError("not found");
        state.PauseTiming();
        w->ui().dta->moveLast();
        state.ResumeTiming();
    }
}

void retirementUpdate(benchmark::State& state)
{
    BenchSession s(context.writeFile);
    qint64 changed = 0;
    qint64 progressCalls = 0;
    for (auto _ : state) {
        changed = updateRetirementDates(*s.session.database, 60, 50, kToday,
                                        [&](qint64, qint64) { ++progressCalls; });
    }
    state.counters["rows_changed"] = static_cast<double>(changed);
    state.counters["progress_steps"] =
        benchmark::Counter(static_cast<double>(progressCalls), benchmark::Counter::kAvgIterations);
}

const QString kShellLast = QStringLiteral(
    "SELECT count(*) FROM dangan; SELECT * FROM dangan ORDER BY rowid DESC LIMIT 100");
const QString kShellBack = QStringLiteral("SELECT * FROM dangan ORDER BY rowid DESC LIMIT 100");
const QString kShellFind =
    QStringLiteral("SELECT * FROM dangan WHERE 编号 = %1").arg(kNumberToFind);
const QString kShellName =
    QStringLiteral("SELECT * FROM dangan WHERE 姓名 LIKE '张伟%' ORDER BY rowid LIMIT 1");
QString shellRetirement()
{
    const QString candidate = QStringLiteral(
        "date(出生年月, '+' || CASE WHEN 性别 = '男' THEN 60 ELSE 50 END || ' years') || ' "
        "00:00:00'");
    return QStringLiteral(
               "BEGIN IMMEDIATE; UPDATE dangan SET 退休日期 = %1 WHERE 出生年月 IS NOT "
               "NULL AND %1 > '%2'; COMMIT")
        .arg(candidate, kToday.toString(Qt::ISODate));
}

void registerAll()
{
    auto reg = [](const char* name, auto fn, int iterations) {
        benchmark::RegisterBenchmark(name, fn)
            ->Iterations(iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    reg(
        "shell/empty run (key only)", [](benchmark::State& s) { runShell(s, context.file, {}, 0); },
        10);
    reg("window/open: last row shown", windowOpens, 10);
    reg(
        "shell/open: count + last 100 rows",
        [](benchmark::State& s) { runShell(s, context.file, kShellLast, 101); }, 10);
    reg("window/navigator: 100 x previous from the last row", windowPagesBack, 10);
    reg(
        "shell/last 100 rows backwards",
        [](benchmark::State& s) { runShell(s, context.file, kShellBack, 100); }, 10);
    reg("window/navigator: 100 x next from row 500,000", windowPagesFromTheMiddle, 10);
    reg(
        "window/locate 编号 765432",
        [](benchmark::State& s) {
            windowLocates(s, QString::number(kNumberToFind), QString::number(kNumberToFind));
        },
        20);
    reg(
        "shell/locate 编号 765432",
        [](benchmark::State& s) { runShell(s, context.file, kShellFind, 1); }, 20);
    reg(
        "window/locate 姓名 张伟*",
        [](benchmark::State& s) {
            BenchSession session(context.file);
            const QString first =
                session.session.database
                    ->scalar(QStringLiteral(
                        "SELECT 编号 FROM dangan WHERE 姓名 LIKE '张伟%' ORDER BY rowid LIMIT 1"))
                    .toString();
            windowLocates(s, QStringLiteral("张伟*"), first);
        },
        20);
    reg(
        "shell/locate 姓名 张伟*",
        [](benchmark::State& s) { runShell(s, context.file, kShellName, 1); }, 20);
    reg("window/退休设置: every row, one transaction", retirementUpdate, 2);
    reg(
        "shell/退休设置 as one UPDATE",
        [](benchmark::State& s) { runShell(s, context.writeFile, shellRetirement(), 0); }, 2);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    context.key = setting::dataKey(SettingsStore());
    const QString dir = QCoreApplication::applicationDirPath();
    context.file = dir + QStringLiteral("/archive_bench.dat");
    context.writeFile = dir + QStringLiteral("/archive_bench_write.dat");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        prepareSeededFile(context.file, context.key, kRows, kSeed);
        QFile::remove(context.writeFile);
        if (!QFile::copy(context.file, context.writeFile))
            throw std::runtime_error("cannot copy the data file");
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
    QFile::remove(context.writeFile);
    return 0;
}
