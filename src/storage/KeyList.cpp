#include "KeyList.h"

#include "Database.h"

#include <QStringList>
#include <algorithm>

namespace tolvane {

KeyList::KeyList(Database& db) : db_(&db) {}

void KeyList::setSource(const QString& table, const QString& where, const QString& orderBy,
                        const QVariantList& params)
{
    table_ = table;
    where_ = where;
    orderBy_ = orderBy;
    params_ = params;
}

QString KeyList::query(const QString& extraWhere) const
{
    QStringList conditions;
    if (!where_.isEmpty()) conditions << u'(' + where_ + u')';
    if (!extraWhere.isEmpty()) conditions << u'(' + extraWhere + u')';
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(db_->keyColumn(), quoteIdentifier(table_));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ");
    if (!orderBy_.isEmpty()) sql += orderBy_ + QStringLiteral(", ");
    sql += db_->keyColumn();
    return sql;
}

std::vector<qint64> KeyList::read(qint64 offset, qint64 limit) const
{
    auto st = db_->prepare(query() + QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset));
    st->bindAll(params_);
    std::vector<qint64> keys;
    keys.reserve(limit > 0 ? static_cast<size_t>(limit) : 1024);
    while (st->step()) keys.push_back(st->int64(0));
    st->reset();
    return keys;
}

void KeyList::readFirst()
{
    keys_.clear();
    // One key more than kept tells whether there are more.
    keys_ = read(0, kFirstKeys + 1);
    complete_ = keys_.size() <= static_cast<size_t>(kFirstKeys);
    if (!complete_) keys_.pop_back();
}

bool KeyList::readThrough(qint64 index)
{
    const qint64 have = size();
    if (complete_ || (index >= 0 && index < have)) return false;
    if (index < 0 && orderBy_.isEmpty()) {
        readAllInNaturalOrder();
        return true;
    }
    // Read on from the last key already known, which must come back first.
    // Asking for at least as many keys again as are known keeps a walk
    // through the whole set linear.
    const qint64 from = have > 0 ? have - 1 : 0;
    const qint64 wanted = index < 0 ? -1 : std::max(index + 1 + kReadAhead, 2 * have) - from;
    std::vector<qint64> more = read(from, wanted);
    if (have == 0) {
        complete_ = wanted < 0 || static_cast<qint64>(more.size()) < wanted;
        keys_ = std::move(more);
        return false;
    }
    if (!more.empty() && more.front() == keys_.back()) {
        complete_ = wanted < 0 || static_cast<qint64>(more.size()) < wanted;
        keys_.insert(keys_.end(), more.begin() + 1, more.end());
        return false;
    }
    // Rows before the last known key changed since it was read.
    const qint64 limit = wanted < 0 ? -1 : from + wanted;
    keys_ = read(0, limit);
    complete_ = limit < 0 || size() < limit;
    return true;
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
    std::vector<qint64> all;
    all.reserve(std::max<size_t>(keys_.size() * 4, 1024));
    while (st->step()) all.push_back(st->int64(0));
    st->reset();
    if (!std::is_sorted(all.begin(), all.end())) std::sort(all.begin(), all.end());
    keys_ = std::move(all);
    complete_ = true;
}

void KeyList::setAll(std::vector<qint64> keys)
{
    keys_ = std::move(keys);
    complete_ = true;
}

qint64 KeyList::indexOf(qint64 key) const
{
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? -1 : it - keys_.begin();
}

void KeyList::clear()
{
    keys_.clear();
    keys_.shrink_to_fit();
}

}  // namespace tolvane
