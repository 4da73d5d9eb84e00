// Record sets over a 1,000,000-row data file, each beside the engine doing
// the same work in this process through the SQLCipher C API (EngineRun.h):
// opening the file (the key derivation counts on both sides), the archive
// list's first rows and a jump into it, 定位 by number, by name and by a
// name that is not there, a walk over every row (also on a file whose
// numbers do not follow the rows), one save with the search index kept up
// to date, a backup, and the size the search index adds. The stock shell
// only gives the cost of a whole process that derives the key.
//
//   storage_bench [--only TEXT] [--runs N]
// TOLVANE_BENCH_DATA names a folder for the seeded files (kept and reused).
#include "EngineRun.h"
#include "Pairs.h"
#include "ProcessRun.h"
#include "SeededFile.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "storage/SettingsStore.h"
#include "storage/StoredDate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace tolvane;
using namespace tolvane::bench;

namespace {

// Rows in both seeded files, and the count every walk and the memory child must reach.
constexpr qint64 kRows = 1'000'000;
constexpr quint64 kSeed = 1;
constexpr int kJumpTo = 500'000;
constexpr int kPage = 100;
constexpr qint64 kNumberToFind = 765'432;
// The engine side runs this same text, appending LIMIT and OFFSET.
const QString kList = QStringLiteral(
    "SELECT 编号,姓名,性别,身份证号,出生年月,交档时间 AS 存档时间,备注 FROM dangan Order By 编号");
const char* const kRssWalkFlag = "--rss-walk";

// main fills these before Bench is built, because Bench's member initialisers read them.
struct Context {
    QString file;
    // The second seeded file, prepared with the extra true argument to prepareSeededFile.
    QString shuffled;
    QString key;
} context;

// Reads every value of up to n rows from the current one on; returns the rows.
qint64 readRows(Recordset& list, qint64 n)
{
    qint64 read = 0;
    while (!list.eof()) {
        // Each value's result is discarded, but every column of the row is still fetched.
        for (int i = 0; i < list.fieldCount(); ++i) list.value(i);
        // Breaking before moveNext leaves the nth row current, which rssWalk depends on. An n of
        // zero or less reads to the end.
        if (++read == n) break;
        list.moveNext();
    }
    return read;
}

std::unique_ptr<Recordset> openList(Database& db)
{
    return Recordset::open(db, kList, Recordset::Type::Snapshot);
}

// Child mode: walk the archive list and report resident KB before and at peak.
int rssWalk(const QString& file, const QString& key)
{
    const qint64 before = residentKb();
    qint64 peak = before;
    auto db = openDataFile(file, key);
    auto list = openList(*db);
    qint64 rows = 0;
    while (!list->eof()) {
        rows += readRows(*list, 10'000);
        peak = std::max(peak, residentKb());
        // The batch's last row is still current, so the next batch needs this move; at eof there
        // is nothing to move to.
        if (!list->eof()) list->moveNext();
    }
    // VmHWM catches a peak that falls between two samples.
    peak = std::max(peak, residentKb("VmHWM:"));
    std::printf("%lld %lld %lld\n", static_cast<long long>(before), static_cast<long long>(peak),
                static_cast<long long>(rows));
    return rows == kRows ? 0 : 1;
}

bool syncFile(const QString& path)
{
    // Opened read-only only to flush the file. Returns false when the open or fsync fails, which
    // makes the cp side report a wrong result.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

qint64 sizeOf(const QString& path)
{
    return QFileInfo(path).size();
}

// Both open files and the paired operations over them.
struct Bench {
    // Members are initialised in declaration order: both files are opened by our code and by the
    // engine before scratch exists, and saveFile needs scratch declared ahead of it.
    std::unique_ptr<Database> db = openDataFile(context.file, context.key);
    EngineConnection engine{context.file, context.key};
    std::unique_ptr<Database> shuffledDb = openDataFile(context.shuffled, context.key);
    EngineConnection shuffledEngine{context.shuffled, context.key};
    // XXXXXX becomes a unique name under the data file's folder. The folder and everything in it,
    // including filePairs' files, is removed when Bench is destroyed.
    QTemporaryDir scratch{QFileInfo(context.file).absolutePath() + QStringLiteral("/bench-XXXXXX")};
    QString saveFile = scratch.filePath(QStringLiteral("save.dat"));
    std::unique_ptr<Database> saveDb;
    std::unique_ptr<EngineConnection> saveEngine;
    std::unique_ptr<Recordset> archive;
    std::unique_ptr<Recordset> saved;  // the row a save changes
    int saves = 0;

    Bench()
    {
        // The save pairs work on a copy, so the seeded file the other pairs read never changes.
        if (!QFile::copy(context.file, saveFile)) throw std::runtime_error("cannot copy the file");
        saveDb = openDataFile(saveFile, context.key);
        saveEngine = std::make_unique<EngineConnection>(saveFile, context.key);
        archive = Recordset::open(*db, QStringLiteral("dangan"));
        saved = Recordset::open(*saveDb, QStringLiteral("dangan"));
        // Positioned once; every save then edits this same row.
        saved->setAbsolutePosition(123);
    }

    bool locate(const Criteria& c, bool expectFound)
    {
        const bool found = archive->findFirst(c);
        // Reading the first field makes sure the found row is fetched. A miss counts as the right
        // result when expectFound is false.
        if (found) archive->value(0);
        return found == expectFound;
    }

    std::vector<Pair> pairs()
    {
        // A goal on our time only, in milliseconds; the engine's time is ignored.
        auto below = [](double limit) {
            return [limit](double ours, double) { return ours <= limit; };
        };
        // A goal relative to the engine: 1.3 over an engine walk of 800 ms allows up to 1,040 ms.
        auto within = [](double ratio) {
            return [ratio](double ours, double engine) { return ours <= ratio * engine; };
        };
        std::vector<Pair> p{
            {QStringLiteral("open data file (key + first read)"),
             [] { return openDataFile(context.file, context.key) != nullptr; },
             QStringLiteral("open, key, first read"),
             [] { return EngineConnection(context.file, context.key).number("SELECT 1") == 1; },
             QStringLiteral("-")},
            {QStringLiteral("list: open + first 100 rows"),
             [this] { return readRows(*openList(*db), kPage) == kPage; },
             QStringLiteral("same SELECT LIMIT 100"),
             [this] { return engine.readAll(kList + QStringLiteral(" LIMIT 100")) == kPage; },
             QStringLiteral("-")},
            {QStringLiteral("list: jump to row 500,000 + 100 rows"),
             [this] {
                 auto list = openList(*db);
                 list->setAbsolutePosition(kJumpTo);
                 // Position 500,000 must hold 编号 500,001 before the page is read.
                 return list->value(0).toLongLong() == kJumpTo + 1 &&
                        readRows(*list, kPage) == kPage;
             },
             QStringLiteral("LIMIT 100 OFFSET 500000"),
             [this] {
                 return engine.readAll(kList + QStringLiteral(" LIMIT 100 OFFSET 500000")) == kPage;
             },
             QStringLiteral("-")},
            {QStringLiteral("定位 编号 = 765432"),
             [this] { return locate(Criteria::equals(QStringLiteral("编号"), kNumberToFind), true); },
             QStringLiteral("SELECT * WHERE 编号 = ?"),
             [this] {
                 // The bound parameter carries 765,432, and exactly one row must come back.
                 return engine.readAll(QStringLiteral("SELECT * FROM dangan WHERE 编号 = ?"),
                                       {kNumberToFind}) == 1;
             },
             QStringLiteral("<= 5 ms"), below(5)},
            {QStringLiteral("定位 姓名 张伟"),
             [this] {
                 return locate(Criteria::like(QStringLiteral("姓名"), QStringLiteral("张伟")), true);
             },
             QStringLiteral("first LIKE '张伟' in row order"),
             [this] {
                 // ORDER BY rowid LIMIT 1 makes the engine stop at the first match in row order,
                 // like findFirst.
                 return engine.readAll(QStringLiteral("SELECT * FROM dangan WHERE 姓名 LIKE "
                                                      "'张伟' ORDER BY rowid LIMIT 1")) == 1;
             },
             QStringLiteral("<= 5 ms"), below(5)},
            {QStringLiteral("定位 姓名 张伟伟 (not there)"),
             [this] {
                 return locate(Criteria::like(QStringLiteral("姓名"), QStringLiteral("张伟伟")),
                               false);
             },
             QStringLiteral("same LIKE, table scan"),
             [this] {
                 // No row may come back; without a match the whole table is scanned.
                 return engine.readAll(QStringLiteral("SELECT * FROM dangan WHERE 姓名 LIKE "
                                                      "'张伟伟' ORDER BY rowid LIMIT 1")) == 0;
             },
             QStringLiteral("<= 5 ms"), below(5)},
            {QStringLiteral("walk every row (1,000,000)"),
             [this] { return readRows(*openList(*db), kRows) == kRows; },
             QStringLiteral("same SELECT, every column read"),
             [this] { return engine.readAll(kList) == kRows; }, QStringLiteral("<= 1.3x engine"),
             within(1.3), 3},
            {QStringLiteral("walk every row, shuffled 编号"),
             [this] { return readRows(*openList(*shuffledDb), kRows) == kRows; },
             QStringLiteral("same SELECT, every column read"),
             [this] { return shuffledEngine.readAll(kList) == kRows; },
             QStringLiteral("<= 1.3x engine"), within(1.3), 3},
            {QStringLiteral("one save, search index kept"),
             [this] {
                 saved->edit();
                 // ++saves gives each save a new name, such as 存1 and then 存2, so every update
                 // really changes the row.
                 saved->setValue(QStringLiteral("姓名"), QStringLiteral("存%1").arg(++saves));
                 saved->update();
                 return true;
             },
             QStringLiteral("UPDATE 姓名 of one row, committed"),
             [this] {
                 // BEGIN IMMEDIATE takes the write lock at once and COMMIT ends the transaction,
                 // so this side also pays for a committed write.
                 saveEngine->execute(QStringLiteral("BEGIN IMMEDIATE; UPDATE dangan SET 姓名 = "
                                                    "'引擎%1' WHERE rowid = 124; COMMIT")
                                         .arg(saves));
                 return true;
             },
             QStringLiteral("<= 20 ms"), below(20), 9},
        };
        return p;
    }
};

// Backup: the program's copy and compaction against cp, fsync and the same
// compaction; and the size the search index adds once compacted.
std::vector<Pair> filePairs(const QString& dir, double& withIndexMb, double& withoutMb)
{
    std::vector<Pair> p;
    const QString copy = dir + QStringLiteral("/copy.dat");
    const QString backup = dir + QStringLiteral("/backup.dat");
    const QString plain = dir + QStringLiteral("/plain.dat");
    p.push_back({QStringLiteral("backup (copy + compaction)"),
                 [=] {
                     // Removed first so each run writes a new copy instead of finding the last
                     // one.
                     QFile::remove(copy);
                     if (!copyDataFile(context.file, copy, context.key)) return false;
                     compactDataFile(copy, backup, context.key);
                     return true;
                 },
                 QStringLiteral("cp + fsync + one compaction"),
                 [=] {
                     QFile::remove(plain);
                     // syncFile makes the plain side pay for flushing its copy to disk before the
                     // same compaction.
                     if (!QFile::copy(context.file, plain) || !syncFile(plain)) return false;
                     compactDataFile(plain, backup, context.key);
                     return true;
                 },
                 QStringLiteral("<= 1.5x"),
                 [](double ours, double engine) { return ours <= 1.5 * engine; }, 2});
    // The compacted backup with its index against the same without it.
    compactDataFile(context.file, backup, context.key);
    // Bytes divided by 1,048,576 give MB.
    withIndexMb = sizeOf(backup) / 1048576.0;
    QFile::remove(plain);
    QFile::copy(backup, plain);
    {
        // Opened in its own block, so the connection closes before the size is read.
        auto db = openDataFileAsIs(plain, context.key);
        // Dropping both search tables and compacting in place leaves the same data without the
        // index.
        for (const char* t : {"dangan_fts", "dangan_fts_old"})
            db->execute(QStringLiteral("DROP TABLE %1").arg(QString::fromUtf8(t)));
        db->compactInPlace({});
    }
    withoutMb = sizeOf(plain) / 1048576.0;
    return p;
}

}  // namespace

int main(int argc, char** argv)
{
    keepLocalTimeZoneLoaded();
    QCoreApplication app(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    context.key = setting::dataKey(SettingsStore());
    if (argc == 3 && std::strcmp(argv[1], kRssWalkFlag) == 0)
        return rssWalk(QString::fromLocal8Bit(argv[2]), context.key);
    QStringList args = app.arguments().mid(1);
    QString only;
    // Takes the text after --only; a trailing --only with no value leaves only empty, so
    // everything runs.
    if (const int i = args.indexOf(QStringLiteral("--only")); i >= 0 && i + 1 < args.size())
        only = args[i + 1];

    context.file = seededFilePath(QStringLiteral("seeded.dat"));
    context.shuffled = seededFilePath(QStringLiteral("seeded-shuffled.dat"));
    try {
        prepareSeededFile(context.file, context.key, kRows, kSeed);
        prepareSeededFile(context.shuffled, context.key, kRows, kSeed, true);
        Bench bench;
        const std::vector<Pair> pairs = selected(bench.pairs(), only);
        const std::vector<PairResult> results = runPairs(pairs);
        printPairs(QStringLiteral("Record sets over 1,000,000 rows, beside the engine in this "
                                  "process (figures after the file is open but the first)"),
                   pairs, results);

        // A substring match, so --only backup selects this section.
        if (only.isEmpty() || only.contains(QStringLiteral("backup"))) {
            double withIndex = 0;
            double without = 0;
            // Runs while bench is alive, so its scratch folder still exists.
            const std::vector<Pair> files = filePairs(bench.scratch.path(), withIndex, without);
            printPairs(QStringLiteral("The data file"), files, runPairs(files));
            // For example, 150 MB with the index and 120 MB without give (150 / 120 − 1) × 100 =
            // 25.0 %.
            print(QStringLiteral("compacted file: %1 MB with the search index, %2 MB without: "
                                 "growth %3 % (goal: at most 50 %)")
                      .arg(withIndex, 0, 'f', 1)
                      .arg(without, 0, 'f', 1)
                      .arg((withIndex / without - 1) * 100, 0, 'f', 1));
        }
        if (only.isEmpty() || only.contains(QStringLiteral("walk"))) {
            // The same child mode main checks first: this executable with the flag and the file.
            const ProcessResult walk = runProcess(QCoreApplication::applicationFilePath(),
                                                  {QString::fromLatin1(kRssWalkFlag), context.file},
                                                  {});
            const QList<QByteArray> parts = walk.head.trimmed().split(' ');
            // Prints only on exit code 0 with three fields: peak minus before in KB, over 1024, so
            // 40,960 and 102,400 give 60.0 MB.
            if (walk.exitCode == 0 && parts.size() == 3)
                print(QStringLiteral("resident memory while walking every row: %1 MB beyond "
                                     "the empty process (goal: under 100 MB)")
                          .arg((parts[1].toLongLong() - parts[0].toLongLong()) / 1024.0, 0, 'f',
                               1));
        }
        // What a whole process costs that only derives the key.
        const ProcessResult shell = runProcess(
            QStringLiteral("sqlcipher"), {context.file},
            QStringLiteral("PRAGMA key='%1';\nSELECT count(*) FROM sqlite_master;\n")
                .arg(context.key)
                .toUtf8());
        // The time is printed whatever exit code the shell returned.
        print(QStringLiteral("stock shell, a whole process that only opens the file with the "
                             "key: %1 ms")
                  .arg(shell.ms, 0, 'f', 1));
    } catch (const EngineError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
