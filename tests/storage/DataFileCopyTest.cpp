/*
 * Checks the two page copy paths of a data file. A plain copy is taken three times while a
 * separate workstation process keeps committing rows. Each copy must pass the integrity check,
 * never hold fewer rows than the copy before it, and have a search index that agrees with a LIKE
 * count, and the writer must lose no save. A copy made under a different key must open with that
 * key. A compacted copy must either fail and leave an existing target byte for byte, or give a
 * file with the same rows, tables and search results and no leftover .compacting file.
 */
#include "ArchiveGenerator.h"
#include "TestData.h"
#include "Workstation.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace tolvane;

namespace {

qint64 rows(Database& db)
{
    // Counts every archive row in db.
    return db.scalar(QStringLiteral("SELECT count(*) FROM dangan")).toLongLong();
}

}  // namespace

TEST(DataFileCopy, ACopyBesideAWorkstationSavingRowsIsOneCommittedStateAndLosesNoSave)
{
    TOLVANE_SKIP_ON_SERVER("page copies of a data file");
    test::TempDataFile file(3000);
    QTemporaryDir dir;
    test::Workstation writer(file.path(), {QStringLiteral("write"), QStringLiteral("--first"),
                                           QStringLiteral("100000")});
    // Copies start only after the writer reports ready, so they overlap its saves.
    ASSERT_TRUE(writer.waitForLine(QStringLiteral("ready")));
    qint64 before = 0;
    for (int i = 0; i < 3; ++i) {
        const QString target = dir.filePath(QStringLiteral("copy%1.dat").arg(i));
        ASSERT_TRUE(copyDataFile(file.path(), target, test::kTestKey));
        auto copy = openDataFile(target, test::kTestKey);
        EXPECT_TRUE(copy->integrityProblems().isEmpty()) << i;
        // The rows and the search index of one moment: every row the index
        // holds is there, and only those.
        const qint64 copied = rows(*copy);
        // Copies are taken in sequence, so a later copy may gain rows from the writer but never
        // lose any.
        EXPECT_GE(copied, before) << i;
        before = copied;
        // The index search uses * wildcards while the check below uses SQL's %. Equal counts show
        // that the copy's rows and its index come from the same committed state.
        const auto named = copy->findKeys(
            {QStringLiteral("dangan"),
             Criteria::like(QStringLiteral("姓名"), QStringLiteral("*工作站*")), {}, {},
             QStringLiteral("编号")});
        ASSERT_TRUE(named) << i;
        EXPECT_EQ(static_cast<qint64>(named->keys.size()),
                  copy->scalar(QStringLiteral("SELECT count(*) FROM dangan WHERE 姓名 LIKE "
                                              "'%工作站%'"))
                      .toLongLong())
            << i;
    }
    // Tells the writer to stop, then waits for it to end and report its counts.
    writer.tell();
    ASSERT_TRUE(writer.finish()) << writer.output().toStdString();
    // Saves waited for the copies and were stored.
    EXPECT_EQ(writer.number(QStringLiteral("failed")), 0) << writer.output().toStdString();
    EXPECT_GT(writer.number(QStringLiteral("committed")), 0);
    // The source holds the 3000 starting rows plus the rows the writer committed.
    EXPECT_GT(rows(*file.open()), 3000);

    // A key that is not the file's: the copy is made page by page with it.
    const QString rekeyed = dir.filePath(QStringLiteral("rekeyed.dat"));
    ASSERT_TRUE(file.open()->copyTo(rekeyed, QStringLiteral("另一个密钥"), {}));
    EXPECT_GT(rows(*openDataFile(rekeyed, QStringLiteral("另一个密钥"))), 3000);
}

TEST(DataFileCopy, CompactedCopyReplacesTheTargetWholeOrLeavesItAlone)
{
    TOLVANE_SKIP_ON_SERVER("page copies of a data file");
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
    // 4096 bytes of x are not a data file, so compaction throws and the target keeps its earlier
    // content.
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
    // Both lists are sorted so the comparison ignores table order.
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
    // After a successful compaction no work file is left beside the target.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".compacting")));
}
