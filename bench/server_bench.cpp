// Record sets over 1,000,000 rows on a database server, each beside psql
// running the same statements as the server receives them.
//
// TOLVANE_BENCH_SERVER names the server's address (postgresql://…); its data
// is filled from a seeded data file when it does not hold every row. Without
// it the same operations run on that data file beside the stock sqlcipher
// shell.
//
// Every figure includes opening the data file (key derivation and first read)
// because the shell has to open it too; the shell is timed as a whole process,
// and its run with nothing but the key shows what a process costs by itself.
// Memory is measured in a child process of our own that walks every row of the
// archive list, as resident memory beyond that process before it opened
// anything.
#include "ArchiveGenerator.h"
#include "ProcessRun.h"
#include "SeededFile.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "storage/SettingsStore.h"
#include "storage/StoredDate.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

using namespace tolvane;
using namespace tolvane::bench;

namespace {

// Row count the seeded data file is built with. Every full walk must reach this count, and rssWalk
// exits 1 when it falls short.
constexpr qint64 kRows = 1'000'000;
constexpr quint64 kSeed = 1;
// Zero-based position of the jump; the check below expects the row there to carry 编号 500,001.
constexpr int kJumpTo = 500'000;
constexpr int kPage = 100;
constexpr qint64 kNumberToFind = 765'432;
// The archive list ordered by 编号. The shell side appends LIMIT and OFFSET to it, and every record
// set here opens it as a snapshot.
const QString kList = QStringLiteral(
    "SELECT 编号,姓名,性别,身份证号,出生年月,交档时间 AS 存档时间,备注 FROM dangan Order By 编号");
// The same columns without ORDER BY, so each find can append its own WHERE, ORDER BY and LIMIT.
const QString kListColumns =
    QStringLiteral("SELECT 编号,姓名,性别,身份证号,出生年月,交档时间 AS 存档时间,备注 FROM dangan");
// Argument that turns this executable into the memory-walking child; main checks for it before the
// benchmark library is set up.
const char* const kRssWalkFlag = "--rss-walk";

// main fills key first and then file; when TOLVANE_BENCH_SERVER is set, it switches file to the
// server's address and sets server.
struct Context {
    QString file;  // the data file, or the server's address
    QString key;
    bool server = false;
} context;

void print(const QString& text)
{
    // Appends the newline before converting, so each call writes one UTF-8 line to stdout.
    std::fputs((text + u'\n').toUtf8().constData(), stdout);
}

QString sqlLiteral(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The file engine's SQL of an operation as the server receives it.
QString serverSql(QString sql)
{
    // Padding with spaces matches only the keyword, so a word that merely contains LIKE is left
    // alone.
    sql.replace(QStringLiteral(" LIKE "), QStringLiteral(" ILIKE "));
    // The open operation's count over sqlite_master becomes a count over pg_class, so the server
    // still answers with one line.
    sql.replace(QStringLiteral("sqlite_master"), QStringLiteral("pg_class"));
    return sql;
}

ProcessResult runShell(const QString& sql)
{
    if (context.server) {
        // An empty sql sends psql an empty script, so that run costs only the connection.
        const QString script = sql.isEmpty() ? QString() : serverSql(sql) + QStringLiteral(";\n");
        // -A and -t print bare rows, one per line, so the line count can be compared with
        // expectedLines. ON_ERROR_STOP makes a failing statement end psql with a nonzero exit
        // code.
        return runProcess(QStringLiteral("psql"),
                          {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                           QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                           QStringLiteral("-d"), context.file},
                          script.toUtf8());
    }
    // The key always comes first; with an empty sql it is the whole script, which is the key-only
    // run.
    QString script = QStringLiteral("PRAGMA key=%1;\n").arg(sqlLiteral(context.key));
    if (!sql.isEmpty()) script += sql + QStringLiteral(";\n");
    return runProcess(QStringLiteral("sqlcipher"), {context.file}, script.toUtf8());
}

// Reads every value of up to n rows from the current one on, leaving the last
// row read current; returns the rows read.
qint64 readRows(Recordset& list, qint64 n)
{
    // Because ++read starts at 1, an n of zero or below never matches and the rest of the list is
    // read. At eof the loop ends early and returns fewer than n.
    qint64 read = 0;
    while (!list.eof()) {
        // DoNotOptimize keeps each fetched value from being dropped as unused, so every column is
        // really read.
        for (int i = 0; i < list.fieldCount(); ++i) benchmark::DoNotOptimize(list.value(i));
        // Breaking before moveNext leaves the nth row current, which is why rssWalk moves on by
        // itself between batches.
        if (++read == n) break;
        list.moveNext();
    }
    return read;
}

// One operation: what we do after opening the data file, and the shell's SQL
// for the same rows. expectedLines is what the shell must print.
struct Operation {
    const char* label;
    // Called after openDataFile has returned; only its own time is summed into after_open_ms.
    std::function<bool(Database&)> ours;  // false: wrong result
    QString shellSql;
    // Compared with the number of lines the shell prints; a negative value skips that check.
    qint64 expectedLines;
    int iterations;
};

std::unique_ptr<Recordset> openList(Database& db)
{
    // Each call opens a fresh snapshot, so no operation inherits a position left by another.
    return Recordset::open(db, kList, Recordset::Type::Snapshot);
}

bool findAndRead(Database& db, const Criteria& criteria, bool expectFound)
{
    auto list = openList(db);
    const bool found = list->findFirst(criteria);
    // A found row is read in full, so a find also pays for fetching it.
    if (found) readRows(*list, 1);
    // True when the outcome matches expectFound, so the no-match find succeeds only when nothing
    // is found.
    return found == expectFound;
}

std::vector<Operation> operations()
{
    const QString findNumber = QStringLiteral(" WHERE 编号 = %1").arg(kNumberToFind);
    return {
        {"open data file (key + first read)", [](Database&) { return true; },
         QStringLiteral("SELECT count(*) FROM sqlite_master"), 1, 20},
        {"list: open + first 100 rows",
         [](Database& db) { return readRows(*openList(db), kPage) == kPage; },
         kList + QStringLiteral(" LIMIT %1").arg(kPage), kPage, 20},
        {"list: jump to row 500,000 + 100 rows",
         [](Database& db) {
             auto list = openList(db);
             list->setAbsolutePosition(kJumpTo);
             // Checked before reading moves the record set: with positions counted from 0 and
             // numbers from 1, position 500,000 must hold 编号 500,001.
             const bool right = list->value(0).toLongLong() == kJumpTo + 1;
             return readRows(*list, kPage) == kPage && right;
         },
         kList + QStringLiteral(" LIMIT %1 OFFSET %2").arg(kPage).arg(kJumpTo), kPage, 10},
        {"find first 编号 = 765432",
         [](Database& db) {
             return findAndRead(db, Criteria::equals(QStringLiteral("编号"), kNumberToFind), true);
         },
         kListColumns + findNumber, 1, 20},
        {"find first 姓名 LIKE *张伟*",
         [](Database& db) {
             return findAndRead(
                 db, Criteria::like(QStringLiteral("姓名"), QStringLiteral("*张伟*")), true);
         },
         kListColumns + QStringLiteral(" WHERE 姓名 LIKE '%张伟%' ORDER BY 编号 LIMIT 1"), 1, 20},
        {"find 姓名 LIKE *张伟伟* (no match)",
         [](Database& db) {
             return findAndRead(
                 db, Criteria::like(QStringLiteral("姓名"), QStringLiteral("*张伟伟*")), false);
         },
         kListColumns + QStringLiteral(" WHERE 姓名 LIKE '%张伟伟%' ORDER BY 编号 LIMIT 1"), 0, 5},
        {"list: every row (1,000,000)",
         [](Database& db) { return readRows(*openList(db), kRows) == kRows; }, kList, kRows, 2},
    };
}

void runOurs(benchmark::State& state, const Operation& op)
{
    // Sum of the milliseconds after each open; the counter below turns it into a per-iteration
    // average.
    double afterOpen = 0;
    for (auto _ : state) {
        try {
            // The open sits inside the timed loop, so the benchmark's own time includes key
            // derivation and the first read on every iteration, as the shell's does.
            auto db = openDataFile(context.file, context.key);
            // Taken after the open, so after_open_ms leaves the open out.
            const auto opened = std::chrono::steady_clock::now();
            if (!op.ours(*db)) {
                // Marks the whole benchmark as failed; the reporter stores the flag and the table
                // shows error instead of a time.
                state.SkipWithError("wrong result");
                break;
            }
            afterOpen +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened)
                    .count();
        } catch (const EngineError& e) {
            // An engine failure during the open or the operation ends the run the same way, with
            // the engine's description as its message.
            state.SkipWithError(qPrintable(e.description()));
            break;
        }
    }
    // kAvgIterations divides by the iteration count: for example, 20 iterations summing 400 ms
    // report 20 ms.
    state.counters["after_open_ms"] =
        benchmark::Counter(afterOpen, benchmark::Counter::kAvgIterations);
}

void runShellOperation(benchmark::State& state, const QString& sql, qint64 expectedLines)
{
    for (auto _ : state) {
        ProcessResult r;
        try {
            // A throw, for example when the process cannot be started, ends the benchmark with its
            // message.
            r = runShell(sql);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        // Any text on stderr fails the run even with exit code 0, and so does a line count other
        // than the expected one.
        if (r.exitCode != 0 || !r.errors.isEmpty() ||
            (expectedLines >= 0 && r.lines != expectedLines)) {
            // The message carries at most 200 bytes of stderr plus the line count that was seen.
            state.SkipWithError(
                ("sqlcipher: " + r.errors.left(200) + " lines " + QByteArray::number(r.lines))
                    .constData());
            break;
        }
    }
}

struct Figure {
    double ms = 0;
    double afterOpenMs = 0;
    bool error = false;
};

// Keeps each benchmark's time per iteration for the summary table.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // OO_None turns off colour and the other console output options.
    CollectingReporter() : ConsoleReporter(OO_None) {}
    std::map<std::string, Figure> figures;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Only plain iteration runs are kept; aggregate rows are skipped.
            if (run.run_type != Run::RT_Iteration) continue;
            // Keyed by the registered name, such as ours/list: open + first 100 rows, which
            // printTable rebuilds to look it up. A later run of the same name overwrites the
            // entry.
            Figure& f = figures[run.run_name.function_name];
            f.error = run.error_occurred;
            // Real time per iteration in the benchmark's unit, which main sets to milliseconds for
            // every registration.
            f.ms = run.GetAdjustedRealTime();
            if (auto it = run.counters.find("after_open_ms"); it != run.counters.end())
                f.afterOpenMs = it->second.value;
        }
        // Forwards to the console reporter so the usual output still appears.
        ConsoleReporter::ReportRuns(runs);
    }
};

// Resident KB of the walking child before it opened anything and at its peak.
struct Memory {
    // -1 marks a child that did not report; printTable then leaves the RSS column and line empty.
    qint64 beforeKb = -1;
    qint64 peakKb = -1;
    // For example, 40,960 KB before and 102,400 KB at the peak give 60.0 MB.
    double beyondMb() const { return (peakKb - beforeKb) / 1024.0; }
};

// Child mode: walk the archive list and report resident KB before and at peak.
int rssWalk(const QString& file, const QString& key)
{
    // Read before the data file opens, so beyondMb leaves out what the bare process occupies.
    const qint64 before = residentKb();
    qint64 peak = before;
    auto db = openDataFile(file, key);
    auto list = openList(*db);
    qint64 rows = 0;
    while (!list->eof()) {
        // Samples resident memory after each batch of 10,000 rows.
        rows += readRows(*list, 10'000);
        peak = std::max(peak, residentKb());
        // The batch's last row is still current, so the next batch must start with this move; at
        // eof there is nothing to move to.
        if (!list->eof()) list->moveNext();
    }
    // VmHWM, the kernel's resident high-water mark, also catches a peak that fell between two
    // samples.
    peak = std::max(peak, residentKb("VmHWM:"));
    // Three numbers on one line, the form measureMemory splits on spaces.
    std::printf("%lld %lld %lld\n", static_cast<long long>(before), static_cast<long long>(peak),
                static_cast<long long>(rows));
    // Exit code 1 when fewer than kRows rows were walked, which makes measureMemory discard the
    // figures.
    return rows == kRows ? 0 : 1;
}

Memory measureMemory()
{
    Memory m;
    // Starts this same executable with the flag and the path, giving argc 3, so main takes the
    // rssWalk branch.
    const ProcessResult ours = runProcess(QCoreApplication::applicationFilePath(),
                                          {QString::fromLatin1(kRssWalkFlag), context.file}, {});
    // Anything other than exit code 0 with exactly three fields leaves both figures at -1.
    const QList<QByteArray> parts = ours.head.trimmed().split(' ');
    if (ours.exitCode == 0 && parts.size() == 3) {
        m.beforeKb = parts[0].toLongLong();
        m.peakKb = parts[1].toLongLong();
    }
    return m;
}

int displayWidth(const QString& s)
{
    int w = 0;
    // Counts each UTF-16 unit from U+1100 up as two columns, so 编号 x is 2+2+1+1 = 6 wide and
    // Chinese labels line up.
    for (QChar c : s) w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

QString padded(const QString& s, int width, bool right = false)
{
    // Never negative: a cell wider than its column is printed whole and pushes the rest of the row
    // out.
    const QString fill(std::max(0, width - displayWidth(s)), u' ');
    return right ? fill + s : s + fill;
}

QString number(double v, int decimals = 1)
{
    return QString::number(v, 'f', decimals);
}

void printTable(const CollectingReporter& reporter, const std::vector<Operation>& ops,
                const Memory& memory)
{
    const QStringList head{QStringLiteral("operation"),    QStringLiteral("ours ms"),
                           QStringLiteral("(after open)"), QStringLiteral("shell ms"),
                           QStringLiteral("ratio"),        QStringLiteral("RSS MB")};
    const int widths[] = {40, 10, 13, 10, 7, 8};
    auto row = [&](const QStringList& cells) {
        QString line;
        // The first column is left-aligned and every figure right-aligned, each followed by one
        // space.
        for (int i = 0; i < cells.size(); ++i) line += padded(cells[i], widths[i], i > 0) + u' ';
        print(line);
    };
    auto lookup = [&](const std::string& name) -> const Figure* {
        const auto it = reporter.figures.find(name);
        return it == reporter.figures.end() ? nullptr : &it->second;
    };
    print({});
    row(head);
    const QString none = QStringLiteral("-");
    // The key-only run has no counterpart on our side, so it gets its own row with only the shell
    // time.
    if (const Figure* empty = lookup("shell/empty run (key only)"))
        row({QStringLiteral("shell process, key only"), none, none, number(empty->ms), none, none});
    for (const Operation& op : ops) {
        const Figure* ours = lookup(std::string("ours/") + op.label);
        const Figure* shell = lookup(std::string("shell/") + op.label);
        // An operation filtered out on both sides gets no row.
        if (!ours && !shell) continue;
        auto cell = [&](const Figure* f, double v) {
            return !f ? none : f->error ? QStringLiteral("error") : number(v);
        };
        // Computed only when both ran, neither failed and the shell time is positive: ours 30 ms
        // over shell 20 ms gives 1.50.
        const QString ratio = ours && shell && !ours->error && !shell->error && shell->ms > 0
                                  ? number(ours->ms / shell->ms, 2)
                                  : none;
        // Only the operation that reads all kRows rows gets the memory figure, since the child
        // walks the same list.
        const bool walk = op.expectedLines == kRows;
        const QString rss = walk && memory.peakKb >= 0 ? number(memory.beyondMb()) : none;
        row({QString::fromUtf8(op.label), cell(ours, ours ? ours->ms : 0),
             cell(ours, ours ? ours->afterOpenMs : 0), cell(shell, shell ? shell->ms : 0), ratio,
             rss});
    }
    print(context.server
              ? QStringLiteral("\nratio = ours / psql (goal: at most 1.5); every figure includes "
                               "connecting to the server.")
              : QStringLiteral("\nratio = ours / shell (goal: at most 2); every figure includes "
                               "opening the data file."));
    if (memory.peakKb >= 0)
        print(QStringLiteral("RSS = resident memory beyond the empty process while walking every "
                             "row (goal: under 100 MB): %1 MB before opening, %2 MB at the peak.")
                  .arg(number(memory.beforeKb / 1024.0), number(memory.peakKb / 1024.0)));
}

}  // namespace

int main(int argc, char** argv)
{
    keepLocalTimeZoneLoaded();
    QCoreApplication app(argc, argv);
    // Otherwise a child that exits before reading all of its input would end this process with
    // SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // Read before the child check, so the memory-walking child opens the file with the same key.
    context.key = setting::dataKey(SettingsStore());
    if (argc == 3 && std::strcmp(argv[1], kRssWalkFlag) == 0)
        return rssWalk(QString::fromLocal8Bit(argv[2]), context.key);

    context.file = QCoreApplication::applicationDirPath() + QStringLiteral("/storage_bench.dat");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        // Prepared in both modes, since a server without every row is filled from this file.
        prepareSeededFile(context.file, context.key, kRows, kSeed);
        if (const QString server = qEnvironmentVariable("TOLVANE_BENCH_SERVER"); !server.isEmpty()) {
            bool filled = false;
            // filled stays false unless the server reports exactly kRows rows.
            silently("a server without the tables is filled below", [&] {
                filled = archiveRows(server, context.key) == kRows;
            });
            if (!filled) {
                std::fprintf(stderr, "filling the server from %s\n", qPrintable(context.file));
                moveData(context.file, server, context.key, true);
            }
            // From here on every open and every shell run goes to the server.
            context.file = server;
            context.server = true;
        }
    } catch (const EngineError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    // Must outlive the benchmark runs, because each registered lambda holds a reference to one of
    // its elements.
    const std::vector<Operation> ops = operations();
    // An empty sql, so the shell only takes the key or connects, and it must print zero lines.
    benchmark::RegisterBenchmark("shell/empty run (key only)",
                                 [](benchmark::State& s) { runShellOperation(s, {}, 0); })
        ->Iterations(20)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    for (const Operation& op : ops) {
        benchmark::RegisterBenchmark((std::string("ours/") + op.label).c_str(),
                                     [&op](benchmark::State& s) { runOurs(s, op); })
            ->Iterations(op.iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            (std::string("shell/") + op.label).c_str(),
            [&op](benchmark::State& s) { runShellOperation(s, op.shellSql, op.expectedLines); })
            ->Iterations(op.iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The memory walk takes seconds; only when the walk itself was asked for.
    const bool walked = std::any_of(ops.begin(), ops.end(), [&](const Operation& op) {
        // The walk counts only if its ours/ figure exists, so a filter that left it out starts no
        // child.
        return op.expectedLines == kRows && reporter.figures.count(std::string("ours/") + op.label);
    });
    // Without the walk, a default Memory with -1 fields leaves the RSS column and line empty.
    printTable(reporter, ops, walked ? measureMemory() : Memory{});
    return 0;
}
