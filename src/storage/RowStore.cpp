#include "RowStore.h"

namespace tolvane {

QVariant* RowStore::add(qint64 key, Clock::time_point readAt)
{
    if (blocks_.empty() || blocks_.back().rows == blocks_.back().capacity ||
        blocks_.back().readAt != readAt) {
        Block b;
        b.readAt = readAt;
        b.capacity = kRowsPerBlock;
        b.values = std::make_unique<QVariant[]>(static_cast<size_t>(kRowsPerBlock) * fields_);
        blocks_.push_back(std::move(b));
    }
    Block& b = blocks_.back();
    const int row = b.rows++;
    index_.insert(key, {static_cast<int>(blocks_.size()) - 1, row});
    return b.values.get() + static_cast<size_t>(row) * fields_;
}

RowStore::Row RowStore::find(qint64 key) const
{
    const auto it = index_.constFind(key);
    if (it == index_.cend()) return {};
    const Block& b = blocks_[static_cast<size_t>(it->block)];
    return {b.values.get() + static_cast<size_t>(it->row) * fields_, b.readAt};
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
