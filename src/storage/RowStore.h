#pragma once

#include <QHash>
#include <QVariant>
#include <chrono>
#include <memory>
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

    // Room for the values of the row with key (all null), read at readAt;
    // rows added with the same readAt share a block.
    QVariant* add(qint64 key, Clock::time_point readAt);
    // The row with key, or a null values pointer.
    Row find(qint64 key) const;
    bool contains(qint64 key) const { return index_.contains(key); }
    void remove(qint64 key) { index_.remove(key); }
    qsizetype rowCount() const { return index_.size(); }
    void clear();

private:
    static constexpr int kRowsPerBlock = 100;
    struct Block {
        Clock::time_point readAt;
        std::unique_ptr<QVariant[]> values;
        int rows = 0;
        int capacity = 0;
    };
    struct Place {
        int block;
        int row;
    };
    int fields_ = 0;
    std::vector<Block> blocks_;
    QHash<qint64, Place> index_;
};

}  // namespace tolvane
