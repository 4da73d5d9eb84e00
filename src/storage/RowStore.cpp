/*
 * Manages the memory behind RowStore. Each block is raw room for kRowsPerBlock rows whose values
 * add() builds in place. A hash maps each key to a block and row. clear() drops every block but
 * keeps the hash's capacity.
 */
#include "RowStore.h"

#include <memory>
#include <utility>

namespace tolvane {

// Only allocates room aligned for QVariant; no value is constructed here, and rows stays 0 until
// add() fills slots.
RowStore::Block::Block(Clock::time_point readAt, size_t values)
    : readAt(readAt),
      values(static_cast<QVariant*>(
          ::operator new (values * sizeof(QVariant), std::align_val_t{alignof(QVariant)})))
{
}

// Moving takes the pointer and row count, so the moved-from block destroys and frees nothing when
// the vector regrows.
RowStore::Block::Block(Block&& other) noexcept
    : readAt(other.readAt),
      values(std::exchange(other.values, nullptr)),
      rows(std::exchange(other.rows, 0)),
      fields(other.fields)
{
}

RowStore::Block::~Block()
{
    if (!values) return;
    // Destroys only the rows * fields values that were constructed; the rest of the room was never
    // built.
    std::destroy_n(values, static_cast<size_t>(rows) * fields);
    ::operator delete (values, std::align_val_t{alignof(QVariant)});
}

RowStore::Block& RowStore::blockFor(Clock::time_point readAt)
{
    // Starts a new block when the last one is full or was read at another time, so each block
    // holds one read time; e.g. 250 rows read together fill blocks of 100, 100 and 50.
    if (blocks_.empty() || blocks_.back().rows == kRowsPerBlock ||
        blocks_.back().readAt != readAt) {
        blocks_.emplace_back(readAt, static_cast<size_t>(kRowsPerBlock) * fields_);
        blocks_.back().fields = fields_;
    }
    return blocks_.back();
}

RowStore::Row RowStore::find(qint64 key) const
{
    const auto it = index_.constFind(key);
    if (it == index_.cend()) return {};
    const Block& b = blocks_[static_cast<size_t>(it->block)];
    return {b.values + static_cast<size_t>(it->row) * fields_, b.readAt};
}

void RowStore::clear()
{
    blocks_.clear();
    // A walk fills the store again to about the same size: keep the room.
    const qsizetype room = index_.capacity();
    index_.clear();
    index_.reserve(room);
}

}  // namespace tolvane
