// tolvane-data from the shell, as an office or a developer runs it.

#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString errors;
};

// tolvane-data with the given arguments and settings of its own.
ToolRun runTool(const QStringList& args, const QString& config)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TOLVANE_DATA_PROGRAM), args);
    if (!p.waitForFinished(120000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(DataTool, SeedMakesAMissingFileFirstAndAddsToAnExistingOne)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString file = dir.filePath(QStringLiteral("dangan.dat"));
    struct Step {
        const char* what;
        int count;
        bool made;
        qint64 rows;
    };
    const Step steps[] = {{"missing file", 12, true, 12}, {"existing file", 5, false, 17}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const ToolRun run = runTool(
            {QStringLiteral("seed"), file, QStringLiteral("--count"), QString::number(s.count)},
            config);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
        EXPECT_EQ(run.out.contains(QStringLiteral("已建立数据文件 ") + file), s.made)
            << qPrintable(run.out);
        EXPECT_TRUE(run.out.contains(QStringLiteral("已添加 %1 条档案").arg(s.count)))
            << qPrintable(run.out);
        const ToolRun check = runTool({QStringLiteral("check"), file}, config);
        EXPECT_EQ(check.exitCode, 0) << qPrintable(check.errors);
        EXPECT_TRUE(check.out.contains(QStringLiteral("共 %1 条档案").arg(s.rows)))
            << qPrintable(check.out);
    }
}
