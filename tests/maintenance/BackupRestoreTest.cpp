/*
 * Tests the backup and restore window and the path helpers behind it, on the maintenance fixture's
 * session and data file. Window wraps a BackupWindow whose mode is set in the session before the
 * window is built; it finds widgets by object name and clicks the OK button. Scripted dialogs give
 * the answers and record each message. The checks cover each mode's layout, a backup and restore
 * round trip, other connections writing or holding the file, stops, refusals and unwritable
 * folders, where the dated temporary copy goes, and the folder tree opening out to the current
 * folder.
 */
#include "MaintenanceFixture.h"
#include "maintenance/BackupWindow.h"
#include "storage/SqlCipherDatabase.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;
using test::archiveRows;
using test::bytesOf;

namespace {

const QString kSameFolder = QStringLiteral("当前账套数据与备份数据存放目录相同!");

// What a restore asks before it replaces the data.
QString replaceQuestion(const QString& data)
{
    // The question names the data differently when the data is on a server rather than in a file.
    return test::onServer() ? QStringLiteral("服务器上的数据“%1”已存在。要替换它吗?").arg(data)
                            : QStringLiteral("文件“%1”已存在。要替换它吗?").arg(data);
}

QWidget* inMode(bool backupMode)
{
    // Called as the argument to the BackupWindow constructor, this sets the mode before the
    // constructor runs and gives the window a null parent.
    session().backupMode = backupMode;
    return nullptr;
}

// The backup and restore window over the fixture's session.
struct Window {
    BackupWindow w;
    explicit Window(bool backupMode) : w(inMode(backupMode)) {}
    // Looks up a child widget by its object name; the result is null if no child of that type has
    // the name.
    template <typename T>
    T* find(const char* name)
    {
        return w.findChild<T*>(QString::fromUtf8(name));
    }
    QString label(const char* name) { return find<QLabel>(name)->text(); }
    QPushButton* ok() { return find<QPushButton>("CmdAdd"); }
    // Clicking through QTest runs the window's own confirm handling, dialogs included, rather than
    // calling a method directly.
    void confirm() { QTest::mouseClick(ok(), Qt::LeftButton); }
};

}  // namespace

TEST(BackupWindow, LaysOutEachModeAndCountsAsAnOpenWindow)
{
    test::Maintenance m;
    {
        Window backup(true);
        // Each open window adds one to the session's count, and the count drops back to zero once
        // both windows leave scope.
        EXPECT_EQ(m.s().openWindowCount, 1);
        EXPECT_EQ(backup.w.windowTitle(), QStringLiteral("数据备份"));
        EXPECT_EQ(backup.label("Lbl"), QStringLiteral("数据存放目录:"));
        EXPECT_EQ(backup.label("Label3"), QStringLiteral("数据路径:"));
        EXPECT_TRUE(backup.label("LblPath").isEmpty());
        EXPECT_FALSE(backup.ok()->isEnabled());
        EXPECT_TRUE(backup.find<QLabel>("LblTip")->isHidden());
        // With no folder chosen, the window starts at the process's current folder, and OK stays
        // disabled until a folder is chosen.
        EXPECT_EQ(backup.w.folderPath(), QDir::currentPath());

        Window restore(false);
        EXPECT_EQ(m.s().openWindowCount, 2);
        EXPECT_EQ(restore.w.windowTitle(), QStringLiteral("恢复数据"));
        EXPECT_EQ(restore.label("Lbl"), QStringLiteral("查找要替换的数据:"));
        EXPECT_FALSE(restore.find<QLabel>("LblTip")->isHidden());
        EXPECT_GT(restore.w.width(), backup.w.width());
    }
    EXPECT_EQ(m.s().openWindowCount, 0);
}

TEST(BackupWindow, BackupThenRestoreBringsBackEveryRowUnderTheSameKey)
{
    test::Maintenance m(25);
    {
        Window backup(true);
        backup.w.chooseFolder(m.backups.path());
        EXPECT_EQ(backup.label("LblPath"), m.backups.path());
        ASSERT_TRUE(backup.ok()->isEnabled());
        backup.confirm();
        EXPECT_EQ(m.d().texts(), QStringList{QStringLiteral("备份数据：") + m.backupFile() +
                                             QStringLiteral("成功!")});
        EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Information);
        EXPECT_EQ(backup.w.result(), QDialog::Accepted);
    }
    EXPECT_GT(m.progress.advances, 0);
    EXPECT_EQ(archiveRows(m.backupFile()), 25);
    // The dated temporary copy stays in the program folder.
    EXPECT_EQ(archiveRows(m.temporaryCopy()), 25);
    // The session's own connection was never disturbed.
    EXPECT_EQ(m.s().database->scalar(QStringLiteral("SELECT count(*) FROM dangan")).toLongLong(),
              25);

    // Removing rows 6 to 25 makes the live data differ from the backup, so 25 rows found
    // afterwards can only have come from the restore.
    m.s().database->execute(QStringLiteral("DELETE FROM dangan WHERE rowid > 5"));
    m.s().closeDatabase();  // as the login window does before a restore
    m.d().clear();
    m.d().answer(Dialogs::Answer::Yes);  // replace the data file
    {
        Window restore(false);
        restore.w.chooseFolder(m.backups.path());
        EXPECT_EQ(restore.label("Label3"), QStringLiteral("找到文件在下列路径中:"));
        EXPECT_EQ(restore.label("LblPath"), m.backupFile());
        restore.confirm();
        ASSERT_EQ(m.d().texts().size(), 2);
        EXPECT_EQ(m.d().texts()[0], replaceQuestion(m.t.file().path()));
        EXPECT_EQ(m.d().texts()[1], QStringLiteral("从:") + m.backupFile() +
                                        QStringLiteral("恢复数据成功!请重新启动系统！"));
    }
    // A successful restore marks the session as unloading, to match the message that asks for a
    // restart.
    EXPECT_TRUE(m.s().unloading);
    EXPECT_EQ(archiveRows(m.t.file().path()), 25);
}

TEST(BackupWindow, CopiesOneCommittedStateWhileAnotherWorkstationWrites)
{
    test::Maintenance m(10);
    // A second connection begins a write and deletes every row without committing. The backup must
    // still copy the committed 10 rows, while the live file holds 0 rows once the other connection
    // commits.
    auto other = m.t.file().open();
    other->beginWrite();
    other->execute(QStringLiteral("DELETE FROM dangan"));
    {
        Window backup(true);
        backup.w.chooseFolder(m.backups.path());
        backup.confirm();
    }
    other->commit();
    EXPECT_EQ(m.d().texts(),
              QStringList{QStringLiteral("备份数据：") + m.backupFile() + QStringLiteral("成功!")});
    EXPECT_EQ(archiveRows(m.backupFile()), 10);
    EXPECT_EQ(archiveRows(m.t.file().path()), 0);
}

TEST(BackupWindow, AnExistingBackupIsReplacedOnlyWhenTheUserAgrees)
{
    test::Maintenance m(8);
    // The backup is made while there are 8 rows, then the live data is cut to 3, so the backup's
    // row count shows whether it was replaced.
    test::writeBackup(m.t.file().path(), m.backupFile());
    m.s().database->execute(QStringLiteral("DELETE FROM dangan WHERE rowid > 3"));
    const QString question = QStringLiteral("当前目录 ' ") + m.backups.path() +
                             QStringLiteral(" ' 已有目标数据!覆盖吗?");

    Window backup(true);
    backup.w.chooseFolder(m.backups.path());
    backup.confirm();  // unanswered: the default is No
    EXPECT_EQ(m.d().texts(), QStringList{question});
    // The question defaults to No, so leaving it unanswered keeps the old backup and the window is
    // not accepted.
    EXPECT_EQ(m.d().last().defaultAnswer, Dialogs::Answer::No);
    EXPECT_NE(backup.w.result(), QDialog::Accepted);
    EXPECT_EQ(archiveRows(m.backupFile()), 8);

    m.d().clear();
    m.d().answer(Dialogs::Answer::Yes);
    backup.confirm();
    EXPECT_EQ(m.d().texts(), QStringList({question, QStringLiteral("备份数据：") + m.backupFile() +
                                                        QStringLiteral("成功!")}));
    EXPECT_EQ(archiveRows(m.backupFile()), 3);
}

TEST(BackupWindow, RefusesTheDataFileItselfAndReportsAStoppedCopy)
{
    test::Maintenance m;
    // This part copies the data file under a new name beside itself, which needs a local file, so
    // it is skipped on a server.
    if (!test::onServer()) {
        // A data file that is itself named danganbackup.dat.
        const QString renamed = m.t.file().folder() + QStringLiteral("/danganbackup.dat");
        ASSERT_TRUE(QFile::copy(m.t.file().path(), renamed));
        // With the data file itself named danganbackup.dat in the chosen folder, the backup would
        // write over the data, so it is refused with a warning. Afterwards the data path is set
        // back and the renamed file is removed.
        m.s().dataPath = renamed;
        Window backup(true);
        backup.w.chooseFolder(m.t.file().folder());
        backup.confirm();
        EXPECT_EQ(m.d().texts(), QStringList{kSameFolder});
        EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Warning);
        EXPECT_NE(backup.w.result(), QDialog::Accepted);
        m.s().dataPath = m.t.file().path();
        QFile::remove(renamed);
    }
    m.d().clear();
    {
        // Into the data file's own folder works otherwise.
        Window backup(true);
        backup.w.chooseFolder(m.t.file().folder());
        backup.confirm();
        EXPECT_EQ(m.d().texts(), QStringList{QStringLiteral("备份数据：") + m.t.file().folder() +
                                             QStringLiteral("/danganbackup.dat成功!")});
    }
}

TEST(BackupWindow, ABackupNotMadeSaysWhy)
{
    test::Maintenance m(3000);  // a compaction long enough to be stopped
    const QString stopped = QStringLiteral("备份已被停止，没有生成新的备份数据。");
    // A folder under a file: no one, not even the superuser, writes there.
    test::writeBytes(m.backups.filePath(QStringLiteral("file")), "x");
    const QString unwritable = m.backups.filePath(QStringLiteral("file/sub"));
    // temporaryLeft says whether the dated copy should remain. A stop during compaction comes
    // after the copy was made, while a stop during copying or an unwritable folder leaves none.
    struct Case {
        const char* what;
        QString folder;
        int stopAt;    // the progress call that stops
        int stopCopy;  // or the copy that stops: 2 is the compaction
        QString reason;
        bool temporaryLeft;
    };
    const Case cases[] = {
        {"stopped while copying", m.backups.path(), 1, 0, stopped, false},
        {"stopped while compacting", m.backups.path(), 0, 2, stopped, true},
        {"a folder that cannot be written", unwritable, 0, 0,
         QStringLiteral("文件夹“%1”不存在或不能写入（可能被写保护，或者没有写入的权限）。")
             .arg(unwritable),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.d().clear();
        QFile::remove(m.temporaryCopy());
        // The progress counters live in the shared fixture, so each case resets them to zero and
        // removes any dated copy the previous case left.
        m.progress.advances = m.progress.copies = 0;
        m.progress.stopAt = c.stopAt;
        m.progress.stopCopy = c.stopCopy;
        Window backup(true);
        backup.w.chooseFolder(c.folder);
        backup.confirm();
        // The target is the chosen folder with one separator, followed by danganbackup.dat; in no
        // case may it exist afterwards.
        const QString target = withSeparator(c.folder) + QStringLiteral("danganbackup.dat");
        EXPECT_EQ(m.d().texts(), QStringList{QStringLiteral("取消备份操作到：") + target +
                                             QStringLiteral("\n原因：") + c.reason});
        EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Warning);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(QFile::exists(m.temporaryCopy()), c.temporaryLeft);
    }
}

TEST(BackupWindow, TheDatedCopyGoesWhereItCanBeWritten)
{
    test::Maintenance m;
    const QDate day(2009, 1, 5);
    const QString data = m.t.file().path();
    // A server address names no folder: the copy goes to the temporary one.
    const QString dataFolder =
        test::onServer() ? QDir::tempPath() : QFileInfo(data).absolutePath();
    const QString missing = m.program.filePath(QStringLiteral("gone"));
    struct Case {
        const char* what;
        QString programFolder;
        QString dataPath;
        QString folder;
    };
    // Each case takes away one place in turn: the program folder is used first, then the data
    // file's folder if the program folder is missing, then the system temporary folder if both are
    // missing.
    const Case cases[] = {
        {"the program's folder", m.program.path(), data, m.program.path()},
        {"beside the data file", missing, data, dataFolder},
        {"the system's temporary folder", missing, missing + QStringLiteral("/dangan.dat"),
         QDir::tempPath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setProgramFolder(c.programFolder);
        // The name is the day as a two-digit year, month and day, so 2009-01-05 gives 090105.dat.
        EXPECT_EQ(temporaryCopyPath(day, c.dataPath), withSeparator(c.folder) + "090105.dat");
    }

    // A backup with the program's folder out of reach is made all the same.
    setProgramFolder(missing);
    Window backup(true);
    backup.w.chooseFolder(m.backups.path());
    backup.confirm();
    EXPECT_EQ(m.d().texts(),
              QStringList{QStringLiteral("备份数据：") + m.backupFile() + QStringLiteral("成功!")});
    // With the program folder missing, this backup's dated copy lands in the data file's folder,
    // or in the temporary folder on a server, and is removed here.
    EXPECT_TRUE(QFile::exists(dataFolder + QStringLiteral("/250312.dat")));
    QFile::remove(dataFolder + QStringLiteral("/250312.dat"));
}

TEST(RestoreWindow, AFolderWithoutBackupOffersNothing)
{
    test::Maintenance m;
    Window restore(false);
    restore.w.chooseFolder(m.backups.path());
    EXPECT_EQ(restore.label("Label3"), QStringLiteral("当前路径无待恢复数据!"));
    EXPECT_FALSE(restore.ok()->isEnabled());
    EXPECT_TRUE(restore.label("LblPath").isEmpty());
}

TEST(RestoreWindow, RefusedOrCancelledRestoresLeaveTheDataFileUntouched)
{
    test::Maintenance m(3000);  // more pages than one copy step
    m.s().closeDatabase();
    const QString live = m.t.file().path();
    test::writeBackup(live, m.backupFile());
    // The data now differs from the backup: fewer rows.
    m.t.file().open()->execute(QStringLiteral("DELETE FROM dangan WHERE 编号 > 1000"));
    // The live file's bytes are kept so a refused or stopped restore can be shown to leave it byte
    // for byte unchanged.
    const QByteArray before = bytesOf(live);
    const QString cancelled = QStringLiteral("取消恢复数据操作到：") + live;

    struct Case {
        const char* what;
        std::function<void()> arrange;
        QStringList texts;
        bool ends;
    };
    // ends says whether the restore finishes by unloading the session. A file that is not a data
    // file is refused before the replace question, and the session keeps running.
    const Case cases[] = {
        {"replace declined",
         [&] { m.d().answer(Dialogs::Answer::No); },
         {replaceQuestion(live), cancelled},
         true},
        {"copy stopped",
         [&] {
             m.d().answer(Dialogs::Answer::Yes);
             m.progress.stopAt = 1;
         },
         {replaceQuestion(live), cancelled},
         true},
        {"not a data file",
         [&] { test::writeBytes(m.backupFile(), QByteArray(4096, 'x')); },
         {QStringLiteral("无法识别的数据库格式“%1”。如有问题，请与程序开发商联系!")
              .arg(m.backupFile())},
         false},
    };
    for (const Case& c : cases) {
        m.d().clear();
        // The unloading flag, the stop point and the progress count are shared by all cases, so
        // each case resets them before its own arrangement.
        m.s().unloading = false;
        m.progress.stopAt = 0;
        m.progress.advances = 0;
        c.arrange();
        Window restore(false);
        restore.w.chooseFolder(m.backups.path());
        restore.confirm();
        EXPECT_EQ(m.d().texts(), c.texts) << c.what;
        EXPECT_EQ(m.s().unloading, c.ends) << c.what;
        EXPECT_EQ(archiveRows(live), 1000) << c.what;
        // On a server there is no local file whose bytes or folder could be compared.
        if (test::onServer()) continue;
        EXPECT_EQ(bytesOf(live), before) << c.what;
        // Only dangan.dat may remain in the data folder, so a declined or stopped restore leaves
        // no partial copy beside it.
        EXPECT_EQ(QDir(m.t.file().folder()).entryList(QDir::Files), QStringList{"dangan.dat"})
            << c.what;
    }

    // The data file named as the backup itself.
    m.d().clear();
    // A data path equal to the backup found in the chosen folder is refused with the same-folder
    // message.
    m.s().dataPath = m.backupFile();
    Window restore(false);
    restore.w.chooseFolder(m.backups.path());
    restore.confirm();
    EXPECT_EQ(m.d().texts(), QStringList{kSameFolder});
}

TEST(BackupWindow, AFolderWithoutWritePermissionIsNamedBeforeAnythingIsCopied)
{
    // geteuid returns zero for the superuser, for whom the missing write permission below would
    // not stop anything.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes everywhere";
    test::Maintenance m;
    QFile::setPermissions(m.backups.path(), QFile::ReadOwner | QFile::ExeOwner);
    Window backup(true);
    backup.w.chooseFolder(m.backups.path());
    backup.confirm();
    // Write permission is given back before the checks, so the folder stays writable whatever
    // their outcome.
    QFile::setPermissions(m.backups.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(m.d().texts(),
              QStringList{QStringLiteral("取消备份操作到：") + m.backupFile() +
                          QStringLiteral("\n原因：文件夹“%1”不存在或不能写入（可能被写保护，"
                                         "或者没有写入的权限）。")
                              .arg(m.backups.path())});
    EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Warning);
    EXPECT_NE(backup.w.result(), QDialog::Accepted);
}

TEST(MaintenancePaths, SeparatorsAndTheDatedCopyName)
{
    // withSeparator adds a slash only when the path does not already end in one, so the root stays
    // a single slash.
    EXPECT_EQ(withSeparator(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(withSeparator(QStringLiteral("/media/usb")), QStringLiteral("/media/usb/"));
    EXPECT_EQ(withSeparator(QStringLiteral("/media/usb/")), QStringLiteral("/media/usb/"));
    // The program folder is set to a writable place for the name check and then cleared, so later
    // tests start without it.
    setProgramFolder(QDir::tempPath());
    EXPECT_EQ(temporaryCopyPath(QDate(2009, 1, 5)), withSeparator(QDir::tempPath()) + "090105.dat");
    setProgramFolder({});
}

TEST(BackupWindow, ADriveThatCannotBeReadOffersRetryAndCancelKeepsTheFolder)
{
    test::Maintenance m;
    Window backup(true);
    const QString missing = m.backups.filePath(QStringLiteral("no-medium"));
    const QString notReady = QStringLiteral("无法访问“%1”。设备未就绪。").arg(missing);
    // Answers are queued: Retry brings back the not-ready message once more and Cancel then ends
    // it, so the message is shown twice.
    m.d().answer(Dialogs::Answer::Retry).answer(Dialogs::Answer::Cancel);
    backup.w.chooseDrive(missing);
    EXPECT_EQ(m.d().texts(), QStringList({notReady, notReady}));
    EXPECT_EQ(m.d().last().buttons, Dialogs::Buttons::RetryCancel);
    EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Critical);
    // After the cancel, the window keeps its earlier folder, shows no path and leaves OK disabled.
    EXPECT_EQ(backup.w.folderPath(), QDir::currentPath());
    EXPECT_TRUE(backup.label("LblPath").isEmpty());
    EXPECT_FALSE(backup.ok()->isEnabled());

    backup.w.chooseDrive(QStringLiteral("/"));
    EXPECT_EQ(backup.label("LblPath"), QStringLiteral("/"));
    EXPECT_TRUE(backup.ok()->isEnabled());
}

TEST(RestoreWindow, AnotherWorkstationWithTheFileOpenGoesOnWithTheRestoredData)
{
    test::Maintenance m(12);
    test::writeBackup(m.t.file().path(), m.backupFile());
    // The other connection stays open across the restore. Through that same connection it sees the
    // restored 12 rows and can still write, leaving 11 after it deletes the row with the smallest
    // number.
    auto other = m.t.file().open();
    other->execute(QStringLiteral("DELETE FROM dangan"));
    m.s().closeDatabase();
    m.d().answer(Dialogs::Answer::Yes);
    Window restore(false);
    restore.w.chooseFolder(m.backups.path());
    restore.confirm();
    ASSERT_EQ(m.d().texts().size(), 2);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM dangan")).toLongLong(), 12);
    other->execute(QStringLiteral("DELETE FROM dangan WHERE 编号 = (SELECT min(编号) FROM dangan)"));
    other.reset();
    EXPECT_EQ(archiveRows(m.t.file().path()), 11);
}

TEST(RestoreWindow, ADataFileThatNoLongerOpensIsReplacedWhole)
{
    TOLVANE_SKIP_ON_SERVER("data on a server is only ever replaced through the server");
    test::Maintenance m(12);
    ASSERT_TRUE(QFile::copy(m.t.file().path(), m.backupFile()));
    m.s().closeDatabase();
    // Overwriting the data with 8192 filler bytes leaves a file that will not open, so the restore
    // has to replace it whole; afterwards its bytes equal the backup's.
    test::writeBytes(m.t.file().path(), QByteArray(8192, '\x5a'));
    m.d().answer(Dialogs::Answer::Yes);
    Window restore(false);
    restore.w.chooseFolder(m.backups.path());
    restore.confirm();
    ASSERT_EQ(m.d().texts().size(), 2);
    EXPECT_EQ(m.d().texts()[1], QStringLiteral("从:") + m.backupFile() +
                                    QStringLiteral("恢复数据成功!请重新启动系统！"));
    EXPECT_EQ(bytesOf(m.t.file().path()), bytesOf(m.backupFile()));
}

TEST(BackupWindow, TheFolderTreeOpensOutToTheCurrentFolder)
{
    test::Maintenance m;
    // The current folder among many: its place in the tree is known only
    // once the folder that holds it has been read.
    QTemporaryDir parent;
    // Creates 300 folders, f000 to f299, zero-padded so that sorting by name keeps number order;
    // the current folder then becomes f250.
    for (int i = 0; i < 300; ++i)
        QDir(parent.path()).mkdir(QStringLiteral("f%1").arg(i, 3, 10, QChar(u'0')));
    const QString before = QDir::currentPath();
    QDir::setCurrent(parent.filePath(QStringLiteral("f250")));
    Window backup(true);
    backup.w.show();
    QTreeView* tree = backup.find<QTreeView>("Dir1");
    auto* folders = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(folders, nullptr);
    // The tree fills as the folders are read; once the 300 are in, every
    // folder above the current one is open and the current one is in sight.
    const QModelIndex holder = folders->index(parent.path());
    ASSERT_TRUE(holder.isValid());
    // The model reads folders in the background, so the test waits up to 10 seconds for all 300
    // rows and for f250 to sit at row 250.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return folders->rowCount(holder) == 300 &&
                   folders->index(QDir::currentPath()).row() == 250;  // read and sorted
        },
        10000));
    // The current folder counts as shown when it is the tree's current index, every folder above
    // it is expanded, and the centre of its row lies inside the viewport.
    auto shown = [&] {
        const QModelIndex current = folders->index(QDir::currentPath());
        if (!current.isValid() || tree->currentIndex() != current) return false;
        for (QModelIndex p = current.parent(); p.isValid(); p = p.parent())
            if (!tree->isExpanded(p)) return false;
        const QRect r = tree->visualRect(current);
        return r.isValid() && tree->viewport()->rect().contains(r.center());
    };
    EXPECT_TRUE(QTest::qWaitFor(shown, 5000));
    // Puts the process's current folder back for the tests that follow.
    QDir::setCurrent(before);
}
