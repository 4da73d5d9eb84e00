#include "Recordset.h"

#include "EngineError.h"
#include "SelectText.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace tolvane {

namespace {

// Rows fetched at once around the current row; the key list reads this many
// keys beyond a position asked for, so the whole batch is keyed.
constexpr int kBatch = KeyList::kReadAhead;
// A walk that reads batch after batch in one direction reads twice as many
// rows each time, up to this many: fewer statements (and, on a server,
// fewer round trips) for the same rows.
constexpr int kLongestBatch = 16 * kBatch;
constexpr int kCacheLimit = 2 * kLongestBatch;

EngineError invalidArgument()
{
    return {3001, QStringLiteral("无效的参数。")};
}

// A save that could not read what it needs first has stored nothing: the
// operator is told so, not that a read failed.
template <class Step>
void asPartOfSave(Step&& step)
{
    try {
        step();
    } catch (const EngineError& e) {
        if (e.number() == engine_error::kReadLocked) throw lockedByOtherWorkstation(false);
        throw;
    }
}

}  // namespace

Recordset::Recordset(Database& db, Type type)
    : db_(&db), type_(type), keyColumn_(db.keyColumn()), keys_(db)
{
}

Recordset::~Recordset() = default;

std::unique_ptr<Recordset> Recordset::open(Database& db, const QString& source, Type type,
                                           const QVariantList& params)
{
    if (!db.isOpen()) throw objectInvalid();
    std::unique_ptr<Recordset> set(new Recordset(db, type));
    const QString trimmed = source.trimmed();
    if (!trimmed.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) {
        set->openTable(trimmed, {}, {}, {});
    } else if (const auto plain = parsePlainSelect(trimmed); !plain) {
        set->openMaterialized(trimmed, params);
    } else if (plain->list == u"*") {
        set->openTable(plain->table, plain->where, plain->orderBy, params);
    } else {
        set->table_ = plain->table;
        set->selectList_ = plain->list;
        set->openStatement(plain->where, plain->orderBy, params);
    }
    set->finishOpening();
    return set;
}

std::unique_ptr<Recordset> Recordset::open(Database& db, const SelectStatement& statement,
                                           Type type)
{
    if (!db.isOpen()) throw objectInvalid();
    std::unique_ptr<Recordset> set(new Recordset(db, type));
    QVariantList params;
    const QString where = statement.condition(params);
    if (statement.columns.isEmpty()) {
        set->openTable(statement.table, where, statement.orderBy, params);
    } else {
        set->table_ = statement.table;
        set->selectList_ = statement.selectList();
        set->openStatement(where, statement.orderBy, params);
    }
    set->keys_.setReadWhole(!statement.criteria.isEmpty(), !statement.narrowsBeyondOrder());
    if (!statement.criteria.isEmpty())
        set->indexRequest_ = KeyRequest{statement.table,       statement.criteria, statement.where,
                                        statement.params,      statement.orderBy,  0,
                                        type != Type::Snapshot};
    set->finishOpening();
    return set;
}

void Recordset::finishOpening()
{
    if (!materialized_) readKeys();
    goToIndex(0);
}

void Recordset::readKeys()
{
    // A search index may know the rows without reading them.
    if (indexRequest_) {
        if (std::optional<FoundKeys> found = db_->findKeys(*indexRequest_)) {
            keyColumn_ = found->keyColumn;
            keys_.setKeyColumn(keyColumn_);
            keys_.setAll(std::move(found->keys));
            return;
        }
    }
    keyColumn_ = db_->keyColumn();
    keys_.setKeyColumn(keyColumn_);
    keys_.readFirst();
}

void Recordset::openTable(const QString& table, const QString& where, const QString& orderBy,
                          const QVariantList& params)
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
    rows_.setFieldCount(fieldCount());
    selectList_ = eager.join(u',');
    if (selectList_.isEmpty()) selectList_ = QStringLiteral("NULL");
    keys_.setSource(table_, where, orderBy, params);
}

void Recordset::openStatement(const QString& where, const QString& orderBy,
                              const QVariantList& params)
{
    keys_.setSource(table_, where, orderBy, params);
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
    rows_.setFieldCount(fieldCount());
}

void Recordset::openMaterialized(const QString& sql, const QVariantList& params)
{
    materialized_ = true;
    type_ = Type::Snapshot;
    auto st = db_->prepare(sql);
    st->bindAll(params);
    setFieldsFromStatement(*st, false);
    std::vector<qint64> keys;
    while (st->step()) {
        const auto key = static_cast<qint64>(keys.size());
        rows_.add(key, {}, [&](int field) { return st->value(field); });
        keys.push_back(key);
    }
    st->reset();
    keys_.setAll(std::move(keys));
}

void Recordset::readKeysThrough(qint64 index)
{
    if (keys_.readThrough(index)) keysReadAgain();
}

void Recordset::keysReadAgain()
{
    // The list was read again from the start: the current row may stand
    // elsewhere in it now.
    if (state_ == State::OnRow && pos_ >= 0 && (!keys_.isKnown(pos_) || keys_[pos_] != currentKey_))
        pos_ = kUnknown;
}

bool Recordset::ensureIndex(qint64 index)
{
    if (index < 0) return false;
    if (index == keys_.size() && !movingBackward_ && !materialized_ && keys_.canReadOnWith())
        readOnWithRows(index);
    readKeysThrough(index);
    return keys_.isKnown(index);
}

// A walk forward past the last key known reads the next keys and their rows
// in one statement, as many as a batch around index would read.
void Recordset::readOnWithRows(qint64 index)
{
    walkRows_ = index == walkOnFrom_ ? std::min(2 * walkRows_, kLongestBatch) : kBatch;
    currentValues_ = nullptr;
    if (rows_.rowCount() + walkRows_ > kCacheLimit) rows_.clear();
    const std::vector<int> columns = rowColumns();
    Clock::time_point readAt = Clock::now();
    bool first = true;
    const qint64 read = keys_.readOnWith(
        selectList_, walkRows_,
        [&](Statement& st) {
            // Rows a server read ahead are as old as their reading.
            if (std::exchange(first, false)) readAt = std::min(readAt, st.rowsReadAt());
            keepRow(st, st.int64(0), readAt, columns);
        },
        std::min(2 * walkRows_, kLongestBatch));
    if (read > 0) {
        walkOnFrom_ = index + read;
        walkBackTo_ = index - 1;
    }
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
    qint64 index = keys_.indexOf(currentKey_);
    if (index < 0 && !keys_.isComplete()) {
        readAllKeys();
        index = keys_.indexOf(currentKey_);
    }
    if (index < 0) {
        state_ = State::Deleted;
        pos_ = keys_.count();
    } else {
        pos_ = index;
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
        pos_ = keys_.count();
    } else {
        state_ = State::OnRow;
        pos_ = index;
        currentKey_ = keys_[index];
        becameCurrent(false);
    }
}

void Recordset::becameCurrent(bool readAnew)
{
    currentChecked_ = false;
    currentValues_ = nullptr;
    readCurrentAnew_ = readAnew;
    lazyKey_ = -1;
}

int Recordset::count()
{
    requireOpen();
    return static_cast<int>(keys_.count());
}

bool Recordset::isEmpty()
{
    requireOpen();
    return keys_.isEmpty();
}

void Recordset::moveFirst()
{
    requireOpen();
    if (keys_.isEmpty()) throw noCurrentRecord();
    movingBackward_ = false;
    goToIndex(0);
}

void Recordset::moveLast()
{
    requireOpen();
    // The last keys and the count, not every key before them.
    if (keys_.readLast()) keysReadAgain();
    if (keys_.isEmpty()) throw noCurrentRecord();
    movingBackward_ = true;
    goToIndex(keys_.count() - 1);
}

void Recordset::moveNext()
{
    requireOpen();
    if (state_ == State::AfterLast || keys_.isEmpty()) throw noCurrentRecord();
    movingBackward_ = false;
    const qint64 p = resolvePosition();
    // A deleted current row leaves its index to the row that followed it.
    goToIndex(state_ == State::Deleted ? p : p + 1);
}

void Recordset::movePrevious()
{
    requireOpen();
    if (state_ == State::BeforeFirst || keys_.isEmpty()) throw noCurrentRecord();
    movingBackward_ = true;
    const qint64 p = resolvePosition();
    goToIndex(p - 1);
}

bool Recordset::eof()
{
    requireOpen();
    if (keys_.isEmpty()) return true;
    if (state_ == State::AfterLast) return true;
    if (state_ == State::Deleted && pos_ != kUnknown) return !ensureIndex(pos_);
    return false;
}

bool Recordset::bof()
{
    requireOpen();
    return keys_.isEmpty() || state_ == State::BeforeFirst;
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
    becameCurrent(false);
    if (materialized_) {
        if (b < 0 || b >= keys_.size()) throw invalidArgument();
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
    QVariantList params = keys_.params();
    const QString cond = criteria.toSql(params);
    noMatch_ = true;
    // Rows added in the natural order join the end, as in the key list, and
    // edits cannot reorder it; so the engine's first match stays the set's.
    const bool orderKept = !keyOrderDisturbed_ || keys_.coversTableInNaturalOrder();
    if (forward && fromEdge && orderKept) {
        // The set's own order decides which match is first, so the engine can
        // stop at the first one; a search index may know it without reading
        // rows.
        std::optional<qint64> first;
        bool found = false;
        const bool rowKeys = keyColumn_ == db_->keyColumn();
        const std::optional<FoundKeys> indexed = db_->findKeys(
            {table_, criteria, keys_.where(), keys_.params(), keys_.orderBy(), 1, rowKeys});
        if (indexed && indexed->keyColumn == keyColumn_) {
            found = !indexed->keys.empty();
            if (found) first = indexed->keys.front();
        } else {
            auto st = db_->prepare(keys_.query(cond) + QStringLiteral(" LIMIT 1"));
            st->bindAll(params);
            found = st->step();
            if (found) first = st->int64(0);
            st->reset();
        }
        if (!found) return false;
        const qint64 key = *first;
        noMatch_ = false;
        state_ = State::OnRow;
        currentKey_ = key;
        pos_ = kUnknown;
        becameCurrent(true);
        // Resolve now when the key is among those already read (cheap);
        // otherwise the position is worked out when first asked for.
        if (const qint64 index = keys_.indexOf(key); index >= 0) pos_ = index;
        return true;
    }
    auto st = db_->prepare(keys_.query(cond));
    st->bindAll(params);
    QSet<qint64> matches;
    while (st->step()) matches.insert(st->int64(0));
    st->reset();
    if (matches.isEmpty()) return false;
    readAllKeys();
    const auto n = keys_.size();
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
            becameCurrent(true);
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
    // The copies are only kept to bound memory; the current row's is read
    // again with the rest.
    currentValues_ = nullptr;
    if (rows_.rowCount() + static_cast<qsizetype>(keys.size()) > kCacheLimit) rows_.clear();
    const auto n = static_cast<qint64>(keys.size());
    // Keys that follow one another closely (a table in its own order, or
    // numbers given in the order rows were entered) are read as one range of
    // the table, in its order, instead of being looked up one by one; rows in
    // the range that the set does not hold are passed over.
    const bool range = n > 1 && std::is_sorted(keys.begin(), keys.end()) &&
                       keys.back() - keys.front() < 2 * n + kBatch;
    if (range || n <= kBatch) {
        readRows(keys, range);
        return;
    }
    // Keys looked up one by one go kBatch at a time: an engine takes only so
    // many parameters in one statement.
    for (size_t i = 0; i < keys.size(); i += kBatch)
        readRows({keys.begin() + static_cast<std::ptrdiff_t>(i),
                  keys.begin() + static_cast<std::ptrdiff_t>(std::min(i + kBatch, keys.size()))},
                 false);
}

// The rows of keys, in one statement: a range of keys (sorted, close
// together) or a list of them.
void Recordset::readRows(const std::vector<qint64>& keys, bool range)
{
    const auto n = static_cast<qint64>(keys.size());
    std::unique_ptr<Statement> adHoc;
    Statement* st = nullptr;
    auto sql = [&](const QString& condition) {
        return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 %4")
            .arg(keyColumn_, selectList_, quoteIdentifier(table_), condition);
    };
    if (range) {
        // In the set's key order (the row key, or a key the search index
        // gave): a server returns rows in whatever order its pages hold them.
        if (!rangeStatement_)
            rangeStatement_ =
                db_->prepare(sql(QStringLiteral("BETWEEN ? AND ? ORDER BY %1").arg(keyColumn_)));
        st = rangeStatement_.get();
        st->bind(1, keys.front());
        st->bind(2, keys.back());
    } else {
        QString marks = QStringLiteral("?");
        for (qint64 i = 1; i < n; ++i) marks += QStringLiteral(",?");
        const QString inList = sql(QStringLiteral("IN (%1)").arg(marks));
        if (n == kBatch) {
            if (!batchStatement_) batchStatement_ = db_->prepare(inList);
            st = batchStatement_.get();
        } else {
            adHoc = db_->prepare(inList);
            st = adHoc.get();
        }
        for (qint64 i = 0; i < n; ++i)
            st->bind(static_cast<int>(i) + 1, keys[static_cast<size_t>(i)]);
    }
    const std::vector<int> columns = rowColumns();
    const Clock::time_point readAt = Clock::now();
    auto wanted = keys.begin();
    try {
        while (st->step()) {
            const qint64 key = st->int64(0);
            if (range) {
                while (wanted != keys.end() && *wanted < key) ++wanted;
                if (wanted == keys.end()) break;
                if (*wanted != key) continue;
            }
            keepRow(*st, key, readAt, columns);
        }
    } catch (...) {
        st->reset();
        throw;
    }
    st->reset();
}

std::vector<int> Recordset::rowColumns() const
{
    std::vector<int> columns(static_cast<size_t>(fieldCount()), -1);
    int column = 1;
    for (int i = 0; i < fieldCount(); ++i)
        if (!fields_[i].lazy) columns[static_cast<size_t>(i)] = column++;
    return columns;
}

void Recordset::keepRow(const Statement& st, qint64 key, Clock::time_point readAt,
                        const std::vector<int>& columns)
{
    rows_.add(key, readAt, [&](int field) {
        const int column = columns[static_cast<size_t>(field)];
        return column < 0 ? QVariant() : st.value(column);
    });
}

// Reads the rows of a batch around index that are not cached or whose copy
// is too old, in one statement. A batch that begins where the last one in the
// same direction ended is a walk going on: it reads twice as many rows.
void Recordset::fetchAround(qint64 index)
{
    const bool goingOn = movingBackward_ ? index == walkBackTo_ : index == walkOnFrom_;
    walkRows_ = goingOn ? std::min(2 * walkRows_, kLongestBatch) : kBatch;
    qint64 from = movingBackward_ ? std::max<qint64>(0, index - walkRows_ + 1) : index;
    while (!keys_.isKnown(from)) ++from;  // a batch reaches back only over known keys
    const qint64 to = from + walkRows_;
    std::vector<qint64> keys;
    const Clock::time_point staleBefore = Clock::now() - kFreshFor;
    const bool none = rows_.rowCount() == 0;  // nothing kept: no copy to look for
    qint64 end = from;
    for (; end < to && keys_.isKnown(end); ++end) {
        if (none) {
            keys.push_back(keys_[end]);
            continue;
        }
        const RowStore::Row row = rows_.find(keys_[end]);
        if (!row.values || row.readAt < staleBefore) keys.push_back(keys_[end]);
    }
    fetchKeys(keys);
    walkOnFrom_ = end;
    walkBackTo_ = from - 1;
}

const QVariant* Recordset::currentRow()
{
    requireCurrent();
    if (currentChecked_ && currentValues_) return currentValues_;
    RowStore::Row row = rows_.find(currentKey_);
    if (materialized_) {
        if (!row.values) throw noCurrentRecord();
        currentChecked_ = true;
        return currentValues_ = row.values;
    }
    if (row.values && !currentChecked_ &&
        (readCurrentAnew_ || Clock::now() - row.readAt > kFreshFor)) {
        rows_.remove(currentKey_);
        row = {};
    }
    if (!row.values) {
        if (pos_ != kUnknown)
            fetchAround(pos_);
        else
            fetchKeys({currentKey_});
        row = rows_.find(currentKey_);
        if (!row.values) throw recordDeleted();  // gone from another workstation
    }
    currentChecked_ = true;
    return currentValues_ = row.values;
}

QVariant Recordset::lazyValue(int index)
{
    if (lazyKey_ != currentKey_) {
        lazyValues_.clear();
        lazyKey_ = currentKey_;
    }
    const auto it = lazyValues_.constFind(index);
    if (it != lazyValues_.cend()) return *it;
    const QVariant v = db_->scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(quoteIdentifier(fields_[index].baseColumn), quoteIdentifier(table_), keyColumn_),
        {currentKey_});
    lazyValues_.insert(index, v);
    return v;
}

QVariant Recordset::value(int index)
{
    requireOpen();
    if (index < 0 || index >= fieldCount()) throw itemNotFound(QString::number(index));
    // An edited row shows what edit() read, with the fields set since.
    if (mode_ != EditMode::None) return buffer_[index];
    if (fields_[index].lazy) {
        requireCurrent();
        return lazyValue(index);
    }
    return currentRow()[index];
}

void Recordset::setValue(int index, const QVariant& v)
{
    requireOpen();
    if (index < 0 || index >= fieldCount()) throw itemNotFound(QString::number(index));
    if (mode_ == EditMode::None) throw updateWithoutEdit();
    if (fields_[index].baseColumn.isEmpty()) throw readOnly();
    buffer_[index] = convertToFieldKind(fields_[index].kind, v);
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
    // The stored row, not a cached copy: update() compares with it, and a row
    // deleted elsewhere fails here rather than on update.
    becameCurrent(true);
    const QVariant* stored = currentRow();
    original_ = QVariantList(stored, stored + fieldCount());
    readLazyValues();
    for (int i = 0; i < fieldCount(); ++i)
        if (fields_[i].lazy) original_[i] = lazyValues_.value(i);
    buffer_ = original_;
    dirty_.assign(fieldCount(), false);
    mode_ = EditMode::Edit;
}

// The binary fields of the current row, in one statement.
void Recordset::readLazyValues()
{
    QStringList columns;
    std::vector<int> lazyFields;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!fields_[i].lazy) continue;
        columns << quoteIdentifier(fields_[i].baseColumn);
        lazyFields.push_back(i);
    }
    lazyValues_.clear();
    lazyKey_ = currentKey_;
    if (columns.isEmpty()) return;
    auto st = db_->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                               .arg(columns.join(u','), quoteIdentifier(table_), keyColumn_));
    st->bind(1, currentKey_);
    if (!st->step()) {
        st->reset();
        throw recordDeleted();
    }
    for (size_t c = 0; c < lazyFields.size(); ++c)
        lazyValues_.insert(lazyFields[c], st->value(static_cast<int>(c)));
    st->reset();
}

// Inside the write transaction, so no workstation can change the row between
// this comparison and the write.
void Recordset::requireUnchangedSinceEdit(qint64 key)
{
    QStringList columns;
    std::vector<int> written;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!dirty_[i]) continue;
        columns << quoteIdentifier(fields_[i].baseColumn);
        written.push_back(i);
    }
    auto st = db_->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                               .arg(columns.join(u','), quoteIdentifier(table_), keyColumn_));
    st->bind(1, key);
    const bool found = st->step();
    bool unchanged = found;
    for (size_t c = 0; found && c < written.size(); ++c)
        unchanged = unchanged && st->value(static_cast<int>(c)) == original_[written[c]];
    st->reset();
    if (unchanged) return;
    // The stored row shows when this row becomes current again or is refreshed.
    forgetRow(key);
    if (lazyKey_ == key) lazyKey_ = -1;
    throw found ? changedElsewhere() : recordDeleted();
}

void Recordset::update()
{
    requireOpen();
    if (mode_ == EditMode::None) throw updateWithoutEdit();
    QStringList columns;
    QStringList written;  // as the table names them
    QVariantList values;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!dirty_[i]) continue;
        columns << quoteIdentifier(fields_[i].baseColumn);
        written << fields_[i].baseColumn;
        values << buffer_[i];
    }
    const QString table = quoteIdentifier(table_);
    // A new row joins the end of the set, behind every row not yet read:
    // the count and the last keys are enough to place it.
    if (mode_ == EditMode::Add && !keys_.isComplete() && keys_.knownCount() < 0)
        asPartOfSave([&] {
            if (keys_.readLast()) keysReadAgain();
        });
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
        db_->rowsChanged(table_, {key}, {});
    } else if (!columns.isEmpty()) {
        requireUnchangedSinceEdit(key);
        QStringList sets;
        for (const QString& c : columns) sets << c + QStringLiteral(" = ?");
        values << key;
        db_->rowsChanging(table_, {key}, written);
        db_->execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(u','), keyColumn_),
            values);
        if (db_->changedRows() == 0) throw recordDeleted();
        db_->rowsChanged(table_, {key}, written);
    }
    t.commit();
    if (mode_ == EditMode::Add) {
        // The current row stays where it was.
        keys_.append(key);
        if (state_ == State::AfterLast && pos_ != kUnknown) pos_ = keys_.count();
        if (keys_.count() == 1) goToIndex(0);
    }
    keyOrderDisturbed_ = true;
    forgetRow(key);
    lastModified_ = key;
    hasLastModified_ = true;
    cancelUpdate();
}

void Recordset::cancelUpdate()
{
    requireOpen();
    mode_ = EditMode::None;
    original_.clear();
    buffer_.clear();
    dirty_.clear();
}

void Recordset::refresh()
{
    requireOpen();
    requireCurrent();
    if (materialized_) return;
    becameCurrent(true);
    currentRow();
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
    db_->rowsChanging(table_, {key}, {});
    db_->execute(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteIdentifier(table_), keyColumn_),
        {key});
    t.commit();
    keys_.removeAt(p);
    forgetRow(key);
    state_ = State::Deleted;
    pos_ = p;
}

void Recordset::requery()
{
    requireOpen();
    if (materialized_) return;
    cancelUpdate();
    forgetRows();
    keyOrderDisturbed_ = false;
    readKeys();
    goToIndex(0);
}

void Recordset::dropCachedValues()
{
    requireOpen();
    if (materialized_) return;
    forgetRows();
}

void Recordset::forgetRow(qint64 key)
{
    rows_.remove(key);
    if (key == currentKey_) currentValues_ = nullptr, currentChecked_ = false;
    if (lazyKey_ == key) lazyKey_ = -1;
}

void Recordset::forgetRows()
{
    rows_.clear();
    currentValues_ = nullptr;
    currentChecked_ = false;
    lazyKey_ = -1;
}

void Recordset::close()
{
    open_ = false;
    batchStatement_.reset();
    rangeStatement_.reset();
    forgetRows();
    keys_.clear();
}

}  // namespace tolvane
