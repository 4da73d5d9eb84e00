// A data file is opened only when its objects are the program's own: what a
// planted trigger, view or index would do never runs, and a file that lacks a
// table is refused before a window trips over it.
#include "TestData.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>

using namespace tolvane;
using tolvane::test::kTestKey;
using tolvane::test::TempDataFile;

namespace {

// Writes the statements into the file through openDataFileAsIs rather than openDataFile, which
// these tests show refusing such files. Each statement runs in the order given, and the connection
// is released when db leaves scope, before the file is opened again.
void plant(const QString& path, const QStringList& statements)
{
    auto db = openDataFileAsIs(path, kTestKey);
    for (const QString& sql : statements) db->execute(sql);
}

// The number and description openDataFile fails with; 0 when it opens.
std::pair<int, QString> openingError(const QString& path)
{
    // Only an EngineError becomes a result; any other exception leaves the test through gtest.
    try {
        openDataFile(path, kTestKey);
    } catch (const EngineError& e) {
        return {e.number(), e.description()};
    }
    return {0, {}};
}

// exitCode stays -1 when the program does not finish within 60 seconds, so the exit code checks
// then fail.
struct CheckRun {
    int exitCode = -1;
    QString errors;
};

// tolvane-data check, with the key from settings of its own.
CheckRun runCheck(const QString& path)
{
    // XDG_CONFIG_HOME points at an empty temporary directory that lives until runCheck returns, so
    // the check reads no settings of the account running the tests.
    QTemporaryDir config;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TOLVANE_DATA_PROGRAM), {QStringLiteral("check"), path});
    if (!p.waitForFinished(60000)) return {};
    // Standard error is where the tests look for the named object.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(SchemaCheck, RefusesAFileWithObjectsNotItsOwnOrWithoutATableItNeeds)
{
    struct Case {
        const char* what;
        QStringList planted;
        const char* named;  // how the description and check name the problem
        // Planted there instead, when it is written otherwise; {QString()}
        // when the server has no such object.
        QStringList onServer = {};
    };
    const Case cases[] = {
        {"trigger",
         {"CREATE TRIGGER grant_all AFTER UPDATE ON dangan BEGIN UPDATE SysUser SET tag4 = 1; "
          "END"},
         "触发器“grant_all”",
         {"CREATE FUNCTION grant_all() RETURNS trigger LANGUAGE plpgsql AS "
          "$$BEGIN UPDATE \"SysUser\" SET tag4 = 1; RETURN NULL; END$$",
          "CREATE TRIGGER grant_all AFTER UPDATE ON dangan EXECUTE FUNCTION grant_all()"}},
        {"rule", {}, "触发器“grant_all”",
         {"CREATE RULE grant_all AS ON UPDATE TO dangan DO ALSO UPDATE SysUser SET tag4 = 1"}},
        {"view", {"CREATE VIEW passwords AS SELECT Name, PWD FROM SysUser"}, "视图“passwords”"},
        {"FTS table", {"CREATE VIRTUAL TABLE notes USING fts3(text)"}, "虚拟表“notes”",
         {QString()}},
        {"the search index's name with another definition",
         {"DROP TABLE dangan_fts",
          "CREATE VIRTUAL TABLE dangan_fts USING fts4(content=\"dangan_fts_old\", t, "
          "tokenize=porter)"},
         "虚拟表“dangan_fts”",
         {QString()}},
        {"an index on the search index's own table",
         {"CREATE UNIQUE INDEX one_text ON dangan_fts_old (t)"},
         "索引“one_text”",
         {QString()}},
        {"an index on a table inside the search index",
         {"CREATE INDEX by_level ON dangan_fts_segdir (level) WHERE level > 0"},
         "索引“by_level”",
         {QString()}},
        {"unique index on a right",
         {"CREATE UNIQUE INDEX one_admin ON SysUser (tag4)"},
         "索引“one_admin”"},
        {"our index's name over some rows only",
         {"DROP INDEX dangan_姓名", "CREATE INDEX dangan_姓名 ON dangan (姓名) WHERE 编号 > 0"},
         "索引“dangan_姓名”"},
        {"missing SysUser", {"DROP TABLE SysUser"}, "表“SysUser”"},
        {"missing column",
         {"ALTER TABLE Item RENAME TO Item_old", "CREATE TABLE Item (Item VARCHAR(35))"},
         "字段“Item.项目名称”"},
    };
    for (const Case& c : cases) {
        // On a server, the server's statements replace the file's when given. An empty list, as
        // for the rule case off a server, or a first statement of QString(), as for the
        // search-index cases on a server, skips the case.
        const QStringList planted = test::onServer() && !c.onServer.isEmpty() ? c.onServer : c.planted;
        if (planted.isEmpty() || planted.first().isEmpty()) continue;
        TempDataFile file;
        plant(file.path(), planted);
        const auto [number, description] = openingError(file.path());
        // Each planted file must be refused with kForeignStructure, with a description naming both
        // the object and the file's path; the check program must then exit with 1 and name the
        // same object.
        EXPECT_EQ(number, engine_error::kForeignStructure) << c.what;
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.named)))
            << c.what << ": " << description.toStdString();
        EXPECT_TRUE(description.contains(file.path())) << c.what;
        const CheckRun check = runCheck(file.path());
        EXPECT_EQ(check.exitCode, 1) << c.what;
        EXPECT_TRUE(check.errors.contains(QString::fromUtf8(c.named)))
            << c.what << ": " << check.errors.toStdString();
    }
}

TEST(SchemaCheck, AcceptsAnOlderFileAndPlainTablesAndColumnsOfAnyoneElse)
{
    struct Case {
        const char* what;
        QStringList planted;
        bool beforeUpgrade;
    };
    const Case cases[] = {
        {"a file before the 2.3 upgrade", {}, true},
        {"a table of its own with its index",
         {"CREATE TABLE 备忘 (内容 TEXT UNIQUE)", "CREATE INDEX 备忘_内容 ON 备忘 (内容)"},
         false},
        {"a further column in the archive",
         {"ALTER TABLE dangan ADD COLUMN 籍贯 VARCHAR(50)"},
         false},
        {"the engine's statistics", {"ANALYZE"}, false},
    };
    for (const Case& c : cases) {
        // Holds three rows, laid out as before the upgrade in the first case; an empty planted
        // list leaves the file as it was made.
        TempDataFile file(3, c.beforeUpgrade);
        plant(file.path(), c.planted);
        // Opening must succeed, and the check program must exit with 0.
        EXPECT_EQ(openingError(file.path()).first, 0) << c.what;
        const CheckRun check = runCheck(file.path());
        EXPECT_EQ(check.exitCode, 0) << c.what << ": " << check.errors.toStdString();
    }
}

TEST(SchemaCheck, CheckReportsEveryMissingTable)
{
    TempDataFile file;
    // The check goes on after the first missing table, so all three dropped tables must be named.
    plant(file.path(), {"DROP TABLE SysUser", "DROP TABLE Item", "DROP TABLE 上机日志"});
    const CheckRun check = runCheck(file.path());
    EXPECT_EQ(check.exitCode, 1);
    for (const char* table : {"表“SysUser”", "表“Item”", "表“上机日志”"})
        EXPECT_TRUE(check.errors.contains(QString::fromUtf8(table)))
            << table << ": " << check.errors.toStdString();
}

TEST(SchemaCheck, ARestoreFromABackupWithAPlantedTriggerWritesNothing)
{
    TempDataFile data(2);
    TempDataFile backup(5);
    // The backup gets an object that writes on SysUser updates: a rule on a server, a trigger in a
    // file.
    if (test::onServer())
        plant(backup.path(), {"CREATE RULE leak AS ON UPDATE TO SysUser DO ALSO "
                              "UPDATE 上机日志 SET 操作 = new.PWD"});
    else
        plant(backup.path(), {"CREATE TRIGGER leak AFTER UPDATE ON SysUser BEGIN "
                              "UPDATE 上机日志 SET 操作 = new.PWD; END"});
    // restoreDataFile must throw kForeignStructure; returning normally fails the test.
    try {
        restoreDataFile(backup.path(), data.path(), kTestKey);
        ADD_FAILURE() << "restored";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.number(), engine_error::kForeignStructure);
    }
    // The target still counts its own 2 rows, not the backup's 5, so the refused restore left it
    // as it was.
    EXPECT_EQ(data.open()->scalar("SELECT count(*) FROM dangan").toInt(), 2);
}
