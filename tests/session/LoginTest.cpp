/*
 * Drives the login window and the opening of the data file against temporary data files, with
 * scripted dialogs recording every message, beep and file prompt. The Login fixture stores the
 * file's path in the settings, clears the logged-in state, has the window locate and open the
 * file, and waits until the window is active so that focus checks hold. Tests then choose an
 * operator in the combo box, type a password and press OK or Return, and check the session's
 * loggedIn, unloading and operatorName flags. Changes made elsewhere go through a second
 * connection or an OtherWorkstation. openSessionFile is called directly to cover upgrades of older
 * files, the search index and files that cannot be opened.
 */
#include "OtherWorkstation.h"
#include "TestData.h"
#include "session/DataFileOpening.h"
#include "session/LoginWindow.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/PasswordHash.h"
#include "storage/Schema.h"
#include "ui_LoginWindow.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;

namespace {

// The login window over a fresh data file whose path is already stored.
struct Login {
    // Declared before w, so the session exists when the window is built and outlives it.
    test::TestSession t;
    LoginWindow w;
    Login()
    {
        setting::setDataPath(t.session().settings(), t.file().path());
        // Cleared so the window starts as at program start and loggedIn and operatorName are set
        // only by a successful login.
        t.session().loggedIn = false;
        t.session().operatorName.clear();
        // The operator list is filled here from the file; tests that add operators call this again
        // to refill it.
        w.locateAndOpenDataFile();
        w.show();
        w.activateWindow();
        // Waiting for activation matters because several tests check hasFocus, which is false in
        // an inactive window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    const Ui::LoginWindow& ui() const { return w.ui(); }
    QComboBox* operators() { return ui().cboCZY; }
    QLineEdit* password() { return ui().txtId; }
    QPushButton* ok() { return ui().cmdOk; }
    void choose(const QString& name) { operators()->setCurrentIndex(operators()->findText(name)); }
    // Presses OK with the mouse, unlike the change-operator tests, which use Return.
    void tryPassword(const QString& typed)
    {
        password()->setText(typed);
        QTest::mouseClick(ok(), Qt::LeftButton);
    }
};

}  // namespace

TEST(Login, OpensWithNoOperatorChosenAndTheFileNamed)
{
    Login l;
    EXPECT_EQ(l.w.windowTitle(), QStringLiteral("系统登录"));
    EXPECT_EQ(l.operators()->currentIndex(), -1);
    // A fresh file holds only the administrator.
    EXPECT_EQ(l.operators()->count(), 1);
    EXPECT_FALSE(l.ok()->isEnabled());
    EXPECT_EQ(l.ui().lblPath->text(), QStringLiteral("已连接到Access数据库：") + l.t.file().path());
    EXPECT_TRUE(l.t.dialogs().shown().isEmpty());
    l.choose(QStringLiteral("管理员"));
    EXPECT_TRUE(l.ok()->isEnabled());
    // Without maintenance routines handed in, only entering the system can be chosen.
    EXPECT_TRUE(l.ui().optDo0->isChecked());
    for (QRadioButton* option : {l.ui().optDo1, l.ui().optDo2, l.ui().optDo3})
        EXPECT_FALSE(option->isEnabled()) << option->objectName().toStdString();
}

TEST(Login, RefusesWrongCaseDifferingAndNullPasswords)
{
    Login l;
    l.t.addOperator(QStringLiteral("Anna"), QStringLiteral("Secret"));
    Recordset& users = *l.t.session().operators;
    // Anna has a mixed-case password; this second row gets only a name, so its PWD stays NULL.
    users.addNew();
    users.setValue(QStringLiteral("Name"), QStringLiteral("无口令"));
    users.update();
    // Reopening refills the list, which was read before these rows were added.
    l.w.locateAndOpenDataFile();

    const struct {
        QString name;
        QString typed;
    } refused[] = {{"管理员", "889"},
                   {"管理员", " 888"},
                   {"Anna", "secret"},
                   {"Anna", "SECRET"},
                   {"无口令", "x"}};
    // Each refused entry, including case variants of Anna's password and any text for the NULL
    // row, gives a beep first, then one critical message, and leaves the entry selected with focus
    // and the session logged out.
    for (const auto& c : refused) {
        l.t.dialogs().clear();
        l.choose(c.name);
        ASSERT_TRUE(l.ok()->isEnabled()) << c.name.toStdString();
        l.tryPassword(c.typed);
        EXPECT_EQ(l.t.dialogs().texts(), QStringList{QStringLiteral("密码错误!")});
        EXPECT_EQ(l.t.dialogs().last().icon, Dialogs::Icon::Critical);
        EXPECT_EQ(l.t.dialogs().shown().first().kind, Kind::Beep);
        EXPECT_EQ(l.password()->selectedText(), c.typed);
        EXPECT_TRUE(l.password()->hasFocus());
        EXPECT_TRUE(l.w.isVisible());
        EXPECT_FALSE(l.t.session().loggedIn);
    }
}

TEST(Login, EmptyPasswordOnlyMovesTheFocus)
{
    Login l;
    l.choose(QStringLiteral("管理员"));
    l.ok()->setFocus();
    // With nothing typed, OK shows no message and only moves focus to the password field.
    QTest::mouseClick(l.ok(), Qt::LeftButton);
    EXPECT_TRUE(l.t.dialogs().shown().isEmpty());
    EXPECT_TRUE(l.password()->hasFocus());
}

TEST(Login, EntersWithTheRightPasswordByEnterKeyEvenForANameWithAnApostrophe)
{
    Login l;
    l.t.addOperator(QStringLiteral("O'Hara"), QStringLiteral("pa'ss"));
    l.w.locateAndOpenDataFile();
    l.choose(QStringLiteral("O'Hara"));
    l.password()->setText(QStringLiteral("pa'ss"));
    l.password()->setFocus();
    // Return in the password field logs in with no message, accepts the dialog, leaves the
    // operators recordset on O'Hara's row and opens the log recordset.
    QTest::keyClick(l.password(), Qt::Key_Return);
    EXPECT_TRUE(l.t.dialogs().shown().isEmpty());
    EXPECT_EQ(l.w.result(), QDialog::Accepted);
    EXPECT_TRUE(l.t.session().loggedIn);
    EXPECT_FALSE(l.t.session().unloading);
    EXPECT_EQ(l.t.session().operatorName, QStringLiteral("O'Hara"));
    EXPECT_EQ(l.t.session().operators->value(QStringLiteral("Name")).toString(),
              QStringLiteral("O'Hara"));
    EXPECT_TRUE(l.t.session().logRows->isOpen());
}

TEST(Login, EscapeCancelsTheLogin)
{
    Login l;
    // Escape closes the window and marks the session as unloading rather than logged in.
    QTest::keyClick(&l.w, Qt::Key_Escape);
    EXPECT_FALSE(l.w.isVisible());
    EXPECT_TRUE(l.t.session().unloading);
    EXPECT_FALSE(l.t.session().loggedIn);
}

TEST(Login, AnOperatorDeletedSinceTheListWasFilledIsNotFound)
{
    Login l;
    l.t.addOperator(QStringLiteral("Ben"), QStringLiteral("1"));
    l.w.locateAndOpenDataFile();
    // Deleted after the list was filled, so the name is still offered; choosing it is what reports
    // the missing row and keeps OK disabled.
    l.t.session().database->execute("DELETE FROM SysUser WHERE Name = 'Ben'");
    l.choose(QStringLiteral("Ben"));
    EXPECT_EQ(l.t.dialogs().texts(), QStringList{QStringLiteral("没有找到操作员!")});
    EXPECT_FALSE(l.ok()->isEnabled());
}

// Another workstation changes or deletes the chosen operator between the
// choice and the password check: the check reads the row as stored then.
TEST(Login, APasswordChangedOnAnotherWorkstationCountsAtTheNextCheck)
{
    // Run once with the other workstation as a separate process and once as a second connection.
    for (const auto how : {test::Elsewhere::Process, test::Elsewhere::Connection}) {
        Login l;
        test::OtherWorkstation other(l.t.file().path(), how);
        l.choose(QStringLiteral("管理员"));
        // Fails against the old password but makes the window read the administrator's row.
        l.tryPassword(QStringLiteral("新密码"));  // the row has been read
        other.store(QStringLiteral("SysUser"), QStringLiteral("Name=管理员"), QStringLiteral("PWD"),
                    QStringLiteral("新密码"), true);
        // The old password is refused after the store, so each check rereads the row; that makes
        // two error messages in all.
        l.tryPassword(test::kTestAdminPassword);
        EXPECT_EQ(l.t.dialogs().texts(), QStringList({"密码错误!", "密码错误!"})) << describe(how);
        EXPECT_FALSE(l.t.session().loggedIn) << describe(how);
        l.tryPassword(QStringLiteral("新密码"));
        // The new password logs in without adding a message.
        EXPECT_EQ(l.t.dialogs().texts().size(), 2) << describe(how);
        EXPECT_TRUE(l.t.session().loggedIn) << describe(how);
    }
}

TEST(Login, AnOperatorDeletedElsewhereAfterTheChoiceIsNotFound)
{
    Login l;
    l.t.addOperator(QStringLiteral("Ben"), QStringLiteral("1"));
    l.w.locateAndOpenDataFile();
    l.choose(QStringLiteral("Ben"));
    ASSERT_TRUE(l.ok()->isEnabled());
    // Deleted through a separate connection after OK was enabled; the password check itself finds
    // the row gone.
    l.t.file().open()->execute("DELETE FROM SysUser WHERE Name = 'Ben'");
    l.tryPassword(QStringLiteral("1"));
    EXPECT_EQ(l.t.dialogs().texts(), QStringList{QStringLiteral("没有找到操作员!")});
    EXPECT_FALSE(l.ok()->isEnabled());
    EXPECT_FALSE(l.t.session().loggedIn);
}

TEST(Login, WithTheDataFileClosedEveryStepIsRefusedAsAnEngineError)
{
    // What a maintenance action leaves when the data file cannot be reopened.
    Login l;
    l.choose(QString::fromUtf8(schema::kAdministrator));
    ASSERT_TRUE(l.ok()->isEnabled());
    // Closing the database after the choice leaves both a password check and a fresh choice to
    // fail in the engine.
    l.t.session().closeDatabase();
    l.tryPassword(QStringLiteral("888"));
    // Resetting the index first makes the next choice a real change of selection, so it is handled
    // again.
    l.operators()->setCurrentIndex(-1);
    l.choose(QString::fromUtf8(schema::kAdministrator));
    ASSERT_EQ(l.t.dialogs().texts().size(), 2);
    for (const QString& text : l.t.dialogs().texts())
        EXPECT_TRUE(text.startsWith(objectInvalid().description())) << text.toStdString();
    EXPECT_FALSE(l.t.session().loggedIn);
}

TEST(Login, OptionsButtonExpandsAndCollapsesTheWindow)
{
    Login l;
    auto* options = l.ui().cmdOptions;
    auto* actionsFrame = l.ui().Frame2;
    const int collapsed = l.w.height();
    EXPECT_EQ(options->text(), QStringLiteral("∨"));
    // Collapsed, the window ends above the actions frame; expanded, it reaches at least that
    // frame's bottom edge; collapsing again restores the exact earlier height.
    EXPECT_LE(collapsed, actionsFrame->y());  // the actions lie below the visible area
    QTest::mouseClick(options, Qt::LeftButton);
    EXPECT_TRUE(l.w.isExpanded());
    EXPECT_EQ(options->text(), QStringLiteral("∧"));
    EXPECT_GE(l.w.height(), actionsFrame->geometry().bottom());
    QTest::mouseClick(options, Qt::LeftButton);
    EXPECT_EQ(options->text(), QStringLiteral("∨"));
    EXPECT_EQ(l.w.height(), collapsed);
}

TEST(Login, DoubleClickLocatesTheDataFileAnewAndReplacesTheOpenOne)
{
    Login l;
    test::TempDataFile other;
    {
        // The block closes this connection before the login window opens the same file; renaming
        // the administrator lets the reloaded list show which file is open.
        auto db = other.open();
        db->execute("UPDATE SysUser SET Name = '第二' WHERE Name = '管理员'");
    }
    l.t.dialogs().answerText(other.path());
    // A double click near the bottom-right corner starts locating the file again: a message, then
    // an open-file prompt answered with the other file's path.
    QTest::mouseDClick(&l.w, Qt::LeftButton, {}, QPoint(l.w.width() - 5, l.w.height() - 5));
    ASSERT_EQ(l.t.dialogs().shown().size(), 2);
    EXPECT_EQ(
        l.t.dialogs().shown()[0].text,
        QStringLiteral("本机中未确定收费系统的数据库'dangan.dat',请在本机或在网络上定位数据库！"));
    EXPECT_EQ(l.t.dialogs().shown()[1].kind, Kind::OpenFile);
    // The new file replaces the open one in the session and in the stored settings, and the list
    // is rebuilt from it.
    EXPECT_EQ(l.t.session().database->path(), other.path());
    EXPECT_EQ(setting::dataPath(l.t.session().settings()), other.path());
    EXPECT_EQ(l.operators()->itemText(0), QStringLiteral("第二"));
    EXPECT_EQ(l.w.windowTitle(), QStringLiteral("系统登录--初始密码为888"));
}

TEST(DataFileOpening, UpgradesAnOldFileOnceAndOpensItSilentlyAfterwards)
{
    test::TestSession t;
    test::TempDataFile old(0, true);
    t.session().dataPath = old.path();
    // The first opening warns, upgrades the file to version 2.3 and reports success with an
    // information message.
    ASSERT_TRUE(openSessionFile());
    EXPECT_EQ(t.dialogs().texts(),
              QStringList({"检测到您的数据库非2.3以上版本,"
                           "系统稍候升级您的数据库。请在此时关闭所有打开数据的程序。 "
                           "如果以后出现错误：请手动升级您的系统数据库!",
                           "成功升级数据！"}));
    EXPECT_EQ(t.dialogs().shown()[0].icon, Dialogs::Icon::Warning);
    EXPECT_EQ(t.dialogs().shown()[1].icon, Dialogs::Icon::Information);
    Database& db = *t.session().database;
    EXPECT_EQ(db.scalar("SELECT Ver FROM System").toString(), QStringLiteral("2.3"));
    // The column and field counts checked here are those of the upgraded layout.
    EXPECT_EQ(db.columns(QStringLiteral("工程申请")).size(), 3);
    EXPECT_EQ(t.session().systemRow->fieldCount(), 7);

    t.dialogs().clear();
    // A second opening finds the file current and shows nothing.
    ASSERT_TRUE(openSessionFile());
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
}

TEST(DataFileOpening, AFileWithoutTheSearchIndexGainsItWhenItOpens)
{
    TOLVANE_SKIP_ON_SERVER("the data file's own search index");
    // An older file, and a 2.3 file written before the index existed.
    for (const bool beforeUpgrade : {true, false}) {
        test::TestSession t;
        test::TempDataFile old(300, beforeUpgrade);
        // For the 2.3 file, the search-index tables are dropped so it looks like a file written
        // before the index existed.
        if (!beforeUpgrade)
            for (const char* table : {"dangan_fts", "dangan_fts_old"})
                old.open()->execute(QStringLiteral("DROP TABLE %1").arg(QString::fromUtf8(table)));
        ASSERT_TRUE(old.open()->searchIndexMissing()) << beforeUpgrade;
        t.session().dataPath = old.path();
        ASSERT_TRUE(openSessionFile()) << beforeUpgrade;
        // No question and no message beyond the version upgrade's.
        EXPECT_EQ(t.dialogs().texts().size(), beforeUpgrade ? 2 : 0);
        Database& db = *t.session().database;
        EXPECT_FALSE(db.searchIndexMissing()) << beforeUpgrade;
        const KeyRequest search{QStringLiteral("dangan"),
                                Criteria::like(QStringLiteral("姓名"), QStringLiteral("*李*")),
                                {}, {}, QStringLiteral("编号")};
        // A wildcard search by name must return exactly as many keys as the plain LIKE query
        // counts, so the rebuilt index covers every row.
        const auto found = db.findKeys(search);
        ASSERT_TRUE(found) << beforeUpgrade;
        EXPECT_EQ(static_cast<qint64>(found->keys.size()),
                  db.scalar("SELECT count(*) FROM dangan WHERE 姓名 LIKE '%李%'").toLongLong());
    }
}

TEST(DataFileOpening, AFailedUpgradeLeavesTheFileOldSoTheNextOpeningUpgradesItWhole)
{
    test::TestSession t;
    test::TempDataFile old(0, true);
    {
        // A half-done earlier attempt left one column; a System table without
        // its row stands in for a failure while the version is stored (a
        // trigger no longer can: a file with one is refused on opening).
        auto db = old.open();
        db->execute("ALTER TABLE 工程申请 ADD COLUMN 用户类型 INTEGER");
        db->execute("DELETE FROM System");
    }
    t.session().dataPath = old.path();
    // The opening fails after the warning and reports the failure.
    EXPECT_FALSE(openSessionFile());
    EXPECT_EQ(t.dialogs().texts().size(), 2);  // the warning, then the reported failure
    {
        auto db = old.open();
        // The System table still has its old column count, so the file was left in its old layout.
        EXPECT_EQ(db->columns(QStringLiteral("System")).size(), 6);
        // Restoring the System row lets the next opening upgrade again, this time completely,
        // without adding the half-done column a second time.
        db->execute("INSERT INTO System (系统名称, 结构版本) VALUES ('Tolvane', 1)");
    }
    t.dialogs().clear();
    ASSERT_TRUE(openSessionFile());
    EXPECT_EQ(t.dialogs().texts().constLast(), QStringLiteral("成功升级数据！"));
    EXPECT_EQ(t.session().database->columns(QStringLiteral("工程申请")).size(), 3);
}

TEST(DataFileOpening, AFileThatCannotBeOpenedKeepsTheOpenOne)
{
    test::TestSession t;
    const QString before = t.session().database->path();
    t.session().dataPath = t.file().folder() + QStringLiteral("/none.dat");
    // A missing file throws EngineError, and the session keeps its previous database and
    // operators.
    EXPECT_THROW(openSessionFile(), EngineError);
    ASSERT_TRUE(t.session().database);
    EXPECT_EQ(t.session().database->path(), before);
    EXPECT_TRUE(t.session().operators);
}
