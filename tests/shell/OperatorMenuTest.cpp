// The main window's operator commands: rights window, password change and
// change of operator, with the menu entry and status panel they update.
#include "Modal.h"
#include "TestData.h"
#include "session/OperatorRightsWindow.h"
#include "session/ChangeOperatorDialog.h"
#include "shell/MainWindow.h"
#include "storage/PasswordHash.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tolvane;

namespace {

// Builds the main window with its menus and shows it, then adds operator O'Brien with password "b"
// and tag 4; the signed-in operator stays 管理员 until a test hands over.
struct MainWindowSetUp {
    test::TestSession t;
    MainWindow w;
    MainWindowSetUp()
    {
        w.setUpMenus();
        w.show();
        t.addOperator(QStringLiteral("O'Brien"), QStringLiteral("b"), {4});
    }
    QAction* action(const char* name) { return w.findChild<QAction*>(QString::fromUtf8(name)); }
    // Joins every 上机日志 row as operator|action|done, with ';' between rows, so a whole log compares
    // as one string; with no rows group_concat yields NULL, which reads as an empty string.
    QString logRows()
    {
        return t.session()
            .database
            ->scalar(QStringLiteral(
                "SELECT group_concat(操作员 || '|' || 操作 || '|' || 是否完成, ';') FROM 上机日志"))
            .toString();
    }
    // Runs the change of operator from command and hands over to name.
    void handOver(QAction* command, const QString& name, const QString& password)
    {
        // The handler is registered before the command is triggered, because the dialog runs
        // modally inside trigger() and control only comes back once it closes.
        test::whenModal([name, password](QWidget* modal) {
            auto* w = qobject_cast<ChangeOperatorDialog*>(modal);
            // A failing ASSERT here returns from the lambda only, not from the whole test.
            ASSERT_NE(w, nullptr);
            auto* list = w->findChild<QComboBox*>(QStringLiteral("CboCaoYuoYuan"));
            list->setCurrentIndex(list->findText(name));
            w->findChild<QLineEdit*>(QStringLiteral("TxtId"))->setText(password);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("CmdOk")), Qt::LeftButton);
        });
        command->trigger();
    }
};

}  // namespace

TEST(OperatorMenu, ChangeOfOperatorSetsTheMenuEntryStatusPanelAndLog)
{
    MainWindowSetUp m;
    QAction* menuEntry = m.action("mnuCZY");
    m.handOver(m.action("tbrJiaoJieBan"), QStringLiteral("O'Brien"), QStringLiteral("b"));
    EXPECT_EQ(m.t.session().operatorName, QStringLiteral("O'Brien"));
    EXPECT_FALSE(menuEntry->isEnabled());
    EXPECT_EQ(m.w.statusText(3), QStringLiteral("O'Brien"));
    EXPECT_EQ(m.logRows(), QStringLiteral("O'Brien|交接班|1"));

    // The toolbar button still runs the command, guarded by O'Brien's own tag4.
    int opened = 0;
    test::whenModal([&](QWidget* modal) {
        // Every modal is closed so trigger() can return; only a rights window adds to the count.
        opened += qobject_cast<OperatorRightsWindow*>(modal) != nullptr;
        modal->close();
    });
    m.action("tbrShouQuan")->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(m.logRows(), QStringLiteral("O'Brien|交接班|1;O'Brien|操作员授权|1"));

    m.handOver(m.action("mnuChangeCZY"), QStringLiteral("管理员"), test::kTestAdminPassword);
    EXPECT_TRUE(menuEntry->isEnabled());
    EXPECT_EQ(m.w.statusText(3), QStringLiteral("管理员"));
    EXPECT_TRUE(m.t.dialogs().shown().isEmpty());
}

TEST(OperatorMenu, ChangeOfOperatorIsRefusedWhileTheRightsWindowCounts)
{
    MainWindowSetUp m;
    // Raising the count without opening any window is enough for the refusal, which comes before
    // any dialog opens or any log row is written.
    m.t.session().openWindowCount = 1;
    m.action("mnuChangeCZY")->trigger();
    EXPECT_EQ(m.t.dialogs().texts(),
              QStringList{QStringLiteral("必须关闭所有窗口才能更换操作员!")});
    EXPECT_TRUE(m.logRows().isEmpty());
}

TEST(OperatorMenu, PasswordChangeStoresTheCurrentOperatorsNewHash)
{
    MainWindowSetUp m;
    // The same text answer is queued twice; the command's text prompts take them in order.
    m.t.dialogs().answerText(QStringLiteral("新口令")).answerText(QStringLiteral("新口令"));
    m.action("mnuChangId")->trigger();
    EXPECT_EQ(m.t.dialogs().texts(), QStringList{QStringLiteral("成功改变口令!")});
    // The hash is read from 管理员's row because no handover took place here, so 管理员 is still the
    // current operator.
    EXPECT_TRUE(verifyPassword(m.t.session().database->scalar(
                                   QStringLiteral("SELECT PWD FROM SysUser WHERE Name = '管理员'")),
                               QStringLiteral("新口令")));
}
