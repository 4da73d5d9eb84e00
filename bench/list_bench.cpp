// The archive list of the main window over a 1,000,000-row data file: the
// first page shown (statement, count and 100 rows), the next page, and a
// jump back with "上一页 &O" from the page at row 500,100, each beside the
// engine reading the same rows in this process.
//
//   list_bench [--only TEXT]
// TOLVANE_BENCH_DATA names a folder for the seeded file (kept and reused).
#include "EngineRun.h"
#include "Pairs.h"
#include "SeededFile.h"
#include "query/ListView.h"
#include "query/ListWindow.h"
#include "session/Session.h"
#include "shell/MainWindow.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "ui_ListWindow.h"
#include "storage/StoredDate.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

using namespace tolvane;
using namespace tolvane::bench;

namespace {

// Both the row count asked of prepareSeededFile and the total the engine's count(*) must return
// for the first-page pair to hold. query_bench uses the same count, the same seed and the same
// file name "seeded.dat".
constexpr qint64 kRows = 1'000'000;
constexpr quint64 kSeed = 1;

// main fills both fields before any MainWindowSetUp is built, because its constructor opens
// context.file with context.key.
struct Context {
    QString file;
    QString key;
} context;

// The main window over the open data file, as after a login.
struct MainWindowSetUp {
    // Declared before session because members are built in declaration order and session takes
    // this temporary folder's path for its settings.
    QTemporaryDir settings;
    Session session{SettingsStore(settings.path())};
    std::unique_ptr<MainWindow> w;
    MainWindowSetUp()
    {
        // The session is installed and its database opened before the window is made, and the
        // destructor undoes these steps in reverse order.
        Session::install(&session);
        session.dataPath = context.file;
        session.database = openDataFile(context.file, context.key);
        w = std::make_unique<MainWindow>();
        w->show();
    }
    ~MainWindowSetUp()
    {
        // Any open list's sub-window goes first, then the window, then the database, and the
        // session is uninstalled last.
        closeList();
        w.reset();
        session.closeDatabase();
        Session::install(nullptr);
    }
    // Null whenever no list window is open, so callers test it before use.
    ListWindow* list() { return ListWindow::openInstance(); }
    void closeList()
    {
        // Deletes the whole MDI sub-window that holds the list. Does nothing when no list is open.
        if (ListWindow* l = list()) delete l->subWindow();
    }
};

// True only for a full page of 100 rows whose first cell is number. For example, the first 下一页
// from the first page must show "101". A null list gives false.
bool pageStartsAt(ListWindow* list, qint64 number)
{
    return list && list->ui().Lvw->rowCount() == 100 &&
           list->ui().Lvw->text(0, 0) == QString::number(number);
}

// The archive list's columns with every display flag set.
const QString kColumns = QStringLiteral(
    "编号,姓名,性别,身份证号,出生年月,交档时间 AS 存档时间,学历,工作时间,失业原因,原单位,"
    "退休日期,调档原因,调档时间,接档人,家庭住址,联系电话,照片,Item1,Item2,Item3,Item4,Item5,"
    "备注");

std::vector<Pair> pairs(MainWindowSetUp& m, EngineConnection& engine, qint64& nextFirst,
                        qint64& engineOffset)
{
    // within(r) builds the goal test ours <= r * engine. With within(1.2) and an engine time of 50
    // ms, ours passes up to 60 ms.
    auto within = [](double ratio) {
        return [ratio](double ours, double engine) { return ours <= ratio * engine; };
    };
    // The OFFSET is left open, and each engine lambda appends its own: "0" for the first page, a
    // running count for the next page, "500000" for the jump back.
    const QString page =
        QStringLiteral("SELECT %1 FROM dangan ORDER BY 编号 LIMIT 100 OFFSET ").arg(kColumns);
    return {
        {QStringLiteral("archive list: first page shown"),
         [&m] {
             m.w->showArchiveList();
             return pageStartsAt(m.list(), 1);
         },
         QStringLiteral("count(*) + the same 100 rows"),
         [&engine, page] {
             // The engine must both count all kRows rows and read one full page, matching what the
             // window shows on opening.
             return engine.number(QStringLiteral("SELECT count(*) FROM dangan")) == kRows &&
                    engine.readAll(page + u'0') == 100;
         },
         QStringLiteral("<= 1.2x engine"), within(1.2), 9, 0, [&m] { m.closeList(); }},
        {QStringLiteral("下一页: next 100 rows"),
         [&m, &nextFirst] {
             // nextFirst moves by 100 on each click, so successive clicks expect pages starting at
             // 101, 201 and so on.
             m.list()->ui().cmdNext->click();
             nextFirst += 100;
             return pageStartsAt(m.list(), nextFirst);
         },
         QStringLiteral("the same 100 rows (LIMIT, OFFSET)"),
         [&engine, &engineOffset, page] {
             // Kept in step with nextFirst: the first click reads OFFSET 100, whose first row is
             // the window's 101.
             engineOffset += 100;
             return engine.readAll(page + QString::number(engineOffset)) == 100;
         },
         QStringLiteral("<= 1.2x engine"), within(1.2), 19, 0, {},
         [&m, &nextFirst, &engineOffset] {
             // When no list is open, a new one is opened at its first page and both counters are
             // reset to describe that page.
             if (!m.list()) {
                 m.w->showArchiveList();
                 nextFirst = 1;
                 engineOffset = 0;
             }
         }},
        {QStringLiteral("上一页: back from row 500,100"),
         [&m] {
             m.list()->ui().cmdPre->click();
             return pageStartsAt(m.list(), 500'001);
         },
         QStringLiteral("100 rows at OFFSET 500000"),
         [&engine, page] { return engine.readAll(page + QStringLiteral("500000")) == 100; },
         QStringLiteral("-"), {}, 9, 0, {},
         [&m] {
             if (!m.list()) m.w->showArchiveList();
             // Places the record set at row 500,100 and steps forward, so the measured 上一页 starts
             // beyond that row and must land on 编号 500,001.
             m.list()->records()->setAbsolutePosition(500'100);
             m.list()->ui().cmdNext->click();
         }},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    keepLocalTimeZoneLoaded();
    // Uses the offscreen platform unless the caller chose one, so the window needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With SIGPIPE ignored, a write to a closed pipe fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    // The key comes from the default SettingsStore, not the temporary one, and both the window and
    // the engine open the file with it.
    context.key = setting::dataKey(SettingsStore());
    QStringList args = app.arguments().mid(1);
    QString only;
    // --only counts only when a value follows it. Otherwise only stays empty.
    if (const int i = args.indexOf(QStringLiteral("--only")); i >= 0 && i + 1 < args.size())
        only = args[i + 1];
    context.file = seededFilePath(QStringLiteral("seeded.dat"));
    try {
        // The file must exist before both the set-up and the engine connection open it.
        prepareSeededFile(context.file, context.key, kRows, kSeed);
        MainWindowSetUp m;
        EngineConnection engine(context.file, context.key);
        // The pairs capture these counters by reference, and they live in the same scope as the
        // pairs that use them.
        qint64 nextFirst = 1;
        qint64 engineOffset = 0;
        const std::vector<Pair> ps = selected(pairs(m, engine, nextFirst, engineOffset), only);
        printPairs(QStringLiteral("The list window over 1,000,000 rows"), ps, runPairs(ps));
    } catch (const EngineError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
