// The archive entry window over a 1,000,000-row data file: opening it as a
// login does once the password is checked (it shows the last row), paging
// with its navigator, 定位 by number, by name and by a name that is not
// there, and "退休设置" over every row in one transaction (on a copy of the
// file), each beside the engine doing the plainest equivalent in this
// process.
//
//   archive_bench [--only TEXT]
// TOLVANE_BENCH_DATA names a folder for the seeded file (kept and reused).
#include "EngineRun.h"
#include "Pairs.h"
#include "SeededFile.h"
#include "archive/ArchiveWindow.h"
#include "archive/RecordNavigator.h"
#include "archive/RetirementRules.h"
#include "session/Session.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "ui_ArchiveWindow.h"
#include "storage/StoredDate.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

using namespace tolvane;
using namespace tolvane::bench;

namespace {

// The seeded row count. The login check expects the last row's 编号 to read 1000000.
constexpr qint64 kRows = 1'000'000;
constexpr quint64 kSeed = 1;
// Steps per navigator run. Starting from row 500000, the next 100 steps must land on 编号 500100.
constexpr int kPages = 100;
constexpr qint64 kNumberToFind = 765'432;
// The fixed day that both retirement updates compare against, so every run sets the same dates.
const QDate kToday(2026, 1, 1);

// main fills this before any Bench or BenchSession is built, because their member initializers
// read it.
struct Context {
    QString file;       // read-only benchmarks
    QString writeFile;  // the retirement update's own copy
    QString key;
} context;

// A session over one data file, as after a login.
struct BenchSession {
    // settings is declared before session, so its folder exists when SettingsStore takes the path,
    // and it is destroyed only after the session.
    QTemporaryDir settings;
    Session session{SettingsStore(settings.path())};
    explicit BenchSession(const QString& file)
    {
        Session::install(&session);
        session.dataPath = file;
        session.database = openDataFile(file, context.key);
    }
    ~BenchSession()
    {
        session.closeDatabase();
        Session::install(nullptr);
    }
};

QString shellRetirement()
{
    // The candidate is the birth date plus 60 years for 男 and 50 otherwise, at 00:00:00. A 男 row
    // born in year Y gets the same month and day in year Y + 60.
    const QString candidate = QStringLiteral(
        "date(出生年月, '+' || CASE WHEN 性别 = '男' THEN 60 ELSE 50 END || ' years') || ' "
        "00:00:00'");
    // %1 appears in both SET and WHERE, so only rows whose new date is later than kToday's ISO
    // text are changed. The comparison is between texts.
    return QStringLiteral(
               "BEGIN IMMEDIATE; UPDATE dangan SET 退休日期 = %1 WHERE 出生年月 IS NOT "
               "NULL AND %1 > '%2'; COMMIT")
        .arg(candidate, kToday.toString(Qt::ISODate));
}

struct Bench {
    // Members initialize in declaration order. The session is installed before the windows are
    // made, and the windows are destroyed before the session closes.
    BenchSession s{context.file};
    EngineConnection engine{context.file, context.key};
    std::unique_ptr<ArchiveWindow> opened;  // the window a run opened
    std::unique_ptr<ArchiveWindow> w = openWindow();
    // The 编号 the name search should find, read once by the same query the engine side scans with.
    QString firstZhangWei = s.session.database
                                ->scalar(QStringLiteral("SELECT 编号 FROM dangan WHERE 姓名 LIKE "
                                                        "'张伟%' ORDER BY rowid LIMIT 1"))
                                .toString();

    static std::unique_ptr<ArchiveWindow> openWindow()
    {
        auto w = std::make_unique<ArchiveWindow>();
        if (!w->load()) throw std::runtime_error("the window did not open");
        return w;
    }

    bool locates(const QString& text, const QString& number)
    {
        // An empty optional fails. found must be true exactly when a number is expected, and then
        // the 编号 field must show that number. So locates("张伟伟", {}) passes only when locate
        // returns false.
        const std::optional<bool> found = w->locate(text);
        return found && *found == !number.isEmpty() &&
               (number.isEmpty() || w->ui().txtBanHao->text() == number);
    }

    std::vector<Pair> pairs()
    {
        // The goal test uses only the program's median.
        auto below = [](double limit) {
            return [limit](double ours, double) { return ours <= limit; };
        };
        // dta, and the lambdas that capture this, must not outlive the Bench that owns the window.
        RecordNavigator& dta = *w->ui().dta;
        return {
            {QStringLiteral("login: archive window on the last row"),
             [this] {
                 // Each run builds its own window, and afterOurs resets it outside the timing.
                 opened = std::make_unique<ArchiveWindow>();
                 return opened->load() && opened->ui().txtBanHao->text() == QString::number(kRows);
             },
             QStringLiteral("count(*) + the last row"),
             [this] {
                 return engine.number(QStringLiteral("SELECT count(*) FROM dangan")) == kRows &&
                        engine.readAll(QStringLiteral(
                            "SELECT * FROM dangan ORDER BY rowid DESC LIMIT 1")) == 1;
             },
             QStringLiteral("<= 150 ms"), below(150), 9, 0, [this] { opened.reset(); }},
            {QStringLiteral("navigator: 100 x previous from the last row"),
             [&dta] {
                 // beforeOurs moves to the last row before each run, so every pass covers the same
                 // 100 rows.
                 for (int i = 0; i < kPages; ++i) dta.movePrevious();
                 return true;
             },
             QStringLiteral("the last 100 rows backwards"),
             [this] {
                 return engine.readAll(QStringLiteral(
                            "SELECT * FROM dangan ORDER BY rowid DESC LIMIT 100")) == 100;
             },
             QStringLiteral("-"), {}, 9, 0, {}, [&dta] { dta.moveLast(); }},
            {QStringLiteral("navigator: 100 x next from row 500,000"),
             [this, &dta] {
                 // beforeOurs locates 500000 first, so each pass ends on 500100.
                 for (int i = 0; i < kPages; ++i) dta.moveNext();
                 return w->ui().txtBanHao->text() == QStringLiteral("500100");
             },
             QStringLiteral("100 rows from rowid 500,000"),
             [this] {
                 return engine.readAll(QStringLiteral("SELECT * FROM dangan WHERE rowid > 500000 "
                                                      "ORDER BY rowid LIMIT 100")) == 100;
             },
             QStringLiteral("-"), {}, 9, 0, {},
             [this] { w->locate(QStringLiteral("500000")); }},
            {QStringLiteral("定位 编号 765432"),
             [this] { return locates(QString::number(kNumberToFind), QString::number(kNumberToFind)); },
             QStringLiteral("SELECT * WHERE 编号 = ?"),
             [this] {
                 // kNumberToFind goes through prepared's int64 branch, so it is bound as an
                 // integer.
                 return engine.readAll(QStringLiteral("SELECT * FROM dangan WHERE 编号 = ?"),
                                       {kNumberToFind}) == 1;
             },
             QStringLiteral("<= 5 ms"), below(5), 9, 0, {}, [&dta] { dta.moveLast(); }},
            {QStringLiteral("定位 姓名 张伟*"),
             [this] { return locates(QStringLiteral("张伟*"), firstZhangWei); },
             QStringLiteral("first LIKE '张伟%' in row order"),
             [this] {
                 return engine.readAll(QStringLiteral("SELECT * FROM dangan WHERE 姓名 LIKE "
                                                      "'张伟%' ORDER BY rowid LIMIT 1")) == 1;
             },
             QStringLiteral("<= 5 ms"), below(5), 9, 0, {}, [&dta] { dta.moveLast(); }},
            {QStringLiteral("定位 姓名 张伟伟 (not there)"),
             [this] { return locates(QStringLiteral("张伟伟"), {}); },
             QStringLiteral("the same LIKE, table scan"),
             [this] {
                 return engine.readAll(QStringLiteral("SELECT * FROM dangan WHERE 姓名 LIKE "
                                                      "'张伟伟' ORDER BY rowid LIMIT 1")) == 0;
             },
             QStringLiteral("<= 5 ms"), below(5), 9},
        };
    }
};

// 退休设置 over every row in one transaction, on a copy of the file.
std::vector<Pair> retirementPairs(Database& db, EngineConnection& engine)
{
    // runs is 1, so the warming pass and the measured pass each apply both updates, in turn, to
    // the same copy of the file.
    return {{QStringLiteral("退休设置: every row, one transaction"),
             [&db] {
                 updateRetirementDates(db, 60, 50, kToday, {});
                 return true;
             },
             QStringLiteral("one UPDATE of every row"),
             [&engine] {
                 engine.execute(shellRetirement());
                 return true;
             },
             QStringLiteral("-"), {}, 1}};
}

}  // namespace

int main(int argc, char** argv)
{
    keepLocalTimeZoneLoaded();
    // offscreen lets the widgets be created without a display, unless a platform is already
    // chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Writes to a closed pipe then fail with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    context.key = setting::dataKey(SettingsStore());
    QStringList args = app.arguments().mid(1);
    QString only;
    // --only needs a value after it. Without one, no filter applies.
    if (const int i = args.indexOf(QStringLiteral("--only")); i >= 0 && i + 1 < args.size())
        only = args[i + 1];
    context.file = seededFilePath(QStringLiteral("seeded.dat"));
    try {
        prepareSeededFile(context.file, context.key, kRows, kSeed);
        {
            // This scope closes Bench's session and its engine connection before the file is
            // copied below.
            Bench bench;
            const std::vector<Pair> ps = selected(bench.pairs(), only);
            printPairs(QStringLiteral("The archive entry window over 1,000,000 rows (after the "
                                      "data file is open and the password checked)"),
                       ps, runPairs(ps));
        }
        // The retirement pair runs when there is no filter or when the filter contains 退休.
        if (only.isEmpty() || only.contains(QStringLiteral("退休"))) {
            // The copy goes in a temporary folder beside the seeded file and is removed with it.
            // db and engine are declared after dir, so they close first.
            QTemporaryDir dir(QFileInfo(context.file).absolutePath() +
                              QStringLiteral("/bench-XXXXXX"));
            context.writeFile = dir.filePath(QStringLiteral("write.dat"));
            if (!QFile::copy(context.file, context.writeFile))
                throw std::runtime_error("cannot copy the data file");
            auto db = openDataFile(context.writeFile, context.key);
            EngineConnection engine(context.writeFile, context.key);
            const std::vector<Pair> ps = retirementPairs(*db, engine);
            printPairs(QStringLiteral("退休设置 on a copy"), ps, runPairs(ps));
        }
    } catch (const EngineError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
