// tolvane-data: make, fill and check data files from the shell.
#include "ArchiveGenerator.h"
#include "ImportJet.h"
#include "KeyCommands.h"
#include "StatsCommand.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/PostgresDatabase.h"
#include "storage/Schema.h"
#include "storage/SchemaCheck.h"
#include "storage/SettingsStore.h"
#include "storage/StoredDate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

using namespace tolvane;

namespace {

// Adds the line end and writes in the local 8-bit encoding, without flushing.
void print(FILE* to, const QString& text)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), to);
}

int usage()
{
    print(stderr, QStringLiteral("用法:\n"
                                 "  tolvane-data create FILE [--if-missing] [--before-upgrade]\n"
                                 "  tolvane-data seed FILE --count N [--seed S] [--shuffle]\n"
                                 "  tolvane-data check FILE\n"
                                 "  tolvane-data stats FILE [--from YYYY-MM --to YYYY-MM] [--csv] [--top N] [--months N]\n"
                                 "  tolvane-data copy FILE TARGET\n"
                                 "  tolvane-data compact FILE TARGET\n"
                                 "  tolvane-data migrate SOURCE TARGET [--replace]\n"
                                 "  tolvane-data reindex FILE\n"
                                 "  tolvane-data rekey FILE [--old-key-file F] [--new-key-file F]\n"
                                 "  tolvane-data reset-password FILE NAME\n"
                                 "  tolvane-data import-jet OLD.mdb NEW.dat [--password-file F] [--dry-run]\n"
                                 "  tolvane-data --version\n"
                                 "FILE、SOURCE、TARGET 可以是数据文件，也可以是服务器地址 "
                                 "postgresql://主机[:端口]/数据库。\n"
                                 "数据文件的密钥取自设置 Tolvane/App/DataKey；服务器的密码取自 ~/.pgpass。"));
    // Exit code 2 for every usage error; callers return its value directly.
    return 2;
}

// Removes the flag and its value from args. An absent flag leaves out unchanged, and a flag with
// nothing after it throws std::invalid_argument, which main turns into the usage text.
bool takeValue(QStringList& args, const QString& flag, QString& out)
{
    const int i = args.indexOf(flag);
    if (i < 0) return false;
    if (i + 1 >= args.size()) throw std::invalid_argument(flag.toStdString());
    out = args[i + 1];
    args.remove(i, 2);
    return true;
}

bool takeFlag(QStringList& args, const QString& flag)
{
    // Removes every copy of the flag, so repeating it is harmless.
    return args.removeAll(flag) > 0;
}

bool serverHasTables(const QString& address)
{
    return PostgresDatabase::openEmpty(address)->hasTable(QString::fromUtf8(schema::kArchiveTable));
}

int create(QStringList args, const SettingsStore& settings)
{
    const bool ifMissing = takeFlag(args, QStringLiteral("--if-missing"));
    const bool beforeUpgrade = takeFlag(args, QStringLiteral("--before-upgrade"));
    if (args.size() != 1) return usage();
    const QString file = args[0];
    // With --if-missing, an existing target is left alone and the command succeeds silently. For a
    // server the archive table decides; for a file, its path does.
    if (ifMissing && (isServerAddress(file) ? serverHasTables(file) : QFileInfo::exists(file)))
        return 0;
    createDataFile(file, setting::dataKey(settings), setting::initialPassword(settings),
                   beforeUpgrade);
    // A server address is printed through shownAddress rather than as given.
    if (isServerAddress(file))
        print(stdout, QStringLiteral("已在服务器上建立数据 %1").arg(PostgresDatabase::shownAddress(file)));
    else
        print(stdout, QStringLiteral("已建立数据文件 %1").arg(file));
    return 0;
}

// Every table and row from SOURCE into TARGET (file to server or back), with
// a progress line and a count per table at the end.
int migrate(QStringList args, const SettingsStore& settings)
{
    // --replace is passed through to moveData unchanged, and exactly SOURCE and TARGET must
    // remain.
    const bool replace = takeFlag(args, QStringLiteral("--replace"));
    if (args.size() != 2) return usage();
    const QList<TableCount> counts =
        moveData(args[0], args[1], setting::dataKey(settings), replace,
                 [&](const QString& table, qint64 done, qint64 total) {
                     // The leading \r rewrites one line per update; the newline printed after
                     // moveData returns ends it.
                     const QString line = QStringLiteral("\r%1：%2 / %3").arg(table).arg(done).arg(total);
                     std::fputs(line.toLocal8Bit().constData(), stderr);
                 });
    std::fputc('\n', stderr);
    for (const TableCount& c : counts)
        print(stdout, QStringLiteral("%1\t%2 行").arg(c.table).arg(c.rows));
    print(stdout, QStringLiteral("已复制到 %1").arg(isServerAddress(args[1]) ? PostgresDatabase::shownAddress(args[1]) : args[1]));
    return 0;
}

int seed(QStringList args, const SettingsStore& settings)
{
    QString count;
    QString seedText = QStringLiteral("1");
    if (!takeValue(args, QStringLiteral("--count"), count)) return usage();
    takeValue(args, QStringLiteral("--seed"), seedText);
    bool okCount = false;
    bool okSeed = false;
    // Flags are taken out before the size check, so only the file should remain.
    const bool shuffled = takeFlag(args, QStringLiteral("--shuffle"));
    // Built in the member order of SeedOptions: count, seed, shuffled. Example: --count 500 --seed
    // 7 --shuffle gives {500, 7, true}. A count of 0 passes and adds nothing.
    SeedOptions options{count.toLongLong(&okCount), seedText.toULongLong(&okSeed), shuffled};
    if (args.size() != 1 || !okCount || !okSeed || options.count < 0) return usage();
    // A file that is not there yet is made first, as create makes it.
    if (!QFileInfo::exists(args[0])) {
        createDataFile(args[0], setting::dataKey(settings), setting::initialPassword(settings));
        print(stdout, QStringLiteral("已建立数据文件 %1").arg(args[0]));
    }
    auto db = openDataFile(args[0], setting::dataKey(settings));
    qint64 added = 0;
    {
        // Rows done so far, on one line that ends before anything else is
        // printed, a failure included.
        struct ProgressLine {
            bool shown = false;
            ~ProgressLine()
            {
                if (shown) std::fputc('\n', stderr);
            }
        } line;
        added = seedArchive(*db, options, [&](qint64 done) {
            // The count is rewritten on one line after every committed chunk.
            std::fprintf(stderr, "\r%lld", static_cast<long long>(done));
            line.shown = true;
        });
    }
    print(stdout, QStringLiteral("已添加 %1 条档案").arg(added));
    return 0;
}

// The engine's own consistency check, then every object that is not the
// program's and every table or column the program needs and the file lacks.
// A page the check cannot read fails it with 3043: a read error says nothing
// about the file.
int check(QStringList args, const SettingsStore& settings)
{
    if (args.size() != 1) return usage();
    auto db = openDataFileAsIs(args[0], setting::dataKey(settings));
    const QStringList problems = db->integrityProblems();
    // Corruption found here is reported but does not stop the structure comparison, so one run
    // lists both kinds of problem.
    if (!problems.isEmpty()) {
        print(stderr, QStringLiteral("数据文件“%1”已损坏：").arg(args[0]));
        for (const QString& p : problems) print(stderr, QStringLiteral("  ") + p);
        print(stderr, QStringLiteral("请用备份数据恢复（登录窗口的“从备份数据中恢复数据。”）。"));
    }
    const schema::StructureProblems structure = schema::compareStructure(db->schemaObjects());
    for (const QString& p : structure.foreign)
        print(stderr, QStringLiteral("不属于本程序的对象：%1").arg(p));
    for (const QString& p : structure.missing)
        print(stderr, QStringLiteral("缺少本程序需要的%1").arg(p));
    // Either kind of problem gives exit code 1 without the row count.
    if (!problems.isEmpty() || !structure.isEmpty()) return 1;
    const qint64 rows = db->scalar(QStringLiteral("SELECT count(*) FROM dangan")).toLongLong();
    print(stdout, QStringLiteral("数据文件完好，共 %1 条档案。").arg(rows));
    return 0;
}

// The two halves of a backup: a page copy of a file in use, and the
// compacted copy that replaces TARGET only when complete.
int copy(QStringList args, const SettingsStore& settings, bool compacted)
{
    if (args.size() != 2) return usage();
    const QString key = setting::dataKey(settings);
    // One function serves both commands; compacted picks compactDataFile, and the compact command
    // passes true.
    if (compacted)
        compactDataFile(args[0], args[1], key);
    else
        copyDataFile(args[0], args[1], key);
    print(stdout, QStringLiteral("已写入 %1").arg(args[1]));
    return 0;
}

// Builds the search index anew from every row (a file written before it
// existed, or one whose rows were changed past the program).
int reindex(QStringList args, const SettingsStore& settings)
{
    if (args.size() != 1) return usage();
    auto db = openDataFile(args[0], setting::dataKey(settings));
    // The callback rewrites one progress line per call and always returns true.
    db->rebuildSearchIndex([](qint64 done, qint64 total) {
        std::fprintf(stderr, "\r%lld / %lld", static_cast<long long>(done),
                     static_cast<long long>(total));
        return true;
    });
    std::fputc('\n', stderr);
    print(stdout, QStringLiteral("已重建检索索引 %1").arg(args[0]));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    tolvane::keepLocalTimeZoneLoaded();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString command = args.takeFirst();
    // --version is answered before the settings are read, so it prints no settings warnings.
    if (command == u"--version") {
        print(stdout, QStringLiteral("tolvane-data " TOLVANE_VERSION));
        return 0;
    }
    const SettingsStore settings;
    // An unreadable shared settings file only warns; the command still runs with whatever settings
    // were read.
    for (const QString& file : settings.unreadableFiles(QString::fromUtf8(setting::kApp)))
        print(stderr, QStringLiteral("警告：不能读取公共设置文件“%1”。").arg(file));
    try {
        if (command == u"create") return create(args, settings);
        if (command == u"seed") return seed(args, settings);
        if (command == u"check") return check(args, settings);
        if (command == u"stats") return statsCommand(args, settings);
        if (command == u"copy") return copy(args, settings, false);
        if (command == u"compact") return copy(args, settings, true);
        if (command == u"migrate") return migrate(args, settings);
        if (command == u"reindex") return reindex(args, settings);
        // rekey is the only command that takes no settings, since both keys come from files or the
        // terminal.
        if (command == u"rekey") return rekeyCommand(args);
        if (command == u"reset-password") return resetPasswordCommand(args, settings);
        if (command == u"import-jet") {
            const int status = importJet(args, settings);
            // importJet signals a bad command line with 2; usage() prints the text and still
            // returns 2.
            return status == 2 ? usage() : status;
        }
        return usage();
    } catch (const EngineError& e) {
        print(stderr, QStringLiteral("错误 %1：%2").arg(e.number()).arg(e.description()));
        return 1;
    } catch (const std::invalid_argument&) {
        return usage();
    }
}
