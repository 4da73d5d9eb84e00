// The query window over a 1,000,000-row data file: a fuzzy search for 姓名
// 张 born in the 1960s (tens of thousands of hits, handed to the list window,
// which shows its first page), the same search narrowed to 张伟 born in 1960
// (a handful of hits in the window's own list) and the exact find of one
// number, each beside the nearest query run by the stock sqlcipher shell on
// the same file.
//
// The window's figures exclude opening the data file; the shell's include its
// process and key derivation, shown alone by its run with only the key.
#include "ArchiveGenerator.h"
#include "ProcessRun.h"
#include "SeededFile.h"
#include "query/ListView.h"
#include "query/ListWindow.h"
#include "query/QueryWindow.h"
#include "session/Session.h"
#include "shell/MainWindow.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "ui_ListWindow.h"
#include "ui_QueryWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

using namespace tolvane;
using namespace tolvane::bench;

namespace {

constexpr qint64 kRows = 1'000'000;
constexpr quint64 kSeed = 1;
constexpr qint64 kNumberToFind = 765'432;

struct Context {
    QString file;
    QString key;
} context;

// The main window with the query window open, as after a login.
struct MainWindowSetUp {
    QTemporaryDir settings;
    Session session{SettingsStore(settings.path())};
    std::unique_ptr<MainWindow> w;
    QueryWindow* query = nullptr;
    MainWindowSetUp()
    {
        Session::install(&session);
        session.dataPath = context.file;
        session.database = openDataFile(context.file, context.key);
        w = std::make_unique<MainWindow>();
        w->show();
        w->showQueryWindow();
        query = QueryWindow::openInstance();
    }
    ~MainWindowSetUp()
    {
        closeList();
        if (query) delete query->parentWidget();
        w.reset();
        session.closeDatabase();
        Session::install(nullptr);
    }
    void closeList()
    {
        if (ListWindow* l = ListWindow::openInstance()) delete l->subWindow();
    }
};

QString sqlLiteral(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

void runShell(benchmark::State& state, const QString& sql, qint64 expectedLines)
{
    QString script = QStringLiteral("PRAGMA key=%1;\n").arg(sqlLiteral(context.key));
    if (!sql.isEmpty()) script += sql + QStringLiteral(";\n");
    for (auto _ : state) {
        const ProcessResult r =
            runProcess(QStringLiteral("sqlcipher"), {context.file}, script.toUtf8());
        if (r.exitCode != 0 || !r.errors.isEmpty() || r.lines != expectedLines) {
            state.SkipWithError(("sqlcipher: " + r.errors.left(200)).constData());
            break;
        }
    }
}

// 姓名 and a birth range in the fuzzy search.
void fuzzySearch(benchmark::State& state, const QString& name, QDate from, QDate to,
                 bool inListWindow)
{
    MainWindowSetUp m;
    QueryWindow* q = m.query;
    q->ui().txtName->setText(name);
    q->ui().cekShuSheng->setChecked(true);
    q->ui().dtpChuSheng1->setDate(from);
    q->ui().dtpChuSheng2->setDate(to);
    qint64 hits = 0;
    for (auto _ : state) {
        q->ui().cmdBeginFind->click();
        if (inListWindow) {
            ListWindow* list = ListWindow::openInstance();
            if (!list || list->ui().Lvw->rowCount() != 100) {
                state.SkipWithError("the list window shows no first page");
                break;
            }
            hits = list->records()->count();
        } else {
            hits = q->ui().LV->rowCount();
            if (hits == 0 || hits > QueryWindow::kMaxListed) {
                state.SkipWithError("not listed in the query window");
                break;
            }
        }
        state.PauseTiming();
        m.closeList();
        state.ResumeTiming();
    }
    state.counters["hits"] = static_cast<double>(hits);
}

void exactFind(benchmark::State& state)
{
    MainWindowSetUp m;
    QueryWindow* q = m.query;
    q->ui().txtBanHao->setText(QString::number(kNumberToFind));
    for (auto _ : state) {
        q->ui().cmdFind->click();
        if (q->ui().LV->rowCount() != 1 ||
            q->ui().LV->row(0)->text(0) != QString::number(kNumberToFind))
            state.SkipWithError("not found");
    }
}

const QString kFuzzyColumns = QStringLiteral(
    "编号,姓名,性别,身份证号,出生年月,交档时间 AS 存档时间,学历,工作时间,失业原因,原单位,"
    "退休日期,调档原因,调档时间,接档人,家庭住址,联系电话,Item1,Item2,Item3,Item4,Item5,备注");

QString shellFuzzy(const QString& name, const QString& from, const QString& to, bool page)
{
    const QString where =
        QStringLiteral(
            "编号 LIKE '%%' AND 姓名 LIKE '%%%1%%' AND 出生年月 BETWEEN '%2 00:00:00' "
            "AND '%3 00:00:00'")
            .arg(name, from, to);
    return page ? QStringLiteral(
                      "SELECT count(*) FROM dangan WHERE %1; SELECT %2 FROM dangan "
                      "WHERE %1 ORDER BY 编号 LIMIT 100")
                      .arg(where, kFuzzyColumns)
                : QStringLiteral("SELECT %2 FROM dangan WHERE %1 ORDER BY 编号")
                      .arg(where, kFuzzyColumns);
}

qint64 shellRows(const QString& sql)
{
    return openDataFile(context.file, context.key)->scalar(sql).toLongLong();
}

void registerAll()
{
    auto reg = [](const char* name, auto fn, int iterations) {
        benchmark::RegisterBenchmark(name, fn)
            ->Iterations(iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    reg(
        "shell/empty run (key only)", [](benchmark::State& s) { runShell(s, {}, 0); }, 10);
    reg(
        "query/模糊搜索 姓名 张, 出生 1960-01..1969-12: list window",
        [](benchmark::State& s) {
            fuzzySearch(s, QStringLiteral("张"), QDate(1960, 1, 1), QDate(1969, 12, 1), true);
        },
        10);
    reg(
        "shell/count + first 100 rows, same condition",
        [](benchmark::State& s) {
            runShell(s,
                     shellFuzzy(QStringLiteral("张"), QStringLiteral("1960-01-01"),
                                QStringLiteral("1969-12-31"), true),
                     101);
        },
        10);
    const qint64 small = shellRows(
        QStringLiteral("SELECT count(*) FROM dangan WHERE 姓名 LIKE '%张伟%' AND 出生年月 BETWEEN "
                       "'1960-01-01 00:00:00' AND '1960-12-31 00:00:00'"));
    reg(
        "query/模糊搜索 姓名 张伟, 出生 1960: own list",
        [](benchmark::State& s) {
            fuzzySearch(s, QStringLiteral("张伟"), QDate(1960, 1, 1), QDate(1960, 12, 1), false);
        },
        10);
    benchmark::RegisterBenchmark(
        "shell/every row, same condition",
        [small](benchmark::State& s) {
            runShell(s,
                     shellFuzzy(QStringLiteral("张伟"), QStringLiteral("1960-01-01"),
                                QStringLiteral("1960-12-31"), false),
                     small);
        })
        ->Iterations(10)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    reg("query/精确查找 编号 765432", exactFind, 20);
    reg(
        "shell/编号 765432",
        [](benchmark::State& s) {
            runShell(s,
                     QStringLiteral("SELECT %1 FROM dangan WHERE 编号 = %2 ORDER BY 编号")
                         .arg(kFuzzyColumns)
                         .arg(kNumberToFind),
                     1);
        },
        20);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    context.key = setting::dataKey(SettingsStore());
    // The same file as the archive window's benchmark: seeded once for all.
    context.file = QCoreApplication::applicationDirPath() + QStringLiteral("/archive_bench.dat");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        prepareSeededFile(context.file, context.key, kRows, kSeed);
        registerAll();
    } catch (const EngineError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
