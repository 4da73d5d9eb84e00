#include "ArchiveGenerator.h"
#include "TestData.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace tolvane;

namespace {

qint64 rows(Database& db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM dangan")).toLongLong();
}

}  // namespace

TEST(DataFileCopy, FinishesWhileAnotherWorkstationCommitsBetweenEverySteps)
{
    test::TempDataFile file(3000);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("copy.dat"));
    auto other = file.open();
    int commits = 0;
    const bool done = copyDataFile(file.path(), target, test::kTestKey, [&](qint64, qint64) {
        other->execute(
            QStringLiteral("DELETE FROM dangan WHERE rowid = (SELECT min(rowid) FROM "
                           "dangan)"));
        ++commits;
        return true;
    });
    ASSERT_TRUE(done);
    EXPECT_GT(commits, 2);
    // It does not start afresh after every commit for ever.
    EXPECT_LE(commits, 10);
    auto copy = openDataFile(target, test::kTestKey);
    EXPECT_TRUE(copy->integrityProblems().isEmpty());
    // One committed state: somewhere between the first and the last delete.
    EXPECT_LE(rows(*copy), 3000);
    EXPECT_GE(rows(*copy), 3000 - commits);
}

TEST(DataFileCopy, CompactedCopyReplacesTheTargetWholeOrLeavesItAlone)
{
    test::TempDataFile file(50);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("compact.dat"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier copy");
    old.close();

    // A source that is not a data file: the earlier copy stays.
    const QString notData = dir.filePath(QStringLiteral("text.dat"));
    QFile text(notData);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    EXPECT_THROW(compactDataFile(notData, target, test::kTestKey), EngineError);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an earlier copy"));
    kept.close();

    compactDataFile(file.path(), target, test::kTestKey);
    auto copy = openDataFile(target, test::kTestKey);
    EXPECT_EQ(rows(*copy), 50);
    QStringList copied = copy->tableNames();
    QStringList original = file.open()->tableNames();
    copied.sort();
    original.sort();
    EXPECT_EQ(copied, original);
    // The search index came along and still finds what the rows hold.
    const KeyRequest search{QStringLiteral("dangan"),
                            Criteria::like(QStringLiteral("姓名"), QStringLiteral("*王*")),
                            {}, {}, QStringLiteral("编号")};
    const auto found = copy->findKeys(search);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->keys, file.open()->findKeys(search)->keys);
    EXPECT_EQ(static_cast<qint64>(found->keys.size()),
              copy->scalar(QStringLiteral("SELECT count(*) FROM dangan WHERE 姓名 LIKE '%王%'"))
                  .toLongLong());
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".compacting")));
}
