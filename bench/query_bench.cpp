// The query window over a 1,000,000-row data file: a fuzzy search on each of
// its text columns and on 姓名 with a birth month range, until the window
// lists the rows (or the list window shows its first page), each beside one
// scan of the table by the engine in this process with the same condition;
// the exact find by 编号 and by 姓名 beside the engine's own statement; and
// the same searches as record sets on a file whose 编号 do not follow the
// rows, beside the ordered file.
//
//   query_bench [--only TEXT]
// TOLVANE_BENCH_DATA names a folder for the seeded files (kept and reused).
#include "EngineRun.h"
#include "Pairs.h"
#include "SeededFile.h"
#include "query/FindStatement.h"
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
#include "storage/StoredDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

using namespace tolvane;
using namespace tolvane::bench;

namespace {

// Same count, seed and file name "seeded.dat" as list_bench.
constexpr qint64 kRows = 1'000'000;
constexpr quint64 kSeed = 1;
// The 编号 typed for the exact find and bound to the engine's statement. Both sides must return
// exactly one row for it.
constexpr qint64 kNumberToFind = 765'432;

// file holds the ordered data, shuffled the one whose 编号 do not follow the rows. Both use one key.
struct Context {
    QString file;
    QString shuffled;
    QString key;
} context;

// The main window with the query window open, as after a login.
struct MainWindowSetUp {
    QTemporaryDir settings;
    Session session{SettingsStore(settings.path())};
    std::unique_ptr<MainWindow> w;
    // Stays null until the constructor opens the query window, and the destructor checks it.
    QueryWindow* query = nullptr;
    MainWindowSetUp()
    {
        Session::install(&session);
        session.dataPath = context.file;
        session.database = openDataFile(context.file, context.key);
        w = std::make_unique<MainWindow>();
        w->show();
        // The window must be shown before openInstance can return it.
        w->showQueryWindow();
        query = QueryWindow::openInstance();
    }
    ~MainWindowSetUp()
    {
        closeList();
        // Deletes the parent widget that holds the query window, not only the window.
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

// One search of the query window: the criteria it types and what it finds.
struct Search {
    // The label used in both windowPairs and shuffledPairs.
    const char* what;
    FindCriteria criteria;
};

// Sets one text field through a pointer to member and leaves the others at their defaults.
// typed(&FindCriteria::name, "张伟") sets only name.
FindCriteria typed(QString FindCriteria::*box, const char* text)
{
    FindCriteria c;
    c.*box = QString::fromUtf8(text);
    return c;
}

// Takes c by value and turns on the birth range. Months are given by their first day, so
// 1969-12-01 stands for December 1969.
FindCriteria withBirths(FindCriteria c, QDate from, QDate to)
{
    c.birth = {true, from, to};
    return c;
}

// Each call builds a new vector. The callers copy each Search into their lambdas, so nothing
// refers to it after their loops.
std::vector<Search> searches()
{
    return {
        {"姓名 张伟", typed(&FindCriteria::name, "张伟")},
        {"姓名 张, 出生 1960-01..1969-12",
         withBirths(typed(&FindCriteria::name, "张"), {1960, 1, 1}, {1969, 12, 1})},
        {"姓名 张伟, 出生 1960", withBirths(typed(&FindCriteria::name, "张伟"), {1960, 1, 1},
                                            {1960, 12, 1})},
        {"家庭住址 人民路1", typed(&FindCriteria::address, "人民路1")},
        {"身份证号 19650301", typed(&FindCriteria::idNumber, "19650301")},
        {"联系电话 8888", typed(&FindCriteria::phone, "8888")},
        {"原单位 纺织", typed(&FindCriteria::employer, "纺织")},
        {"备注 齐全", typed(&FindCriteria::remarks, "齐全")},
        {"学历 高中", typed(&FindCriteria::education, "高中")},
        {"失业原因 破产", typed(&FindCriteria::reason, "破产")},
        {"性别 男", typed(&FindCriteria::sex, "男")},
    };
}

// Clicks cmdKong, then fills every box, including the empty ones and both dates even when the
// range is off. Sex is chosen only when given, by the index findText returns.
void typeInto(QueryWindow& q, const FindCriteria& c)
{
    const auto& u = q.ui();
    u.cmdKong->click();
    u.txtName->setText(c.name);
    u.txtZhuZhi->setText(c.address);
    u.txtsfz->setText(c.idNumber);
    u.txtDianHua->setText(c.phone);
    u.txtDanWei->setText(c.employer);
    u.txtBeiZhu->setText(c.remarks);
    u.cboXueLi->setEditText(c.education);
    u.cboShiYuYuanYing->setEditText(c.reason);
    if (!c.sex.isEmpty()) u.cboSex->setCurrentIndex(u.cboSex->findText(c.sex));
    u.cekShuSheng->setChecked(c.birth.on);
    u.dtpChuSheng1->setDate(c.birth.from);
    u.dtpChuSheng2->setDate(c.birth.to);
}

// The engine's one scan for a search: the count of the rows with the same
// condition, by the engine's own plan.
qint64 scanCount(EngineConnection& engine, const FindCriteria& c)
{
    // The same statement and condition the window builds. Date parameters go to the engine as
    // text, so 1960-01-01 becomes "1960-01-01 00:00:00".
    const SelectStatement st = fuzzySearchStatement(c, {});
    QVariantList params;
    const QString where = st.condition(params);
    QVariantList engineParams;
    for (const QVariant& p : params)
        engineParams << (p.typeId() == QMetaType::QDate
                             ? QVariant(p.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00"))
                             : p);
    return engine.number(QStringLiteral("SELECT count(*) FROM dangan WHERE ") + where,
                         engineParams);
}

// A search as the window's record set: open, count, the first 100 rows.
qint64 searchSet(Database& db, const FindCriteria& c)
{
    // Opens a snapshot, counts it, then reads every field of up to 100 rows, stopping early at
    // eof.
    auto rs = Recordset::open(db, fuzzySearchStatement(c, {}), Recordset::Type::Snapshot);
    const qint64 count = rs->count();
    for (int row = 0; row < 100 && !rs->eof(); ++row, rs->moveNext())
        for (int i = 0; i < rs->fieldCount(); ++i) rs->value(i);
    return count;
}

std::vector<Pair> windowPairs(MainWindowSetUp& m, EngineConnection& engine)
{
    std::vector<Pair> pairs;
    for (const Search& s : searches()) {
        // Counted once before the pair is made. The label shows it, and both checks compare
        // against it.
        const qint64 hits = scanCount(engine, s.criteria);
        // When hits fit in kMaxListed, the query window's own list must hold them all. Otherwise
        // the list window must show 100 rows and count all hits.
        const bool inWindow = hits <= QueryWindow::kMaxListed;
        pairs.push_back(
            {QStringLiteral("模糊搜索 ") + QString::fromUtf8(s.what) +
                 QStringLiteral(" (%1)").arg(hits),
             [&m, hits, inWindow] {
                 m.query->ui().cmdBeginFind->click();
                 if (inWindow) return m.query->ui().LV->rowCount() == hits;
                 ListWindow* list = ListWindow::openInstance();
                 return list && list->ui().Lvw->rowCount() == 100 && list->records()->count() == hits;
             },
             QStringLiteral("one scan: count(*) WHERE same"),
             [&engine, s, hits] { return scanCount(engine, s.criteria) == hits; },
             QStringLiteral("<= 100 ms, >= 8x faster"),
             [](double ours, double scan) { return ours <= 100 && ours * 8 <= scan; }, 3, 0,
             [&m] { m.closeList(); }, [&m, s] { typeInto(*m.query, s.criteria); }});
    }
    const QString columns =
        QStringLiteral("编号,姓名,性别,出生年月,交档时间 AS 存档时间,学历,工作时间,失业原因,原单位,"
                       "退休日期,调档原因,调档时间,接档人,家庭住址,联系电话,Item1,Item2,Item3,"
                       "Item4,Item5,备注");
    // The engine's time only appears beside ours: the goal looks at our time alone, at most 5 ms.
    pairs.push_back({QStringLiteral("精确查找 编号 765432"),
                     [&m] {
                         m.query->ui().cmdFind->click();
                         return m.query->ui().LV->rowCount() == 1;
                     },
                     QStringLiteral("SELECT … WHERE 编号 = ?"),
                     [&engine, columns] {
                         return engine.readAll(QStringLiteral("SELECT %1 FROM dangan WHERE 编号 = ?")
                                                   .arg(columns),
                                               {kNumberToFind}) == 1;
                     },
                     QStringLiteral("<= 5 ms"), [](double ours, double) { return ours <= 5; }, 9, 0,
                     {}, [&m] {
                         m.query->ui().cmdKong->click();
                         m.query->ui().txtBanHao->setText(QString::number(kNumberToFind));
                     }});
    // Counted once up front, then used as the label's bracketed figure and as the count both sides
    // must match.
    const qint64 named = engine.number(QStringLiteral("SELECT count(*) FROM dangan WHERE 姓名 = '张伟'"));
    pairs.push_back({QStringLiteral("精确查找 姓名 张伟 (%1)").arg(named),
                     [&m, named] {
                         m.query->ui().cmdFind->click();
                         return m.query->ui().LV->rowCount() == named;
                     },
                     QStringLiteral("SELECT … WHERE 姓名 = ? ORDER BY 编号"),
                     [&engine, columns, named] {
                         return engine.readAll(QStringLiteral("SELECT %1 FROM dangan WHERE 编号 <> 0 "
                                                              "AND 姓名 = '张伟' ORDER BY 编号")
                                                   .arg(columns)) == named;
                     },
                     QStringLiteral("<= 5 ms"), [](double ours, double) { return ours <= 5; }, 9, 0,
                     {}, [&m] {
                         m.query->ui().cmdKong->click();
                         m.query->ui().txtName->setText(QStringLiteral("张伟"));
                     }});
    return pairs;
}

// Both sides run our own record-set search; only the file differs. Each passes only when the
// search finds at least one row.
std::vector<Pair> shuffledPairs(Database& ordered, Database& shuffled)
{
    std::vector<Pair> pairs;
    for (const Search& s : searches()) {
        pairs.push_back({QStringLiteral("search ") + QString::fromUtf8(s.what) +
                             QStringLiteral(", shuffled 编号"),
                         [&shuffled, s] { return searchSet(shuffled, s.criteria) > 0; },
                         QStringLiteral("ours, the same search, ordered file"),
                         [&ordered, s] { return searchSet(ordered, s.criteria) > 0; },
                         QStringLiteral("<= 1.2x ordered"),
                         [](double ours, double ordered) { return ours <= 1.2 * ordered; }, 3});
    }
    return pairs;
}

}  // namespace

int main(int argc, char** argv)
{
    keepLocalTimeZoneLoaded();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    context.key = setting::dataKey(SettingsStore());
    QStringList args = app.arguments().mid(1);
    QString only;
    if (const int i = args.indexOf(QStringLiteral("--only")); i >= 0 && i + 1 < args.size())
        only = args[i + 1];
    context.file = seededFilePath(QStringLiteral("seeded.dat"));
    context.shuffled = seededFilePath(QStringLiteral("seeded-shuffled.dat"));
    try {
        prepareSeededFile(context.file, context.key, kRows, kSeed);
        // The trailing true asks for the file whose 编号 do not follow the rows.
        prepareSeededFile(context.shuffled, context.key, kRows, kSeed, true);
        {
            // The block scope ends the window set-up and its engine connection before the files
            // are opened again as plain databases.
            MainWindowSetUp m;
            EngineConnection engine(context.file, context.key);
            const std::vector<Pair> pairs = selected(windowPairs(m, engine), only);
            printPairs(QStringLiteral("The query window over 1,000,000 rows (hits in brackets)"),
                       pairs, runPairs(pairs));
        }
        // Opened only after the window's session has closed its database.
        auto ordered = openDataFile(context.file, context.key);
        auto shuffled = openDataFile(context.shuffled, context.key);
        const std::vector<Pair> pairs = selected(shuffledPairs(*ordered, *shuffled), only);
        printPairs(QStringLiteral("Searches as record sets (open, count, first 100 rows) on a file "
                                  "whose 编号 do not follow the rows"),
                   pairs, runPairs(pairs));
    } catch (const EngineError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
