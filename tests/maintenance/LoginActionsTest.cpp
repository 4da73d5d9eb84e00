/*
 * Tests the login window's start actions: repair, compaction, restore and plain entry. The Login
 * fixture points the settings at the fixture's data file, logs out, installs the start actions
 * with runCompaction as the compaction step, opens the data file and shows the window. start picks
 * the administrator, checks the optDo radio button for the action, types the test password and
 * clicks 确定. After repair, compaction or a cancelled restore the window must stay usable over the
 * reopened file; a completed restore ends the program instead.
 */
#include "MaintenanceFixture.h"
#include "Modal.h"
#include "maintenance/Compaction.h"
#include "maintenance/StartActions.h"
#include "maintenance/BackupWindow.h"
#include "session/LoginWindow.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tolvane;
using test::archiveRows;

namespace {

// The login window with its start actions, over the fixture's data file.
struct Login : test::Maintenance {
    LoginWindow w;
    Login()
    {
        // Logging out after pointing at the fixture file makes the login open the file and list
        // its operators as at program start.
        setting::setDataPath(s().settings(), t.file().path());
        s().loggedIn = false;
        s().operatorName.clear();
        // The compaction action runs runCompaction with the login window as parent.
        installStartActions(w, [this] { runCompaction(&w); });
        w.locateAndOpenDataFile();
        w.show();
        w.activateWindow();
    }
    template <typename T>
    T* find(const char* name)
    {
        return w.findChild<T*>(QString::fromUtf8(name));
    }
    // Chooses the administrator, the start action and confirms.
    void start(int action)
    {
        auto* list = find<QComboBox>("cboCZY");
        list->setCurrentIndex(list->findText(QStringLiteral("管理员")));
        // The button name is built from the action's number, so each action maps to one of optDo1
        // to optDo3.
        find<QRadioButton>(QStringLiteral("optDo%1").arg(action).toUtf8().constData())
            ->setChecked(true);
        find<QLineEdit>("txtId")->setText(test::kTestAdminPassword);
        QTest::mouseClick(find<QPushButton>("cmdOk"), Qt::LeftButton);
    }
    bool stillOpenWithTheOperatorChosen()
    {
        // True only when the window is shown, 确定 is enabled, the database and operator rows are
        // open on 管理员, and the path label ends with the fixture file's path.
        return w.isVisible() && find<QPushButton>("cmdOk")->isEnabled() && s().database &&
               s().operators &&
               s().operators->value(QStringLiteral("Name")).toString() ==
                   QStringLiteral("管理员") &&
               find<QLabel>("lblPath")->text().endsWith(t.file().path());
    }
};

}  // namespace

TEST(LoginActions, EveryMaintenanceActionCanBeChosen)
{
    Login l;
    for (const char* name : {"optDo1", "optDo2", "optDo3"})
        EXPECT_TRUE(l.find<QRadioButton>(name)->isEnabled()) << name;
}

TEST(LoginActions, RepairChecksTheFileReopensItAndTheOperatorCanThenEnter)
{
    Login l;
    l.start(LoginWindow::Repair);
    // Repair shows exactly one message, naming the file.
    EXPECT_EQ(l.d().texts(), QStringList{QStringLiteral("数据 '") + l.t.file().path() +
                                         QStringLiteral(" '已修复完毕!")});
    EXPECT_TRUE(l.stillOpenWithTheOperatorChosen());
    l.d().clear();
    l.start(LoginWindow::Enter);
    // Plain entry shows no message and logs the operator in.
    EXPECT_TRUE(l.d().texts().isEmpty());
    EXPECT_TRUE(l.s().loggedIn);
}

TEST(LoginActions, CompactionFromTheLoginKeepsTheWindowOpen)
{
    Login l;
    // A server's data is compacted where it is, without a file to name.
    l.d().answer(Dialogs::Answer::Yes).answerText(l.backups.filePath(QStringLiteral("dangan")));
    // Yes and a name under the backups folder answer the first prompts, and No answers the later
    // question.
    l.d().answer(Dialogs::Answer::No);
    l.start(LoginWindow::Compact);
    ASSERT_EQ(l.d().texts().size(), 2);
    // The named file is written only when the data is not on a server.
    EXPECT_EQ(QFile::exists(l.backups.filePath(QStringLiteral("dangan.dat"))), !test::onServer());
    EXPECT_TRUE(l.stillOpenWithTheOperatorChosen());
}

TEST(LoginActions, ACancelledRestoreReopensTheFileAndACompletedOneEndsTheProgram)
{
    Login l;
    l.d().answer(Dialogs::Answer::Yes);  // replace the data file
    // The backup is taken before the rows are deleted, so only a completed restore brings them
    // back.
    test::writeBackup(l.t.file().path(), l.backupFile());
    l.s().database->execute(QStringLiteral("DELETE FROM dangan"));

    bool restoreMode = false;
    // The first restore checks that the window opens in restore mode with the database closed,
    // then cancels it.
    test::whenModal([&](QWidget* modal) {
        auto* window = qobject_cast<BackupWindow*>(modal);
        restoreMode = window && !window->isBackupMode();
        // The database is closed while the window is open.
        restoreMode = restoreMode && !session().database;
        modal->findChild<QPushButton*>(QStringLiteral("CmdCanCel"))->click();
    });
    l.start(LoginWindow::Restore);
    EXPECT_TRUE(restoreMode);
    EXPECT_TRUE(l.d().texts().isEmpty());
    EXPECT_TRUE(l.stillOpenWithTheOperatorChosen());
    EXPECT_FALSE(l.s().unloading);

    // The second restore chooses the backups folder and confirms with CmdAdd.
    test::whenModal([&](QWidget* modal) {
        auto* window = qobject_cast<BackupWindow*>(modal);
        if (!window) return;
        window->chooseFolder(l.backups.path());
        modal->findChild<QPushButton*>(QStringLiteral("CmdAdd"))->click();
    });
    l.start(LoginWindow::Restore);
    // The second message reports the restore and asks for a restart.
    ASSERT_EQ(l.d().texts().size(), 2);
    EXPECT_EQ(l.d().texts()[1], QStringLiteral("从:") + l.backupFile() +
                                    QStringLiteral("恢复数据成功!请重新启动系统！"));
    EXPECT_TRUE(l.s().unloading);
    EXPECT_FALSE(l.w.isVisible());
    // The login dialog closes as rejected, so no one enters the restored file.
    EXPECT_EQ(l.w.result(), QDialog::Rejected);
    // The deleted rows are back in the data file.
    EXPECT_EQ(archiveRows(l.t.file().path()), 20);
}
