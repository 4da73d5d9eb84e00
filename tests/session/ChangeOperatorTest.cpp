// Change of operator and lock (ChangeOperatorDialog) and the operator's own password change.
#include "OtherWorkstation.h"
#include "TestData.h"
#include "session/ChangeOperatorDialog.h"
#include "session/OperatorCommands.h"
#include "session/Rights.h"
#include "storage/PasswordHash.h"
#include "ui_ChangeOperatorDialog.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;

namespace {

// The administrator's name as it appears in the operator list; the lock and empty-password tests
// unlock with it together with test::kTestAdminPassword.
const QString kAdmin = QStringLiteral("管理员");

// Two operators besides the administrator: A may delete records, B may not.
struct Shift : test::TestSession {
    Shift()
    {
        // A gets right tag3 and O'Brien gets tag2; the tests read these back through hasRight to
        // see whose rights are in force after a hand-over or a cancel.
        addOperator(QStringLiteral("A"), QStringLiteral("a1"), {3});
        // The apostrophe in both name and password means any lookup that spliced them into SQL
        // text would break, so every hand-over to O'Brien also covers quoting.
        addOperator(QStringLiteral("O'Brien"), QStringLiteral("b'2"), {2});
        // The session starts logged in as A, so a hand-over shows as a change of operatorName and
        // of the rights from tag3 to tag2.
        logIn(QStringLiteral("A"));
    }
    QString logRows()
    {
        // Joins every session log row as operator|action|done, separated by ';'. With no rows,
        // group_concat yields NULL, which toString turns into an empty string, so the tests check
        // isEmpty for "no log". One hand-over to O'Brien gives "O'Brien|交接班|1".
        return session()
            .database
            ->scalar(
                QStringLiteral("SELECT group_concat(操作员 || '|' || 操作 || '|' || 是否完成, ';') "
                               "FROM 上机日志"))
            .toString();
    }
    void setStoredPassword(const QString& name, const QVariant& value)
    {
        Recordset& rs = *session().operators;
        // ASSERT_TRUE returns only from this helper, so a missing name fails the test but the
        // caller carries on.
        ASSERT_TRUE(rs.findFirst(Criteria::equals(QStringLiteral("Name"), name)));
        rs.edit();
        rs.setValue(QStringLiteral("PWD"), value);
        rs.update();
        // findFirst moved the session's shared operators recordset onto the edited row, which is
        // why moveToOperator is called last, before any dialog reads the session.
        session().moveToOperator();
    }
};

struct Window {
    // Members are initialised in declaration order, so w must come before the pointers below,
    // which read w.ui().
    ChangeOperatorDialog w;
    QComboBox* list = w.ui().CboCaoYuoYuan;
    QLineEdit* password = w.ui().TxtId;
    QCheckBox* lock = w.ui().cekLock;
    QPushButton* ok = w.ui().CmdOk;
    QPushButton* cancel = w.ui().CmdCancle;

    Window() { w.show(); }
    // findText returns -1 for an unknown name, which clears the choice instead of picking some
    // other operator.
    void choose(const QString& name) { list->setCurrentIndex(list->findText(name)); }
    // Submits with the Return key in the password field, so a refused entry stays in the field for
    // the selection checks.
    void tryPassword(const QString& typed)
    {
        password->setText(typed);
        QTest::keyClick(password, Qt::Key_Return);
    }
};

}  // namespace

TEST(ChangeOperator, OpensWithTheOperatorsAndOkDisabled)
{
    Shift t;
    Window x;
    EXPECT_EQ(x.w.windowTitle(), QStringLiteral("更换操作员"));
    EXPECT_FALSE(x.w.windowFlags() & Qt::WindowCloseButtonHint);
    QStringList names;
    for (int i = 0; i < x.list->count(); ++i) names << x.list->itemText(i);
    EXPECT_EQ(names, (QStringList{kAdmin, QStringLiteral("A"), QStringLiteral("O'Brien")}));
    // No operator is preselected, and OK stays disabled until one is chosen, as the last check
    // shows.
    EXPECT_EQ(x.list->currentIndex(), -1);
    EXPECT_FALSE(x.ok->isEnabled());
    x.password->setText(QStringLiteral("b'2"));
    // The password field masks its input: three typed characters show as three asterisks.
    EXPECT_EQ(x.password->displayText(), QStringLiteral("***"));
    EXPECT_EQ(x.lock->text(), QStringLiteral("锁定系统"));
    EXPECT_EQ(x.lock->toolTip(),
              QStringLiteral("锁定系统后必须选中操作员输入密码后方可解开此系统"));
    x.choose(QStringLiteral("O'Brien"));
    EXPECT_TRUE(x.ok->isEnabled());
}

TEST(ChangeOperator, ACorrectPasswordHandsOverAndLogsUnderTheNewName)
{
    Shift t;
    Window x;
    x.choose(QStringLiteral("O'Brien"));
    x.tryPassword(QStringLiteral("b'2"));
    EXPECT_FALSE(x.w.isVisible());
    // changed() tells a completed hand-over apart from a cancel.
    EXPECT_TRUE(x.w.changed());
    EXPECT_EQ(t.session().operatorName, QStringLiteral("O'Brien"));
    // Exactly one log row, under the new operator's name and marked done.
    EXPECT_EQ(t.logRows(), QStringLiteral("O'Brien|交接班|1"));
    // The rights in force are now O'Brien's.
    EXPECT_TRUE(hasRight(QStringLiteral("tag2"), QString(), false));
    EXPECT_FALSE(hasRight(QStringLiteral("tag3"), QString(), false));
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
}

TEST(ChangeOperator, ChoosingTheSameOperatorAgainStillWritesAHandOver)
{
    Shift t;
    Window x;
    // Choosing the operator who is already logged in is not skipped: it still writes one hand-over
    // row.
    x.choose(QStringLiteral("A"));
    x.tryPassword(QStringLiteral("a1"));
    EXPECT_TRUE(x.w.changed());
    EXPECT_EQ(t.session().operatorName, QStringLiteral("A"));
    EXPECT_EQ(t.logRows(), QStringLiteral("A|交接班|1"));
}

TEST(ChangeOperator, AWrongPasswordKeepsTheWindowAndSelectsTheEntry)
{
    Shift t;
    Window x;
    x.choose(QStringLiteral("O'Brien"));
    // A's password, O'Brien's password in a different case, and an empty entry are all refused, so
    // the check is per operator, case-sensitive, and rejects empty input when a password is
    // stored.
    for (const QString& typed : {QStringLiteral("a1"), QStringLiteral("B'2"), QString()}) {
        // Cleared on each pass so that the size check counts only this attempt's messages.
        t.dialogs().clear();
        x.tryPassword(typed);
        ASSERT_EQ(t.dialogs().shown().size(), 1);
        EXPECT_EQ(t.dialogs().last().text, QStringLiteral("口令不正确!"));
        EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Warning);
        EXPECT_TRUE(x.w.isVisible());
        // After each refusal, focus returns to the password field with the whole entry selected,
        // ready to be typed over.
        EXPECT_EQ(x.w.focusWidget(), x.password);
        EXPECT_EQ(x.password->selectedText(), typed);
    }
    EXPECT_EQ(t.session().operatorName, QStringLiteral("A"));
    EXPECT_TRUE(t.logRows().isEmpty());
}

TEST(ChangeOperator, CancelAfterChoosingAnotherKeepsThePreviousRights)
{
    Shift t;
    Window x;
    x.choose(QStringLiteral("O'Brien"));
    // Cancel after a choice undoes nothing because nothing was switched yet: A's tag3 still holds,
    // tag2 does not, and no log row exists.
    QTest::mouseClick(x.cancel, Qt::LeftButton);
    EXPECT_FALSE(x.w.isVisible());
    EXPECT_FALSE(x.w.changed());
    EXPECT_EQ(t.session().operatorName, QStringLiteral("A"));
    EXPECT_TRUE(hasRight(QStringLiteral("tag3"), QString(), false));
    EXPECT_FALSE(hasRight(QStringLiteral("tag2"), QString(), false));
    EXPECT_TRUE(t.logRows().isEmpty());
}

TEST(ChangeOperator, LockModeCanOnlyBeLeftWithACorrectPassword)
{
    Shift t;
    Window x;
    // Ticking the lock box enters lock mode, which disables the box itself and Cancel, so the mode
    // cannot be left that way.
    QTest::mouseClick(x.lock, Qt::LeftButton);
    EXPECT_TRUE(x.w.isLocked());
    EXPECT_FALSE(x.lock->isEnabled());
    EXPECT_FALSE(x.cancel->isEnabled());

    // Escape, reject() and close() are each tried directly; in lock mode none of them hides the
    // window.
    QTest::keyClick(&x.w, Qt::Key_Escape);
    x.w.reject();
    x.w.close();
    EXPECT_TRUE(x.w.isVisible());

    x.choose(QStringLiteral("O'Brien"));
    x.tryPassword(QStringLiteral("wrong"));
    // A wrong password in lock mode gives the same single warning as outside it.
    EXPECT_EQ(t.dialogs().texts(), QStringList{QStringLiteral("口令不正确!")});
    EXPECT_TRUE(x.w.isVisible());

    // Any listed operator may unlock; the session then goes on under that name.
    x.choose(kAdmin);
    x.tryPassword(test::kTestAdminPassword);
    EXPECT_FALSE(x.w.isVisible());
    EXPECT_EQ(t.session().operatorName, kAdmin);
    EXPECT_EQ(t.logRows(), QStringLiteral("管理员|交接班|1"));
}

TEST(ChangeOperator, AnEmptyStoredPasswordMatchesAnEmptyEntryAndANullOneNothing)
{
    Shift t;
    // O'Brien's stored value is the hash of an empty password; the administrator's value is NULL.
    t.setStoredPassword(QStringLiteral("O'Brien"), hashPassword(QString()));
    t.setStoredPassword(kAdmin, QVariant());
    {
        // The window lives in its own block, so it is destroyed before operatorName is checked.
        Window x;
        x.choose(kAdmin);
        // Neither an empty entry nor any text matches a NULL stored password, so both attempts
        // leave the window up and each adds a warning.
        for (const QString& typed : {QString(), QStringLiteral("888")}) {
            x.tryPassword(typed);
            EXPECT_TRUE(x.w.isVisible());
        }
        EXPECT_EQ(t.dialogs().texts().size(), 2);
        x.choose(QStringLiteral("O'Brien"));
        x.tryPassword(QString());
        EXPECT_FALSE(x.w.isVisible());
    }
    EXPECT_EQ(t.session().operatorName, QStringLiteral("O'Brien"));
}

TEST(ChangeOperator, AnOperatorDeletedElsewhereCannotBeChosen)
{
    Shift t;
    Window x;
    // The row is deleted through the session's own database after the list was filled, so the list
    // still offers the name.
    t.session().database->execute(QStringLiteral("DELETE FROM SysUser WHERE Name = ?"),
                                  {QStringLiteral("O'Brien")});
    x.choose(QStringLiteral("O'Brien"));
    ASSERT_EQ(t.dialogs().shown().size(), 1);
    // Choosing the vanished name reports it with no icon and keeps OK disabled, so no password
    // check runs against a missing row.
    EXPECT_EQ(t.dialogs().last().text, QStringLiteral("操作员 'O'Brien'已被删除!"));
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::None);
    EXPECT_FALSE(x.ok->isEnabled());
}

// The password check of a change of operator and of the lock reads the row
// as stored then, whatever another workstation did since the choice.
TEST(ChangeOperator, APasswordChangedOnAnotherWorkstationCountsForAChangeAndForTheLock)
{
    // Each case runs on a fresh session with the other workstation as a separate process and as a
    // second connection, with and without lock mode.
    for (const auto how : {test::Elsewhere::Process, test::Elsewhere::Connection}) {
        for (const bool locked : {false, true}) {
            Shift t;
            test::OtherWorkstation other(t.file().path(), how);
            Window x;
            if (locked) x.w.lock();
            x.choose(QStringLiteral("O'Brien"));
            // This first attempt fails against the old password and makes the dialog read
            // O'Brien's row before the other workstation changes it.
            x.tryPassword(QStringLiteral("新口令"));  // the row has been read
            other.store(QStringLiteral("SysUser"), QStringLiteral("Name=O'Brien"),
                        QStringLiteral("PWD"), QStringLiteral("新口令"), true);
            // The old password is now refused too, so the check uses the row as stored at the
            // moment of checking, not what was read at the choice; that makes two warnings in all.
            x.tryPassword(QStringLiteral("b'2"));
            EXPECT_EQ(t.dialogs().texts(), QStringList({"口令不正确!", "口令不正确!"}))
                << describe(how) << locked;
            EXPECT_TRUE(x.w.isVisible()) << describe(how) << locked;
            // The newly stored password is accepted and the hand-over goes through.
            x.tryPassword(QStringLiteral("新口令"));
            EXPECT_FALSE(x.w.isVisible()) << describe(how) << locked;
            EXPECT_EQ(t.session().operatorName, QStringLiteral("O'Brien"))
                << describe(how) << locked;
        }
    }
}

TEST(ChangeOperator, AnOperatorDeletedElsewhereAfterTheChoiceIsRefused)
{
    Shift t;
    Window x;
    // Lock mode is entered first, so this refusal also holds while locked.
    x.w.lock();
    x.choose(QStringLiteral("O'Brien"));
    ASSERT_TRUE(x.ok->isEnabled());
    // The delete goes through a second connection opened on the same file, after OK was already
    // enabled.
    t.file().open()->execute(QStringLiteral("DELETE FROM SysUser WHERE Name = ?"),
                             {QStringLiteral("O'Brien")});
    x.tryPassword(QStringLiteral("b'2"));
    // The password check itself finds the row gone: it reports the deletion, disables OK and keeps
    // A as the operator.
    EXPECT_EQ(t.dialogs().texts(), QStringList{QStringLiteral("操作员 'O'Brien'已被删除!")});
    EXPECT_FALSE(x.ok->isEnabled());
    EXPECT_TRUE(x.w.isVisible());
    EXPECT_EQ(t.session().operatorName, QStringLiteral("A"));
}

TEST(ChangeOperator, TheCommandIsRefusedWhileAMaintenanceWindowIsOpen)
{
    Shift t;
    // One open maintenance window is enough for the command to refuse with a warning and return
    // false.
    t.session().openWindowCount = 1;
    EXPECT_FALSE(runChangeOperator(nullptr));
    EXPECT_EQ(t.dialogs().texts(), QStringList{QStringLiteral("必须关闭所有窗口才能更换操作员!")});
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Warning);

    t.session().openWindowCount = 0;
    // runChangeOperator blocks in the dialog's modal loop, so the answers are queued with a zero
    // timer that fires inside that loop and finds the dialog as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<ChangeOperatorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        // Passing true opens the dialog already locked; index 0 is the administrator, first in the
        // list.
        EXPECT_TRUE(w->isLocked());
        w->ui().CboCaoYuoYuan->setCurrentIndex(0);
        w->ui().TxtId->setText(test::kTestAdminPassword);
        QTest::mouseClick(w->ui().CmdOk, Qt::LeftButton);
    });
    EXPECT_TRUE(runChangeOperator(nullptr, true));
    EXPECT_EQ(t.session().operatorName, kAdmin);
}

TEST(ChangeOperator, AFailingLogWriteStillChangesTheOperator)
{
    Shift t;
    // Resetting the session's log recordset makes the log write fail; the hand-over must still
    // complete, with the failure message shown last.
    t.session().logRows.reset();
    Window x;
    x.choose(QStringLiteral("O'Brien"));
    x.tryPassword(QStringLiteral("b'2"));
    EXPECT_FALSE(x.w.isVisible());
    EXPECT_EQ(t.session().operatorName, QStringLiteral("O'Brien"));
    EXPECT_EQ(t.dialogs().texts().constLast(), QStringLiteral("不能更新日志文件!"));
}

TEST(PasswordChange, StoresTheNewPasswordAsAHash)
{
    // Each case scripts the prompts and questions of changeOwnPassword and states the messages it
    // must show and the password that ends up stored.
    struct Case {
        const char* what;
        QList<std::optional<QString>> typed;  // the prompts' answers in order
        QList<Dialogs::Answer> answers;       // to "口令为空,没有改变口令，重输吗?"
        QStringList shown;                    // messages and questions
        const char* stored;                   // nullptr: unchanged
    };
    const QString empty = QStringLiteral("口令为空,没有改变口令，重输吗?");
    const QString mismatch = QStringLiteral("不能确认密码!");
    const QString done = QStringLiteral("成功改变口令!");
    // Traced: in "cancel, retry" the first prompt is cancelled, the empty-password question is
    // answered Yes, and x typed twice is stored. In "mismatch, give up" Ab and ab differ, the
    // mismatch message follows, the next prompt is cancelled and the question is answered No, so
    // nothing changes.
    const Case cases[] = {
        {"typed twice", {QStringLiteral("n'1"), QStringLiteral("n'1")}, {}, {done}, "n'1"},
        {"cancel, retry",
         {std::nullopt, QStringLiteral("x"), QStringLiteral("x")},
         {Dialogs::Answer::Yes},
         {empty, done},
         "x"},
        {"empty, give up", {QString()}, {Dialogs::Answer::No}, {empty}, nullptr},
        {"mismatch, give up",
         {QStringLiteral("Ab"), QStringLiteral("ab"), std::nullopt},
         {Dialogs::Answer::No},
         {mismatch, empty},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shift t;
        // Answers are queued before the call and used in order; std::nullopt cancels that prompt.
        for (const auto& text : c.typed) t.dialogs().answerText(text);
        for (auto a : c.answers) t.dialogs().answer(a);
        // changeOwnPassword returns true only when a password was stored.
        EXPECT_EQ(changeOwnPassword(nullptr), c.stored != nullptr);
        EXPECT_EQ(t.dialogs().texts(), c.shown);
        // Every scripted answer must have been asked for, so an extra or skipped prompt fails the
        // case.
        EXPECT_TRUE(t.dialogs().allAnswersUsed());
        for (const auto& s : t.dialogs().shown()) {
            // Every input prompt masks the typing and starts empty.
            if (s.kind == Kind::Input) {
                EXPECT_TRUE(s.masked);
                EXPECT_TRUE(s.initial.isEmpty());
            }
        }
        const QVariant stored = t.session().database->scalar(
            QStringLiteral("SELECT PWD FROM SysUser WHERE Name = ?"), {QStringLiteral("A")});
        // Without a stored value in the case, A's original password a1 must still verify. With
        // one, the new password verifies and the stored value is not the plain text.
        EXPECT_TRUE(
            verifyPassword(stored, c.stored ? QString::fromUtf8(c.stored) : QStringLiteral("a1")));
        if (c.stored) {
            EXPECT_NE(stored.toString(), QString::fromUtf8(c.stored));
        }
        // Only the operator's own row changed; the rights still read it.
        EXPECT_TRUE(hasRight(QStringLiteral("tag3"), QString(), false));
        EXPECT_TRUE(
            verifyPassword(t.session().database->scalar(
                               QStringLiteral("SELECT PWD FROM SysUser WHERE Name = ?"), {kAdmin}),
                           test::kTestAdminPassword));
        EXPECT_TRUE(t.logRows().isEmpty());
    }
}

TEST(PasswordChange, WithoutARowOfItsOwnTheOperatorIsToldNothingWasStored)
{
    Shift t;
    // remove() deletes the row the session's operators recordset stands on, A's own, so after the
    // two typed answers the change finds no current record and returns false.
    t.session().operators->remove();
    t.dialogs().answerText(QStringLiteral("n")).answerText(QStringLiteral("n"));
    EXPECT_FALSE(changeOwnPassword(nullptr));
    EXPECT_EQ(t.dialogs().texts(), QStringList{QStringLiteral("没有当前记录!")});
}
