// tolvane-workstation: one workstation of an office, for tests that run two or
// three of them at once on one data file. It opens the file through the
// storage layer, as the program does, does one thing and prints what happened.
//
//   tolvane-workstation FILE MODE [options]
//
// Options of every mode:
//   --key K            the data file key (default: the tests' key)
//   --lock-timeout MS  how long a statement waits for another workstation
//
// Output: one "name=value" line a result, "error=NUMBER DESCRIPTION" for every
// failure, and "done" as the last line. The exit code is 0 when the mode ran
// (its failures are counted, not fatal), 1 when the file did not open, 2 for
// wrong arguments. test::Workstation (Workstation.h) starts it and reads this.
//
// Modes (ROW is --table T --find COLUMN=VALUE: the first row of table T whose
// COLUMN holds VALUE, found with findFirst):
//   get ROW --column F
//       value=<F's value>
//   set ROW --column F --value X [--password] [--hold]
//       Changes one field of one row: edit(), setValue, update(). --password
//       stores X as a password hash (SysUser.PWD). --hold prints "editing"
//       after setValue and waits for a line on its input before update().
//       result=ok, or error=...
//   increment ROW --column F --count N [--retry]
//       N read-modify-write increments of the number in F (edit(), value + 1,
//       update()). A conflict (3197) is counted; with --retry the same
//       increment is tried again until it is stored.
//       successes=S conflicts=C failures=E
//   add --first NUMBER --count N
//       N saves of its own new archive rows, 编号 NUMBER, NUMBER + 1, ...
//       saved=S failed=F (and failed_number=... for each)
//   write --first NUMBER [--seconds S]
//       Saves new archive rows numbered from NUMBER one after another, until
//       S seconds have passed or a line (or the end) arrives on its input.
//       Prints "ready" once the file is open. Numbers of failed saves are
//       skipped, so the committed rows are NUMBER .. last without the failed.
//       committed=C failed=F last=<number of the last save tried>
//       (and failed_number=... for each)
//   walk --table T [--order COLUMNS]
//       Walks every row of the table (a dynaset, in the given order), reading
//       every field of each but the binary ones, as a list does. Prints
//       "ready" once the file is open.
//       rows=N failures=E longest_ms=<longest time a row took to become
//       current and be read, moves included>
#include "storage/Criteria.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/PasswordHash.h"
#include "storage/Recordset.h"

#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

using namespace tolvane;

namespace {

using Clock = std::chrono::steady_clock;

const QString kDefaultKey = QStringLiteral("52086147302958");
constexpr int kWalkFailureLimit = 100;

void say(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void sayFailure(const EngineError& e)
{
    say(QStringLiteral("error=%1 %2").arg(e.number()).arg(e.description()));
}

struct Options {
    QStringList args;

    QString take(const QString& flag, const QString& fallback = {})
    {
        const qsizetype i = args.indexOf(flag);
        if (i < 0) return fallback;
        if (i + 1 >= args.size()) throw std::invalid_argument(flag.toStdString());
        const QString v = args[i + 1];
        args.remove(i, 2);
        return v;
    }
    QString need(const QString& flag)
    {
        const QString v = take(flag);
        if (v.isNull()) throw std::invalid_argument(flag.toStdString());
        return v;
    }
    qint64 number(const QString& flag, qint64 fallback = -1)
    {
        const QString v = take(flag);
        if (v.isNull() && fallback >= 0) return fallback;
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok) throw std::invalid_argument(flag.toStdString());
        return n;
    }
    bool flag(const QString& name) { return args.removeAll(name) > 0; }
};

QVariant typed(const QString& text)
{
    bool isNumber = false;
    const qlonglong n = text.toLongLong(&isNumber);
    return isNumber ? QVariant(n) : QVariant(text);
}

// The row named by --table and --find, current in a dynaset over its table.
std::unique_ptr<Recordset> openRow(Database& db, Options& o)
{
    auto set = Recordset::open(db, SelectStatement{.table = o.need(QStringLiteral("--table"))});
    const QString find = o.need(QStringLiteral("--find"));
    const qsizetype eq = find.indexOf(u'=');
    if (eq <= 0) throw std::invalid_argument("--find");
    if (!set->findFirst(Criteria::equals(find.left(eq), typed(find.mid(eq + 1)))))
        throw EngineError(engine_error::kNoCurrentRecord, QStringLiteral("找不到 %1。").arg(find));
    return set;
}

void getValue(Database& db, Options& o)
{
    auto row = openRow(db, o);
    say(QStringLiteral("value=") + row->value(o.need(QStringLiteral("--column"))).toString());
}

void setValue(Database& db, Options& o)
{
    auto row = openRow(db, o);
    const QString column = o.need(QStringLiteral("--column"));
    QString value = o.need(QStringLiteral("--value"));
    if (o.flag(QStringLiteral("--password"))) value = hashPassword(value);
    const bool hold = o.flag(QStringLiteral("--hold"));
    try {
        row->edit();
        row->setValue(column, value);
        if (hold) {
            say(QStringLiteral("editing"));
            std::string line;
            std::getline(std::cin, line);
        }
        row->update();
        say(QStringLiteral("result=ok"));
    } catch (const EngineError& e) {
        sayFailure(e);
    }
}

void increment(Database& db, Options& o)
{
    auto row = openRow(db, o);
    const QString column = o.need(QStringLiteral("--column"));
    const qint64 count = o.number(QStringLiteral("--count"));
    const bool retry = o.flag(QStringLiteral("--retry"));
    qint64 successes = 0;
    qint64 conflicts = 0;
    qint64 failures = 0;
    for (qint64 done = 0; done < count;) {
        try {
            row->edit();
            row->setValue(column, row->value(column).toLongLong() + 1);
            row->update();
            ++successes;
            ++done;
        } catch (const EngineError& e) {
            row->cancelUpdate();
            if (e.number() == engine_error::kChangedElsewhere) {
                ++conflicts;
                if (!retry) ++done;
                continue;
            }
            sayFailure(e);
            ++failures;
            ++done;
        }
    }
    say(QStringLiteral("successes=%1").arg(successes));
    say(QStringLiteral("conflicts=%1").arg(conflicts));
    say(QStringLiteral("failures=%1").arg(failures));
}

// Saves archive row number; false (and says why) when it was not stored.
bool saveRow(Recordset& archive, qint64 number)
{
    try {
        archive.addNew();
        archive.setValue(QStringLiteral("编号"), number);
        archive.setValue(QStringLiteral("姓名"), QStringLiteral("工作站%1").arg(number));
        archive.update();
        return true;
    } catch (const EngineError& e) {
        archive.cancelUpdate();
        sayFailure(e);
        say(QStringLiteral("failed_number=%1").arg(number));
        return false;
    }
}

void addRows(Database& db, Options& o)
{
    const qint64 first = o.number(QStringLiteral("--first"));
    const qint64 count = o.number(QStringLiteral("--count"));
    auto archive = Recordset::open(db, QStringLiteral("dangan"));
    qint64 saved = 0;
    for (qint64 i = 0; i < count; ++i) saved += saveRow(*archive, first + i) ? 1 : 0;
    say(QStringLiteral("saved=%1").arg(saved));
    say(QStringLiteral("failed=%1").arg(count - saved));
}

void writeRows(Database& db, Options& o)
{
    const qint64 first = o.number(QStringLiteral("--first"));
    const qint64 seconds = o.number(QStringLiteral("--seconds"), 0);
    auto archive = Recordset::open(db, QStringLiteral("dangan"));
    std::atomic<bool> told{false};
    // Any line, or the end of the input, says stop.
    std::thread listener([&] {
        std::string line;
        std::getline(std::cin, line);
        told = true;
    });
    listener.detach();
    const Clock::time_point until =
        seconds > 0 ? Clock::now() + std::chrono::seconds(seconds) : Clock::time_point::max();
    say(QStringLiteral("ready"));
    qint64 committed = 0;
    qint64 number = first;
    for (; !told && Clock::now() < until; ++number) committed += saveRow(*archive, number) ? 1 : 0;
    say(QStringLiteral("committed=%1").arg(committed));
    say(QStringLiteral("failed=%1").arg(number - first - committed));
    say(QStringLiteral("last=%1").arg(number - 1));
}

void walk(Database& db, Options& o)
{
    const SelectStatement all{.table = o.need(QStringLiteral("--table")),
                              .orderBy = o.take(QStringLiteral("--order"))};
    say(QStringLiteral("ready"));
    qint64 rows = 0;
    qint64 failures = 0;
    Clock::duration longest{};
    std::unique_ptr<Recordset> set;
    try {
        set = Recordset::open(db, all);
    } catch (const EngineError& e) {
        sayFailure(e);
        ++failures;
    }
    while (set && failures < kWalkFailureLimit) {
        const Clock::time_point start = Clock::now();
        try {
            if (rows > 0) set->moveNext();
            if (set->eof()) break;
            for (int i = 0; i < set->fieldCount(); ++i)
                if (set->fieldKind(i) != FieldKind::Binary) set->value(i);
            ++rows;
        } catch (const EngineError& e) {
            sayFailure(e);
            ++failures;
            continue;
        }
        longest = std::max(longest, Clock::now() - start);
    }
    say(QStringLiteral("rows=%1").arg(rows));
    say(QStringLiteral("failures=%1").arg(failures));
    say(QStringLiteral("longest_ms=%1")
            .arg(std::chrono::duration<double, std::milli>(longest).count(), 0, 'f', 1));
}

int usage()
{
    std::fputs(
        "usage: tolvane-workstation FILE get|set|increment|add|write|walk [options]\n"
        "(the modes and their options are described in workstation_main.cpp)\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) return usage();
    const QString file = args.takeFirst();
    const QString mode = args.takeFirst();
    Options o{args};
    std::unique_ptr<Database> db;
    try {
        const QString key = o.take(QStringLiteral("--key"), kDefaultKey);
        const qint64 timeout = o.number(QStringLiteral("--lock-timeout"), 0);
        db = openDataFile(file, key);
        if (timeout > 0) db->setLockTimeout(static_cast<int>(timeout));
    } catch (const EngineError& e) {
        sayFailure(e);
        return 1;
    } catch (const std::invalid_argument&) {
        return usage();
    }
    try {
        if (mode == u"get")
            getValue(*db, o);
        else if (mode == u"set")
            setValue(*db, o);
        else if (mode == u"increment")
            increment(*db, o);
        else if (mode == u"add")
            addRows(*db, o);
        else if (mode == u"write")
            writeRows(*db, o);
        else if (mode == u"walk")
            walk(*db, o);
        else
            return usage();
    } catch (const EngineError& e) {
        sayFailure(e);
    } catch (const std::invalid_argument&) {
        return usage();
    }
    say(QStringLiteral("done"));
    return 0;
}
