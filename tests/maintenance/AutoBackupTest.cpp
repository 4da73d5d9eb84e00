/*
 * Tests runAutoBackup, the backup offered at shutdown, on the maintenance fixture after its data
 * file has been closed. The AutoBackUp and BackUpPath settings decide whether the user is asked
 * and where danganbackup.dat goes. Scripted dialog answers stand in for the user. The tests check
 * the messages shown and their icons, the rows in the backup, and that the dated temporary copy is
 * gone afterwards. A progress stop and bad paths show how a backup ends without replacing
 * anything.
 */
#include "MaintenanceFixture.h"
#include "maintenance/AutoBackup.h"

#include <gtest/gtest.h>
#include <QDir>

using namespace tolvane;
using test::archiveRows;

namespace {

const QString kAsk = QStringLiteral("备份数据吗？");

QString done(const QString& target)
{
    return QStringLiteral("备份数据至：") + target + QStringLiteral("完成。按确定后您可以退出了。");
}

// Shutdown's moment: the data file has just been closed.
struct AtExit : test::Maintenance {
    AtExit() { s().closeDatabase(); }
    // Writes a key into the System section under Tolvane, which is where the settings that change
    // runAutoBackup's behaviour below are kept.
    void setting(const char* key, const QString& value)
    {
        s().settings().write(QStringLiteral("Tolvane"), QStringLiteral("System"),
                             QString::fromUtf8(key), value);
    }
    QStringList programFiles() const { return QDir(program.path()).entryList(QDir::Files); }
};

}  // namespace

TEST(AutoBackup, OffOrDeclinedMakesNoBackup)
{
    AtExit m;
    runAutoBackup(nullptr);  // no setting at all
    m.setting("AutoBackUp", QStringLiteral("0"));
    runAutoBackup(nullptr);
    EXPECT_TRUE(m.d().shown().isEmpty());

    m.setting("AutoBackUp", QStringLiteral("1"));
    m.d().answer(Dialogs::Answer::No);
    runAutoBackup(nullptr);
    EXPECT_EQ(m.d().texts(), QStringList{kAsk});
    EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Question);
    EXPECT_TRUE(m.programFiles().isEmpty());
}

TEST(AutoBackup, WritesIntoTheProgramFolderOrTheChosenOneAndDropsTheTemporaryCopy)
{
    AtExit m;
    m.setting("AutoBackUp", QStringLiteral("1"));
    // With an empty BackUpPath the target falls back to the program folder. With a folder given,
    // with or without a trailing separator, the target is that folder's danganbackup.dat.
    const struct {
        QString folder;
        QString target;
    } cases[] = {
        {{}, m.program.filePath(QStringLiteral("danganbackup.dat"))},
        {m.backups.path(), m.backupFile()},
        {m.backups.path() + u'/', m.backupFile()},  // no second separator
    };
    for (const auto& c : cases) {
        // The dialog script and the BackUpPath setting are set afresh on each pass, since all
        // three cases share one fixture.
        m.d().clear();
        m.setting("BackUpPath", c.folder);
        m.d().answer(Dialogs::Answer::Yes);
        runAutoBackup(nullptr);
        EXPECT_EQ(m.d().texts(), QStringList({kAsk, done(c.target)})) << c.folder.toStdString();
        EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Information);
        EXPECT_EQ(archiveRows(c.target), 20);
        EXPECT_FALSE(QFile::exists(m.temporaryCopy()));
    }
}

TEST(AutoBackup, AnEarlierBackupIsReplacedWithoutAskingAndAStoppedCopyIsInvalid)
{
    AtExit m;
    m.setting("AutoBackUp", QStringLiteral("1"));
    m.setting("BackUpPath", m.backups.path());
    test::writeBytes(m.backupFile(), "an old backup");
    m.d().answer(Dialogs::Answer::Yes);
    runAutoBackup(nullptr);
    EXPECT_EQ(m.d().texts(), QStringList({kAsk, done(m.backupFile())}));
    EXPECT_EQ(archiveRows(m.backupFile()), 20);

    // The finished backup's bytes are kept so the stopped run below can be shown to leave the file
    // exactly as it was.
    const QByteArray kept = test::bytesOf(m.backupFile());
    m.d().clear();
    m.d().answer(Dialogs::Answer::Yes);
    // Stopping at the first progress call ends the run with the invalid-operation message, shown
    // with no icon.
    m.progress.stopAt = 1;
    runAutoBackup(nullptr);
    EXPECT_EQ(m.d().texts(), QStringList({kAsk, QStringLiteral("操作无效")}));
    EXPECT_EQ(m.d().last().icon, Dialogs::Icon::None);
    EXPECT_EQ(test::bytesOf(m.backupFile()), kept);
}

TEST(AutoBackup, FailuresAreReportedAndEndTheBackup)
{
    AtExit m;
    // The data file gone: the copy fails.
    m.setting("AutoBackUp", QStringLiteral("1"));
    m.setting("BackUpPath", m.backups.path());
    // A data path that does not exist makes the copy fail, and the warning names both the target
    // and the missing data file.
    m.s().dataPath = m.program.filePath(QStringLiteral("gone.dat"));
    m.d().answer(Dialogs::Answer::Yes);
    runAutoBackup(nullptr);
    EXPECT_EQ(m.d().texts(),
              QStringList({kAsk, QStringLiteral("取消备份操作到") + m.backupFile() +
                                     QStringLiteral("\n原因：数据文件“%1”不存在或不能读取。")
                                         .arg(m.s().dataPath)}));
    EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Warning);

    // A backup folder that is not there: the compaction fails, and the
    // message says why.
    m.d().clear();
    // The data path is set back so that only the missing folder can fail.
    m.s().dataPath = m.t.file().path();
    const QString missing = m.backups.filePath(QStringLiteral("missing"));
    m.setting("BackUpPath", missing);
    m.d().answer(Dialogs::Answer::Yes);
    runAutoBackup(nullptr);
    ASSERT_EQ(m.d().texts().size(), 2);
    EXPECT_EQ(m.d().texts()[1],
              QStringLiteral("取消备份操作到") + missing +
                  QStringLiteral("/danganbackup.dat\n原因：文件夹“%1”不存在或不能写入"
                                 "（可能被写保护，或者没有写入的权限）。")
                      .arg(missing));
    EXPECT_FALSE(QFile::exists(m.backups.filePath(QStringLiteral("missing/danganbackup.dat"))));
}
