#include "KeyList.h"

#include "Database.h"

#include <QStringList>
#include <algorithm>

namespace tolvane {

namespace {

// One term of an ORDER BY written in the program's code, with its direction
// turned round ("编号" → "编号 DESC", "时间 DESC" → "时间").
QString reversedTerm(const QString& term)
{
    const QString t = term.trimmed();
    if (t.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive)) return t.chopped(5).trimmed();
    if (t.endsWith(QStringLiteral(" ASC"), Qt::CaseInsensitive))
        return t.chopped(4).trimmed() + QStringLiteral(" DESC");
    return t + QStringLiteral(" DESC");
}

}  // namespace

KeyList::KeyList(Database& db) : db_(&db) {}

KeyList::~KeyList() = default;
KeyList::KeyList(KeyList&&) noexcept = default;
KeyList& KeyList::operator=(KeyList&&) noexcept = default;

void KeyList::setSource(const QString& table, const QString& where, const QString& orderBy,
                        const QVariantList& params)
{
    table_ = table;
    where_ = where;
    orderBy_ = orderBy;
    params_ = params;
    readOn_.reset();
    // One plain column, either way: "编号", "编号 DESC".
    QString column = orderBy.trimmed();
    descending_ = column.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive);
    if (descending_ || column.endsWith(QStringLiteral(" ASC"), Qt::CaseInsensitive))
        column = column.left(column.lastIndexOf(u' ')).trimmed();
    const bool plain = !column.isEmpty() && !column.contains(u',') && !column.contains(u' ') &&
                       !column.contains(u'(') && !column.contains(u'"');
    orderIsUnique_ = plain && db_->isUniqueColumn(table, column);
    orderColumn_ = orderIsUnique_ ? column : QString();
}

bool KeyList::canReadOnWith() const
{
    if (complete_ || readWhole_ || !tail_.empty() || head_.empty()) return false;
    if (orderBy_.isEmpty()) return true;
    if (!orderIsUnique_) return false;
    // Keys that follow the order closely (numbers given in the order rows
    // were entered) are read as ranges where the engine prefers that (see
    // Recordset::fetchKeys); an order that scatters them is read on by
    // value.
    if (!db_->prefersKeyRanges()) return true;
    const auto first = head_.begin();
    const auto n = static_cast<std::ptrdiff_t>(std::min<size_t>(head_.size(), kFirstKeys));
    const bool ranges =
        std::is_sorted(first, first + n) && first[n - 1] - first[0] < 2 * n + kReadAhead;
    return !ranges;
}

qint64 KeyList::readOnWith(const QString& columns, qint64 limit,
                           const std::function<void(Statement&)>& row, qint64 nextLimit)
{
    // One statement for the whole walk: values it has made before are
    // made again at no cost (see ValueMemo.h).
    if (!readOn_ || readOnColumns_ != columns) {
        const QString key = keyColumn_.isEmpty() ? db_->keyColumn() : keyColumn_;
        const QString table = quoteIdentifier(table_);
        QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE ").arg(key, columns, table);
        if (!where_.isEmpty()) sql += u'(' + where_ + QStringLiteral(") AND ");
        if (orderBy_.isEmpty()) {
            sql += QStringLiteral("%1 > ? ORDER BY %1").arg(key);
        } else {
            // The last key's value in the order, read by the engine: a row
            // deleted elsewhere gives none, and so no rows.
            sql += QStringLiteral("%1 %2 (SELECT %1 FROM %3 WHERE %4 = ?) ORDER BY %5")
                       .arg(orderColumn_, descending_ ? QStringLiteral("<") : QStringLiteral(">"),
                            table, key, orderBy_);
        }
        readOn_ = db_->prepare(sql + QStringLiteral(" LIMIT ?"));
        readOnColumns_ = columns;
    }
    Statement* st = readOn_.get();
    const int keyParameter = static_cast<int>(params_.size()) + 1;
    st->bindAll(params_);
    st->bind(keyParameter, head_.back());
    st->bind(keyParameter + 1, limit);
    qint64 read = 0;
    try {
        while (st->step()) {
            if (read == 0 && nextLimit > 0)
                st->readOnAhead(keyParameter, 0, keyParameter + 1, nextLimit);
            head_.push_back(st->int64(0));
            row(*st);
            ++read;
        }
    } catch (...) {
        st->reset();
        throw;
    }
    st->reset();
    if (read == 0 && !orderBy_.isEmpty()) return -1;
    if (read < limit) setComplete(std::move(head_));
    return read;
}

QString KeyList::query(const QString& extraWhere, bool backward) const
{
    QStringList conditions;
    if (!where_.isEmpty()) conditions << u'(' + where_ + u')';
    if (!extraWhere.isEmpty()) conditions << u'(' + extraWhere + u')';
    const QString key = keyColumn_.isEmpty() ? db_->keyColumn() : keyColumn_;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(key, quoteIdentifier(table_));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QStringList order;
    if (!orderBy_.isEmpty()) {
        for (const QString& term : orderBy_.split(u',')) {
            QString t = backward ? reversedTerm(term) : term.trimmed();
            // A unary plus keeps the engine from walking the order's index
            // to test every row against the condition.
            if (readWhole_ && !byOrderIndex_) t.prepend(u'+');
            order << t;
        }
    }
    if (!orderIsUnique_) order << (backward ? key + QStringLiteral(" DESC") : key);
    return sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

std::vector<qint64> KeyList::read(qint64 offset, qint64 limit, bool backward) const
{
    auto st = db_->prepare(query({}, backward) +
                           QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset));
    st->bindAll(params_);
    std::vector<qint64> keys;
    keys.reserve(limit > 0 ? static_cast<size_t>(limit) : 1024);
    while (st->step()) keys.push_back(st->int64(0));
    st->reset();
    return keys;
}

void KeyList::setComplete(std::vector<qint64> keys)
{
    head_ = std::move(keys);
    tail_.clear();
    tail_.shrink_to_fit();
    complete_ = true;
    total_ = size();
}

void KeyList::readFirst()
{
    clearGap();
    head_.clear();
    tail_.clear();
    total_ = -1;
    complete_ = false;
    if (readWhole_) {
        readWhole();
        return;
    }
    // One key more than kept tells whether there are more.
    head_ = read(0, kFirstKeys + 1);
    if (head_.size() <= static_cast<size_t>(kFirstKeys)) {
        setComplete(std::move(head_));
        return;
    }
    head_.pop_back();
}

void KeyList::readWhole()
{
    auto st = db_->prepare(query());
    st->bindAll(params_);
    std::vector<qint64> keys;
    while (st->step()) keys.push_back(st->int64(0));
    st->reset();
    setComplete(std::move(keys));
}

bool KeyList::isKnown(qint64 index) const
{
    if (index < 0) return false;
    if (index < size() && !inGap(index)) return true;
    return total_ >= 0 && index < total_ && index >= total_ - static_cast<qint64>(tail_.size());
}

qint64 KeyList::operator[](qint64 index) const
{
    if (index < size() && !inGap(index)) return head_[static_cast<size_t>(index)];
    return tail_[static_cast<size_t>(total_ - 1 - index)];
}

bool KeyList::has(qint64 index)
{
    if (index < 0) return false;
    readThrough(index);
    return isKnown(index);
}

qint64 KeyList::count()
{
    if (total_ < 0) {
        QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table_));
        if (!where_.isEmpty()) sql += QStringLiteral(" WHERE ") + where_;
        total_ = db_->scalar(sql, params_).toLongLong();
        joinIfMet();
    }
    return total_;
}

bool KeyList::readThrough(qint64 index)
{
    if (isKnown(index)) return false;
    if (gapStart_ >= 0 && (index < 0 || inGap(index))) {
        const bool moved = fillGap();
        if (moved || index >= 0) return moved;
    }
    if (complete_) return false;
    if (index < 0) {
        if (!orderBy_.isEmpty()) return readHeadThrough(-1);
        readAllInNaturalOrder();
        return true;
    }
    // From the nearer end: moving back from the last row reads back from it.
    if (total_ >= 0 && !tail_.empty() && index - size() > total_ - index) {
        if (index >= total_) return false;
        return readTailThrough(index);
    }
    return readHeadThrough(index);
}

bool KeyList::readHeadThrough(qint64 index)
{
    const qint64 have = size();
    const qint64 knownKeys = gapStart_ >= 0 ? have - (gapEnd_ - gapStart_) : have;
    if (index >= 0 && gapStart_ < 0 && tail_.empty() && have > 0 && index - have > kFarAhead &&
        readAround(index))
        return false;
    // Read on from the last key already known, which must come back first.
    // Asking for at least as many keys again as are known keeps a walk
    // through the whole set linear.
    const qint64 from = have > 0 ? have - 1 : 0;
    const qint64 wanted =
        index < 0 ? -1 : std::max(index + 1 + kReadAhead, have + (kGrowth - 1) * knownKeys) - from;
    std::vector<qint64> more = read(from, wanted);
    const bool ended = wanted < 0 || static_cast<qint64>(more.size()) < wanted;
    if (have == 0) {
        head_ = std::move(more);
    } else if (!more.empty() && more.front() == head_.back()) {
        head_.insert(head_.end(), more.begin() + 1, more.end());
    } else {
        // Rows before the last known key changed since it was read.
        const qint64 limit = wanted < 0 ? -1 : from + wanted;
        clearGap();
        head_ = read(0, limit);
        if (limit < 0 || size() < limit) {
            setComplete(std::move(head_));
        } else {
            tail_.clear();
            total_ = -1;
        }
        return true;
    }
    if (ended) {
        const bool moved = !tail_.empty() && total_ != size();
        setComplete(std::move(head_));
        return moved;
    }
    return joinIfMet();
}

bool KeyList::readAround(qint64 index)
{
    const qint64 from = index - kReadAhead;
    std::vector<qint64> around = read(from, 2 * kReadAhead + 1);
    if (static_cast<qint64>(around.size()) <= kReadAhead) return false;  // index is past the end
    gapStart_ = size();
    gapEnd_ = from;
    head_.resize(static_cast<size_t>(from));
    head_.insert(head_.end(), around.begin(), around.end());
    if (static_cast<qint64>(around.size()) < 2 * kReadAhead + 1) setComplete(std::move(head_));
    return true;
}

bool KeyList::fillGap()
{
    // From the last key before the gap through the first one after it: both
    // must come back where they were.
    const qint64 from = gapStart_ > 0 ? gapStart_ - 1 : 0;
    const qint64 limit = gapEnd_ - from + 1;
    const std::vector<qint64> keys = read(from, limit);
    const bool same = static_cast<qint64>(keys.size()) == limit &&
                      (gapStart_ == 0 || keys.front() == head_[static_cast<size_t>(from)]) &&
                      keys.back() == head_[static_cast<size_t>(gapEnd_)];
    if (same) {
        std::copy(keys.begin(), keys.end(), head_.begin() + from);
        clearGap();
        return false;
    }
    // Rows changed elsewhere: every key is read again.
    clearGap();
    tail_.clear();
    readAllAnew();
    return true;
}

bool KeyList::readTailThrough(qint64 index)
{
    const auto have = static_cast<qint64>(tail_.size());
    const qint64 back = total_ - 1 - index;  // index counted from the last row
    const qint64 from = have - 1;
    const qint64 wanted = std::max(back + 1 + kReadAhead, kGrowth * have) - from;
    std::vector<qint64> more = read(from, wanted, true);
    if (more.empty() || more.front() != tail_.back()) {
        // Rows after the first known of the last keys changed elsewhere.
        readAllAnew();
        return true;
    }
    tail_.insert(tail_.end(), more.begin() + 1, more.end());
    if (static_cast<qint64>(more.size()) < wanted) {
        // Back at the first row: the tail is the whole list.
        clearGap();
        std::vector<qint64> all(tail_.rbegin(), tail_.rend());
        const bool moved = static_cast<qint64>(all.size()) != total_ ||
                           !std::equal(head_.begin(), head_.end(), all.begin());
        setComplete(std::move(all));
        return moved;
    }
    return joinIfMet();
}

bool KeyList::readLast()
{
    if (complete_) return false;
    total_ = -1;
    tail_.clear();
    std::vector<qint64> last = read(0, kFirstKeys, true);
    total_ = count();
    if (static_cast<qint64>(last.size()) >= total_) {
        // Few enough to be the whole list.
        clearGap();
        std::vector<qint64> all(last.rbegin(), last.rend());
        const bool moved = !std::equal(head_.begin(), head_.end(), all.begin(),
                                       all.begin() + std::min(all.size(), head_.size()));
        setComplete(std::move(all));
        return moved;
    }
    tail_ = std::move(last);
    return joinIfMet();
}

bool KeyList::joinIfMet()
{
    // A list with a gap keeps its keys from the back apart until it is filled.
    if (complete_ || total_ < 0 || tail_.empty() || gapStart_ >= 0) return false;
    const auto tailSize = static_cast<qint64>(tail_.size());
    const qint64 tailStart = total_ - tailSize;
    if (size() < tailStart) return false;
    // Where both know a key, they must agree.
    for (qint64 i = std::max<qint64>(tailStart, 0); i < size(); ++i) {
        if (i >= total_ ||
            head_[static_cast<size_t>(i)] != tail_[static_cast<size_t>(total_ - 1 - i)]) {
            readAllAnew();
            return true;
        }
    }
    std::vector<qint64> all(head_.begin(), head_.begin() + std::max<qint64>(tailStart, 0));
    all.insert(all.end(), tail_.rbegin(), tail_.rend());
    setComplete(std::move(all));
    return false;
}

void KeyList::readAllAnew()
{
    clearGap();
    if (orderBy_.isEmpty())
        readAllInNaturalOrder();
    else
        setComplete(read(0, -1));
}

void KeyList::readAllInNaturalOrder()
{
    // The keys are sorted here rather than by the engine: without ORDER BY it
    // may read them from the smallest index instead of walking every page of
    // the table, about ten times faster on a large archive.
    QString sql = query();
    sql.truncate(sql.lastIndexOf(QStringLiteral(" ORDER BY ")));
    auto st = db_->prepare(sql);
    st->bindAll(params_);
    clearGap();
    std::vector<qint64> all;
    all.reserve(std::max<size_t>(head_.size() * 4, 1024));
    while (st->step()) all.push_back(st->int64(0));
    st->reset();
    if (!std::is_sorted(all.begin(), all.end())) std::sort(all.begin(), all.end());
    setComplete(std::move(all));
}

void KeyList::setAll(std::vector<qint64> keys)
{
    clearGap();
    setComplete(std::move(keys));
}

qint64 KeyList::indexOf(qint64 key) const
{
    // Around the gap, whose places hold no keys yet.
    const auto gapStart = head_.begin() + (gapStart_ >= 0 ? gapStart_ : size());
    const auto gapEnd = head_.begin() + (gapStart_ >= 0 ? gapEnd_ : size());
    if (const auto it = std::find(head_.begin(), gapStart, key); it != gapStart)
        return it - head_.begin();
    if (const auto it = std::find(gapEnd, head_.end(), key); it != head_.end())
        return it - head_.begin();
    const auto back = std::find(tail_.begin(), tail_.end(), key);
    return back == tail_.end() ? -1 : total_ - 1 - (back - tail_.begin());
}

void KeyList::append(qint64 key)
{
    if (complete_) {
        head_.push_back(key);
        total_ = size();
    } else {
        tail_.insert(tail_.begin(), key);
        ++total_;
    }
}

void KeyList::removeAt(qint64 index)
{
    if (gapStart_ >= 0 && index < gapStart_) --gapStart_, --gapEnd_;
    if (index < size())
        head_.erase(head_.begin() + index);
    else
        tail_.erase(tail_.begin() + (total_ - 1 - index));
    if (total_ > 0) --total_;
}

void KeyList::clear()
{
    clearGap();
    readOn_.reset();
    head_.clear();
    head_.shrink_to_fit();
    tail_.clear();
    tail_.shrink_to_fit();
    total_ = -1;
    complete_ = false;
}

}  // namespace tolvane
