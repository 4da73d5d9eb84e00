// The rights window OperatorRightsWindow and the add-operator window AddOperatorDialog.
#include "OtherWorkstation.h"
#include "TestData.h"
#include "session/AddOperatorDialog.h"
#include "session/OperatorCommands.h"
#include "session/OperatorRightsWindow.h"
#include "session/Rights.h"
#include "storage/PasswordHash.h"
#include "ui_AddOperatorDialog.h"
#include "ui_OperatorRightsWindow.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;

namespace {

// Lists a combo box's entries in display order.
QStringList items(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// Reads one column of an operator's row. The column name is spliced in double-quoted while the
// operator name is bound, so names with apostrophes need no quoting.
QVariant column(test::TestSession& t, const QString& col, const QString& name)
{
    return t.session().database->scalar(
        QStringLiteral("SELECT \"%1\" FROM SysUser WHERE Name = ?").arg(col), {name});
}

// Counts all operators; a fresh session holds only the administrator, so 1 means nothing was
// added.
int operatorCount(test::TestSession& t)
{
    return t.session().database->scalar(QStringLiteral("SELECT count(*) FROM SysUser")).toInt();
}

void choose(QComboBox* combo, const QString& name)
{
    combo->setCurrentIndex(combo->findText(name));
}

}  // namespace

TEST(OperatorRights, OpensWithTheOperatorsListedAndNoneChosen)
{
    test::TestSession t;
    // O'Neil gets tags 2 and 5, which are checked after the choice below.
    t.addOperator(QStringLiteral("O'Neil"), QStringLiteral("1"), {2, 5});
    {
        OperatorRightsWindow w;
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("系统操作员权限"));
        // The window counts itself as open while it exists, and the count is released when it
        // goes, as the check after the block shows.
        EXPECT_EQ(t.session().openWindowCount, 1);
        auto* operatorList = w.ui().cboSysUser;
        EXPECT_EQ(items(operatorList),
                  (QStringList{QStringLiteral("管理员"), QStringLiteral("O'Neil")}));
        // No operator is chosen at first, and Delete stays disabled until one is.
        EXPECT_EQ(operatorList->currentIndex(), -1);
        EXPECT_FALSE(w.ui().cmdDel->isEnabled());
        EXPECT_EQ(w.ui().Frame1->title(), QStringLiteral("操作权限"));
        const QStringList captions = {
            "系统参数设置；",    "修改用户基本资料；", "删除用户资料；",    "操作员授权；",
            "修改自定义项目1；", "修改自定义项目2；",  "修改自定义项目3；", "修改自定义项目4；",
            "修改自定义项目5；", "修改调档时间；",     "修改调档原因；"};
        // Tab order follows the list order, tag1 to tag11.
        QWidget* previous = nullptr;
        // The eleven boxes are found by name, cekTag1 to cekTag11; each must have its caption,
        // start unticked and follow the previous box in the focus chain.
        for (int i = 0; i < 11; ++i) {
            auto* box = w.findChild<QCheckBox*>(QStringLiteral("cekTag%1").arg(i + 1));
            ASSERT_NE(box, nullptr) << i;
            EXPECT_EQ(box->text(), captions[i]);
            EXPECT_FALSE(box->isChecked());
            if (previous) {
                EXPECT_EQ(previous->nextInFocusChain(), box) << i;
            }
            previous = box;
        }
        EXPECT_EQ(w.ui().cmdNewSysUser->text(), QStringLiteral("新增 &N"));
        EXPECT_EQ(w.ui().cmdClose->text(), QStringLiteral("关闭 &C"));

        choose(operatorList, QStringLiteral("O'Neil"));
        EXPECT_TRUE(w.ui().cmdDel->isEnabled());
        EXPECT_TRUE(w.ui().cekTag2->isChecked());
        EXPECT_TRUE(w.ui().cekTag5->isChecked());
        EXPECT_FALSE(w.ui().cekTag4->isChecked());
        w.close();
    }
    // The window was destroyed at the end of the block, bringing the count back to zero.
    EXPECT_EQ(t.session().openWindowCount, 0);
    // Back on the administrator's row: the rights in force are his again.
    EXPECT_TRUE(hasRight(QStringLiteral("tag4"), QStringLiteral("操作员授权"), false));
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
}

TEST(OperatorRights, AnEmptyOperatorTableGivesAnEmptyListAndNoDelete)
{
    test::TestSession t;
    // Removing the administrator's row, the only one, leaves the table empty.
    t.session().operators->remove();
    OperatorRightsWindow w;
    EXPECT_EQ(w.ui().cboSysUser->count(), 0);
    EXPECT_FALSE(w.ui().cmdDel->isEnabled());
}

TEST(OperatorRights, TickedRightsAreStoredWhenAnotherIsChosenOrTheWindowCloses)
{
    test::TestSession t;
    t.addOperator(QStringLiteral("甲"), QStringLiteral("1"));
    t.addOperator(QStringLiteral("乙"), QStringLiteral("1"), {3});
    OperatorRightsWindow w;
    w.show();
    auto* operatorList = w.ui().cboSysUser;
    choose(operatorList, QStringLiteral("甲"));
    // Ticking a box stores nothing until another operator is chosen or the window closes.
    QTest::mouseClick(w.ui().cekTag10, Qt::LeftButton);
    EXPECT_EQ(column(t, QStringLiteral("tag10"), QStringLiteral("甲")).toInt(), 0);  // not yet
    choose(operatorList, QStringLiteral("乙"));
    // Choosing 乙 stored 甲's ticked tag10 and showed 乙's own boxes.
    EXPECT_EQ(column(t, QStringLiteral("tag10"), QStringLiteral("甲")).toInt(), 1);
    EXPECT_FALSE(w.ui().cekTag10->isChecked());  // 乙's own

    QTest::mouseClick(w.ui().cekTag3, Qt::LeftButton);
    QTest::mouseClick(w.ui().cekTag11, Qt::LeftButton);
    // Closing stores 乙's changes, with tag3 cleared and tag11 set, and leaves 甲's earlier tag10 in
    // place.
    QTest::mouseClick(w.ui().cmdClose, Qt::LeftButton);
    EXPECT_EQ(column(t, QStringLiteral("tag3"), QStringLiteral("乙")).toInt(), 0);
    EXPECT_EQ(column(t, QStringLiteral("tag11"), QStringLiteral("乙")).toInt(), 1);
    EXPECT_EQ(column(t, QStringLiteral("tag10"), QStringLiteral("甲")).toInt(), 1);
}

// Another workstation changes the rights while the window is open: the window
// shows them as stored when an operator is chosen, and stores only the boxes
// the operator changed, so nothing stored elsewhere is undone.
TEST(OperatorRights, ChoosingAnOperatorShowsTheRightsAsStoredThen)
{
    // Run on a fresh session with the other workstation as a process and as a second connection.
    for (const auto how : {test::Elsewhere::Process, test::Elsewhere::Connection}) {
        test::TestSession t;
        t.addOperator(QStringLiteral("甲"), QStringLiteral("1"), {2, 4});
        test::OtherWorkstation other(t.file().path(), how);
        OperatorRightsWindow w;
        w.show();
        auto* operatorList = w.ui().cboSysUser;
        choose(operatorList, QStringLiteral("甲"));
        choose(operatorList, QStringLiteral("管理员"));
        other.store(QStringLiteral("SysUser"), QStringLiteral("Name=甲"), QStringLiteral("tag4"),
                    QStringLiteral("0"));
        // Choosing 甲 again reads the row as it is now stored: tag2 still set, tag4 cleared
        // elsewhere, and no message.
        choose(operatorList, QStringLiteral("甲"));
        EXPECT_TRUE(w.ui().cekTag2->isChecked()) << describe(how);
        EXPECT_FALSE(w.ui().cekTag4->isChecked()) << describe(how);
        EXPECT_TRUE(t.dialogs().shown().isEmpty()) << describe(how);
    }
}

TEST(OperatorRights, StoringTheChangedRightsLeavesARightRevokedElsewhereRevoked)
{
    for (const auto how : {test::Elsewhere::Process, test::Elsewhere::Connection}) {
        for (const bool byClosing : {false, true}) {
            test::TestSession t;
            t.addOperator(QStringLiteral("甲"), QStringLiteral("1"), {1, 2, 4});
            test::OtherWorkstation other(t.file().path(), how);
            OperatorRightsWindow w;
            w.show();
            auto* operatorList = w.ui().cboSysUser;
            choose(operatorList, QStringLiteral("甲"));
            // The window shows tag4 as set before the other workstation clears it.
            ASSERT_TRUE(w.ui().cekTag4->isChecked());
            other.store(QStringLiteral("SysUser"), QStringLiteral("Name=甲"),
                        QStringLiteral("tag4"), QStringLiteral("0"));
            // Only tag1 is changed here, cleared from a set box.
            QTest::mouseClick(w.ui().cekTag1, Qt::LeftButton);
            // The changes are stored either by closing the window or by choosing another operator;
            // both paths are checked.
            if (byClosing)
                QTest::mouseClick(w.ui().cmdClose, Qt::LeftButton);
            else
                choose(operatorList, QStringLiteral("管理员"));
            const QString name = QStringLiteral("甲");
            // Only the changed tag1 was written: tag4 stays revoked as stored elsewhere, and tag2
            // keeps its value.
            EXPECT_EQ(column(t, QStringLiteral("tag1"), name).toInt(), 0) << describe(how);
            EXPECT_EQ(column(t, QStringLiteral("tag4"), name).toInt(), 0)
                << describe(how) << byClosing;
            EXPECT_EQ(column(t, QStringLiteral("tag2"), name).toInt(), 1) << describe(how);
            // Closing hides the window; choosing another operator leaves it shown.
            EXPECT_EQ(w.isVisible(), !byClosing);
            EXPECT_TRUE(t.dialogs().shown().isEmpty()) << describe(how);
        }
    }
}

TEST(OperatorRights, TheAdministratorCannotBeDeletedAndOthersOnlyAfterYes)
{
    test::TestSession t;
    t.addOperator(QStringLiteral("O'Neil"), QStringLiteral("1"));
    OperatorRightsWindow w;
    auto* operatorList = w.ui().cboSysUser;
    auto* deleteButton = w.ui().cmdDel;

    choose(operatorList, QStringLiteral("管理员"));
    // The administrator is refused with a warning before any confirmation question, and no row is
    // deleted.
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    ASSERT_EQ(t.dialogs().shown().size(), 1);  // refused before any question
    EXPECT_EQ(t.dialogs().last().text, QStringLiteral("系统管理员不能删除!"));
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Warning);
    EXPECT_EQ(operatorCount(t), 2);

    t.dialogs().clear();
    choose(operatorList, QStringLiteral("O'Neil"));
    // The queued No answers the confirmation, whose default is also No, so the row stays.
    t.dialogs().answer(Dialogs::Answer::No);
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(t.dialogs().last().text, QStringLiteral("是否真的删除 'O'Neil'?"));
    EXPECT_EQ(t.dialogs().last().kind, Kind::Question);
    EXPECT_EQ(t.dialogs().last().defaultAnswer, Dialogs::Answer::No);
    EXPECT_EQ(operatorCount(t), 2);

    t.dialogs().answer(Dialogs::Answer::Yes);
    // After Yes the row goes, the list is rebuilt without it, nothing is chosen and Delete is
    // disabled again.
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(operatorCount(t), 1);
    EXPECT_EQ(items(operatorList), QStringList{QStringLiteral("管理员")});
    EXPECT_EQ(operatorList->currentIndex(), -1);
    EXPECT_FALSE(deleteButton->isEnabled());
}

TEST(OperatorRights, DeletingOnesOwnRowLeavesEveryRightRefused)
{
    test::TestSession t;
    // 乙 holds all eleven rights and is logged in, so deleting the own row is the only reason the
    // rights vanish.
    t.addOperator(QStringLiteral("乙"), QStringLiteral("1"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    t.logIn(QStringLiteral("乙"));
    {
        OperatorRightsWindow w;
        w.show();
        auto* operatorList = w.ui().cboSysUser;
        choose(operatorList, QStringLiteral("乙"));
        t.dialogs().answer(Dialogs::Answer::Yes);
        QTest::mouseClick(w.ui().cmdDel, Qt::LeftButton);
        // Looking at someone else's rights must not lend them to us.
        choose(operatorList, QStringLiteral("管理员"));
        w.close();
    }
    // With the own row gone, every tag from 1 to 11 is refused, even though the administrator's
    // row was shown last.
    for (int tag = 1; tag <= 11; ++tag)
        EXPECT_FALSE(hasRight(QStringLiteral("tag%1").arg(tag), QString(), false)) << tag;
}

TEST(OperatorRights, AChosenOperatorDeletedElsewhereIsReported)
{
    test::TestSession t;
    t.addOperator(QStringLiteral("O'Neil"), QStringLiteral("1"));
    OperatorRightsWindow w;
    auto* operatorList = w.ui().cboSysUser;
    // The administrator is shown first, so the boxes hold his rights, tag4 among them, when the
    // deleted name is chosen.
    choose(operatorList, QStringLiteral("管理员"));
    t.session().database->execute(QStringLiteral("DELETE FROM SysUser WHERE Name = ?"),
                                  {QStringLiteral("O'Neil")});
    choose(operatorList, QStringLiteral("O'Neil"));
    // Choosing the vanished name beeps, then shows one critical message, disables Delete and
    // clears the boxes instead of leaving the administrator's rights shown.
    ASSERT_EQ(t.dialogs().shown().size(), 2);
    EXPECT_EQ(t.dialogs().shown()[0].kind, Kind::Beep);
    EXPECT_EQ(t.dialogs().last().text, QStringLiteral("该操作员已被删除!"));
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Critical);
    EXPECT_FALSE(w.ui().cmdDel->isEnabled());
    EXPECT_FALSE(w.ui().cekTag4->isChecked());
}

TEST(AddOperator, RefusesBadEntriesWithTheirMessageAndFocus)
{
    struct Case {
        const char* name;
        const char* password;
        const char* confirmation;
        const char* message;
        const char* focus;
        bool selected;
    };
    // An empty name, or one starting with an ASCII or ideographic space, is refused with focus on
    // the name. An empty password focuses the first password field. A confirmation that differs,
    // even only in case, focuses the second.
    const Case cases[] = {
        {"", "1", "1", "操作员名称不正确，第一个字不能为空！", "TxtUser", true},
        {" 张三", "1", "1", "操作员名称不正确，第一个字不能为空！", "TxtUser", true},
        {"　张三", "1", "1", "操作员名称不正确，第一个字不能为空！", "TxtUser", true},
        {"张三", "", "", "必须输入密码!", "txtPWD", false},
        {"张三", "abc", "abd", "不能确认密码!", "txtPWD2", true},
        {"张三", "Secret", "secret", "不能确认密码!", "txtPWD2", true},
    };
    // One session serves all cases; each case clears the recorded messages and uses a fresh
    // dialog.
    test::TestSession t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        t.dialogs().clear();
        AddOperatorDialog w;
        w.show();
        w.ui().TxtUser->setText(QString::fromUtf8(c.name));
        w.ui().txtPWD->setText(QString::fromUtf8(c.password));
        w.ui().txtPWD2->setText(QString::fromUtf8(c.confirmation));
        QTest::mouseClick(w.ui().CmdAdd, Qt::LeftButton);
        ASSERT_EQ(t.dialogs().shown().size(), 1);
        EXPECT_EQ(t.dialogs().last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Warning);
        auto* focus = qobject_cast<QLineEdit*>(w.focusWidget());
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), QString::fromLatin1(c.focus));
        // An empty field cannot hold a selection, so a selection is expected only where the case
        // selects and the field has text.
        EXPECT_EQ(focus->hasSelectedText(), c.selected && !focus->text().isEmpty());
        EXPECT_TRUE(w.isVisible());
        // No case stores anything, so only the administrator remains.
        EXPECT_EQ(operatorCount(t), 1);
    }
}

TEST(AddOperator, StoresTheNameAsTypedWithAHashAndNoRights)
{
    test::TestSession t;
    t.addOperator(QStringLiteral("张三"), QStringLiteral("1"));
    OperatorRightsWindow rights;
    auto* operatorList = rights.ui().cboSysUser;
    choose(operatorList, QStringLiteral("张三"));

    // One name has an apostrophe, and the other differs from the existing 张三 only by a trailing
    // space; both are stored as typed.
    const QString names[] = {QStringLiteral("O'Neil"), QStringLiteral("张三 ")};
    for (const QString& name : names) {
        // Each dialog is parented to the rights window and reports the new name to its list
        // through the connection below.
        AddOperatorDialog w(&rights);
        w.show();
        w.ui().TxtUser->setText(name);
        w.ui().txtPWD->setText(QStringLiteral("pa'ss"));
        w.ui().txtPWD2->setText(QStringLiteral("pa'ss"));
        // The list is told through the same signal the rights window uses.
        QObject::connect(&w, &AddOperatorDialog::operatorAdded, operatorList,
                         [operatorList](const QString& n) { operatorList->addItem(n); });
        // Return in the confirmation field adds the operator.
        QTest::keyClick(w.ui().txtPWD2, Qt::Key_Return);
        // Both password fields mask the five typed characters.
        EXPECT_EQ(w.ui().txtPWD->displayText(), QStringLiteral("*****"));
        EXPECT_EQ(w.ui().txtPWD2->displayText(), QStringLiteral("*****"));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Accepted);
        // The stored value is a hash that verifies but differs from the plain password, and every
        // right starts at zero.
        const QVariant stored = column(t, QStringLiteral("PWD"), name);
        EXPECT_NE(stored.toString(), QStringLiteral("pa'ss"));
        EXPECT_TRUE(verifyPassword(stored, QStringLiteral("pa'ss")));
        EXPECT_EQ(
            t.session()
                .database
                ->scalar(QStringLiteral(
                             "SELECT tag1+tag2+tag3+tag4+tag5+tag6+tag7+tag8+tag9+tag10+tag11 "
                             "FROM SysUser WHERE Name = ?"),
                         {name})
                .toInt(),
            0);
    }
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
    // The administrator, 张三 and the two new names.
    EXPECT_EQ(operatorCount(t), 4);
    // Appending the new names keeps 张三 as the chosen entry.
    EXPECT_EQ(operatorList->currentText(), QStringLiteral("张三"));
}

TEST(AddOperator, AddsThroughTheRightsWindowKeepingTheChosenEntry)
{
    test::TestSession t;
    OperatorRightsWindow rights;
    auto* operatorList = rights.ui().cboSysUser;
    // The add dialog runs modally from the rights window's button, so its fields are filled from a
    // zero timer that fires inside the modal loop.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<AddOperatorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("操作员"));
        w->ui().TxtUser->setText(QStringLiteral("李四"));
        w->ui().txtPWD->setText(QStringLiteral("x"));
        w->ui().txtPWD2->setText(QStringLiteral("x"));
        QTest::mouseClick(w->ui().CmdAdd, Qt::LeftButton);
    });
    QTest::mouseClick(rights.ui().cmdNewSysUser, Qt::LeftButton);
    // The rights window appends the new name and leaves nothing chosen, with Delete disabled.
    EXPECT_EQ(items(operatorList), (QStringList{QStringLiteral("管理员"), QStringLiteral("李四")}));
    EXPECT_EQ(operatorList->currentIndex(), -1);
    EXPECT_FALSE(rights.ui().cmdDel->isEnabled());
}

TEST(AddOperator, ADuplicateIsRefusedAndTheWindowCloses)
{
    test::TestSession t;
    // The same duplicate name is tried twice, each time with a fresh dialog.
    for (const QString& name : {QStringLiteral("管理员"), QStringLiteral("管理员")}) {
        t.dialogs().clear();
        AddOperatorDialog w;
        bool told = false;
        QObject::connect(&w, &AddOperatorDialog::operatorAdded, [&] { told = true; });
        w.show();
        w.ui().TxtUser->setText(name);
        w.ui().txtPWD->setText(QStringLiteral("9"));
        w.ui().txtPWD2->setText(QStringLiteral("9"));
        QTest::mouseClick(w.ui().CmdAdd, Qt::LeftButton);
        ASSERT_EQ(t.dialogs().shown().size(), 1);
        // The duplicate is refused with a critical message, the dialog closes, operatorAdded is
        // not emitted and no row is added.
        EXPECT_EQ(t.dialogs().last().text,
                  QStringLiteral("重复的操作员'管理员' 取消增加!如有问题，请与程序开发商联系!"));
        EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Critical);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(told);
        EXPECT_EQ(operatorCount(t), 1);
        // The refused row is gone, so the next change of the set is clean.
        EXPECT_FALSE(t.session().operators->isChangePending());
    }
}

TEST(AddOperator, EscapeLeavesWithoutStoring)
{
    test::TestSession t;
    AddOperatorDialog w;
    w.show();
    w.ui().TxtUser->setText(QStringLiteral("王五"));
    w.ui().txtPWD->setText(QStringLiteral("1"));
    w.ui().txtPWD2->setText(QStringLiteral("1"));
    // Escape in the confirmation field closes the dialog, and nothing is stored.
    QTest::keyClick(w.ui().txtPWD2, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(operatorCount(t), 1);
}

TEST(OperatorRightsCommand, ChecksTag4ThenOpensTheWindowThenLogs)
{
    test::TestSession t;
    // The same log reader as in the change-operator tests, but with group_concat's default comma
    // separator.
    auto logRows = [&] {
        return t.session()
            .database
            ->scalar(QStringLiteral(
                "SELECT group_concat(操作员 || '|' || 操作 || '|' || 是否完成) FROM 上机日志"))
            .toString();
    };
    int opened = 0;
    // runOperatorRights blocks in the window's modal loop. This zero timer fires inside it, checks
    // that the window is the active modal widget, counted as open and not yet logged, then closes
    // it.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<OperatorRightsWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        ++opened;
        EXPECT_EQ(t.session().openWindowCount, 1);
        EXPECT_TRUE(logRows().isEmpty());  // written only after the window
        w->close();
    });
    EXPECT_TRUE(runOperatorRights(nullptr));
    EXPECT_EQ(opened, 1);
    // The single log row appears only after the window has closed.
    EXPECT_EQ(logRows(), QStringLiteral("管理员|操作员授权|1"));

    // The administrator has no override: without his own tag4 he is refused.
    Recordset& rs = *t.session().operators;
    // The operators recordset stands on the administrator's row here, so this clears his own tag4.
    rs.edit();
    rs.setValue(QStringLiteral("tag4"), false);
    rs.update();
    // Refused with the missing-right message and no new log row.
    EXPECT_FALSE(runOperatorRights(nullptr));
    EXPECT_EQ(
        t.dialogs().texts(),
        QStringList{QStringLiteral("对不起，您无'操作员授权'权限!请通过管理员为您设置该权限!")});
    EXPECT_EQ(logRows(), QStringLiteral("管理员|操作员授权|1"));
}
