#pragma once

#include <QHash>
#include <QVariant>
#include <chrono>
#include <memory>
#include <new>
#include <vector>

namespace tolvane {

// The values of rows read in batches. The rows of a batch lie one after
// another in one block of values, so a row is found once by its key and a
// field read is an index into it; a batch costs one allocation, not one per
// row. A row read again is added anew: pointers to an older copy stay valid
// until the store is cleared.
class RowStore {
public:
    using Clock = std::chrono::steady_clock;
    struct Row {
        const QVariant* values = nullptr;  // fieldCount() of them
        Clock::time_point readAt;          // when the statement that read it began
    };

    void setFieldCount(int fields) { fields_ = fields; }
    int fieldCount() const { return fields_; }

    // Keeps the row with key, read at readAt: its values are made in place by
    // value(field) for each field in turn (no copy of a value is made and
    // dropped). Rows added with the same readAt share a block. If value
    // throws, nothing of the row is kept.
    template <class MakeValue>
    const QVariant* add(qint64 key, Clock::time_point readAt, MakeValue&& value);
    // The row with key, or a null values pointer.
    Row find(qint64 key) const;
    bool contains(qint64 key) const { return index_.contains(key); }
    void remove(qint64 key) { index_.remove(key); }
    qsizetype rowCount() const { return index_.size(); }
    void clear();

private:
    static constexpr int kRowsPerBlock = 100;
    // Room for kRowsPerBlock rows, of which the first rows hold values.
    class Block {
    public:
        Block(Clock::time_point readAt, size_t values);
        Block(Block&& other) noexcept;
        Block& operator=(Block&&) = delete;
        ~Block();
        Clock::time_point readAt;
        QVariant* values = nullptr;  // room, made only up to rows * fields
        int rows = 0;
        int fields = 0;
    };
    struct Place {
        int block;
        int row;
    };
    // The block the next row goes into.
    Block& blockFor(Clock::time_point readAt);
    int fields_ = 0;
    std::vector<Block> blocks_;
    QHash<qint64, Place> index_;
};

template <class MakeValue>
const QVariant* RowStore::add(qint64 key, Clock::time_point readAt, MakeValue&& value)
{
    Block& b = blockFor(readAt);
    QVariant* row = b.values + static_cast<size_t>(b.rows) * fields_;
    int made = 0;
    try {
        for (; made < fields_; ++made) new (row + made) QVariant(value(made));
    } catch (...) {
        while (made > 0) row[--made].~QVariant();
        throw;
    }
    index_.insert(key, {static_cast<int>(blocks_.size()) - 1, b.rows++});
    return row;
}

}  // namespace tolvane
