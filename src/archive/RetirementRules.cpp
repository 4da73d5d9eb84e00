/*
 * Sets retirement dates in the dangan table. Row entry uses fixed ages and the first day of the
 * birth month. The bulk command takes the operator's two ages and writes the exact birthday that
 * many years on, for rows whose date is still ahead of today. runRetirementSetup asks for,
 * confirms and checks the ages, then runs updateRetirementDates inside a ModalProgress that
 * forwards its steps to the caller's progress. Any stop or engine failure before the update
 * finishes returns nothing.
 */
#include "RetirementRules.h"

#include "session/Session.h"
#include "storage/Database.h"
#include "storage/EngineError.h"
#include "ui/Dialogs.h"
#include "ui/ModalProgress.h"

#include <QDateTime>
#include <cmath>
#include <limits>
#include <vector>

namespace tolvane {

namespace {

constexpr int kEntryAgeMen = 60;
constexpr int kEntryAgeWomen = 50;
constexpr int kChunk = 2000;  // rows read between writes
// Progress is reported when the count of visited rows crosses a multiple of this step. At 2000
// rows per chunk, the first report after the start comes at the end of the fifth chunk.
constexpr qint64 kProgressStep = 10000;

struct Person {
    qint64 key;
    bool man;
    QDate birth;
};

// An age answer as a number; the description is what the operator sees when
// the answer is not one.
std::optional<double> askAge(const QString& prompt, const QString& initial, QWidget* parent)
{
    const std::optional<QString> answer = dialogs().inputText(prompt, initial, false, {}, parent);
    bool ok = false;
    // An empty answer leaves ok false, so it is reported as a type mismatch, like unreadable text.
    // Infinities and NaN are refused as well.
    const double age = answer ? answer->trimmed().toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(age)) {
        dialogs().message(QStringLiteral("类型不匹配"), Dialogs::Icon::Critical, {}, parent);
        return std::nullopt;
    }
    return age;
}

}  // namespace

bool isMan(const QString& sex)
{
    return sex == QStringLiteral("男");
}

QDate addYearsRollingOver(const QDate& birth, int years)
{
    // Adding day − 1 days to the first of the month makes missing days roll over. A 29 February
    // birth whose target year has a 28-day February starts at 1 February, adds 28 days and lands
    // on 1 March.
    return QDate(birth.year() + years, birth.month(), 1).addDays(birth.day() - 1);
}

QDate entryRetirementDate(const QDate& birth, const QString& sex)
{
    return QDate(birth.year() + (isMan(sex) ? kEntryAgeMen : kEntryAgeWomen), birth.month(), 1);
}

qint64 updateRetirementDates(Database& db, double menAge, double womenAge, const QDate& today,
                             const RetirementProgress& progress)
{
    // Halves go to the even number, as the operator was told.
    const int men = static_cast<int>(std::nearbyint(menAge));
    // Under the default rounding mode, 60.5 becomes 60 and 61.5 becomes 62.
    const int women = static_cast<int>(std::nearbyint(womenAge));
    const qint64 total = db.scalar(QStringLiteral("SELECT count(*) FROM dangan")).toLongLong();

    WriteTransaction transaction(db);
    // Rows are read a chunk at a time in the natural order and written after
    // each chunk's read has finished, so no read is open while writing.
    auto read = db.prepare(QStringLiteral("SELECT %1, 性别, 出生年月 FROM dangan WHERE %1 > ? "
                                          "ORDER BY %1 LIMIT %2")
                               .arg(db.keyColumn())
                               .arg(kChunk));
    auto write = db.prepare(
        QStringLiteral("UPDATE dangan SET 退休日期 = ? WHERE %1 = ?").arg(db.keyColumn()));
    // Each chunk asks for keys above the last one seen, starting below any key. The LIMIT query
    // therefore neither rereads nor skips rows, because the updates never change a key.
    qint64 after = std::numeric_limits<qint64>::min();
    qint64 done = 0;
    qint64 changed = 0;
    std::vector<Person> chunk;
    chunk.reserve(kChunk);
    if (progress) progress(0, total);
    for (;;) {
        chunk.clear();
        read->bind(1, after);
        while (read->step()) {
            const QVariant birth = read->value(2);
            chunk.push_back({read->int64(0), isMan(read->value(1).toString()),
                             birth.isNull() ? QDate() : birth.toDateTime().date()});
        }
        read->reset();
        if (chunk.empty()) break;
        for (const Person& p : chunk) {
            if (!p.birth.isValid()) continue;
            const QDate candidate = addYearsRollingOver(p.birth, p.man ? men : women);
            // Only dates strictly after today are written. A date on or before today leaves the
            // stored retirement date as it was.
            if (!(today < candidate)) continue;
            write->bind(1, candidate.startOfDay());
            write->bind(2, p.key);
            while (write->step()) {
            }
            write->reset();
            ++changed;
        }
        after = chunk.back().key;
        const qint64 before = done;
        done += static_cast<qint64>(chunk.size());
        // The done >= total test also reports the last chunk when total is not a multiple of the
        // step: 23500 rows end on a report of 23500.
        if (progress && (done / kProgressStep != before / kProgressStep || done >= total))
            progress(done, total);
    }
    transaction.commit();
    return changed;
}

std::optional<qint64> runRetirementSetup(QWidget* parent, const RetirementProgress& progress,
                                         const std::function<void()>& afterUpdate)
{
    const std::optional<double> men =
        askAge(QStringLiteral("请输入男性的退休年龄："), QStringLiteral("60"), parent);
    if (!men) return std::nullopt;
    const std::optional<double> women =
        askAge(QStringLiteral("请输入女性的退体年龄："), QStringLiteral("50"), parent);
    if (!women) return std::nullopt;

    Session& s = session();
    try {
        if (!s.database) throw objectInvalid();
        if (s.database->scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM dangan)")).toInt() == 0)
            return std::nullopt;
    } catch (const EngineError& e) {
        dialogs().message(e.description(), Dialogs::Icon::Critical, {}, parent);
        return std::nullopt;
    }
    if (dialogs().question(QStringLiteral("真的要将所有人员的退休年龄按您所输入的年龄设置吗？"),
                           Dialogs::Icon::Question, Dialogs::Buttons::YesNo, Dialogs::Answer::No,
                           {}, parent) != Dialogs::Answer::Yes)
        return std::nullopt;
    // A zero age for either sex stops silently after the confirmation, while an age above 120 gets
    // an error message.
    if (*men == 0 || *women == 0) return std::nullopt;
    if (*men > 120 || *women > 120) {
        dialogs().message(QStringLiteral("错误年龄!"), Dialogs::Icon::Critical, {}, parent);
        return std::nullopt;
    }

    // The update's steps show where the caller shows them.
    std::optional<ModalProgress> shown(std::in_place, [&progress](qint64 done, qint64 total) {
        if (progress) progress(done, total);
        return true;
    });
    qint64 changed = 0;
    try {
        changed = updateRetirementDates(*s.database, *men, *women, s.now().date(),
                                        [&shown](qint64 done, qint64 total) {
                                            shown->advance(done, total);
                                        });
    } catch (const EngineError& e) {
        shown.reset();
        dialogs().message(e.description(), Dialogs::Icon::Critical, {}, parent);
        return std::nullopt;
    }
    if (afterUpdate) afterUpdate();
    shown.reset();
    dialogs().message(
        QStringLiteral("共有") + QString::number(changed) +
            QStringLiteral("位人员其出生年月加上您输入的标准退休年龄后大于现在的日期，"
                           "其退休日期已被更改为出生年月+退休年龄"),
        Dialogs::Icon::Information, {}, parent);
    return changed;
}

}  // namespace tolvane
