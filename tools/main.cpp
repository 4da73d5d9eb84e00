// tolvane-data: make, fill and check data files from the shell.
#include "ArchiveGenerator.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/SchemaCheck.h"
#include "storage/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

using namespace tolvane;

namespace {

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
                                 "  tolvane-data copy FILE TARGET\n"
                                 "  tolvane-data compact FILE TARGET\n"
                                 "  tolvane-data reindex FILE\n"
                                 "数据文件的密钥取自设置 Tolvane/App/DataKey。"));
    return 2;
}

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
    return args.removeAll(flag) > 0;
}

int create(QStringList args, const SettingsStore& settings)
{
    const bool ifMissing = takeFlag(args, QStringLiteral("--if-missing"));
    const bool beforeUpgrade = takeFlag(args, QStringLiteral("--before-upgrade"));
    if (args.size() != 1) return usage();
    const QString file = args[0];
    if (ifMissing && QFileInfo::exists(file)) return 0;
    createDataFile(file, setting::dataKey(settings), setting::initialPassword(settings),
                   beforeUpgrade);
    print(stdout, QStringLiteral("已建立数据文件 %1").arg(file));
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
    const bool shuffled = takeFlag(args, QStringLiteral("--shuffle"));
    SeedOptions options{count.toLongLong(&okCount), seedText.toULongLong(&okSeed), shuffled};
    if (args.size() != 1 || !okCount || !okSeed || options.count < 0) return usage();
    auto db = openDataFile(args[0], setting::dataKey(settings));
    const qint64 added = seedArchive(*db, options, [](qint64 done) {
        std::fprintf(stderr, "\r%lld", static_cast<long long>(done));
    });
    std::fputc('\n', stderr);
    print(stdout, QStringLiteral("已添加 %1 条档案").arg(added));
    return 0;
}

// The engine's own consistency check, then every object that is not the
// program's and every table or column the program needs and the file lacks.
int check(QStringList args, const SettingsStore& settings)
{
    if (args.size() != 1) return usage();
    auto db = openDataFileAsIs(args[0], setting::dataKey(settings));
    const QStringList problems = db->integrityProblems();
    for (const QString& p : problems) print(stderr, p);
    const schema::StructureProblems structure = schema::compareStructure(db->schemaObjects());
    for (const QString& p : structure.foreign)
        print(stderr, QStringLiteral("不属于本程序的对象：%1").arg(p));
    for (const QString& p : structure.missing)
        print(stderr, QStringLiteral("缺少本程序需要的%1").arg(p));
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
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString command = args.takeFirst();
    const SettingsStore settings;
    try {
        if (command == u"create") return create(args, settings);
        if (command == u"seed") return seed(args, settings);
        if (command == u"check") return check(args, settings);
        if (command == u"copy") return copy(args, settings, false);
        if (command == u"compact") return copy(args, settings, true);
        if (command == u"reindex") return reindex(args, settings);
        return usage();
    } catch (const EngineError& e) {
        print(stderr, QStringLiteral("错误 %1：%2").arg(e.number()).arg(e.description()));
        return 1;
    } catch (const std::invalid_argument&) {
        return usage();
    }
}
