#pragma once

#include "Criteria.h"
#include "FieldKind.h"
#include "Silently.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvane {

struct ColumnInfo {
    QString name;
    QString declaredType;
    FieldKind kind = FieldKind::Text;
};

// Progress of a long engine operation: work done out of the whole (both in
// the same unit). Returning false asks the operation to stop.
using EngineProgress = std::function<bool(qint64 done, qint64 total)>;

// What the structure check reads of one data file: every table (the engine's
// own included) with its fields, their properties and its indexes, then the
// relations and the stored queries.
struct FieldProperty {
    QString name;
    int type = 0;  // kind of the property's value, numbered as field types are
    bool inherited = false;
};
struct FieldDefinition {
    QString name;
    QList<FieldProperty> properties;
};
struct IndexDefinition {
    QString name;
    QStringList fields;
};
struct TableDefinition {
    QString name;
    QList<FieldDefinition> fields;
    QList<IndexDefinition> indexes;
};
struct StructureDefinition {
    QList<TableDefinition> tables;
    QStringList relations;
    QStringList queries;
};
// The properties the structure check shows for every field, on either engine.
QList<FieldProperty> fieldProperties();

// One object of a data file as the schema check compares it with the
// program's own.
struct SchemaObject {
    enum class Kind { Table, VirtualTable, View, Trigger, Index };
    Kind kind = Kind::Table;
    QString name;
    QString table;           // the table an index or trigger belongs to
    QStringList columns;     // a table's columns; an index's (empty for an expression)
    bool automatic = false;  // an index the engine keeps for a UNIQUE constraint
    bool partial = false;    // an index over only some rows
    // The engine's own search index (Database::findKeys), exactly as the
    // engine makes it; on a table: one of the tables it keeps its data in.
    bool searchIndex = false;
};

// The rows a record set asks a search index for: table's rows that meet
// criteria and where (SQL with ? parameters params), in orderBy's order
// (SQL written in the program's code; empty: the natural order). limit > 0
// keeps only the first ones.
struct KeyRequest {
    QString table;
    Criteria criteria;
    QString where = {};
    QVariantList params = {};
    QString orderBy = {};
    qint64 limit = 0;
    bool rowKeysOnly = false;  // the set writes rows: keys must be row keys
};
// The keys found, in the order asked for: values of keyColumn, which is the
// row key or a unique, required column of the table.
struct FoundKeys {
    QString keyColumn;
    std::vector<qint64> keys;
};

// A prepared statement. Parameters are 1-based. Values come back converted by
// the column's kind (dates as QDateTime, yes/no as bool).
class Statement {
public:
    virtual ~Statement() = default;
    virtual void bind(int index, const QVariant& value) = 0;
    void bindAll(const QVariantList& values);
    virtual bool step() = 0;  // true while a row is ready
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual FieldKind columnKind(int i) const = 0;
    // The table column a result column reads, empty for an expression.
    virtual QString originColumn(int i) const = 0;
    virtual QVariant value(int i) const = 0;
    virtual qint64 int64(int i) const = 0;
    // A text column's UTF-8 bytes as stored, without conversion; valid until
    // the next step or reset, empty for null. For passes over every row.
    virtual QByteArrayView utf8(int i) const = 0;
    // Releases the statement's read lock; keeps it prepared for another run.
    virtual void reset() = 0;
    // The statement will likely run next for the rows after the last row of
    // its current result: with parameter keyParameter bound to that row's
    // column keyColumn and limitParameter to limit, the others as bound now.
    // A backend that waits for a server may ask for those rows now, so that
    // the server works while the caller reads the rows it has; the next run
    // with exactly those parameters takes them. Does nothing after a result
    // shorter than its limit (the last one).
    virtual void readOnAhead(int keyParameter, int keyColumn, int limitParameter, qint64 limit)
    {
        (void)keyParameter, (void)keyColumn, (void)limitParameter, (void)limit;
    }
    // When the rows of the current result were read: rows asked for ahead
    // were read before the run that takes them.
    virtual std::chrono::steady_clock::time_point rowsReadAt() const
    {
        return std::chrono::steady_clock::now();
    }
};

// One open data file. Everything that differs between engines lives behind
// this interface; callers speak plain SQL with ? parameters and "quoted"
// identifiers.
class Database {
public:
    virtual ~Database() = default;

    virtual QString path() const = 0;
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    void execute(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or a null value.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Write transactions nest; only the outermost begins and commits.
    virtual void beginWrite() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    // Every read from here until endSnapshot() sees the data as at one
    // moment, whatever other connections write meanwhile; no write between.
    virtual void beginSnapshot();
    virtual void endSnapshot();

    // The hidden key every table row carries (rowid here).
    virtual QString keyColumn() const = 0;
    virtual qint64 lastInsertKey() const = 0;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    virtual qint64 changedRows() const = 0;
    // Whether no two rows of table can share a value of column, null
    // included (a unique index over it alone, the column required), so an
    // order by it needs the row key as no tie-break and a walk in that order
    // can read on from a row by its value (KeyList).
    virtual bool isUniqueColumn(const QString& table, const QString& column);
    // Whether rows whose keys follow one another are read faster by reading
    // their keys first and then ranges of keys than on by value through the
    // order's index with a look-up a row (the data file, where the keys cost
    // no round trip). KeyList reads on by value anyway where the order
    // scatters the keys.
    virtual bool prefersKeyRanges() const { return false; }

    // How long a statement waits for a file that another workstation is
    // writing before it fails (3187 for a read, 3218 for a write).
    virtual void setLockTimeout(int ms) { Q_UNUSED(ms); }
    // Told true when a statement of any connection has waited for another
    // workstation's lock for kWaitNoticeMs, and false when that wait ends
    // (the lock was got or the statement gave up), so the windows can show a
    // wait cursor. Called on the thread that waits; an empty function stops
    // the notices.
    static constexpr int kWaitNoticeMs = 100;
    static void setWaitObserver(std::function<void(bool waiting)> observer);

    virtual QStringList tableNames() = 0;
    virtual bool hasTable(const QString& table) = 0;
    virtual QList<ColumnInfo> columns(const QString& table) = 0;
    virtual void addTextColumn(const QString& table, const QString& column, int size) = 0;

    // Memory the engine may keep for pages of this connection; returns the
    // previous size (0 for an engine without such a cache, which ignores it).
    // Bulk loads raise it so each page is written once at commit instead of
    // being spilled and read back mid-transaction.
    virtual qint64 setPageCacheBytes(qint64 bytes)
    {
        Q_UNUSED(bytes);
        return 0;
    }

    // The engine's own consistency check; empty when the file is sound.
    virtual QStringList integrityProblems() = 0;

    // Maintenance of the whole file. An engine without one of these fails
    // with 3251 (not supported).
    //
    // Copies the file as it is into a new file at target that opens with
    // key: one committed state of the file. Other connections may go on
    // reading meanwhile; a write waits until the copy has read the file.
    // False when progress asked to stop (the partial target is then
    // removed).
    virtual bool copyTo(const QString& target, const QString& key, const EngineProgress& progress);
    // Replaces this file's whole content with source's, in one write
    // transaction: other connections see the old content or the new, never
    // a mixture, and a copy stopped half way leaves the old. False when
    // progress asked to stop.
    virtual bool copyFrom(Database& source, const EngineProgress& progress);
    // Writes a compacted copy of the whole file into a new file at target
    // that opens with key; one committed state of the file.
    virtual void compactInto(const QString& target, const QString& key,
                             const EngineProgress& progress);
    // Compacts the file itself, under the engine's exclusive lock: other
    // connections wait until it is done and then read the compacted file; a
    // connection that could not wait so long fails as for any lock. Row keys
    // of every table with an index stay as they were. False when progress
    // asked to stop; the file is unchanged then and on failure.
    virtual bool compactInPlace(const EngineProgress& progress) = 0;
    // Mends what the engine can mend in place; returns the problems left.
    virtual QStringList repair();
    // Reads the structure for the structure check; parts that cannot be read
    // are left out.
    virtual StructureDefinition structure();

    // A search index over text columns (substrings included), kept by the
    // engine's backend. findKeys answers a request from it faster than the
    // rows could be read, or gives nothing when it cannot (no index, a
    // condition it does not cover, too many rows to confirm): the caller
    // then asks the engine. Writers tell it of every row they add, change or
    // delete, in the same write transaction: rowsChanging before an UPDATE
    // or DELETE (it reads what is stored), rowsChanged after an INSERT or
    // UPDATE; columns are those written (empty: all).
    virtual std::optional<FoundKeys> findKeys(const KeyRequest& request);
    virtual void rowsChanging(const QString& table, const std::vector<qint64>& keys,
                              const QStringList& columns);
    virtual void rowsChanged(const QString& table, const std::vector<qint64>& keys,
                             const QStringList& columns);
    // A file written before the index existed lacks it until it is built.
    virtual bool searchIndexMissing();
    // Builds the index anew from every row, in one write transaction; false
    // when progress asked to stop (nothing changed then).
    virtual bool rebuildSearchIndex(const EngineProgress& progress);
    // Every table, virtual table, view, trigger and index of the file except
    // the engine's own, for the comparison with the program's schema.
    virtual QList<SchemaObject> schemaObjects();

    virtual void close() = 0;
    virtual bool isOpen() const = 0;

protected:
    // For the engines: a statement began (true) or ended (false) a wait that
    // the observer was told about.
    static void notifyWaiting(bool waiting);
};

QString quoteIdentifier(const QString& name);

// Commits on commit(), rolls back when left early (an exception, a return).
class WriteTransaction {
public:
    explicit WriteTransaction(Database& db) : db_(db) { db_.beginWrite(); }
    ~WriteTransaction()
    {
        if (!done_)
            silently("a failed rollback must not hide the failure that left the transaction",
                     [&] { db_.rollback(); });
    }
    void commit()
    {
        db_.commit();
        done_ = true;
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace tolvane
