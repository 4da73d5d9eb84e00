#pragma once

#include <QString>
#include <QVariantList>
#include <vector>

namespace tolvane {

class Database;

// The keys of a record set's rows, in the set's order (ties broken by key).
//
// The list is read from the data file only as far as it is needed: the first
// keys at once, more when a position beyond them is asked for (at least as
// many again as are known, so a walk through the whole set stays linear), and
// all of them for the last row or the count. Each further read starts with the
// last key already known; when that key does not come back first, rows before
// it changed elsewhere and the list is read again from the start.
class KeyList {
public:
    // Keys read by readFirst().
    static constexpr int kFirstKeys = 256;
    // Keys read beyond the position asked for, so a batch of rows around it
    // is keyed too.
    static constexpr int kReadAhead = 100;

    explicit KeyList(Database& db);

    // The rows to key: table's rows that pass where (a condition with ?
    // parameters, empty for all), in orderBy's order (empty: the natural one).
    void setSource(const QString& table, const QString& where, const QString& orderBy,
                   const QVariantList& params);
    // The query for the keys in the set's order, narrowed by extraWhere (a
    // condition with ? parameters that follow params()).
    QString query(const QString& extraWhere = {}) const;
    const QVariantList& params() const { return params_; }
    // Every row of the table in its natural order: a row added joins the end
    // here as it does in the data file.
    bool coversTableInNaturalOrder() const { return where_.isEmpty() && orderBy_.isEmpty(); }

    // Forgets what was read and reads the first keys again.
    void readFirst();
    // Reads on until index is known or the list is complete; index < 0 reads
    // every key. True when the list was read again from the start, so a key
    // known before may now stand at another index.
    bool readThrough(qint64 index);
    bool readAll() { return readThrough(-1); }
    // The whole list, given rather than read (a set read whole into memory).
    void setAll(std::vector<qint64> keys);

    qint64 size() const { return static_cast<qint64>(keys_.size()); }
    bool isEmpty() const { return keys_.empty(); }
    bool isComplete() const { return complete_; }
    qint64 operator[](qint64 index) const { return keys_[static_cast<size_t>(index)]; }
    // Index of key among the keys read so far, -1 when it is not among them.
    qint64 indexOf(qint64 key) const;

    // A row added through the set joins the end.
    void append(qint64 key) { keys_.push_back(key); }
    void removeAt(qint64 index) { keys_.erase(keys_.begin() + index); }
    // Forgets every key and frees the memory they took.
    void clear();

private:
    std::vector<qint64> read(qint64 offset, qint64 limit) const;
    void readAllInNaturalOrder();

    Database* db_;
    QString table_;
    QString where_;
    QString orderBy_;
    QVariantList params_;
    std::vector<qint64> keys_;
    bool complete_ = false;
};

}  // namespace tolvane
