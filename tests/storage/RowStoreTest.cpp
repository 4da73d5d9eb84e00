#include "storage/RowStore.h"

#include <gtest/gtest.h>
#include <new>

using namespace tolvane;

TEST(RowStore, FindsEachRowOfManyBatchesAndItsNewestCopy)
{
    RowStore store;
    store.setFieldCount(3);
    const auto first = RowStore::Clock::now();
    const auto later = first + std::chrono::seconds(1);
    // More rows than one block holds, in two reads.
    for (qint64 key = 0; key < 250; ++key) {
        store.add(key, key < 180 ? first : later, [key](int field) {
            return field == 0   ? QVariant(key)
                   : field == 2 ? QVariant(QStringLiteral("行%1").arg(key))
                                : QVariant();
        });
    }
    for (qint64 key = 0; key < 250; ++key) {
        const RowStore::Row row = store.find(key);
        ASSERT_TRUE(row.values) << key;
        EXPECT_EQ(row.values[0].toLongLong(), key);
        EXPECT_TRUE(row.values[1].isNull());
        EXPECT_EQ(row.values[2].toString(), QStringLiteral("行%1").arg(key));
        EXPECT_EQ(row.readAt, key < 180 ? first : later) << key;
    }

    // A row read again is found as read last; the copy a caller holds stays.
    const QVariant* old = store.find(7).values;
    store.add(7, later, [](int field) { return field == 0 ? QVariant(u"新"_qs) : QVariant(); });
    EXPECT_EQ(store.find(7).values[0].toString(), QStringLiteral("新"));
    EXPECT_EQ(old[0].toLongLong(), 7);
    EXPECT_EQ(store.rowCount(), 250);

    // A row whose values cannot all be made is not kept; the copy before it
    // stays.
    EXPECT_THROW(store.add(9, later,
                           [](int field) {
                               if (field == 2) throw std::bad_alloc();
                               return QVariant(u"半"_qs);
                           }),
                 std::bad_alloc);
    EXPECT_EQ(store.find(9).values[0].toLongLong(), 9);
    EXPECT_EQ(store.rowCount(), 250);

    store.remove(8);
    EXPECT_FALSE(store.find(8).values);
    store.clear();
    EXPECT_FALSE(store.find(9).values);
    EXPECT_EQ(store.rowCount(), 0);
}
