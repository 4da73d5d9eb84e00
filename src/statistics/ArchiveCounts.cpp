#include "ArchiveCounts.h"

#include "storage/Silently.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tolvane {

namespace {

// The columns of the pass, read as the engine stores them: texts are counted
// by their bytes and dates taken from their digits, so a million rows make no
// text objects and no date is parsed by the engine.
constexpr auto kPass =
    "SELECT 性别, 学历, 失业原因, 原单位, 出生年月, 交档时间, 调档时间 FROM dangan "
    "WHERE %1 BETWEEN ? AND ?";
constexpr qint64 kProgressEvery = 8192;

qint64 dayNumber(const QDate& d)
{
    return d.isNull() ? 0 : qint64(d.year()) * 10000 + d.month() * 100 + d.day();
}

// A yyyymmdd number that names a day of a month, or 0.
qint64 validDay(qint64 ymd)
{
    const qint64 month = ymd / 100 % 100;
    const qint64 day = ymd % 100;
    return ymd >= 10000101 && ymd <= 99991231 && month >= 1 && month <= 12 && day >= 1 && day <= 31
               ? ymd
               : 0;
}

// The yyyymmdd number of a stored date ("yyyy-MM-dd" with or without a time
// after it), or 0 when the value is no date.
qint64 storedDay(QByteArrayView v)
{
    if (v.size() < 10 || v[4] != '-' || v[7] != '-') return 0;
    qint64 ymd = 0;
    for (const int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char c = v[i];
        if (c < '0' || c > '9') return 0;
        ymd = ymd * 10 + (c - '0');
    }
    if (v.size() > 10 && v[10] != ' ' && v[10] != 'T') return 0;
    return validDay(ymd);
}

int monthIndex(qint64 ymd)
{
    return int(ymd / 10000) * 12 + int(ymd / 100 % 100) - 1;
}

QString monthLabel(int index)
{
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
        const QByteArrayView text = bytes.trimmed();
        if (text.isEmpty()) {
            ++notFilled_;
            return;
        }
        const std::string_view key(text.data(), std::size_t(text.size()));
        if (const auto it = counts_.find(key); it != counts_.end())
            ++it->second;
        else
            counts_.emplace(std::string(key), 1);
    }
    void merge(const TextCounts& other)
    {
        for (const auto& [bytes, count] : other.counts_) counts_[bytes] += count;
        notFilled_ += other.notFilled_;
    }
    // Largest first (ties by label), at most `top` of them, the rest as
    // "其他", then "未填".
    CountTable table(const QString& title, int top = -1) const
    {
        std::vector<std::pair<QString, qint64>> lines;
        for (const auto& [bytes, count] : counts_)
            lines.emplace_back(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())), count);
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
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
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const
        {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, qint64, Hash, std::equal_to<>> counts_;
    qint64 notFilled_ = 0;
};

class MonthCounts {
public:
    void add(qint64 ymd)
    {
        if (ymd == 0)
            ++notFilled_;
        else
            ++counts_[monthIndex(ymd)];
    }
    void merge(const MonthCounts& other)
    {
        for (const auto& [month, count] : other.counts_) counts_[month] += count;
        notFilled_ += other.notFilled_;
    }
    CountTable table(const QString& title, const StatisticsRange& range) const
    {
        CountTable t{title, CountTable::Shape::Months};
        int first = 0;
        int last = -1;
        if (!range.isWholeArchive()) {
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

// The counts of one share of the rows.
struct Tally {
    TextCounts sex, education, reason, employer;
    MonthCounts monthIn, monthOut;
    std::array<qint64, 5> ages{};
    qint64 agesNotFilled = 0;

    void merge(const Tally& other)
    {
        sex.merge(other.sex);
        education.merge(other.education);
        reason.merge(other.reason);
        employer.merge(other.employer);
        monthIn.merge(other.monthIn);
        monthOut.merge(other.monthOut);
        for (std::size_t i = 0; i < ages.size(); ++i) ages[i] += other.ages[i];
        agesNotFilled += other.agesNotFilled;
    }
};

// What a pass over one key range needs to know.
struct PassLimits {
    bool whole = true;
    qint64 from = 0;
    qint64 to = 0;
    qint64 ageDay = 0;
};

// Counts the rows whose key lies in [first, last]. After every
// kProgressEvery rows, tick gets that many; false stops the pass.
bool countRange(Database& db, const PassLimits& limits, qint64 first, qint64 last, Tally& t,
                const std::function<bool(qint64)>& tick)
{
    auto st = db.prepare(QString::fromUtf8(kPass).arg(db.keyColumn()));
    st->bind(1, first);
    st->bind(2, last);
    qint64 done = 0;
    while (st->step()) {
        if (++done % kProgressEvery == 0 && !tick(kProgressEvery)) {
            st->reset();
            return false;
        }
        const qint64 out = storedDay(st->utf8(6));
        if (limits.whole || (out >= limits.from && out <= limits.to)) t.monthOut.add(out);
        const qint64 in = storedDay(st->utf8(5));
        if (!limits.whole && (in < limits.from || in > limits.to)) continue;
        t.sex.add(st->utf8(0));
        t.education.add(st->utf8(1));
        t.reason.add(st->utf8(2));
        t.employer.add(st->utf8(3));
        t.monthIn.add(in);
        const qint64 born = storedDay(st->utf8(4));
        if (born == 0 || limits.ageDay == 0) {
            ++t.agesNotFilled;
        } else {
            const qint64 age = limits.ageDay / 10000 - born / 10000 -
                               (limits.ageDay % 10000 < born % 10000 ? 1 : 0);
            t.ages[std::size_t(std::clamp<qint64>(age / 10 - 2, 0, 4))]++;
        }
    }
    st->reset();
    return true;
}

}  // namespace

QStringList ageBandLabels()
{
    return {QStringLiteral("30岁以下"), QStringLiteral("30-39岁"), QStringLiteral("40-49岁"),
            QStringLiteral("50-59岁"), QStringLiteral("60岁及以上")};
}

std::optional<QList<CountTable>> countArchive(Database& db, const ArchiveCountOptions& options,
                                              const EngineProgress& progress)
{
    const StatisticsRange& range = options.range;
    PassLimits limits;
    limits.whole = range.isWholeArchive();
    limits.from = dayNumber(range.firstDay());
    limits.to = dayNumber(range.lastDay());
    limits.ageDay = limits.whole ? dayNumber(options.today) : limits.to;

    auto keys = db.prepare(
        QStringLiteral("SELECT min(%1), max(%1), count(*) FROM dangan").arg(db.keyColumn()));
    keys->step();
    const qint64 firstKey = keys->int64(0);
    const qint64 lastKey = keys->int64(1);
    const qint64 total = keys->int64(2);
    keys->reset();

    // A second connection counts the upper half of the keys on a thread of
    // its own while this one counts the lower half: reading and decrypting
    // the pages is most of the work, and it shares out evenly. The thread
    // opens its connection itself, so the key is derived meanwhile.
    const bool shared = options.openReader && total > 0 && total >= options.rowsToShare;
    const qint64 middle = shared ? firstKey + (lastKey - firstKey) / 2 : lastKey;

    std::atomic<qint64> done{0};
    std::atomic<bool> stopped{false};
    Tally upper;
    std::exception_ptr upperFailure;
    std::atomic<bool> upperFinished{!shared};
    std::atomic<bool> upperLeft{false};
    std::thread worker;
    if (shared) {
        worker = std::thread([&] {
            std::unique_ptr<Database> helper;
            if (!silently("the caller's connection counts the upper half itself",
                          [&] { helper = options.openReader(); })) {
                upperLeft = true;
                upperFinished = true;
                return;
            }
            try {
                countRange(*helper, limits, middle + 1, lastKey, upper, [&](qint64 n) {
                    done += n;
                    return !stopped.load();
                });
            } catch (...) {
                upperFailure = std::current_exception();
                stopped = true;
            }
            upperFinished = true;
        });
    }
    const auto tick = [&](qint64 n) {
        done += n;
        return !stopped.load() && (!progress || progress(done.load(), total));
    };
    Tally lower;
    bool finished = false;
    try {
        finished = countRange(db, limits, firstKey, middle, lower, tick);
    } catch (...) {
        stopped = true;
        if (worker.joinable()) worker.join();
        throw;
    }
    if (!finished) stopped = true;
    // This half may end first: the bar goes on with the other's rows, and a
    // stop asked meanwhile still stops.
    while (finished && progress && !upperFinished.load() && !stopped.load()) {
        if (!progress(done.load(), total)) stopped = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (worker.joinable()) worker.join();
    if (upperLeft.load() && !stopped.load() &&
        !countRange(db, limits, middle + 1, lastKey, upper, tick))
        stopped = true;
    if (upperFailure) std::rethrow_exception(upperFailure);
    if (stopped.load()) return std::nullopt;
    lower.merge(upper);
    if (progress) progress(total, total);

    CountTable ageTable{QStringLiteral("年龄段")};
    const QStringList bands = ageBandLabels();
    for (int i = 0; i < 5; ++i) ageTable.append(bands[i], lower.ages[std::size_t(i)]);
    if (lower.agesNotFilled > 0) ageTable.append(kNotFilled, lower.agesNotFilled);

    return QList<CountTable>{
        lower.sex.table(QStringLiteral("性别")),
        lower.education.table(QStringLiteral("学历")),
        lower.reason.table(QStringLiteral("失业原因")),
        lower.employer.table(QStringLiteral("原单位"), options.topEmployers),
        ageTable,
        lower.monthIn.table(QStringLiteral("交档月份"), range),
        lower.monthOut.table(QStringLiteral("调档月份"), range),
    };
}

}  // namespace tolvane
