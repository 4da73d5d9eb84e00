/*
 * Tests the backup command and the backup made on closing. Each fixture points the program folder
 * at a temporary folder and resets it to empty in its destructor. The backup window is driven from
 * a whenModal callback, which picks the backup folder and clicks CmdAdd. The resulting messages
 * are read from the scripted dialogs, and the backup file is opened with the test key to check its
 * content.
 */
#include "Modal.h"
#include "TestData.h"
#include "maintenance/MaintenancePaths.h"
#include "maintenance/BackupWindow.h"
#include "shell/MainWindow.h"
#include "storage/DataFile.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace tolvane;

namespace {

struct MainWindowSetUp {
    test::TestSession t;
    QTemporaryDir program;
    MainWindow w;
    MainWindowSetUp()
    {
        // The program folder is set before the menus are built, and it lasts as long as the
        // fixture.
        setProgramFolder(program.path());
        w.setUpMenus();
        w.show();
    }
    ~MainWindowSetUp() { setProgramFolder({}); }
};

}  // namespace

TEST(MaintenanceMenu, BackupItemAndButtonOpenTheBackupWindowModally)
{
    MainWindowSetUp m;
    QTemporaryDir backups;
    for (const char* name : {"mnuCopyFile", "tbrBeiFen"}) {
        m.t.dialogs().clear();
        m.t.session().backupMode = false;
        QString caption;
        int openWindows = -1;
        // Only the backup window is driven; any other modal is closed at once.
        test::whenModal([&](QWidget* modal) {
            auto* window = qobject_cast<BackupWindow*>(modal);
            if (!window) {
                modal->close();
                return;
            }
            caption = window->windowTitle();
            // While the backup window is open the session counts one open window; afterwards the
            // count returns to zero.
            openWindows = session().openWindowCount;
            window->chooseFolder(backups.path());
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdAdd")),
                              Qt::LeftButton);
        });
        m.w.findChild<QAction*>(QString::fromUtf8(name))->trigger();
        EXPECT_EQ(caption, QStringLiteral("数据备份")) << name;
        EXPECT_EQ(openWindows, 1) << name;
        EXPECT_EQ(m.t.session().openWindowCount, 0) << name;
        QStringList expected{QStringLiteral("备份数据：") + backups.path() +
                             QStringLiteral("/danganbackup.dat成功!")};
        // The second time the first backup is there and is replaced.
        if (m.t.dialogs().texts().size() > 1)
            expected.prepend(QStringLiteral("当前目录 ' ") + backups.path() +
                             QStringLiteral(" ' 已有目标数据!覆盖吗?"));
        EXPECT_EQ(m.t.dialogs().texts(), expected) << name;
        // Yes is queued for the second round's question about overwriting the backup already in
        // the folder.
        m.t.dialogs().answer(Dialogs::Answer::Yes);
    }
    EXPECT_TRUE(QFile::exists(backups.filePath(QStringLiteral("danganbackup.dat"))));
    EXPECT_TRUE(m.t.session().database);
}

TEST(MaintenanceMenu, ClosingAfterALoginBacksUpAsTheSettingAsks)
{
    MainWindowSetUp m;
    QTemporaryDir backups;
    SettingsStore& settings = m.t.session().settings();
    setting::setAutoBackUp(settings, true);
    setting::setBackUpPath(settings, backups.path());
    const QString target = backups.filePath(QStringLiteral("danganbackup.dat"));
    // The two Yes answers go to the exit question and then to the backup question. The backup goes
    // to danganbackup.dat under the path in the settings.
    m.t.dialogs().answer(Dialogs::Answer::Yes).answer(Dialogs::Answer::Yes);
    EXPECT_TRUE(m.w.close());
    EXPECT_EQ(m.t.dialogs().texts(),
              QStringList({QStringLiteral("退出系统吗?"), QStringLiteral("备份数据吗？"),
                           QStringLiteral("备份数据至：") + target +
                               QStringLiteral("完成。按确定后您可以退出了。")}));
    EXPECT_FALSE(m.t.session().database);
    // The backup is a data file that opens with the test key and still holds the one SysUser row.
    EXPECT_EQ(openDataFile(target, test::kTestKey)
                  ->scalar(QStringLiteral("SELECT count(*) FROM SysUser"))
                  .toInt(),
              1);
}

TEST(MaintenanceMenu, ClosingWithoutALoginMakesNoBackup)
{
    MainWindowSetUp m;
    setting::setAutoBackUp(m.t.session().settings(), true);
    // Without a login, closing asks nothing, even with automatic backup on.
    m.t.session().loggedIn = false;
    EXPECT_TRUE(m.w.close());
    EXPECT_TRUE(m.t.dialogs().shown().isEmpty());
}
