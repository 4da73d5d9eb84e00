#pragma once

#include <QString>
#include <QVariantList>
#include <vector>

namespace tolvane {

class Database;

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

    explicit KeyList(Database& db);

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
    bool isComplete() const { return complete_; }
    // Keys read from the front.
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
    bool readTailThrough(qint64 index);
    // Head and tail met: one list if they agree, else everything read again.
    bool joinIfMet();
    void setComplete(std::vector<qint64> keys);

    Database* db_;
    QString table_;
    QString where_;
    QString orderBy_;
    QVariantList params_;
    bool readWhole_ = false;
    bool byOrderIndex_ = false;
    QString keyColumn_;
    std::vector<qint64> head_;  // from the first row on
    std::vector<qint64> tail_;  // from the last row back: tail_[0] is the last row's
    qint64 total_ = -1;         // rows in the set, -1 while unknown
    bool complete_ = false;     // head_ holds every key
};

}  // namespace tolvane
