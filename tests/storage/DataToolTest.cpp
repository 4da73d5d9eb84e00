// tolvane-data's commands that take secrets, run as a user runs them.
#include "TestData.h"
#include "storage/Criteria.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/PasswordHash.h"
#include "storage/Recordset.h"
#include "storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace tolvane;

namespace {

// The new key in the rekey cases; its 15 characters meet the minimum of 8.
const QString kOfficeKey = QStringLiteral("office-key-2026");

struct ToolRun {
    int exitCode = -1;
    QString errors;
    QString out;
};

// tolvane-data with settings of its own (config/tolvane.ini, no system-wide
// file) and input piped to it.
ToolRun runTool(const QStringList& args, const QByteArray& input, const QString& config)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), config + QStringLiteral("/none"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TOLVANE_DATA_PROGRAM), args);
    p.write(input);
    // Closing the input before waiting means a tool that reads past what was typed sees end of
    // input instead of blocking.
    p.closeWriteChannel();
    // On a timeout the result has exit code -1 and empty texts.
    if (!p.waitForFinished(60000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()),
            QString::fromUtf8(p.readAllStandardOutput())};
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// True when openDataFile accepts the key, false when it throws an EngineError.
bool opensWith(const QString& path, const QString& key)
{
    try {
        openDataFile(path, key);
        return true;
    } catch (const EngineError&) {
        return false;
    }
}

// A copy of fixture for one case.
QString copyOf(const test::TempDataFile& fixture, const QTemporaryDir& dir, const char* what)
{
    // Each case gets its own file, named after its description, so no case sees another case's
    // changes.
    const QString path = dir.filePath(QString::fromUtf8(what) + QStringLiteral(".dat"));
    EXPECT_TRUE(QFile::copy(fixture.path(), path));
    return path;
}

// Whether password is the stored one of operator name.
bool passwordIs(const QString& path, const QString& name, const QString& password)
{
    // Finds the operator's row by Name and checks the password against the stored PWD value with
    // verifyPassword.
    auto db = openDataFile(path, test::kTestKey);
    auto users = Recordset::open(*db, QStringLiteral("SysUser"));
    EXPECT_TRUE(users->findFirst(Criteria::equals(QStringLiteral("Name"), name)));
    return verifyPassword(users->value(QStringLiteral("PWD")), password);
}

}  // namespace

TEST(DataTool, RekeyTakesTheKeysFromTheTerminalOrFilesOnlyAndRefusesWeakOnes)
{
    TOLVANE_SKIP_ON_SERVER("the data file key");
    QTemporaryDir dir;
    // The old key file ends in LF and the new one in CRLF. The cases that succeed show that
    // neither line ending becomes part of a key.
    const QString oldFile = writeFile(dir, "old.key", test::kTestKey.toUtf8() + "\n");
    const QString newFile = writeFile(dir, "new.key", kOfficeKey.toUtf8() + "\r\n");
    const QByteArray typedOld = test::kTestKey.toUtf8() + "\n";
    struct Case {
        const char* what;
        QStringList options;
        QByteArray typed;
        int exitCode;
        QString says;  // part of the error output
    };
    // Typed input gives the old key first, unless a file supplies it, and then the new key twice.
    // 1234567 has 7 characters, one short of the 8 the tool requires.
    const Case cases[] = {
        {"both keys from files", {"--old-key-file", oldFile, "--new-key-file", newFile}, {}, 0, {}},
        {"typed, the new one twice", {}, typedOld + "office-key-2026\noffice-key-2026\n", 0, {}},
        {"the new key from a file, the old one typed", {"--new-key-file", newFile}, typedOld, 0, {}},
        {"new keys that differ", {}, typedOld + "office-key-2026\noffice-key-2062\n", 1,
         "两次输入的新密钥不一样"},
        {"the built-in key", {"--old-key-file", oldFile}, "52086147302958\n52086147302958\n", 1,
         "内置的密钥"},
        {"a short key", {"--old-key-file", oldFile}, "1234567\n1234567\n", 1, "至少要有 8 个字符"},
        {"a wrong old key", {"--new-key-file", newFile}, "52086147302959\n", 1, "3031"},
        {"a missing key file", {"--old-key-file", dir.filePath("gone")}, {}, 1, "无法读取密钥文件"},
        {"the key on the command line", {"--new-key", kOfficeKey}, typedOld, 2, "用法"},
        {"no input at all", {}, {}, 1, "没有读到输入"},
    };
    const test::TempDataFile fixture(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = copyOf(fixture, dir, c.what);
        const ToolRun run = runTool(QStringList{"rekey", path} + c.options, c.typed, dir.path());
        // Every refusal exits with 1, except the key on the command line, which is a usage error
        // with exit 2.
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(c.says)) << run.errors.toStdString();
        const bool rekeyed = c.exitCode == 0;
        // A refused run must leave the file on the old key; only a successful run moves it to the
        // office key.
        EXPECT_EQ(opensWith(path, kOfficeKey), rekeyed);
        EXPECT_EQ(opensWith(path, test::kTestKey), !rekeyed);
    }
}

TEST(DataTool, ResetPasswordNeedsTheDataKeyAndTheSamePasswordTwice)
{
    TOLVANE_SKIP_ON_SERVER("copies of a data file");
    QTemporaryDir config;
    struct Case {
        const char* what;
        QString name;
        QByteArray typed;
        QString dataKey;  // the settings' DataKey
        int exitCode;
        QString says;
    };
    // An empty dataKey means the settings hold the test key; the last case puts a key in the
    // settings that does not open the file.
    const Case cases[] = {
        {"the administrator", "管理员", "新的密码 9\n新的密码 9\n", {}, 0, {}},
        {"a name in other letters' case", "CLERK", "新的密码 9\n新的密码 9\n", {}, 0, {}},
        {"passwords that differ", "管理员", "新的密码 9\n新的密码 6\n", {}, 1, "两次输入的密码不一样"},
        {"an empty password", "管理员", "\n\n", {}, 1, "密码不能为空"},
        {"an unknown operator", "nobody", "新的密码 9\n新的密码 9\n", {}, 1, "没有操作员“nobody”"},
        {"settings without the file's key", "管理员", "新的密码 9\n新的密码 9\n", kOfficeKey, 1,
         "3031"},
    };
    const test::TempDataFile fixture;
    // The row is stored as Clerk, so typing CLERK tests a name given in another case.
    fixture.open()->execute(QStringLiteral("INSERT INTO SysUser (Name, PWD) VALUES ('Clerk', ?)"),
                            {hashPassword(QStringLiteral("clerk"))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = copyOf(fixture, config, c.what);
        SettingsStore settings(config.path() + QStringLiteral("/Tolvane"));
        // Written again for each case, since one case puts a different DataKey in the same
        // settings.
        settings.write("Tolvane", "App", "DataKey", c.dataKey.isEmpty() ? test::kTestKey : c.dataKey);
        const ToolRun run =
            runTool({"reset-password", path, c.name}, c.typed, config.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(c.says)) << run.errors.toStdString();
        const bool reset = c.exitCode == 0;
        // For CLERK only that operator's password is checked: the new one works and clerk no
        // longer does.
        if (c.name == u"CLERK") {
            EXPECT_TRUE(passwordIs(path, c.name, QStringLiteral("新的密码 9")));
            EXPECT_FALSE(passwordIs(path, c.name, QStringLiteral("clerk")));
            continue;
        }
        // In the administrator cases the password changes exactly when the tool exits 0.
        EXPECT_EQ(passwordIs(path, QStringLiteral("管理员"), QStringLiteral("新的密码 9")), reset);
        EXPECT_EQ(passwordIs(path, QStringLiteral("管理员"), test::kTestAdminPassword), !reset);
        auto db = openDataFile(path, test::kTestKey);
        // A successful reset also writes one log row for 管理员 with the operation 重设密码; a refused
        // one writes none.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 上机日志 WHERE 操作员 = '管理员' "
                                            "AND 操作 = '重设密码'"))
                      .toInt(),
                  reset ? 1 : 0);
    }
}

TEST(DataTool, SeedMakesAMissingFileFirstAndAddsToAnExistingOne)
{
    QTemporaryDir dir;
    // The test never creates this settings folder.
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString file = dir.filePath(QStringLiteral("dangan.dat"));
    struct Step {
        const char* what;
        int count;
        bool made;
        qint64 rows;
    };
    // The first run creates the file with 12 rows; the second adds 5 to make 17.
    const Step steps[] = {{"missing file", 12, true, 12}, {"existing file", 5, false, 17}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const ToolRun run = runTool(
            {QStringLiteral("seed"), file, QStringLiteral("--count"), QString::number(s.count)},
            {}, config);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
        // Only the first run reports that it made the file.
        EXPECT_EQ(run.out.contains(QStringLiteral("已建立数据文件 ") + file), s.made)
            << qPrintable(run.out);
        EXPECT_TRUE(run.out.contains(QStringLiteral("已添加 %1 条档案").arg(s.count)))
            << qPrintable(run.out);
        // The check command confirms the running total apart from seed's own report.
        const ToolRun check = runTool({QStringLiteral("check"), file}, {}, config);
        EXPECT_EQ(check.exitCode, 0) << qPrintable(check.errors);
        EXPECT_TRUE(check.out.contains(QStringLiteral("共 %1 条档案").arg(s.rows)))
            << qPrintable(check.out);
    }
}
