// Several workstations on one data file, each a process of its own
// (tolvane-workstation), as an office runs the program.
#include "TestData.h"
#include "Workstation.h"
#include "storage/EngineError.h"
#include "storage/PasswordHash.h"
#include "storage/Recordset.h"

#include <gtest/gtest.h>
#include <QTest>

#include <array>
#include <memory>

using namespace tolvane;
using tolvane::test::TempDataFile;
using tolvane::test::Workstation;

namespace {

// Builds the six options that name one row and one column, shared by the "set" and "increment"
// runs; find goes through as given, e.g. "编号=1".
QStringList rowOptions(const char* table, const QString& find, const char* column)
{
    return {QStringLiteral("--table"),  QString::fromUtf8(table), QStringLiteral("--find"), find,
            QStringLiteral("--column"), QString::fromUtf8(column)};
}

QStringList setOptions(const char* table, const QString& find, const char* column,
                       const QString& value)
{
    // For example, setOptions("dangan", "编号=1", "姓名", "乙改") gives: set --table dangan --find 编号=1
    // --column 姓名 --value 乙改.
    return QStringList{QStringLiteral("set")} + rowOptions(table, find, column) +
           QStringList{QStringLiteral("--value"), value};
}

// Runs one workstation to its end.
void run(const QString& file, const QStringList& args)
{
    // The workstation runs as a separate process on the same data file; finish waits for it to
    // end, and its output is streamed into any failure message.
    Workstation w(file, args);
    // This ASSERT is inside a void helper, so a failure ends only run; the calling test carries on
    // to its next line.
    ASSERT_TRUE(w.finish()) << w.output().toStdString();
    EXPECT_TRUE(w.errors().isEmpty()) << w.output().toStdString();
}

}  // namespace

// A recordset opened before another process stores a change is expected to show that change once
// it moves off the row and back. A password and a right stored elsewhere are expected to count
// after refresh.
TEST(Workstations, WhatAnotherStoredShowsAfterAMoveAwayAndBackAndAtTheNextCheck)
{
    TempDataFile file(3);
    auto db = file.open();
    auto archive = Recordset::open(*db, QStringLiteral("dangan"));
    // The archive recordset must stand on row 编号 1 so that the move away and back returns to the
    // row the other workstation changes.
    ASSERT_TRUE(archive->findFirst(Criteria::equals(QStringLiteral("编号"), 1)));
    const QString before = archive->value("姓名").toString();
    run(file.path(),
        setOptions("dangan", QStringLiteral("编号=1"), "姓名", QStringLiteral("乙改")));
    // qWaitFor calls the lambda again and again for up to 10000 ms until it returns true, so a
    // slow child process does not fail the test. The old name is printed only if it never does.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Moving next and then previous returns to the same row; the test relies on that move
            // to bring in the other process's value.
            archive->moveNext();
            archive->movePrevious();
            return archive->value("姓名").toString() == QStringLiteral("乙改");
        },
        10000))
        << before.toStdString();

    // A password and a right changed on the other workstation count at this
    // one's next check, which refreshes the operator's row first.
    auto operators = Recordset::open(*db, QStringLiteral("SysUser"));
    // The starting state is checked first so that the later EXPECT_FALSEs show a real change
    // rather than a file that began that way.
    ASSERT_TRUE(verifyPassword(operators->value("PWD"), test::kTestAdminPassword));
    ASSERT_TRUE(operators->value("tag4").toBool());
    // Stored with --password, PWD is expected to verify against 新密码 through verifyPassword rather
    // than hold that text as it is.
    run(file.path(),
        setOptions("SysUser", QStringLiteral("Name=管理员"), "PWD", QStringLiteral("新密码")) +
            QStringList{QStringLiteral("--password")});
    run(file.path(),
        setOptions("SysUser", QStringLiteral("Name=管理员"), "tag4", QStringLiteral("0")));
    // Only after refresh are the two changes made by the other processes expected on this
    // recordset.
    operators->refresh();
    EXPECT_TRUE(verifyPassword(operators->value("PWD"), QStringLiteral("新密码")));
    EXPECT_FALSE(verifyPassword(operators->value("PWD"), test::kTestAdminPassword));
    EXPECT_FALSE(operators->value("tag4").toBool());
}

// Both workstations hold at "editing" with the row open before either saves. tell releases the
// first, and the second is released only after the first has finished, which fixes the order. The
// later save must report exactly one error, and the stored 备注 keeps the first text.
TEST(Workstations, OfTwoEditingOneFieldTheSecondSaveFailsAndNothingIsLost)
{
    TempDataFile file(3);
    const QString find = QStringLiteral("编号=2");
    Workstation first(file.path(), setOptions("dangan", find, "备注", QStringLiteral("甲写的")) +
                                       QStringList{QStringLiteral("--hold")});
    Workstation second(file.path(), setOptions("dangan", find, "备注", QStringLiteral("乙写的")) +
                                        QStringList{QStringLiteral("--hold")});
    ASSERT_TRUE(first.waitForLine(QStringLiteral("editing"))) << first.output().toStdString();
    ASSERT_TRUE(second.waitForLine(QStringLiteral("editing"))) << second.output().toStdString();
    first.tell();
    ASSERT_TRUE(first.finish()) << first.output().toStdString();
    EXPECT_EQ(first.value(QStringLiteral("result")), QStringLiteral("ok"));
    second.tell();
    ASSERT_TRUE(second.finish()) << second.output().toStdString();
    ASSERT_EQ(second.errors().size(), 1) << second.output().toStdString();
    // The error line begins with the engine error number followed by a space.
    EXPECT_TRUE(second.errors().constFirst().startsWith(QStringLiteral("3197 ")));
    EXPECT_EQ(file.open()->scalar("SELECT 备注 FROM dangan WHERE 编号 = 2").toString(),
              QStringLiteral("甲写的"));
}

// Three processes each increment row 1's 备注 kEach times with --retry. Lost increments are
// successes minus the stored value; for example, 3000 successes and 2990 stored means 10 lost.
TEST(Workstations, ThreeIncrementingOneFieldAThousandTimesEachLoseNoIncrement)
{
    constexpr int kEach = 1000;
    TempDataFile file(1);
    // The count starts from '0' so that the final stored value equals the number of increments
    // that took effect.
    file.open()->execute("UPDATE dangan SET 备注 = '0'");
    std::array<std::unique_ptr<Workstation>, 3> stations;
    for (auto& s : stations)
        s = std::make_unique<Workstation>(
            file.path(), QStringList{QStringLiteral("increment")} +
                             rowOptions("dangan", QStringLiteral("编号=1"), "备注") +
                             QStringList{QStringLiteral("--count"), QString::number(kEach),
                                         QStringLiteral("--retry")});
    // The counts are summed over all three processes before they are compared with the stored
    // value.
    qint64 successes = 0;
    qint64 conflicts = 0;
    for (auto& s : stations) {
        ASSERT_TRUE(s->finish()) << s->output().toStdString();
        EXPECT_TRUE(s->errors().isEmpty()) << s->output().toStdString();
        successes += s->number(QStringLiteral("successes"));
        conflicts += s->number(QStringLiteral("conflicts"));
    }
    const qint64 stored =
        file.open()->scalar("SELECT 备注 FROM dangan WHERE 编号 = 1").toLongLong();
    // The numbers are printed even when the test passes, so each run shows its conflict count.
    std::printf("3 x %d increments: %lld stored, %lld conflicts retried, %lld lost\n", kEach,
                static_cast<long long>(stored), static_cast<long long>(conflicts),
                static_cast<long long>(successes - stored));
    EXPECT_EQ(successes, 3 * kEach);
    EXPECT_EQ(stored, successes);
}

// Station i adds 编号 from 1 + i * 500 onward: 1–500, 501–1000 and 1001–1500, so no two stations
// share a key. The test expects the default file to start with no dangan rows.
TEST(Workstations, ThreeSavingFiveHundredRowsEachLoseNone)
{
    constexpr int kEach = 500;
    TempDataFile file;
    std::array<std::unique_ptr<Workstation>, 3> stations;
    for (int i = 0; i < 3; ++i)
        stations[i] = std::make_unique<Workstation>(
            file.path(), QStringList{QStringLiteral("add"), QStringLiteral("--first"),
                                     QString::number(1 + i * kEach), QStringLiteral("--count"),
                                     QString::number(kEach)});
    qint64 saved = 0;
    for (auto& s : stations) {
        ASSERT_TRUE(s->finish()) << s->output().toStdString();
        EXPECT_EQ(s->number(QStringLiteral("failed")), 0) << s->output().toStdString();
        saved += s->number(QStringLiteral("saved"));
    }
    auto db = file.open();
    const qint64 rows = db->scalar("SELECT count(*) FROM dangan").toLongLong();
    std::printf("3 x %d saves: %lld reported saved, %lld stored, %lld lost\n", kEach,
                static_cast<long long>(saved), static_cast<long long>(rows),
                static_cast<long long>(3 * kEach - rows));
    EXPECT_EQ(saved, 3 * kEach);
    EXPECT_EQ(rows, 3 * kEach);
    // Counting distinct 编号 between 1 and 1500 shows that each key was stored once, not that some
    // rows were stored twice while others went missing.
    EXPECT_EQ(db->scalar("SELECT count(DISTINCT 编号) FROM dangan WHERE 编号 BETWEEN 1 AND ?",
                         {3 * kEach})
                  .toLongLong(),
              3 * kEach);
}

// The reader starts only after the writer prints "ready", so the whole walk overlaps continuous
// saves. The writer is told "stop" only once the reader has ended.
TEST(Workstations, AReaderBesideAContinuousWriterWalksAHundredThousandRowsWithoutError)
{
    constexpr qint64 kRows = 100'000;
    TempDataFile file(kRows);
    // The writer's numbers start at 10 * kRows, which is 1000000.
    Workstation writer(file.path(), {QStringLiteral("write"), QStringLiteral("--first"),
                                     QString::number(10 * kRows)});
    ASSERT_TRUE(writer.waitForLine(QStringLiteral("ready"))) << writer.output().toStdString();
    Workstation reader(
        file.path(), {QStringLiteral("walk"), QStringLiteral("--table"), QStringLiteral("dangan")});
    ASSERT_TRUE(reader.finish()) << reader.output().toStdString();
    writer.tell(QStringLiteral("stop"));
    ASSERT_TRUE(writer.finish()) << writer.output().toStdString();

    std::printf("walk of %lld rows beside %lld saves: longest wait for a row %s ms\n",
                static_cast<long long>(reader.number(QStringLiteral("rows"))),
                static_cast<long long>(writer.number(QStringLiteral("committed"))),
                qPrintable(reader.value(QStringLiteral("longest_ms"))));
    EXPECT_TRUE(reader.errors().isEmpty()) << reader.output().toStdString();
    // The check is at least kRows, because rows the writer adds during the walk may also be
    // counted.
    EXPECT_GE(reader.number(QStringLiteral("rows")), kRows);
    EXPECT_TRUE(writer.errors().isEmpty()) << writer.output().toStdString();
    EXPECT_GT(writer.number(QStringLiteral("committed")), 0);
    const qint64 stored = file.open()->scalar("SELECT count(*) FROM dangan").toLongLong();
    // Stored rows must equal the seeded rows plus every commit the writer reported, so no commit
    // is lost and none is invented.
    EXPECT_EQ(stored, kRows + writer.number(QStringLiteral("committed")));
}
