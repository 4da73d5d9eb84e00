/*
 * Counts the archive's rows in one pass of a single SELECT that returns four text columns and
 * three dates, each date already a yyyymmdd integer. Each row feeds a TextCounts for each text
 * column, a MonthCounts for the in and out months, and a five-slot age array. A row whose 交档时间
 * lies outside the range feeds only the 调档时间 month. After the pass, each counter renders itself as
 * a CountTable, and the tables come back in CountKind order; a progress callback that answers
 * false resets the statement and yields nothing.
 */
#include "ArchiveCounts.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvane {

namespace {

// Dates come from the engine as yyyymmdd numbers: no text is made for them
// and no date is parsed, which is most of the time of a pass otherwise.
constexpr auto kPass =
    "SELECT 性别, 学历, 失业原因, 原单位, "
    "CAST(replace(substr(出生年月, 1, 10), '-', '') AS INTEGER), "
    "CAST(replace(substr(交档时间, 1, 10), '-', '') AS INTEGER), "
    "CAST(replace(substr(调档时间, 1, 10), '-', '') AS INTEGER) "
    "FROM dangan";
// Progress is asked only once per this many rows, so the callback costs little on a large archive.
constexpr qint64 kProgressEvery = 8192;

// Gives the same yyyymmdd form the query makes, so 2026-03-31 becomes 20260331; a null date gives
// 0, which the pass treats as not filled.
qint64 dayNumber(const QDate& d)
{
    return d.isNull() ? 0 : qint64(d.year()) * 10000 + d.month() * 100 + d.day();
}

// A yyyymmdd number that names a day of a month, or 0.
qint64 validDay(qint64 ymd)
{
    // For 20260315, month is 202603 % 100 = 3 and day is 15; any number outside
    // 10000101..99991231, or with a month or day out of range, returns 0 and so counts as not
    // filled.
    const qint64 month = ymd / 100 % 100;
    const qint64 day = ymd % 100;
    return ymd >= 10000101 && ymd <= 99991231 && month >= 1 && month <= 12 && day >= 1 &&
                   day <= 31
               ? ymd
               : 0;
}

int monthIndex(qint64 ymd)
{
    // Counts months from year 0, so neighbouring months differ by 1 across a year end: 20261215
    // gives 2026*12+12-1 = 24323, and 20270105 gives 24324.
    return int(ymd / 10000) * 12 + int(ymd / 100 % 100) - 1;
}

QString monthLabel(int index)
{
    // The inverse of monthIndex: 24323 gives year 24323/12 = 2026 and month 24323%12+1 = 12, so
    // "2026-12".
    return QStringLiteral("%1-%2")
        .arg(index / 12, 4, 10, QLatin1Char('0'))
        .arg(index % 12 + 1, 2, 10, QLatin1Char('0'));
}

// Counts texts by their stored bytes: a million rows make no text objects,
// only a lookup each. Blanks around a value do not count.
class TextCounts {
public:
    void add(QByteArrayView bytes)
    {
        // Values that are empty or only blanks go to the not-filled count, never to a category.
        const QByteArrayView text = bytes.trimmed();
        if (text.isEmpty()) {
            ++notFilled_;
            return;
        }
        // The view points into the statement's current row; the transparent Hash and equal_to<>
        // let find use it without building a std::string, and emplace copies it only the first
        // time a value appears.
        const std::string_view key(text.data(), std::size_t(text.size()));
        if (const auto it = counts_.find(key); it != counts_.end())
            ++it->second;
        else
            counts_.emplace(std::string(key), 1);
    }
    // Largest first (ties by label), at most `top` of them, the rest as
    // "其他", then "未填".
    CountTable table(const QString& title, int top = -1) const
    {
        // Keys become QStrings only here, once per distinct value.
        std::vector<std::pair<QString, qint64>> lines;
        for (const auto& [bytes, count] : counts_)
            lines.emplace_back(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())), count);
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            // Ties are broken by label, so equal counts always come in the same order.
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        CountTable t{title};
        qint64 others = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (top >= 0 && i >= std::size_t(top))
                others += lines[i].second;
            else
                t.append(lines[i].first, lines[i].second);
        }
        if (others > 0) t.append(kOthers, others);
        if (notFilled_ > 0) t.append(kNotFilled, notFilled_);
        return t;
    }

private:
    // is_transparent is what allows find to take a string_view in counts_.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, qint64, Hash, std::equal_to<>> counts_;
    qint64 notFilled_ = 0;
};

// An ordered map, so the first and last months found are begin and rbegin.
class MonthCounts {
public:
    void add(qint64 ymd)
    {
        if (ymd == 0)
            ++notFilled_;
        else
            ++counts_[monthIndex(ymd)];
    }
    CountTable table(const QString& title, const StatisticsRange& range) const
    {
        CountTable t{title, CountTable::Shape::Months};
        int first = 0;
        int last = -1;
        // For the whole archive with no dated row, first 0 and last -1 make the loop add no month
        // lines.
        if (!range.isWholeArchive()) {
            // A range lists each of its months, 2026-01 to 2026-03 giving three lines, even where
            // no row falls.
            first = range.from.year() * 12 + range.from.month() - 1;
            last = range.to.year() * 12 + range.to.month() - 1;
        } else if (!counts_.empty()) {
            first = counts_.begin()->first;
            last = counts_.rbegin()->first;
        }
        for (int m = first; m <= last; ++m) {
            const auto it = counts_.find(m);
            t.append(monthLabel(m), it == counts_.end() ? 0 : it->second);
        }
        if (notFilled_ > 0) t.append(kNotFilled, notFilled_);
        return t;
    }

private:
    std::map<int, qint64> counts_;
    qint64 notFilled_ = 0;
};

}  // namespace

// Same order as the ages array in countArchive, whose index is age/10-2 clamped to 0..4.
QStringList ageBandLabels()
{
    return {QStringLiteral("30岁以下"), QStringLiteral("30-39岁"), QStringLiteral("40-49岁"),
            QStringLiteral("50-59岁"), QStringLiteral("60岁及以上")};
}

std::optional<QList<CountTable>> countArchive(Database& db, const ArchiveCountOptions& options,
                                              const EngineProgress& progress)
{
    const StatisticsRange& range = options.range;
    const bool whole = range.isWholeArchive();
    const qint64 from = dayNumber(range.firstDay());
    const qint64 to = dayNumber(range.lastDay());
    // The age day is the range's last day, or options.today for the whole archive; a null today
    // gives 0 and every age is not filled.
    const qint64 ageDay = whole ? dayNumber(options.today) : to;
    // The row total is queried only when someone listens for progress.
    const qint64 total =
        progress ? db.scalar(QStringLiteral("SELECT count(*) FROM dangan")).toLongLong() : 0;

    TextCounts sex, education, reason, employer;
    MonthCounts monthIn, monthOut;
    std::array<qint64, 5> ages{};
    qint64 agesNotFilled = 0;

    auto st = db.prepare(QString::fromUtf8(kPass));
    qint64 done = 0;
    while (st->step()) {
        // A false answer resets the statement and returns nullopt, so no partial tables are
        // returned.
        if (progress && ++done % kProgressEvery == 0 && !progress(done, total)) {
            st->reset();
            return std::nullopt;
        }
        // The out month is counted before the 交档时间 filter. In a range an invalid date (0) lies
        // below from and is skipped; for the whole archive it counts as not filled.
        const qint64 out = validDay(st->int64(6));
        if (whole)
            monthOut.add(out);
        else if (out >= from && out <= to)
            monthOut.add(out);
        const qint64 in = validDay(st->int64(5));
        // In a range, a row without a valid 交档时间 (0) also falls below from and is left out of
        // every later table.
        if (!whole && (in < from || in > to)) continue;
        sex.add(st->utf8(0));
        education.add(st->utf8(1));
        reason.add(st->utf8(2));
        employer.add(st->utf8(3));
        monthIn.add(in);
        const qint64 born = validDay(st->int64(4));
        if (born == 0 || ageDay == 0) {
            ++agesNotFilled;
        } else {
            // For born 19800615 and ageDay 20260331: 2026-1980 = 46, and 0331 < 0615 takes one
            // off, so the age is 45.
            qint64 age = ageDay / 10000 - born / 10000 - (ageDay % 10000 < born % 10000 ? 1 : 0);
            // 45/10-2 = 2, the 40-49 band; under 30, including a birth after the age day, clamps
            // to 0, and 60 and over to 4.
            ages[std::clamp<qint64>(age / 10 - 2, 0, 4)]++;
        }
    }
    st->reset();
    // Reports completion even when the last block was short of 8192 rows.
    if (progress) progress(total, total);

    CountTable ageTable{QStringLiteral("年龄段")};
    const QStringList bands = ageBandLabels();
    for (int i = 0; i < 5; ++i) ageTable.append(bands[i], ages[std::size_t(i)]);
    if (agesNotFilled > 0) ageTable.append(kNotFilled, agesNotFilled);

    return QList<CountTable>{
        sex.table(QStringLiteral("性别")),
        education.table(QStringLiteral("学历")),
        reason.table(QStringLiteral("失业原因")),
        employer.table(QStringLiteral("原单位"), options.topEmployers),
        ageTable,
        monthIn.table(QStringLiteral("交档月份"), range),
        monthOut.table(QStringLiteral("调档月份"), range),
    };
}

}  // namespace tolvane
