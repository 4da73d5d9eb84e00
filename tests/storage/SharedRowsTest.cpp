// Two connections on one data file stand for two workstations: what one
// stores, the other's record sets show and never overwrite unseen; a
// workstation that waits for the other's lock says what it could not do.
#include "ErrorOf.h"
#include "TestData.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"

#include <gtest/gtest.h>
#include <QTest>

#include <thread>

using namespace tolvane;
using tolvane::test::errorOf;
using tolvane::test::TempDataFile;

namespace {

class TwoWorkstations : public ::testing::Test {
protected:
    void SetUp() override
    {
        here = file.open();
        // Two connections to one file stand for the two workstations.
        there = file.open();
        // The rows are stored by the other workstation, so every row here is the other's data.
        there->execute(
            "INSERT INTO dangan (编号, 姓名, 备注, 照片) VALUES (1, '甲', '一', x'01'), "
            "(2, '乙', '二', x'02'), (3, '丙', '三', x'03')");
        // A record set on this workstation, starting at row 1.
        archive = Recordset::open(*here, QStringLiteral("dangan"));
    }
    QString stored(const char* column, int number)
    {
        // What the file holds, read through the other connection.
        return there
            ->scalar(QStringLiteral("SELECT %1 FROM dangan WHERE 编号 = ?").arg(column), {number})
            .toString();
    }
    // What this workstation's record set holds for its current row.
    QString shown(const char* column) { return archive->value(column).toString(); }

    TempDataFile file;
    std::unique_ptr<Database> here;
    std::unique_ptr<Database> there;
    std::unique_ptr<Recordset> archive;
};

}  // namespace

TEST_F(TwoWorkstations, ARowShowsWhatTheOtherStoredOnEditFindRefreshAndAMoveBack)
{
    EXPECT_EQ(shown("姓名"), QStringLiteral("甲"));
    there->execute("UPDATE dangan SET 姓名 = '甲改' WHERE 编号 = 1");
    // edit reads the row again, so it shows the other's new name before any change is made.
    archive->edit();
    EXPECT_EQ(shown("姓名"), QStringLiteral("甲改"));
    // Cancelled, so no edit stays pending for the steps that follow.
    archive->cancelUpdate();

    there->execute("UPDATE dangan SET 姓名 = '甲又改' WHERE 编号 = 1");
    archive->refresh();
    EXPECT_EQ(shown("姓名"), QStringLiteral("甲又改"));

    archive->moveNext();
    EXPECT_EQ(shown("姓名"), QStringLiteral("乙"));
    there->execute("UPDATE dangan SET 姓名 = '乙改' WHERE 编号 = 2");
    // findFirst moves to row 2 and reads it afresh.
    ASSERT_TRUE(archive->findFirst(Criteria::equals(QStringLiteral("编号"), 2)));
    EXPECT_EQ(shown("姓名"), QStringLiteral("乙改"));

    // A plain move uses a copy read less than a moment ago, so a walk reads
    // its rows in batches; an older copy is read again.
    there->execute("UPDATE dangan SET 姓名 = '丙改' WHERE 编号 = 3");
    // qWaitFor keeps trying for up to ten seconds until row 3's copy is old enough to be read
    // again; moveFirst between tries makes each moveLast a real move.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            archive->moveLast();
            const bool seen = shown("姓名") == QStringLiteral("丙改");
            archive->moveFirst();
            return seen;
        },
        10000));

    there->execute("DELETE FROM dangan WHERE 编号 = 1");
    // Row 1, the current row after moveFirst, is gone, so refresh fails with kRecordDeleted.
    EXPECT_EQ(errorOf([&] { archive->refresh(); }), engine_error::kRecordDeleted);
}

TEST(SharedRows, AnUpdateStoresOnlyWhatStillHoldsWhatEditRead)
{
    struct Case {
        const char* what;
        const char* field;  // the one this workstation sets
        QVariant value;
        const char* elsewhere;  // what the other stores between edit() and update()
        // 0 when the save must go through, else the error number update must throw.
        int expected;
    };
    const QByteArray photo("\x89PNG", 4);
    // Writing the same value again is no change, so a save is refused only when the field the
    // operator set was stored with another value.
    const Case cases[] = {
        {"nothing stored elsewhere", "姓名", QStringLiteral("改名"), nullptr, 0},
        {"another field stored", "姓名", QStringLiteral("改名"),
         "UPDATE dangan SET 备注 = '他的备注' WHERE 编号 = 1", 0},
        {"the same value written again", "姓名", QStringLiteral("改名"),
         "UPDATE dangan SET 姓名 = 姓名 WHERE 编号 = 1", 0},
        {"the same field stored", "姓名", QStringLiteral("改名"),
         "UPDATE dangan SET 姓名 = '他改' WHERE 编号 = 1", engine_error::kChangedElsewhere},
        {"a photo stored while another is chosen", "照片", photo,
         "UPDATE dangan SET 照片 = x'ff' WHERE 编号 = 1", engine_error::kChangedElsewhere},
        {"the row deleted", "姓名", QStringLiteral("改名"), "DELETE FROM dangan WHERE 编号 = 1",
         engine_error::kRecordDeleted},
    };
    for (const Case& c : cases) {
        // A fresh file for each case, so no case sees another's rows.
        TempDataFile file;
        auto here = file.open();
        auto there = file.open();
        there->execute("INSERT INTO dangan (编号, 姓名, 备注, 照片) VALUES (1, '甲', '一', x'01')");
        auto archive = Recordset::open(*here, QStringLiteral("dangan"));
        archive->edit();
        archive->setValue(c.field, c.value);
        // The stored value before the other's change, and below, the value after it.
        const QVariant before =
            there->scalar(QStringLiteral("SELECT %1 FROM dangan WHERE 编号 = 1").arg(c.field));
        if (c.elsewhere) there->execute(c.elsewhere);
        const QVariant theirs =
            there->scalar(QStringLiteral("SELECT %1 FROM dangan WHERE 编号 = 1").arg(c.field));

        // errorOf gives the error number update throws, 0 when it throws none.
        EXPECT_EQ(errorOf([&] { archive->update(); }), c.expected) << c.what;
        const QVariant now =
            there->scalar(QStringLiteral("SELECT %1 FROM dangan WHERE 编号 = 1").arg(c.field));
        if (c.expected == 0) {
            EXPECT_EQ(now, c.value) << c.what;
            EXPECT_EQ(archive->editMode(), Recordset::EditMode::None) << c.what;
            continue;
        }
        EXPECT_EQ(now, theirs) << c.what;  // nothing of ours stored
        // Our value must differ from what was stored, so the check above shows our value was
        // refused.
        EXPECT_NE(before, c.value) << c.what;
        // The operator's value stays pending, so a window keeps it on screen.
        EXPECT_EQ(archive->editMode(), Recordset::EditMode::Edit) << c.what;
        EXPECT_EQ(archive->value(c.field), c.value) << c.what;
        // A deleted row cannot be edited again, so this case ends here.
        if (c.expected == engine_error::kRecordDeleted) continue;
        // Cancelled, the stored row shows; edited anew, the save goes through.
        archive->cancelUpdate();
        EXPECT_EQ(archive->value(c.field), theirs) << c.what;
        archive->edit();
        archive->setValue(c.field, c.value);
        // After a fresh edit reads the other's value, the same change saves.
        archive->update();
        EXPECT_EQ(
            there->scalar(QStringLiteral("SELECT %1 FROM dangan WHERE 编号 = 1").arg(c.field)),
            c.value)
            << c.what;
    }
}

TEST(SharedRows, TheChangedElsewhereErrorSaysNothingWasSaved)
{
    // The fixed number and text the windows show for this error.
    EXPECT_EQ(changedElsewhere().number(), 3197);
    EXPECT_EQ(changedElsewhere().description(),
              QStringLiteral("此记录在您开始编辑之后已被另一个工作站修改，您的修改没有保存。"));
}

TEST_F(TwoWorkstations, AWaitForTheOthersLockEndsInAnErrorThatSaysWhatWasNotDone)
{
    struct Case {
        const char* what;
        bool exclusive;  // the other's lock: a write begun, or the file being written
        bool save;       // a new row saved, else the current row read
        int expected;
        const char* saying;
        int expectedOnServer;  // where readers never wait for a writer
    };
    const Case cases[] = {
        {"a read beside the other's open write", false, false, 0, nullptr, 0},
        {"a read while the other writes the file", true, false, engine_error::kReadLocked,
         "现在无法读取数据", 0},
        {"a save while the other writes", false, true, engine_error::kLocked,
         "本次没有保存任何内容", engine_error::kLocked},
        {"a save that must read first", true, true, engine_error::kLocked,
         "本次没有保存任何内容", engine_error::kLocked},
    };
    // More rows than a set keys on opening, so a new row's save reads the
    // rest of the keys before it writes.
    there->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO dangan (编号) SELECT 100 + i FROM n");
    // Each wait notice is recorded: true when a wait begins, false when it ends.
    QList<bool> notices;
    Database::setWaitObserver([&](bool waiting) { notices << waiting; });
    // The timeout is three times the notice delay, so a wait lasts long enough to be noticed
    // before it fails.
    here->setLockTimeout(Database::kWaitNoticeMs * 3);
    // New rows count up from 1001, above the 101 to 400 inserted below, so no number is used
    // twice.
    int number = 1000;
    for (const Case& c : cases) {
        notices.clear();
        // A fresh set for each case, so a save has to read the rest of the keys first.
        auto fresh = Recordset::open(*here, QStringLiteral("dangan"));  // keys not yet read
        const int expected = test::onServer() ? c.expectedOnServer : c.expected;
        if (c.exclusive && !test::onServer())
            there->execute("BEGIN EXCLUSIVE");
        else
            there->beginWrite();
        // The failure is kept and rethrown, so errorOf still sees the error and its text can be
        // checked.
        EngineError failure(0, {});
        const int error = errorOf([&] {
            try {
                if (c.save) {
                    fresh->addNew();
                    fresh->setValue("编号", ++number);
                    fresh->update();
                } else {
                    archive->refresh();
                }
            } catch (const EngineError& e) {
                failure = e;
                throw;
            }
        });
        // The other's lock is released either way, so no case runs against a lock left by the one
        // before.
        if (there->inTransaction())
            there->rollback();
        else
            there->execute("ROLLBACK");
        EXPECT_EQ(error, expected) << c.what;
        if (expected) {
            EXPECT_TRUE(failure.description().contains(QString::fromUtf8(c.saying)))
                << c.what << ": " << failure.description().toStdString();
        }
        // A notice pair only when the wait ended in an error; a read that gets in gives none.
        EXPECT_EQ(notices, (expected ? QList<bool>{true, false} : QList<bool>{})) << c.what;
    }
    Database::setWaitObserver({});
    // The 3 original rows and the 300 added rows remain, so no refused save stored a row.
    EXPECT_EQ(there->scalar("SELECT count(*) FROM dangan").toInt(), 303);
}

TEST_F(TwoWorkstations, AWriteThatWaitsGetsInOnceTheOtherHasWritten)
{
    QList<bool> notices;
    Database::setWaitObserver([&](bool waiting) { notices << waiting; });
    // The other holds an uncommitted change to row 2 while this workstation saves row 1.
    there->beginWrite();
    there->execute("UPDATE dangan SET 备注 = '他的' WHERE 编号 = 2");
    std::thread other([&] {
        // The other commits after three notice delays, long enough for the wait notice to be
        // shown.
        std::this_thread::sleep_for(std::chrono::milliseconds(Database::kWaitNoticeMs * 3));
        there->commit();
    });
    archive->edit();
    archive->setValue("备注", QStringLiteral("我的"));
    // The update waits for the commit instead of failing, so no error is thrown and the notices
    // are one pair.
    const int error = errorOf([&] { archive->update(); });
    other.join();
    Database::setWaitObserver({});
    EXPECT_EQ(error, 0);
    EXPECT_EQ(notices, (QList<bool>{true, false}));
    // Both changes are kept, since they touch different rows.
    EXPECT_EQ(stored("备注", 1), QStringLiteral("我的"));
    EXPECT_EQ(stored("备注", 2), QStringLiteral("他的"));
}
