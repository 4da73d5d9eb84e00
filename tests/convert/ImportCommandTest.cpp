/*
 * Runs the tolvane-data program's import-jet command as a child process and checks its exit
 * status, the text it prints and what it leaves on disk. A table of cases feeds it foreign,
 * cut-short and password-protected old files, typed input and password options. After each case it
 * checks that no new.dat exists, that the typed password line is never echoed, and that an
 * existing data file keeps its bytes. One real conversion with the right password file then checks
 * the report, the unchanged old file and the rows read back from the new file.
 */
#include "JetFixtures.h"
#include "TestData.h"
#include "storage/DataFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tolvane;
using test::jetFixture;

namespace {

// exitCode keeps -1 when the process does not finish in time, so a timeout fails every exit-code
// check.
struct CommandRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// tolvane-data with settings of its own and no terminal to ask on: what is
// typed comes through standard input.
CommandRun importJet(const QStringList& args, const QByteArray& typed = {})
{
    // A fresh settings directory through XDG_CONFIG_HOME keeps the program from reading the
    // settings of whoever runs the tests.
    QTemporaryDir config;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    p.setProcessEnvironment(env);
    // With nothing to type, standard input is the null device, so a password prompt meets end of
    // input at once instead of waiting on an open pipe.
    if (typed.isEmpty()) p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(TOLVANE_DATA_PROGRAM), QStringList{QStringLiteral("import-jet")} + args);
    // The typed bytes are written after start and the channel is closed, so the program sees end
    // of input after the last typed line.
    if (!typed.isEmpty()) {
        p.write(typed);
        p.closeWriteChannel();
    }
    // On a 60-second timeout the default CommandRun comes back, with empty outputs and exit code
    // -1.
    if (!p.waitForFinished(60000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(ImportCommand, PrintsTheReportAndRefusesWhatItCannotRead)
{
    REQUIRE_JET_FIXTURES();
    QTemporaryDir dir;
    // new.dat is never made beforehand, so finding it absent after a failing case shows the
    // command wrote nothing.
    auto in = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    ASSERT_TRUE(test::makeOfficeFile(jetFixture(QStringLiteral("password-2000.mdb")), in("office.mdb")));
    ASSERT_TRUE(test::saveBytes(in("text.mdb"), "不是数据库\n"));
    ASSERT_TRUE(test::saveBytes(
        in("cut.mdb"), test::fileBytes(jetFixture(QStringLiteral("memo-2000.mdb"))).left(131072)));
    ASSERT_TRUE(test::saveBytes(in("right.txt"), "password\n"));
    // wrong.txt differs from right.txt only in letter case, so the password comparison must be
    // case-sensitive.
    ASSERT_TRUE(test::saveBytes(in("wrong.txt"), "Password\n"));
    test::TempDataFile existing;
    const QString types = jetFixture(QStringLiteral("types-2000.mdb"));

    // The exit code is 1 for refused or incomplete imports and 2 for misuse of the command line,
    // such as a password given as an argument or no NEW file named.
    const struct {
        const char* what;
        QStringList args;
        QByteArray typed;
        int exitCode;
        QStringList shown;  // on either output
    } cases[] = {
        {"a file of another program, tried",
         {types, in("new.dat"), "--dry-run"},
         {},
         1,
         {"不是档案数据文件", "表 dangan：旧文件中没有此表", "Table1（2 行）、Table2（0 行）"}},
        {"a text file", {in("text.mdb"), in("new.dat")}, {}, 1, {"无法识别的数据库格式"}},
        {"a copy cut short", {in("cut.mdb"), in("new.dat")}, {}, 1, {"不完整或已损坏"}},
        {"a protected file, nothing typed",
         {in("office.mdb"), in("new.dat")},
         {},
         1,
         {"没有读到输入", "--password-file", "没有读取任何数据"}},
        {"a wrong password typed",
         {in("office.mdb"), in("new.dat")},
         "Password\n",
         1,
         {"数据库密码不正确，没有读取任何数据"}},
        {"a wrong password file",
         {in("office.mdb"), in("new.dat"), "--password-file", in("wrong.txt")},
         {},
         1,
         {"数据库密码不正确，没有读取任何数据"}},
        {"a missing password file",
         {in("office.mdb"), in("new.dat"), "--password-file", in("none.txt")},
         {},
         1,
         {"无法读取密码文件"}},
        {"a password on the command line",
         {in("office.mdb"), in("new.dat"), "--password", "password"},
         {},
         2,
         {"不接受命令行上的密码"}},
        {"a protected office file, tried",
         {in("office.mdb"), in("new.dat"), "--dry-run"},
         "password\n",
         1,
         {"表 dangan：读取 3 行，写入 3 行，拒绝 0 行", "表 SysUser：旧文件中没有此表"}},
        {"an existing new file", {in("office.mdb"), existing.path()}, {}, 1, {"已存在"}},
        {"no new file named", {in("office.mdb")}, {}, 2, {"import-jet OLD.mdb NEW.dat"}},
    };
    // This snapshot lets the "existing new file" case prove that the existing file is not
    // overwritten.
    const QByteArray existingBytes = test::fileBytes(existing.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandRun run = importJet(c.args, c.typed);
        EXPECT_EQ(run.exitCode, c.exitCode);
        for (const QString& text : c.shown)
            EXPECT_TRUE(run.out.contains(text) || run.err.contains(text))
                << text.toStdString() << "\n" << run.out.toStdString() << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(in("new.dat")));
        // The search includes the newline, as typed or as stored in right.txt, so the
        // "--password-file" hint may appear while an echo of the password line would still be
        // caught.
        EXPECT_FALSE((run.out + run.err).contains(QStringLiteral("password\n")));
    }
    EXPECT_EQ(test::fileBytes(existing.path()), existingBytes);

    // The office file converted: the old file is left as it was, the new one
    // opens with the data key (the tables the old file lacks make the status 1).
    const QByteArray old = test::fileBytes(in("office.mdb"));
    // The right password file makes this run write new.dat, which the loop above never allowed.
    const CommandRun run =
        importJet({in("office.mdb"), in("new.dat"), "--password-file", in("right.txt")});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("已写入新数据文件"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("下一个档案号：4")));
    // The progress line is expected on standard error, while the report goes to standard output.
    EXPECT_TRUE(run.err.contains(QStringLiteral("正在转换 dangan：0 / 3 行")));
    EXPECT_EQ(test::fileBytes(in("office.mdb")), old);
    // The new file must open with the test data key, and each row is read back as its number
    // joined to its address.
    auto db = openDataFile(in("new.dat"), test::kTestKey);
    auto rows = db->prepare(QStringLiteral("SELECT 编号, 家庭住址 FROM dangan ORDER BY 编号"));
    QStringList got;
    while (rows->step()) got << rows->value(0).toString() + rows->value(1).toString();
    rows->reset();
    EXPECT_EQ(got, QStringList({"1One", "2Two", "3Three"}));
}
