/*
 * Checks changing the key of a data file. A direct rekey given the wrong old key must fail with
 * kInvalidPassword and leave every byte unchanged. With the right key, the file then opens only
 * with the new key and no journal is left behind. A helper program runs the same change and can
 * stop after a given step. A full run reports its step count, and each stop at a chosen fraction
 * of it, up to the last step, must leave a file that still opens with the old key and holds every
 * row.
 */
#include "ErrorOf.h"
#include "TestData.h"
#include "storage/DataFile.h"
#include "storage/DataKey.h"
#include "storage/EngineError.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace tolvane;

namespace {

const QString kOfficeKey = QStringLiteral("某区档案室 2026");
constexpr qint64 kRows = 200;

// Opens with key, requires an empty integrity report, and returns the row count of dangan.
qint64 rowsOpenedWith(const QString& path, const QString& key)
{
    auto db = openDataFile(path, key);
    EXPECT_EQ(db->integrityProblems(), QStringList());
    return db->scalar(QStringLiteral("SELECT count(*) FROM dangan")).toLongLong();
}

struct StopRun {
    int exitCode = -1;
    QString output;
};

// tolvane-rekey-stop on path; stop 0 lets the change run to its end.
StopRun rekeyStoppedAt(const QString& path, long stop)
{
    // The stop count is passed only when positive; without it the helper completes and prints
    // steps=N.
    QStringList args{path, test::kTestKey, kOfficeKey};
    if (stop > 0) args << QString::number(stop);
    QProcess p;
    p.start(QStringLiteral(TOLVANE_REKEY_STOP_PROGRAM), args);
    if (!p.waitForFinished(60000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(DataKey, ARekeyedFileOpensWithTheNewKeyOnlyAndAWrongOldKeyChangesNothing)
{
    TOLVANE_SKIP_ON_SERVER("the data file key");
    test::TempDataFile file(kRows);
    const QByteArray before = contentOf(file.path());
    EXPECT_EQ(test::errorOf([&] { rekeyDataFile(file.path(), kOfficeKey, QStringLiteral("x")); }),
              engine_error::kInvalidPassword);
    EXPECT_EQ(contentOf(file.path()), before);

    rekeyDataFile(file.path(), test::kTestKey, kOfficeKey);
    EXPECT_EQ(rowsOpenedWith(file.path(), kOfficeKey), kRows);
    EXPECT_EQ(test::errorOf([&] { openDataFile(file.path(), test::kTestKey); }),
              engine_error::kInvalidPassword);
    EXPECT_FALSE(QFile::exists(file.path() + QStringLiteral("-journal")));
}

// The process ends in the middle of the change: while the journal is written,
// while the pages are written anew with the new key, and at the removal of
// the journal that would have completed it. The next opener finds the old
// file whole.
TEST(DataKey, ARekeyStoppedAtAnyStepLeavesTheFileOpeningWithTheOldKey)
{
    TOLVANE_SKIP_ON_SERVER("the data file key");
    test::TempDataFile fixture(kRows);
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.dat"));
    ASSERT_TRUE(QFile::copy(fixture.path(), whole));
    const StopRun completed = rekeyStoppedAt(whole, 0);
    ASSERT_EQ(completed.exitCode, 0) << completed.output.toStdString();
    ASSERT_TRUE(completed.output.startsWith(QStringLiteral("steps=")));
    // Drops the six characters of steps=, so steps=240 gives 240.
    const long steps = completed.output.mid(6).toLong();
    // More than 100 steps keeps the cases below on distinct steps; with 240 steps they stop at 1,
    // 80, 192, 239 and 240.
    ASSERT_GT(steps, 100);
    EXPECT_EQ(rowsOpenedWith(whole, kOfficeKey), kRows);

    const QByteArray original = contentOf(fixture.path());
    struct Case {
        const char* when;
        long stop;
    };
    const Case cases[] = {
        {"at the first step", 1},
        {"while the journal is written", steps / 3},
        {"while the pages are written with the new key", steps * 4 / 5},
        {"at the last page", steps - 1},
        {"at the removal of the journal", steps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        const QString path = dir.filePath(QStringLiteral("stopped-%1.dat").arg(c.stop));
        ASSERT_TRUE(QFile::copy(fixture.path(), path));
        // Every stopped run must end with exit code 3.
        EXPECT_EQ(rekeyStoppedAt(path, c.stop).exitCode, 3);
        if (c.stop == steps) {
            // At the last step the bytes already differ from the original, yet only the old key
            // may open the file.
            EXPECT_NE(contentOf(path), original) << "nothing to roll back";
        }
        EXPECT_EQ(test::errorOf([&] { openDataFile(path, kOfficeKey); }),
                  engine_error::kInvalidPassword);
        EXPECT_EQ(rowsOpenedWith(path, test::kTestKey), kRows);
    }
}
