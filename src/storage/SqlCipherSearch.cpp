// The SQLCipher data file's substring index (see SqlCipherSearch.h): keeping
// it up to date, building it, and finding rows through it.
#include "SqlCipherDatabase.h"

#include "EngineError.h"
#include "SelectStatement.h"
#include "SqlCipherSearch.h"

#include <sqlcipher/sqlite3.h>
#include <optional>

namespace tolvane {

namespace {

using namespace search;

constexpr qint64 kProgressEveryRows = 10000;
// A search confirms its candidates row by row; beyond a tenth of the table
// one scan of it costs less.
constexpr qint64 kFewestCandidatesToScan = 2000;
constexpr qint64 kScanShare = 10;

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

// The row's document id and the values its tokens are made of.
QString rowSelect(const QString& condition)
{
    QStringList columns{QStringLiteral("rowid"), quoteIdentifier(text(kNumberColumn))};
    for (const IndexedColumn& c : indexedColumns()) {
        const QString name = quoteIdentifier(text(c.column));
        // Dates as they are stored: only a whole day has tokens of its month.
        columns << (c.kind == Kind::Month ? QStringLiteral("CAST(%1 AS TEXT)").arg(name) : name);
    }
    return QStringLiteral("SELECT %1 FROM %2 %3")
        .arg(columns.join(u','), quoteIdentifier(text(kTable)), condition);
}

struct Entry {
    qint64 id = 0;
    QString tokens;
};

Entry entryOf(const Statement& st)
{
    QVariantList values;
    for (int i = 2; i < st.columnCount(); ++i) values << st.value(i);
    return {documentId(st.value(1), st.int64(0)), rowTokens(values)};
}

// The entry of the row with key, read by read (a rowSelect by rowid); none
// when the row is gone.
std::optional<Entry> entryOfRow(Statement& read, qint64 key)
{
    read.bind(1, key);
    std::optional<Entry> e;
    if (read.step()) e = entryOf(read);
    read.reset();
    return e;
}

// Runs st once with values.
void runOnce(Statement& st, const QVariantList& values)
{
    st.bindAll(values);
    st.step();
    st.reset();
}

bool isArchive(const QString& table)
{
    return table.compare(text(kTable), Qt::CaseInsensitive) == 0;
}

// Whether a write to columns can change the index (empty: every column).
bool touchesIndex(const QStringList& columns)
{
    if (columns.isEmpty()) return true;
    for (const QString& c : columns)
        if (indexedColumn(c) || c.compare(text(kNumberColumn), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isNumber(const QString& column)
{
    return column.compare(text(kNumberColumn), Qt::CaseInsensitive) == 0;
}

// The order of a request is the index's own: ascending by number.
bool inNumberOrder(const QString& orderBy)
{
    const QStringList columns = orderColumns(orderBy);
    return columns.size() == 1 && isNumber(columns.front()) &&
           !orderBy.trimmed().endsWith(QStringLiteral("DESC"), Qt::CaseInsensitive);
}

// ORDER BY for confirmed rows: the request's order without the help of its
// index (the rows are found already), ties by row.
QString confirmedOrder(const QString& orderBy)
{
    QStringList terms;
    for (const QString& term : orderBy.split(u',', Qt::SkipEmptyParts))
        terms << u'+' + term.trimmed();
    terms << QStringLiteral("rowid");
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

}  // namespace

bool SqlCipherDatabase::hasSearchIndex()
{
    if (searchIndexSeen_) return true;
    searchIndexSeen_ =
        scalar(QStringLiteral(
                   "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (?, ?)"),
               {text(kIndexTable), text(kOldTextTable)})
            .toLongLong() == 2;
    return searchIndexSeen_;
}

bool SqlCipherDatabase::searchIndexMissing()
{
    return hasTable(text(kTable)) && !hasSearchIndex();
}

bool SqlCipherDatabase::rebuildSearchIndex(const EngineProgress& progress)
{
    if (!hasTable(text(kTable))) return true;
    struct CacheSize {
        Database& db;
        qint64 previous;
        ~CacheSize()
        {
            silently("the cache size only speeds up the build; the connection works with any",
                     [&] { db.setPageCacheBytes(previous); });
        }
    } cache{*this, setPageCacheBytes(64LL * 1024 * 1024)};
    WriteTransaction t(*this);
    searchIndexSeen_ = false;
    execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(text(kIndexTable)));
    execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(text(kOldTextTable)));
    execute(createOldTextSql());
    execute(createIndexSql());
    const qint64 total = scalar(QStringLiteral("SELECT count(*) FROM %1")
                                    .arg(quoteIdentifier(text(kTable))))
                             .toLongLong();
    auto rows = prepare(rowSelect({}));
    auto insert = prepare(
        QStringLiteral("INSERT INTO %1 (docid, t) VALUES (?, ?)").arg(text(kIndexTable)));
    qint64 done = 0;
    try {
        while (rows->step()) {
            const Entry e = entryOf(*rows);
            insert->bind(1, e.id);
            insert->bind(2, e.tokens);
            insert->step();
            insert->reset();
            if (++done % kProgressEveryRows == 0 && progress && !progress(done, total + total / 10)) {
                rows->reset();
                return false;
            }
        }
    } catch (...) {
        rows->reset();
        throw;
    }
    rows->reset();
    // One segment: a search reads each token's rows from one place.
    execute(QStringLiteral("INSERT INTO %1 (%1) VALUES ('optimize')").arg(text(kIndexTable)));
    t.commit();
    searchIndexSeen_ = true;
    if (progress) progress(1, 1);
    return true;
}

void SqlCipherDatabase::rowsChanging(const QString& table, const std::vector<qint64>& keys,
                                     const QStringList& columns)
{
    if (!isArchive(table) || !touchesIndex(columns) || !hasSearchIndex()) return;
    auto read = prepare(rowSelect(QStringLiteral("WHERE rowid = ?")));
    auto keep = prepare(QStringLiteral("INSERT INTO %1 (rowid, t) VALUES (?, ?)")
                            .arg(text(kOldTextTable)));
    auto remove = prepare(QStringLiteral("DELETE FROM %1 WHERE docid = ?").arg(text(kIndexTable)));
    auto forget = prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(text(kOldTextTable)));
    for (const qint64 key : keys) {
        const std::optional<Entry> e = entryOfRow(*read, key);
        if (!e) continue;
        // The index reads the tokens it takes out from its content table.
        runOnce(*keep, {e->id, e->tokens});
        runOnce(*remove, {e->id});
        runOnce(*forget, {e->id});
    }
}

void SqlCipherDatabase::rowsChanged(const QString& table, const std::vector<qint64>& keys,
                                    const QStringList& columns)
{
    if (!isArchive(table) || !touchesIndex(columns) || !hasSearchIndex()) return;
    auto read = prepare(rowSelect(QStringLiteral("WHERE rowid = ?")));
    auto insert =
        prepare(QStringLiteral("INSERT INTO %1 (docid, t) VALUES (?, ?)").arg(text(kIndexTable)));
    for (const qint64 key : keys)
        if (const std::optional<Entry> e = entryOfRow(*read, key))
            runOnce(*insert, {e->id, e->tokens});
}

// The index's terms that begin with prefix. Listing them makes the engine
// count each term's rows through the whole index (tens of milliseconds for a
// column of few values held by half the rows), so the lists are kept until
// the file changes: another workstation's commit changes data_version, this
// connection's own writes its count of changes.
QStringList SqlCipherDatabase::indexTerms(const QString& prefix)
{
    if (!termsTableMade_) {
        execute(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.%1_terms USING fts4aux(main, %1)")
                    .arg(text(kIndexTable)));
        termsTableMade_ = true;
    }
    const qint64 version = scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    const qint64 changes = sqlite3_total_changes(db_);
    if (version != termsVersion_ || changes != termsChanges_) {
        termsByPrefix_.clear();
        termsVersion_ = version;
        termsChanges_ = changes;
    }
    if (const auto known = termsByPrefix_.constFind(prefix); known != termsByPrefix_.cend())
        return *known;
    QString next = prefix;
    next.back() = QChar(next.back().unicode() + 1);
    auto st = prepare(QStringLiteral("SELECT term FROM temp.%1_terms WHERE col = '*' AND term >= ? "
                                     "AND term < ? AND documents > 0")
                          .arg(text(kIndexTable)));
    st->bindAll({prefix, next});
    QStringList terms;
    while (st->step()) terms << st->value(0).toString();
    st->reset();
    termsByPrefix_.insert(prefix, terms);
    return terms;
}

std::optional<FoundKeys> SqlCipherDatabase::findKeys(const KeyRequest& r)
{
    if (r.criteria.isEmpty() || !isArchive(r.table) || !hasSearchIndex()) return std::nullopt;
    std::optional<bool> irregular;
    auto irregularMonths = [&] {
        if (!irregular)
            irregular = scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %1 "
                                              "MATCH 'nx' LIMIT 1)")
                                   .arg(text(kIndexTable)))
                            .toLongLong() > 0;
        return *irregular;
    };
    QList<Criteria::Condition> numbers;
    QStringList expressions;
    bool exact = true;
    for (const Criteria::Condition& c : r.criteria.conditions()) {
        if (isNumber(c.column)) {
            numbers << c;
            continue;
        }
        const IndexedColumn* column = indexedColumn(c.column);
        std::optional<Match> m;
        if (column)
            m = conditionMatch(
                c, [this](const QString& prefix) { return indexTerms(prefix); },
                column->kind == Kind::Month && irregularMonths());
        if (!m) {
            exact = false;  // the rows confirm what the index cannot tell
            continue;
        }
        if (m->nothing) return FoundKeys{keyColumn(), {}};
        expressions << m->expression;
        exact = exact && m->exact;
    }
    if (expressions.isEmpty()) return std::nullopt;
    const QString match = expressions.join(u' ');
    const QString index = text(kIndexTable);

    if (exact && r.where.isEmpty() && !r.rowKeysOnly && inNumberOrder(r.orderBy)) {
        // The index alone: its ids are the numbers, in order.
        auto st = prepare(
            QStringLiteral("SELECT docid FROM %1 WHERE %1 MATCH ? ORDER BY docid").arg(index));
        st->bind(1, match);
        std::vector<qint64> ids;
        bool decided = true;
        while (decided && st->step()) {
            const qint64 id = st->int64(0);
            // A number that is no whole number is confirmed by its row.
            decided = !isOddId(id);
            bool meets = true;
            for (const Criteria::Condition& c : numbers) {
                if (!decided) break;
                const std::optional<bool> m = numberMeets(c, id);
                decided = m.has_value();
                meets = meets && m.value_or(false);
            }
            if (decided && meets) ids.push_back(id);
        }
        st->reset();
        if (decided) {
            if (r.limit > 0 && static_cast<qint64>(ids.size()) > r.limit) ids.resize(r.limit);
            return FoundKeys{quoteIdentifier(text(kNumberColumn)), std::move(ids)};
        }
    }

    // Candidates from the index, confirmed by the engine on their rows.
    const qint64 candidates =
        scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %1 MATCH ?").arg(index), {match})
            .toLongLong();
    const qint64 rows = scalar(QStringLiteral("SELECT max(rowid) FROM %1")
                                   .arg(quoteIdentifier(text(kTable))))
                            .toLongLong();
    if (candidates > std::max(kFewestCandidatesToScan, rows / kScanShare)) return std::nullopt;
    QVariantList params{match};
    params << r.params;
    QString sql =
        QStringLiteral(
            "SELECT rowid FROM %1 WHERE rowid IN (SELECT rowid FROM %1 WHERE %2 IN "
            "(SELECT docid FROM %3 WHERE %3 MATCH ?1) UNION ALL SELECT docid - (%4) FROM %3 "
            "WHERE %3 MATCH ?1 AND docid <= (%5))")
            .arg(quoteIdentifier(text(kTable)), quoteIdentifier(text(kNumberColumn)), index)
            .arg(kOddIds)
            .arg(kLowestNumber);
    if (!r.where.isEmpty()) sql += QStringLiteral(" AND (") + r.where + u')';
    sql += QStringLiteral(" AND ") + r.criteria.toSql(params);
    sql += confirmedOrder(r.orderBy);
    if (r.limit > 0) sql += QStringLiteral(" LIMIT %1").arg(r.limit);
    auto st = prepare(sql);
    st->bindAll(params);
    std::vector<qint64> keys;
    while (st->step()) keys.push_back(st->int64(0));
    st->reset();
    return FoundKeys{keyColumn(), std::move(keys)};
}

}  // namespace tolvane
