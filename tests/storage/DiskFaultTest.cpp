// A full disk, a failing disk and a refused rename, made by failing the file
// calls of tolvane-data and tolvane-workstation (FaultInjection.h): each
// failure is told as what it is, a failed command exits with 1 and leaves no
// file under the name it was making, and the data stays whole: no committed
// row lost, no failed row stored, every file sound when opened again.
#include "FaultInjection.h"
#include "TestData.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace tolvane;
using test::Fault;
using test::kTestKey;
using test::ProgramRun;
using test::runProgram;

namespace {

const QString kData = QStringLiteral(TOLVANE_DATA_PROGRAM);
constexpr int kNever = 1000000;  // a skip no run reaches: counts the calls

// What a message must say about a failure.
enum class Said {
    DiskFull,   // 3043, the disk or the table of open files is full
    ReadError,  // 3043, a file could not be read
    WriteError, // 3043, a file could not be written
    CopyError,  // 3043, one file could not be read or the other written
    NoAccess,   // 3051, read-only, held or no access
    Refused,    // 70, the system refused the change
};

int numberOf(Said said)
{
    switch (said) {
    case Said::NoAccess:
        return engine_error::kFileInUse;
    case Said::Refused:
        return engine_error::kPermissionDenied;
    default:
        return engine_error::kDiskOrNetwork;
    }
}

// Names quoted in a message, and words of the engine's English.
const QRegularExpression quoted(QStringLiteral("“[^”]*”"));
const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));

// "" when description says what said asks for in the operator's words,
// else why not.
std::string mismatch(Said said, const QString& description)
{
    auto holds = [&](const char* text) { return description.contains(QString::fromUtf8(text)); };
    bool right = false;
    switch (said) {
    case Said::DiskFull:
        right = holds("磁盘空间已满");
        break;
    case Said::ReadError:
        right = holds("读取") && holds("磁盘或网络错误");
        break;
    case Said::WriteError:
        right = holds("写入") && holds("磁盘或网络错误");
        break;
    case Said::CopyError:
        right = holds("压缩到") && holds("磁盘或网络错误");
        break;
    case Said::NoAccess:
        right = holds("只读");
        break;
    case Said::Refused:
        right = holds("没有权限");
        break;
    }
    if (!right) return "says something else";
    if (holds("密码")) return "suggests a key problem";
    if (QString(description).remove(quoted).contains(english)) return "has engine text";
    return {};
}

// The error tolvane-data printed: number and description.
std::pair<int, QString> printedError(const QString& err)
{
    static const QRegularExpression line(QStringLiteral("^错误 (\\d+)：(.*)$"),
                                         QRegularExpression::MultilineOption);
    const auto m = line.match(err);
    return {m.hasMatch() ? m.captured(1).toInt() : 0, m.captured(2)};
}

// The run failed with exit 1 and the message said asks for, naming file.
void expectFailure(const ProgramRun& run, Said said, const QString& file, const std::string& what)
{
    EXPECT_GE(run.failed, 1) << what << ": the fault was never met";
    EXPECT_EQ(run.exitCode, 1) << what << ": " << run.all().toStdString();
    const auto [number, description] = printedError(run.err);
    EXPECT_EQ(number, numberOf(said)) << what << ": " << run.all().toStdString();
    EXPECT_EQ(mismatch(said, description), "") << what << ": " << description.toStdString();
    if (numberOf(said) != engine_error::kFileInUse) {
        EXPECT_TRUE(description.contains(QStringLiteral("“%1”").arg(file)))
            << what << ": " << description.toStdString();
    }
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The file opened afresh, as after a restart: sound and holding these
// archive numbers.
struct Contents {
    bool sound = false;
    QList<qint64> numbers;
};

Contents contentsOf(const QString& path)
{
    Contents c;
    auto db = openDataFile(path, kTestKey);
    c.sound = db->integrityProblems().isEmpty();
    auto st = db->prepare(QStringLiteral("SELECT 编号 FROM dangan ORDER BY 编号"));
    while (st->step()) c.numbers << st->value(0).toLongLong();
    st->reset();
    return c;
}

// How many calls of a kind a command makes on files under path.
int callsMade(const QStringList& command, const QString& calls, const QString& path)
{
    const ProgramRun run =
        runProgram(kData, command, Fault{calls, path, QStringLiteral("ENOSPC"), kNever});
    EXPECT_EQ(run.exitCode, 0) << run.all().toStdString();
    return run.matched;
}

}  // namespace

// The first, a middle and the last of made calls.
QList<int> firstMiddleLast(int made)
{
    QList<int> points{0, made / 2, made - 1};
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

TEST(DiskFaults, CreateFailsWholeWhereverACallFailsAndLeavesNothingBehind)
{
    struct Case {
        const char* calls;
        const char* error;
        Said said;
        bool spread;  // from the first, a middle and the last call of the kind on
    };
    const Case cases[] = {
        {"create", "ENOSPC", Said::DiskFull, true},
        {"create", "ENFILE", Said::DiskFull, false},
        {"create", "EACCES", Said::NoAccess, false},
        {"write", "ENOSPC", Said::DiskFull, true},
        {"write", "EIO", Said::WriteError, false},
        {"fsync", "EIO", Said::WriteError, true},
        // The finished file cannot be renamed into place: the command fails
        // instead of copying it there.
        {"rename", "EIO", Said::WriteError, false},
        {"rename", "ENOSPC", Said::DiskFull, false},
        {"rename", "EACCES", Said::Refused, false},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dangan.dat"));
    const QStringList create{QStringLiteral("create"), file};
    for (const Case& c : cases) {
        const QString calls = QString::fromLatin1(c.calls);
        const int made = c.spread ? callsMade(create, calls, dir.path()) : 1;
        QFile::remove(file);
        ASSERT_GE(made, 1) << c.calls;
        for (const int skip : firstMiddleLast(made)) {
            const std::string what = std::string(c.calls) + " " + c.error + " from call " +
                                     std::to_string(skip) + " of " + std::to_string(made);
            const ProgramRun run = runProgram(
                kData, create, Fault{calls, dir.path(), QString::fromLatin1(c.error), skip});
            expectFailure(run, c.said, file, what);
            EXPECT_EQ(entries(dir.path()), QStringList()) << what;
        }
    }
    // Nothing left in the way of the next attempt.
    EXPECT_EQ(runProgram(kData, create).exitCode, 0);
    EXPECT_TRUE(contentsOf(file).sound);
}

TEST(DiskFaults, SavesOnAFailingDiskStoreNothingAndKeepEveryCommittedRow)
{
    TOLVANE_SKIP_ON_SERVER("the disk under a data file");
    struct Case {
        const char* calls;
        const char* error;
        Said said;
        int count;  // calls failed, -1 every one from the first
    };
    const Case cases[] = {
        {"create", "ENOSPC", Said::DiskFull, -1},  // the journal cannot be made
        {"create", "EMFILE", Said::DiskFull, -1},
        {"create", "EACCES", Said::NoAccess, -1},
        {"write", "ENOSPC", Said::DiskFull, -1},
        {"write", "EIO", Said::WriteError, 1},
        {"fsync", "EIO", Said::WriteError, -1},
        {"fsync", "EIO", Said::WriteError, 1},
    };
    constexpr int kSaves = 3;
    for (const Case& c : cases) {
        test::TempDataFile file(5);
        const QList<qint64> before = contentsOf(file.path()).numbers;
        const QString calls = QString::fromLatin1(c.calls);
        qint64 first = 1000;
        auto saves = [&] {
            return QStringList{file.path(), QStringLiteral("add"), QStringLiteral("--first"),
                               QString::number(first), QStringLiteral("--count"),
                               QString::number(kSaves)};
        };
        const int made = runProgram(test::workstationProgram(), saves(),
                                    Fault{calls, file.folder(), QStringLiteral("ENOSPC"), kNever})
                             .matched;
        ASSERT_GE(made, kSaves) << c.calls;
        QList<qint64> saved = before;
        for (qint64 n = first; n < first + kSaves; ++n) saved << n;
        // The fault begins before the first save, in the middle and in the
        // last one.
        for (const int skip : firstMiddleLast(made)) {
            first += kSaves;
            const std::string what = std::string(c.calls) + " " + c.error + " from call " +
                                     std::to_string(skip) + " of " + std::to_string(made);
            const ProgramRun run =
                runProgram(test::workstationProgram(), saves(),
                           Fault{calls, file.folder(), QString::fromLatin1(c.error), skip, c.count});
            EXPECT_GE(run.failed, 1) << what;
            EXPECT_EQ(run.exitCode, 0) << what << ": " << run.all().toStdString();
            QList<qint64> failedNumbers;
            for (const QString& line : run.out.split(u'\n')) {
                if (line.startsWith(QStringLiteral("failed_number=")))
                    failedNumbers << line.mid(14).toLongLong();
                if (!line.startsWith(QStringLiteral("error="))) continue;
                const QString error = line.mid(6);
                EXPECT_EQ(error.section(u' ', 0, 0).toInt(), numberOf(c.said)) << what;
                EXPECT_EQ(mismatch(c.said, error.section(u' ', 1)), "")
                    << what << ": " << error.toStdString();
            }
            EXPECT_FALSE(failedNumbers.isEmpty()) << what << ": " << run.out.toStdString();
            for (qint64 n = first; n < first + kSaves; ++n)
                if (!failedNumbers.contains(n)) saved << n;
            const Contents after = contentsOf(file.path());
            EXPECT_TRUE(after.sound) << what;
            EXPECT_EQ(after.numbers, saved) << what;
        }
    }
}

TEST(DiskFaults, OpeningTellsAReadErrorOrAFullFileTableFromAWrongKey)
{
    TOLVANE_SKIP_ON_SERVER("the disk under a data file");
    struct Case {
        const char* what;
        Fault fault;
        std::optional<Said> said;  // none: the file opens
    };
    test::TempDataFile file(3);
    const QString folder = file.folder();
    const Case cases[] = {
        {"no read at all", {QStringLiteral("read"), folder, QStringLiteral("EIO")}, Said::ReadError},
        // The engine derives the key with the file's first bytes; when it
        // cannot read them it must not say the key is wrong.
        {"first bytes and everything after",
         {QStringLiteral("read"), folder, QStringLiteral("EIO"), 1},
         Said::ReadError},
        {"first bytes once", {QStringLiteral("read"), folder, QStringLiteral("EIO"), 1, 1}, {}},
        {"table of open files full",
         {QStringLiteral("open"), folder, QStringLiteral("ENFILE")},
         Said::DiskFull},
        {"no access", {QStringLiteral("open"), folder, QStringLiteral("EACCES")}, Said::NoAccess},
    };
    const QByteArray before = digest(file.path());
    for (const Case& c : cases) {
        const ProgramRun run = runProgram(kData, {QStringLiteral("check"), file.path()}, c.fault);
        if (c.said)
            expectFailure(run, *c.said, file.path(), c.what);
        else
            EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.all().toStdString();
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral("dangan.dat")}) << c.what;
    }
    EXPECT_EQ(digest(file.path()), before);
}

TEST(DiskFaults, CheckTellsAPageItCannotReadFromDamageAndDamageInChinese)
{
    TOLVANE_SKIP_ON_SERVER("the disk under a data file");
    test::TempDataFile file(30);
    const QStringList check{QStringLiteral("check"), file.path()};
    const int reads = callsMade(check, QStringLiteral("read"), file.path());
    ASSERT_GT(reads, 8);
    // One read fails somewhere in the scan of a sound file.
    for (const int skip : {reads / 3, reads / 2, reads - 2}) {
        const ProgramRun run = runProgram(
            kData, check, Fault{QStringLiteral("read"), file.path(), QStringLiteral("EIO"), skip, 1});
        const std::string what = "read " + std::to_string(skip) + " of " + std::to_string(reads);
        expectFailure(run, Said::ReadError, file.path(), what);
        EXPECT_FALSE(run.err.contains(QStringLiteral("已损坏"))) << what;
    }
    EXPECT_EQ(runProgram(kData, check).exitCode, 0);

    // Two tables share their pages, as after a damaged write.
    {
        auto db = openDataFileAsIs(file.path(), kTestKey);
        db->execute(QStringLiteral("PRAGMA writable_schema=ON"));
        db->execute(QStringLiteral(
            "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master WHERE "
            "name = 'dangan') WHERE name = 'SysUser'"));
    }
    const ProgramRun damaged = runProgram(kData, check);
    EXPECT_EQ(damaged.exitCode, 1);
    const QStringList lines = damaged.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3) << damaged.err.toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("数据文件“%1”已损坏：").arg(file.path()));
    EXPECT_TRUE(lines.contains(QStringLiteral("  第 2 页被重复引用"))) << damaged.err.toStdString();
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("从备份数据中恢复数据")));
    for (const QString& line : lines) {
        if (line.startsWith(u' ')) {
            EXPECT_FALSE(QString(line).remove(quoted).contains(english)) << line.toStdString();
        }
    }
}

TEST(DiskFaults, CopyAndCompactionFailWholeAndLeaveTheSourceAndAnEarlierBackupAlone)
{
    TOLVANE_SKIP_ON_SERVER("the disk under a data file");
    struct Case {
        const char* command;
        const char* calls;
        const char* error;
        Said said;
        bool onSource;  // the fault is on the file copied, else on the target's folder
    };
    const Case cases[] = {
        {"copy", "create", "ENOSPC", Said::DiskFull, false},
        {"copy", "write", "ENOSPC", Said::DiskFull, false},
        {"copy", "write", "EIO", Said::WriteError, false},
        {"copy", "fsync", "EIO", Said::WriteError, false},
        {"copy", "read", "EIO", Said::ReadError, true},
        {"compact", "create", "ENOSPC", Said::DiskFull, false},
        {"compact", "create", "ENFILE", Said::DiskFull, false},
        {"compact", "write", "ENOSPC", Said::DiskFull, false},
        // The engine's export tells a failed read from a failed write no
        // more: the message names both files.
        {"compact", "write", "EIO", Said::CopyError, false},
        {"compact", "fsync", "EIO", Said::WriteError, false},
        {"compact", "rename", "EIO", Said::WriteError, false},
        {"compact", "read", "EIO", Said::CopyError, true},
    };
    test::TempDataFile file(20);
    const QByteArray source = digest(file.path());
    QTemporaryDir backups;
    const QString target = backups.filePath(QStringLiteral("danganbackup.dat"));
    for (const Case& c : cases) {
        const bool compacting = QByteArrayView(c.command) == "compact";
        // A compaction replaces an earlier backup, which must stay as it was
        // when the new one cannot be made.
        const QByteArray earlier = compacting ? QByteArray("earlier backup") : QByteArray();
        auto prepareTarget = [&] {
            QFile::remove(target);
            QFile f(target);
            return !compacting || (f.open(QIODevice::WriteOnly) && f.write(earlier) > 0);
        };
        const QStringList command{QString::fromLatin1(c.command), file.path(), target};
        const QString where = c.onSource ? file.path() : backups.path();
        const QString calls = QString::fromLatin1(c.calls);
        ASSERT_TRUE(prepareTarget());
        const int made = callsMade(command, calls, where);
        ASSERT_TRUE(prepareTarget());
        const int skip = c.onSource ? made / 2 : 0;
        const std::string what = std::string(c.command) + " " + c.calls + " " + c.error;
        const ProgramRun run =
            runProgram(kData, command, Fault{calls, where, QString::fromLatin1(c.error), skip});
        expectFailure(run, c.said, c.onSource ? file.path() : target, what);
        if (compacting) {
            EXPECT_EQ(entries(backups.path()), QStringList{QStringLiteral("danganbackup.dat")})
                << what;
            QFile f(target);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), earlier) << what;
        } else {
            EXPECT_EQ(entries(backups.path()), QStringList()) << what;
        }
        EXPECT_EQ(digest(file.path()), source) << what;
    }
    EXPECT_TRUE(contentsOf(file.path()).sound);
}

TEST(DiskFaults, SeedEndsItsProgressLineBeforeItsErrorAndKeepsTheRowsItCommitted)
{
    TOLVANE_SKIP_ON_SERVER("the disk under a data file");
    // Seeding commits 100,000 rows at a time; the journal of the second
    // batch cannot be made.
    test::TempDataFile file;
    const ProgramRun run = runProgram(
        kData,
        {QStringLiteral("seed"), file.path(), QStringLiteral("--count"), QStringLiteral("100001")},
        Fault{QStringLiteral("create"), file.folder(), QStringLiteral("ENOSPC"), 1});
    EXPECT_EQ(run.exitCode, 1) << run.all().toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("\r100000\n错误 3043：")))
        << run.err.toStdString();
    EXPECT_EQ(mismatch(Said::DiskFull, printedError(run.err).second), "");
    const Contents after = contentsOf(file.path());
    EXPECT_TRUE(after.sound);
    EXPECT_EQ(after.numbers.size(), 100000);
}
