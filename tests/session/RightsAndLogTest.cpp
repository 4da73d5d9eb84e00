/*
 * Tests hasRight and writeLog against a test session's operator table and operation log. hasRight
 * reads the named flag field from the logged-in operator's row. When asked to, it shows a critical
 * refusal naming the given title, or the field name when the title is empty, and writes that name
 * back into the title. Rights are read again at each check, so changes made on another connection
 * or process count at once. writeLog appends the operator, operation, completion flag and the
 * session clock's time, and warns when the insert fails.
 */
#include "OtherWorkstation.h"
#include "TestData.h"
#include "session/OperationLog.h"
#include "session/Rights.h"

#include <gtest/gtest.h>

using namespace tolvane;

TEST(Rights, ReadsTheCurrentOperatorsFlagAndNamesTheRefusedRight)
{
    test::TestSession t;
    // The operator holds right 2 only, so tag2 is granted and tag4 refused.
    t.addOperator(QStringLiteral("O'Neil"), QStringLiteral("1"), {2});
    t.logIn(QStringLiteral("O'Neil"));
    // The third argument asks for a refusal message, but a granted right shows none.
    EXPECT_TRUE(hasRight(QStringLiteral("tag2"), QStringLiteral("修改"), true));
    EXPECT_FALSE(hasRight(QStringLiteral("tag4"), QStringLiteral("操作员授权"), false));
    EXPECT_TRUE(t.dialogs().shown().isEmpty());

    QString title;
    // title starts empty, so hasRight fills it with the field name and names that field in the
    // message.
    EXPECT_FALSE(hasRight(QStringLiteral("tag4"), title, true));
    EXPECT_EQ(title, QStringLiteral("tag4"));
    EXPECT_EQ(t.dialogs().last().text,
              QStringLiteral("对不起，您无'tag4'权限!请通过管理员为您设置该权限!"));
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Critical);
    // A field that does not exist in the operator row is refused as well.
    EXPECT_FALSE(hasRight(QStringLiteral("tag99"), QStringLiteral("x"), false));

    t.session().operators->remove();  // own row gone: nothing is granted
    EXPECT_FALSE(hasRight(QStringLiteral("tag2"), QStringLiteral("修改"), false));
}

TEST(Rights, EachGuardedCommandIsRefusedWithItsTitle)
{
    struct Case {
        const char* field;
        const char* title;
        const char* named;  // between the quotes of the refusal
    };
    // The last case passes an empty title, so the message names the field instead.
    const Case cases[] = {
        {"tag1", "系统设置", "系统设置"},
        {"tag4", "操作员授权", "操作员授权"},
        {"tag3", "删除档案", "删除档案"},
        {"tag4", "", "tag4"},
    };
    test::TestSession t;
    // Added without a rights list, so every case below is refused.
    t.addOperator(QStringLiteral("无权"), QStringLiteral("1"));
    t.logIn(QStringLiteral("无权"));
    for (const Case& c : cases) {
        t.dialogs().clear();
        QString title = QString::fromUtf8(c.title);
        // With the message flag off a refusal is silent; the same call with the flag on must then
        // show exactly one dialog.
        EXPECT_FALSE(hasRight(QString::fromLatin1(c.field), title, false));
        EXPECT_TRUE(t.dialogs().shown().isEmpty());
        EXPECT_FALSE(hasRight(QString::fromLatin1(c.field), title, true));
        ASSERT_EQ(t.dialogs().shown().size(), 1) << c.field;
        EXPECT_EQ(t.dialogs().last().text, QStringLiteral("对不起，您无'") +
                                               QString::fromUtf8(c.named) +
                                               QStringLiteral("'权限!请通过管理员为您设置该权限!"));
        EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Critical);
        EXPECT_TRUE(t.dialogs().last().title.isEmpty());  // the program's own title
    }
}

// Each check reads the operator's row as stored then: a right revoked, or the
// row deleted, on another workstation counts at once.
TEST(Rights, ARightRevokedOnAnotherWorkstationIsRefusedAtTheNextCheck)
{
    // Runs once with the other workstation as a separate process and once as a separate
    // connection.
    for (const auto how : {test::Elsewhere::Process, test::Elsewhere::Connection}) {
        test::TestSession t;
        test::OtherWorkstation other(t.file().path(), how);
        // The session's default operator starts with tag4 granted.
        ASSERT_TRUE(hasRight(QStringLiteral("tag4"), QStringLiteral("操作员授权"), false));
        // The other workstation clears tag4 in the stored row of the session's operator.
        other.store(QStringLiteral("SysUser"), QStringLiteral("Name=管理员"),
                    QStringLiteral("tag4"), QStringLiteral("0"));
        EXPECT_FALSE(hasRight(QStringLiteral("tag4"), QStringLiteral("操作员授权"), true))
            << describe(how);
        EXPECT_EQ(t.dialogs().texts(),
                  QStringList{
                      QStringLiteral("对不起，您无'操作员授权'权限!请通过管理员为您设置该权限!")})
            << describe(how);
        // Only the revoked flag changed, so tag1 is still granted.
        EXPECT_TRUE(hasRight(QStringLiteral("tag1"), QStringLiteral("系统设置"), false));
    }
    // The operator's own row deleted elsewhere grants nothing.
    test::TestSession t;
    ASSERT_TRUE(hasRight(QStringLiteral("tag1"), QStringLiteral("系统设置"), false));
    // The delete goes through a fresh connection to the test file, not through the session's own
    // database.
    t.file().open()->execute(QStringLiteral("DELETE FROM SysUser WHERE Name = '管理员'"));
    EXPECT_FALSE(hasRight(QStringLiteral("tag1"), QStringLiteral("系统设置"), false));
}

TEST(OperationLog, AFailedWriteIsStoredOnceByTheNextCall)
{
    test::TestSession t;
    // A fixed clock lets the stored time be compared as text.
    t.session().setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
    ASSERT_TRUE(writeLog(QStringLiteral("删除档案"), true));
    Database& db = *t.session().database;
    // The four fields are joined with '|' so that one scalar checks them all at once; a completed
    // operation is stored as 1.
    EXPECT_EQ(
        db.scalar("SELECT 操作员 || '|' || 操作 || '|' || 是否完成 || '|' || 时间 FROM 上机日志")
            .toString(),
        QStringLiteral("管理员|删除档案|1|2026-12-13 09:30:00"));

    // A trigger stands in for a failing disk: the first write fails.
    db.execute("CREATE TABLE fail_once (n INTEGER)");
    db.execute("INSERT INTO fail_once VALUES (1)");
    // On the server, a PL/pgSQL trigger function is used; on the file database, an SQLite trigger
    // with a WHEN clause. Both refuse log inserts while fail_once holds 1.
    if (test::onServer()) {
        db.execute("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                   "IF (SELECT n FROM fail_once) = 1 THEN RAISE EXCEPTION 'disk full'; END IF; "
                   "RETURN NEW; END$$");
        db.execute("CREATE TRIGGER refuse BEFORE INSERT ON 上机日志 FOR EACH ROW EXECUTE FUNCTION refuse()");
    } else {
        db.execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON 上机日志 WHEN (SELECT n FROM fail_once) = 1 "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    // The refused insert makes writeLog return false and show the log-update warning.
    EXPECT_FALSE(writeLog(QStringLiteral("交接班"), true));
    EXPECT_EQ(t.dialogs().texts().constLast(), QStringLiteral("不能更新日志文件!"));
    db.execute("UPDATE fail_once SET n = 0");
    EXPECT_TRUE(writeLog(QStringLiteral("交接班"), true));
    // There are two rows in all and one 交接班, so the failed attempt and the next call together
    // leave a single row.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM 上机日志").toInt(), 2);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM 上机日志 WHERE 操作 = '交接班'").toInt(), 1);
}
