#include "Recordset.h"

#include "EngineError.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace tolvane {

namespace {

constexpr int kBatch = 100;        // rows fetched at once around the current row
constexpr int kInitialKeys = 256;  // keys read on opening
constexpr int kCacheLimit = 8 * kBatch;

const QRegularExpression& plainSelect()
{
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*SELECT\\s+(?<list>.+?)\\s+FROM\\s+(?<table>\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|"
            "[^\\s;,()]+)(?:\\s+WHERE\\s+(?<where>.+?))?(?:\\s+ORDER\\s+BY\\s+(?<order>.+?))?"
            "\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

const QRegularExpression& notPlain()
{
    static const QRegularExpression re(
        QStringLiteral(
            "\\b(DISTINCT|GROUP\\s+BY|HAVING|UNION|JOIN|LIMIT|EXCEPT|INTERSECT|count|sum|"
            "avg|min|max|total|group_concat)\\b\\s*\\(?"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString unquoteTable(const QString& t)
{
    if (t.startsWith(u'"'))
        return t.mid(1, t.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    if (t.startsWith(u'[')) return t.mid(1, t.size() - 2);
    return t;
}

EngineError invalidArgument()
{
    return {3001, QStringLiteral("无效的参数。")};
}

EngineError recordDeleted()
{
    return {3167, QStringLiteral("记录已被删除。")};
}

}  // namespace

Recordset::Recordset(Database& db, Type type) : db_(&db), type_(type) {}

Recordset::~Recordset() = default;

std::unique_ptr<Recordset> Recordset::open(Database& db, const QString& source, Type type,
                                           const QVariantList& params)
{
    if (!db.isOpen()) throw objectInvalid();
    std::unique_ptr<Recordset> rs(new Recordset(db, type));
    const QString trimmed = source.trimmed();
    if (!trimmed.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) {
        rs->openTable(trimmed);
    } else {
        const auto m = plainSelect().match(trimmed);
        const bool plain = m.hasMatch() && !notPlain().match(trimmed).hasMatch();
        if (plain && m.captured(u"list").trimmed() == u"*" && m.captured(u"where").isEmpty() &&
            m.captured(u"order").isEmpty()) {
            rs->openTable(unquoteTable(m.captured(u"table")));
        } else if (plain) {
            rs->table_ = unquoteTable(m.captured(u"table"));
            rs->selectList_ = m.captured(u"list").trimmed();
            rs->where_ = m.captured(u"where").trimmed();
            rs->orderBy_ = m.captured(u"order").trimmed();
            rs->openStatement(trimmed, params);
        } else {
            rs->openMaterialized(trimmed, params);
        }
    }
    if (!rs->materialized_) rs->loadInitialKeys();
    rs->goToIndex(0);
    return rs;
}

void Recordset::openTable(const QString& table)
{
    table_ = table;
    QStringList eager;
    for (const ColumnInfo& c : db_->columns(table)) {
        Field f{c.name, c.kind, c.name, c.kind == FieldKind::Binary};
        if (!f.lazy) eager << quoteIdentifier(c.name);
        fields_.push_back(f);
    }
    for (size_t i = 0; i < fields_.size(); ++i)
        fieldIndexByLowerName_.insert(fields_[i].name.toLower(), static_cast<int>(i));
    selectList_ = eager.join(u',');
    if (selectList_.isEmpty()) selectList_ = QStringLiteral("NULL");
}

void Recordset::openStatement(const QString& sql, const QVariantList& params)
{
    Q_UNUSED(sql);
    params_ = params;
    auto st = db_->prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?")
                               .arg(db_->keyColumn(), selectList_, quoteIdentifier(table_)));
    setFieldsFromStatement(*st, true);
}

void Recordset::setFieldsFromStatement(Statement& st, bool keyInFirstColumn)
{
    const int first = keyInFirstColumn ? 1 : 0;
    for (int i = first; i < st.columnCount(); ++i) {
        Field f{st.columnName(i), st.columnKind(i), st.originColumn(i), false};
        fieldIndexByLowerName_.insert(f.name.toLower(), static_cast<int>(fields_.size()));
        fields_.push_back(f);
    }
}

void Recordset::openMaterialized(const QString& sql, const QVariantList& params)
{
    materialized_ = true;
    type_ = Type::Snapshot;
    auto st = db_->prepare(sql);
    st->bindAll(params);
    setFieldsFromStatement(*st, false);
    qint64 n = 0;
    while (st->step()) {
        QVariantList row;
        row.reserve(st->columnCount());
        for (int i = 0; i < st->columnCount(); ++i) row << st->value(i);
        cache_.insert(n, row);
        keys_.push_back(n++);
    }
    st->reset();
    keysComplete_ = true;
}

QString Recordset::keysSql(const QString& extraWhere) const
{
    QStringList conds;
    if (!where_.isEmpty()) conds << u'(' + where_ + u')';
    if (!extraWhere.isEmpty()) conds << u'(' + extraWhere + u')';
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(db_->keyColumn(), quoteIdentifier(table_));
    if (!conds.isEmpty()) sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ");
    if (!orderBy_.isEmpty()) sql += orderBy_ + QStringLiteral(", ");
    sql += db_->keyColumn();
    return sql;
}

void Recordset::loadInitialKeys()
{
    auto st = db_->prepare(keysSql({}) + QStringLiteral(" LIMIT %1").arg(kInitialKeys + 1));
    st->bindAll(params_);
    keys_.clear();
    while (st->step()) keys_.push_back(st->int64(0));
    st->reset();
    keysComplete_ = keys_.size() <= static_cast<size_t>(kInitialKeys);
    if (!keysComplete_) keys_.pop_back();
}

void Recordset::loadAllKeys()
{
    loadKeysThrough(-1);
}

void Recordset::loadKeysThrough(qint64 through)
{
    const auto have = static_cast<qint64>(keys_.size());
    if (keysComplete_ || (through >= 0 && through < have)) return;
    if (through < 0 && orderBy_.isEmpty()) return loadAllKeysInNaturalOrder();
    // Read on from the last key already known, which must come back first:
    // if it does not, rows before it have changed since, and the list is read
    // again from the start. Asking for at least as many keys again as are
    // known keeps a walk through the whole set linear.
    const qint64 from = have > 0 ? have - 1 : 0;
    const qint64 wanted = through < 0 ? -1 : std::max(through + 1 + kBatch, 2 * have) - from;
    auto read = [this](qint64 offset, qint64 limit) {
        auto st = db_->prepare(keysSql({}) +
                               QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset));
        st->bindAll(params_);
        std::vector<qint64> keys;
        keys.reserve(limit > 0 ? static_cast<size_t>(limit) : 1024);
        while (st->step()) keys.push_back(st->int64(0));
        st->reset();
        return keys;
    };
    std::vector<qint64> more = read(from, wanted);
    bool complete = wanted < 0 || static_cast<qint64>(more.size()) < wanted;
    if (have == 0) {
        keys_ = std::move(more);
    } else if (!more.empty() && more.front() == keys_.back()) {
        keys_.insert(keys_.end(), more.begin() + 1, more.end());
    } else {
        const qint64 limit = wanted < 0 ? -1 : from + wanted;
        keys_ = read(0, limit);
        complete = limit < 0 || static_cast<qint64>(keys_.size()) < limit;
        // The current row may have moved in the new list.
        if (state_ == State::OnRow && pos_ >= 0 &&
            (pos_ >= static_cast<qint64>(keys_.size()) || keys_[pos_] != currentKey_))
            pos_ = kUnknown;
    }
    keysComplete_ = complete;
}

void Recordset::loadAllKeysInNaturalOrder()
{
    // The keys are sorted here rather than by the engine: without ORDER BY it
    // may read them from the smallest index instead of walking every page of
    // the table, about ten times faster on a large archive.
    QString sql = keysSql({});
    sql.truncate(sql.lastIndexOf(QStringLiteral(" ORDER BY ")));
    auto st = db_->prepare(sql);
    st->bindAll(params_);
    std::vector<qint64> all;
    all.reserve(std::max<size_t>(keys_.size() * 4, 1024));
    while (st->step()) all.push_back(st->int64(0));
    st->reset();
    if (!std::is_sorted(all.begin(), all.end())) std::sort(all.begin(), all.end());
    keys_ = std::move(all);
    keysComplete_ = true;
    // The current row may have moved in the new list.
    if (state_ == State::OnRow && pos_ >= 0 &&
        (pos_ >= static_cast<qint64>(keys_.size()) || keys_[pos_] != currentKey_))
        pos_ = kUnknown;
}

bool Recordset::ensureIndex(qint64 index)
{
    if (index < 0) return false;
    loadKeysThrough(index);
    return index < static_cast<qint64>(keys_.size());
}

void Recordset::requireOpen() const
{
    if (!open_ || !db_->isOpen()) throw objectInvalid();
}

void Recordset::requireWritable() const
{
    if (type_ == Type::Snapshot || table_.isEmpty()) throw readOnly();
}

qint64 Recordset::resolvePosition()
{
    if (pos_ != kUnknown) return pos_;
    auto it = std::find(keys_.begin(), keys_.end(), currentKey_);
    if (it == keys_.end() && !keysComplete_) {
        loadAllKeys();
        it = std::find(keys_.begin(), keys_.end(), currentKey_);
    }
    if (it == keys_.end()) {
        state_ = State::Deleted;
        pos_ = static_cast<qint64>(keys_.size());
    } else {
        pos_ = it - keys_.begin();
    }
    return pos_;
}

void Recordset::goToIndex(qint64 index)
{
    if (index < 0) {
        state_ = State::BeforeFirst;
        pos_ = -1;
    } else if (!ensureIndex(index)) {
        state_ = State::AfterLast;
        pos_ = static_cast<qint64>(keys_.size());
    } else {
        state_ = State::OnRow;
        pos_ = index;
        currentKey_ = keys_[index];
    }
}

int Recordset::count()
{
    requireOpen();
    loadAllKeys();
    return static_cast<int>(keys_.size());
}

bool Recordset::isEmpty()
{
    requireOpen();
    return keys_.empty();
}

void Recordset::moveFirst()
{
    requireOpen();
    if (keys_.empty()) throw noCurrentRecord();
    movingBackward_ = false;
    goToIndex(0);
}

void Recordset::moveLast()
{
    requireOpen();
    loadAllKeys();
    if (keys_.empty()) throw noCurrentRecord();
    movingBackward_ = true;
    goToIndex(static_cast<qint64>(keys_.size()) - 1);
}

void Recordset::moveNext()
{
    requireOpen();
    if (state_ == State::AfterLast || keys_.empty()) throw noCurrentRecord();
    movingBackward_ = false;
    const qint64 p = resolvePosition();
    // A deleted current row leaves its index to the row that followed it.
    goToIndex(state_ == State::Deleted ? p : p + 1);
}

void Recordset::movePrevious()
{
    requireOpen();
    if (state_ == State::BeforeFirst || keys_.empty()) throw noCurrentRecord();
    movingBackward_ = true;
    const qint64 p = resolvePosition();
    goToIndex(p - 1);
}

bool Recordset::eof()
{
    requireOpen();
    if (keys_.empty()) return true;
    if (state_ == State::AfterLast) return true;
    if (state_ == State::Deleted && pos_ != kUnknown) return !ensureIndex(pos_);
    return false;
}

bool Recordset::bof()
{
    requireOpen();
    return keys_.empty() || state_ == State::BeforeFirst;
}

bool Recordset::hasCurrent()
{
    requireOpen();
    return state_ == State::OnRow;
}

int Recordset::absolutePosition()
{
    requireOpen();
    if (state_ != State::OnRow) return -1;
    return static_cast<int>(resolvePosition());
}

void Recordset::setAbsolutePosition(int position)
{
    requireOpen();
    if (position < 0 || !ensureIndex(position)) throw invalidArgument();
    goToIndex(position);
}

Recordset::Bookmark Recordset::bookmark()
{
    requireOpen();
    requireCurrent();
    return currentKey_;
}

void Recordset::setBookmark(Bookmark b)
{
    requireOpen();
    state_ = State::OnRow;
    currentKey_ = b;
    pos_ = kUnknown;
    if (materialized_) {
        if (b < 0 || b >= static_cast<qint64>(keys_.size())) throw invalidArgument();
        pos_ = b;
        return;
    }
    resolvePosition();
    if (state_ != State::OnRow) throw invalidArgument();
}

Recordset::Bookmark Recordset::lastModified() const
{
    if (!hasLastModified_) throw noCurrentRecord();
    return lastModified_;
}

void Recordset::requireCurrent()
{
    if (state_ == State::Deleted) throw recordDeleted();
    if (state_ != State::OnRow) throw noCurrentRecord();
}

bool Recordset::findFirst(const Criteria& criteria)
{
    return findWhere(criteria, true, true);
}
bool Recordset::findNext(const Criteria& criteria)
{
    return findWhere(criteria, true, false);
}
bool Recordset::findPrevious(const Criteria& criteria)
{
    return findWhere(criteria, false, false);
}
bool Recordset::findLast(const Criteria& criteria)
{
    return findWhere(criteria, false, true);
}

bool Recordset::findWhere(const Criteria& criteria, bool forward, bool fromEdge)
{
    requireOpen();
    if (materialized_)
        throw EngineError(engine_error::kNotSupported,
                          QStringLiteral("此类型的对象不支持该操作。"));
    QVariantList params = params_;
    const QString cond = criteria.toSql(params);
    noMatch_ = true;
    // Rows added in the natural order join the end, as in the key list, and
    // edits cannot reorder it; so the engine's first match stays the set's.
    const bool orderKept = !keyOrderDisturbed_ || (orderBy_.isEmpty() && where_.isEmpty());
    if (forward && fromEdge && orderKept) {
        // The set's own order decides which match is first, so the engine can
        // stop at the first one.
        auto st = db_->prepare(keysSql(cond) + QStringLiteral(" LIMIT 1"));
        st->bindAll(params);
        const bool found = st->step();
        const qint64 key = found ? st->int64(0) : 0;
        st->reset();
        if (!found) return false;
        noMatch_ = false;
        state_ = State::OnRow;
        currentKey_ = key;
        pos_ = kUnknown;
        // Resolve now when the key is among those already read (cheap);
        // otherwise the position is worked out when first asked for.
        auto it = std::find(keys_.begin(), keys_.end(), key);
        if (it != keys_.end()) pos_ = it - keys_.begin();
        return true;
    }
    auto st = db_->prepare(keysSql(cond));
    st->bindAll(params);
    QSet<qint64> matches;
    while (st->step()) matches.insert(st->int64(0));
    st->reset();
    if (matches.isEmpty()) return false;
    loadAllKeys();
    const auto n = static_cast<qint64>(keys_.size());
    qint64 start;
    if (fromEdge) {
        start = forward ? 0 : n - 1;
    } else {
        const qint64 p = state_ == State::OnRow || state_ == State::Deleted ? resolvePosition()
                         : state_ == State::BeforeFirst                     ? -1
                                                                            : n;
        start = forward ? (state_ == State::Deleted ? p : p + 1) : p - 1;
    }
    for (qint64 i = start; i >= 0 && i < n; i += forward ? 1 : -1) {
        if (matches.contains(keys_[i])) {
            noMatch_ = false;
            goToIndex(i);
            return true;
        }
    }
    return false;
}

QString Recordset::fieldName(int index) const
{
    if (index < 0 || index >= fieldCount()) throw itemNotFound(QString::number(index));
    return fields_[index].name;
}

FieldKind Recordset::fieldKind(int index) const
{
    if (index < 0 || index >= fieldCount()) throw itemNotFound(QString::number(index));
    return fields_[index].kind;
}

int Recordset::fieldIndex(const QString& name) const
{
    const auto it = fieldIndexByLowerName_.constFind(name.toLower());
    if (it == fieldIndexByLowerName_.cend()) throw itemNotFound(name);
    return *it;
}

bool Recordset::hasField(const QString& name) const
{
    return fieldIndexByLowerName_.contains(name.toLower());
}

QStringList Recordset::fieldNames() const
{
    QStringList names;
    for (const Field& f : fields_) names << f.name;
    return names;
}

void Recordset::fetchKeys(const std::vector<qint64>& keys)
{
    if (keys.empty()) return;
    if (cache_.size() > kCacheLimit) cache_.clear();
    const int n = static_cast<int>(keys.size());
    std::unique_ptr<Statement> adHoc;
    Statement* st = nullptr;
    auto sql = [&](int count) {
        QString marks = QStringLiteral("?");
        for (int i = 1; i < count; ++i) marks += QStringLiteral(",?");
        return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
            .arg(db_->keyColumn(), selectList_, quoteIdentifier(table_), marks);
    };
    if (n == kBatch) {
        if (!batchStatement_) batchStatement_ = db_->prepare(sql(kBatch));
        st = batchStatement_.get();
    } else {
        adHoc = db_->prepare(sql(n));
        st = adHoc.get();
    }
    for (int i = 0; i < n; ++i) st->bind(i + 1, keys[i]);
    // Lazy (binary) fields are not in the select list; their slots stay null.
    std::vector<int> eagerFields;
    for (int i = 0; i < fieldCount(); ++i)
        if (!fields_[i].lazy) eagerFields.push_back(i);
    try {
        while (st->step()) {
            QVariantList row;
            row.resize(fieldCount());
            for (size_t c = 0; c < eagerFields.size(); ++c)
                row[eagerFields[c]] = st->value(static_cast<int>(c) + 1);
            cache_.insert(st->int64(0), row);
        }
    } catch (...) {
        st->reset();
        throw;
    }
    st->reset();
}

void Recordset::fetchAround(qint64 index)
{
    std::vector<qint64> keys;
    const auto n = static_cast<qint64>(keys_.size());
    const qint64 from = movingBackward_ ? std::max<qint64>(0, index - kBatch + 1) : index;
    const qint64 to = std::min(n, from + kBatch);
    for (qint64 i = from; i < to; ++i)
        if (!cache_.contains(keys_[i])) keys.push_back(keys_[i]);
    fetchKeys(keys);
}

const QVariantList& Recordset::currentRow()
{
    requireCurrent();
    auto it = cache_.constFind(currentKey_);
    if (it != cache_.cend()) return *it;
    if (pos_ != kUnknown && !materialized_)
        fetchAround(pos_);
    else
        fetchKeys({currentKey_});
    it = cache_.constFind(currentKey_);
    if (it == cache_.cend()) throw recordDeleted();  // gone from another workstation
    return *it;
}

QVariant Recordset::lazyValue(int index)
{
    if (lazyKey_ != currentKey_) {
        lazyValues_.clear();
        lazyKey_ = currentKey_;
    }
    const auto it = lazyValues_.constFind(index);
    if (it != lazyValues_.cend()) return *it;
    const QVariant v = db_->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                       .arg(quoteIdentifier(fields_[index].baseColumn),
                                            quoteIdentifier(table_), db_->keyColumn()),
                                   {currentKey_});
    lazyValues_.insert(index, v);
    return v;
}

QVariant Recordset::value(int index)
{
    requireOpen();
    if (index < 0 || index >= fieldCount()) throw itemNotFound(QString::number(index));
    if (mode_ == EditMode::Add || (mode_ == EditMode::Edit && dirty_[index])) return buffer_[index];
    if (fields_[index].lazy) {
        requireCurrent();
        return lazyValue(index);
    }
    return currentRow()[index];
}

QVariant Recordset::checkedValue(int index, const QVariant& v) const
{
    if (!v.isValid() || v.isNull()) return {};
    const FieldKind kind = fields_[index].kind;
    auto conversionError = [] {
        return EngineError(engine_error::kTypeConversion, QStringLiteral("数据类型转换错误。"));
    };
    switch (kind) {
    case FieldKind::Number: {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return {};
            bool ok = false;
            const qlonglong i = s.toLongLong(&ok);
            if (ok) return i;
            const double d = s.toDouble(&ok);
            if (ok) return d;
            throw conversionError();
        }
        bool ok = false;
        v.toDouble(&ok);
        if (!ok) throw conversionError();
        return v;
    }
    case FieldKind::Date: {
        if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
        if (v.typeId() == QMetaType::QDateTime) return v;
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return {};
        QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) dt = QDate::fromString(s, Qt::ISODate).startOfDay();
        if (!dt.isValid()) throw conversionError();
        return dt;
    }
    case FieldKind::YesNo:
        return v.toBool();
    case FieldKind::Binary:
        return v.toByteArray();
    case FieldKind::Text:
        return v.toString();
    }
    return v;
}

void Recordset::setValue(int index, const QVariant& v)
{
    requireOpen();
    if (index < 0 || index >= fieldCount()) throw itemNotFound(QString::number(index));
    if (mode_ == EditMode::None) throw updateWithoutEdit();
    if (fields_[index].baseColumn.isEmpty()) throw readOnly();
    buffer_[index] = checkedValue(index, v);
    dirty_[index] = true;
}

void Recordset::addNew()
{
    requireOpen();
    requireWritable();
    if (mode_ != EditMode::None) cancelUpdate();
    mode_ = EditMode::Add;
    buffer_ = QVariantList();
    buffer_.resize(fieldCount());
    dirty_.assign(fieldCount(), false);
}

void Recordset::edit()
{
    requireOpen();
    requireWritable();
    requireCurrent();
    if (mode_ != EditMode::None) cancelUpdate();
    // Fetch first, so a row deleted elsewhere fails here and not on update.
    buffer_ = currentRow();
    dirty_.assign(fieldCount(), false);
    mode_ = EditMode::Edit;
}

void Recordset::update()
{
    requireOpen();
    if (mode_ == EditMode::None) throw updateWithoutEdit();
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!dirty_[i]) continue;
        columns << quoteIdentifier(fields_[i].baseColumn);
        values << buffer_[i];
    }
    const QString table = quoteIdentifier(table_);
    // A new row joins the end of the set, behind every row not yet read.
    if (mode_ == EditMode::Add) loadAllKeys();
    WriteTransaction t(*db_);
    qint64 key = currentKey_;
    if (mode_ == EditMode::Add) {
        if (columns.isEmpty()) {
            db_->execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
        } else {
            QStringList marks(columns.size(), QStringLiteral("?"));
            db_->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, columns.join(u','), marks.join(u',')),
                         values);
        }
        key = db_->lastInsertKey();
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString& c : columns) sets << c + QStringLiteral(" = ?");
        values << key;
        db_->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                         .arg(table, sets.join(u','), db_->keyColumn()),
                     values);
        // Another workstation deleted the row since it was read: the edit
        // must not be reported as stored.
        if (db_->changedRows() == 0) throw recordDeleted();
    }
    t.commit();
    if (mode_ == EditMode::Add) {
        // The current row stays where it was.
        keys_.push_back(key);
        if (state_ == State::AfterLast && pos_ != kUnknown)
            pos_ = static_cast<qint64>(keys_.size());
        if (keys_.size() == 1) goToIndex(0);
    }
    keyOrderDisturbed_ = true;
    cache_.remove(key);
    if (lazyKey_ == key) lazyKey_ = -1;
    lastModified_ = key;
    hasLastModified_ = true;
    mode_ = EditMode::None;
    buffer_.clear();
    dirty_.clear();
}

void Recordset::cancelUpdate()
{
    requireOpen();
    mode_ = EditMode::None;
    buffer_.clear();
    dirty_.clear();
}

void Recordset::remove()
{
    requireOpen();
    requireWritable();
    requireCurrent();
    if (mode_ != EditMode::None) cancelUpdate();
    const qint64 key = currentKey_;
    const qint64 p = resolvePosition();
    WriteTransaction t(*db_);
    db_->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                     .arg(quoteIdentifier(table_), db_->keyColumn()),
                 {key});
    t.commit();
    keys_.erase(keys_.begin() + p);
    cache_.remove(key);
    state_ = State::Deleted;
    pos_ = p;
}

void Recordset::requery()
{
    requireOpen();
    if (materialized_) return;
    cancelUpdate();
    cache_.clear();
    lazyKey_ = -1;
    keyOrderDisturbed_ = false;
    loadInitialKeys();
    goToIndex(0);
}

void Recordset::dropCachedValues()
{
    requireOpen();
    if (materialized_) return;
    cache_.clear();
    lazyKey_ = -1;
}

void Recordset::close()
{
    open_ = false;
    batchStatement_.reset();
    cache_.clear();
    keys_.clear();
    keys_.shrink_to_fit();
}

}  // namespace tolvane
