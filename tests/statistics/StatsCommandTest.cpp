// tolvane-data stats as a scheduled monthly report runs it.
#include "StatisticsFixture.h"
#include "storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>

using namespace tolvane;
using test::ArchiveRow;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Runs tolvane-data stats with the given arguments and returns its exit code and standard output.
// The two XDG variables point its settings lookup at config alone; the system-wide folder is set
// to a subfolder the test never creates.
ToolRun runStats(const QStringList& args, const QString& config)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), config + QStringLiteral("/none"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TOLVANE_DATA_PROGRAM), QStringList{QStringLiteral("stats")} + args);
    // On a timeout the default ToolRun is returned, with exit code -1, so every expectation on it
    // fails.
    if (!p.waitForFinished(60000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

QVariant d(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TEST(StatsCommand, PrintsTheTablesAsCsvForAMonthRange)
{
    QTemporaryDir config;
    // The tool reads the data key from these settings, so it can open the file made with the test
    // key.
    SettingsStore(config.path() + QStringLiteral("/Tolvane"))
        .write("Tolvane", "App", "DataKey", test::kTestKey);
    test::TempDataFile file;
    const QVariant null;
    test::insertRows(*file.open(), {
        ArchiveRow{1, d("男"), d("高中"), d("企业破产"), d("甲厂, 北区"), d("1970-05-01 00:00:00"),
                   d("2024-01-01 00:00:00"), null, null},
        ArchiveRow{2, d("女"), d(""), d("企业改制"), d("甲厂, 北区"), d("1994-03-31 00:00:00"),
                   d("2024-02-29 00:00:00"), d("2024-02-10 00:00:00"), null},
        ArchiveRow{3, d("女"), d("本科"), null, null, null, d("2024-04-01 00:00:00"), null, null},
    });
    // Row 3 was received in April, outside 2024-01 to 2024-02, so every table totals 2 except the
    // transfer table.
    const ToolRun run = runStats({file.path(), "--from", "2024-01", "--to", "2024-02", "--csv",
                                  "--top", "1"},
                                 config.path());
    ASSERT_EQ(run.exitCode, 0);
    // Lines end in CRLF. Row 2's empty education shows as 未填, and the employer that holds a comma
    // is quoted. Months with no rows still show 0. The transfer table totals 1 because only row 2
    // has a transfer date.
    const QString expected = QStringLiteral(
        "档案统计 2024-01 至 2024-02\r\n"
        "\r\n性别,人数\r\n女,1\r\n男,1\r\n合计,2\r\n"
        "\r\n学历,人数\r\n高中,1\r\n未填,1\r\n合计,2\r\n"
        "\r\n失业原因,人数\r\n企业改制,1\r\n企业破产,1\r\n合计,2\r\n"
        "\r\n原单位,人数\r\n\"甲厂, 北区\",2\r\n合计,2\r\n"
        "\r\n年龄段,人数\r\n30岁以下,1\r\n30-39岁,0\r\n40-49岁,0\r\n50-59岁,1\r\n"
        "60岁及以上,0\r\n合计,2\r\n"
        "\r\n交档月份,人数\r\n2024-01,1\r\n2024-02,1\r\n合计,2\r\n"
        "\r\n调档月份,人数\r\n2024-01,0\r\n2024-02,1\r\n合计,1\r\n"
        "\r\n退休交接,人数\r\n");
    // The retirement table has no total row, and only the text up to its header is compared
    // exactly.
    EXPECT_FALSE(run.output.section(QStringLiteral("退休交接"), 1).contains(QStringLiteral("合计")));
    EXPECT_TRUE(run.output.startsWith(expected)) << run.output.toStdString();

    const struct {
        const char* what;
        QStringList args;
    } refused[] = {
        {"a month that is none", {file.path(), "--from", "2024-13", "--to", "2024-02"}},
        {"a range that ends before it starts", {file.path(), "--from", "2024-03", "--to", "2024-02"}},
        {"only one end", {file.path(), "--from", "2024-01"}},
        {"no file", {}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Each bad set of arguments must end with exit code 2.
        EXPECT_EQ(runStats(c.args, config.path()).exitCode, 2);
    }
}
