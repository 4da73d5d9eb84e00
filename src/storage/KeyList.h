#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace tolvane {

class Database;
class Statement;

// The keys of a record set's rows, in the set's order (ties broken by key).
//
// A set over a whole table is read only as far as it is needed: the first
// keys at once, more when a position beyond them is asked for (at least as
// many again as are known, so a walk through the whole set stays linear), and
// for the last row only the last keys and the number of rows, which the
// engine counts from its smallest index. Each further read starts with the
// key already known next to it; when that key does not come back first, rows
// changed elsewhere and the list is read again from the start.
//
// A position far beyond the keys read (a jump into the middle of a long
// list) reads only the keys around it, leaving a gap of unknown keys between
// them and the first ones; the gap is read in one statement when a position
// in it is asked for, and when the keys on both sides of it do not come back
// where they were, the whole list is read again.
//
// A walk forward in an order no two rows share (the natural order, or a
// column unique and required) reads on past the last key known by its value
// in the order, with the rows' values, in one statement (readOnWith): each
// row is read once, as the engine reads its own statement. Rows changed
// elsewhere before that key are not looked for then; the list stays in order.
//
// A set narrowed by a condition (a search) is read whole, in one statement,
// when it opens, so the count needs no second pass. When the condition
// tests columns the order does not begin with, the engine filters by the
// best index for the condition (or one scan of the table) and sorts what
// it found, instead of walking the order's index and looking up every row
// to test it, which on a large table costs more than the scan.
class KeyList {
public:
    // Keys read by readFirst() and by readLast().
    static constexpr int kFirstKeys = 256;
    // Keys read beyond the position asked for, so a batch of rows around it
    // is keyed too.
    static constexpr int kReadAhead = 100;
    // A further read asks for at least this many times the keys known.
    static constexpr int kGrowth = 2;
    // A position this far beyond the keys known is read with the keys around
    // it alone, leaving a gap.
    static constexpr int kFarAhead = 16 * kFirstKeys;

    explicit KeyList(Database& db);
    ~KeyList();
    KeyList(KeyList&&) noexcept;
    KeyList& operator=(KeyList&&) noexcept;

    // The rows to key: table's rows that pass where (a condition with ?
    // parameters, empty for all), in orderBy's order (empty: the natural one).
    void setSource(const QString& table, const QString& where, const QString& orderBy,
                   const QVariantList& params);
    // The rows are read whole by readFirst() (see above); byOrderIndex: the
    // condition tests only the order's first column, so its index serves
    // both.
    void setReadWhole(bool whole, bool byOrderIndex = false)
    {
        readWhole_ = whole;
        byOrderIndex_ = byOrderIndex;
    }
    // The column the keys are values of (the engine's row key unless set).
    void setKeyColumn(const QString& column) { keyColumn_ = column; }
    const QString& where() const { return where_; }
    const QString& orderBy() const { return orderBy_; }
    // The query for the keys in the set's order (reversed when backward),
    // narrowed by extraWhere (a condition with ? parameters that follow
    // params()).
    QString query(const QString& extraWhere = {}, bool backward = false) const;
    const QVariantList& params() const { return params_; }
    // Every row of the table in its natural order: a row added joins the end
    // here as it does in the data file.
    bool coversTableInNaturalOrder() const { return where_.isEmpty() && orderBy_.isEmpty(); }

    // Forgets what was read and reads the first keys again (all of them for
    // a set read whole).
    void readFirst();
    // Makes index known, reading on from the nearer end, unless the list is
    // complete; index < 0 reads every key. True when the list was read again
    // from the start, so a key known before may now stand at another index.
    bool readThrough(qint64 index);
    bool readAll() { return readThrough(-1); }
    // Whether readOnWith can read on from the last key known.
    bool canReadOnWith() const;
    // Reads up to limit keys that follow the last one known, in one
    // statement that also reads columns (a select list); row is called with
    // the statement on each row, the key in column 0 and columns after it.
    // Returns the keys read, -1 when none could be read this way (the last
    // key's row is gone: readThrough reads the list again). nextLimit: how
    // many keys the next call will likely ask for, which a server may then
    // read ahead (Statement::readOnAhead); 0 for none.
    qint64 readOnWith(const QString& columns, qint64 limit,
                      const std::function<void(Statement&)>& row, qint64 nextLimit = 0);
    // Counts the rows and reads the last keys; true as for readThrough.
    bool readLast();
    // The whole list, given rather than read (a set read whole into memory).
    void setAll(std::vector<qint64> keys);

    // Whether the set has a row at index, reading keys as needed.
    bool has(qint64 index);
    // The number of rows: known once the list is complete or counted.
    qint64 count();
    // -1 while unknown.
    qint64 knownCount() const { return total_; }
    bool isEmpty() const { return complete_ ? head_.empty() : total_ == 0; }
    // Every key is known (none left in a gap).
    bool isComplete() const { return complete_ && gapStart_ < 0; }
    // Keys read from the front, a gap included.
    qint64 size() const { return static_cast<qint64>(head_.size()); }
    bool isKnown(qint64 index) const;
    // The key at a known index.
    qint64 operator[](qint64 index) const;
    // Index of key among the keys read so far, -1 when it is not among them.
    qint64 indexOf(qint64 key) const;

    // A row added through the set joins the end; the count must be known
    // (readLast) unless the list is complete.
    void append(qint64 key);
    void removeAt(qint64 index);
    // Forgets every key and frees the memory they took.
    void clear();

private:
    std::vector<qint64> read(qint64 offset, qint64 limit, bool backward = false) const;
    void readWhole();
    void readAllInNaturalOrder();
    void readAllAnew();
    bool readHeadThrough(qint64 index);
    // Reads the keys around index alone, far beyond those known; false when
    // index lies past the last row (nothing was read).
    bool readAround(qint64 index);
    // Reads the keys of the gap; true when the list was read again.
    bool fillGap();
    bool inGap(qint64 index) const { return index >= gapStart_ && index < gapEnd_; }
    void clearGap() { gapStart_ = gapEnd_ = -1; }
    bool readTailThrough(qint64 index);
    // Head and tail met: one list if they agree, else everything read again.
    bool joinIfMet();
    void setComplete(std::vector<qint64> keys);

    Database* db_;
    QString table_;
    QString where_;
    QString orderBy_;
    QVariantList params_;
    bool orderIsUnique_ = false;         // no two rows tie in the order: no tie-break by key
    QString orderColumn_;                // the order's one column when it is unique
    std::unique_ptr<Statement> readOn_;  // of readOnWith, for readOnColumns_
    QString readOnColumns_;
    bool descending_ = false;  // and its direction
    bool readWhole_ = false;
    bool byOrderIndex_ = false;
    QString keyColumn_;
    std::vector<qint64> head_;  // from the first row on
    std::vector<qint64> tail_;  // from the last row back: tail_[0] is the last row's
    qint64 total_ = -1;         // rows in the set, -1 while unknown
    qint64 gapStart_ = -1;      // head_[gapStart_, gapEnd_) are not read yet
    qint64 gapEnd_ = -1;
    bool complete_ = false;  // head_ holds every key
};

}  // namespace tolvane
