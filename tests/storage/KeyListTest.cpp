#include "TestData.h"
#include "storage/KeyList.h"

#include <gtest/gtest.h>

using namespace tolvane;
using tolvane::test::TempDataFile;

namespace {

const QString kByNumberDescending = QStringLiteral("编号 DESC");

// The keys the engine gives for sql, in its order.
std::vector<qint64> keysOf(Database& db, const QString& sql, const QVariantList& params = {})
{
    auto st = db.prepare(sql);
    st->bindAll(params);
    std::vector<qint64> keys;
    while (st->step()) keys.push_back(st->int64(0));
    st->reset();
    return keys;
}

// The archive's keys as a set over it opens: the first ones read.
KeyList firstArchiveKeys(Database& db, const QString& where, const QString& orderBy,
                         const QVariantList& params = {})
{
    KeyList list(db);
    list.setSource(QStringLiteral("dangan"), where, orderBy, params);
    list.readFirst();
    return list;
}

std::vector<qint64> known(const KeyList& list)
{
    std::vector<qint64> keys;
    for (qint64 i = 0; i < list.size(); ++i) keys.push_back(list[i]);
    return keys;
}

std::vector<qint64> firstOf(const std::vector<qint64>& keys, qint64 n)
{
    return {keys.begin(), keys.begin() + std::min<qint64>(n, static_cast<qint64>(keys.size()))};
}

}  // namespace

TEST(KeyList, TheFirstReadKeepsAtMostTheFirstKeysAndKnowsWhetherThatIsAll)
{
    for (const qint64 rows : {0, 1, KeyList::kFirstKeys, KeyList::kFirstKeys + 1}) {
        TempDataFile file(rows);
        auto db = file.open();
        KeyList list = firstArchiveKeys(*db, {}, kByNumberDescending);
        const auto all = keysOf(*db, QStringLiteral("SELECT rowid FROM dangan ORDER BY 编号 DESC"));
        EXPECT_EQ(known(list), firstOf(all, KeyList::kFirstKeys)) << rows << " rows";
        EXPECT_EQ(list.isComplete(), rows <= KeyList::kFirstKeys) << rows << " rows";
        EXPECT_EQ(list.isEmpty(), rows == 0) << rows << " rows";
    }
}

TEST(KeyList, ReadsOnAsFarAsAskedAndWholeInTheSetsOrder)
{
    TempDataFile file(2000);
    auto db = file.open();
    // Only numbers above 100, highest first: the condition's parameter and
    // the order both have to reach every read.
    KeyList list = firstArchiveKeys(*db, QStringLiteral("编号 > ?"), kByNumberDescending, {100});
    const auto all =
        keysOf(*db, QStringLiteral("SELECT rowid FROM dangan WHERE 编号 > 100 ORDER BY 编号 DESC"));

    EXPECT_FALSE(list.readThrough(100));  // already known: nothing is read
    EXPECT_EQ(list.size(), KeyList::kFirstKeys);

    EXPECT_FALSE(list.readThrough(300));
    // A batch of rows beyond the one asked for is keyed, and at least as many
    // keys again as were known are read, so a walk stays linear.
    EXPECT_GE(list.size(), 300 + KeyList::kReadAhead);
    EXPECT_GE(list.size(), 2 * KeyList::kFirstKeys);
    EXPECT_FALSE(list.isComplete());
    EXPECT_EQ(known(list), firstOf(all, list.size()));

    EXPECT_FALSE(list.readThrough(5000));  // past the end: the list is complete
    EXPECT_TRUE(list.isComplete());
    EXPECT_EQ(known(list), all);

    KeyList whole = firstArchiveKeys(*db, QStringLiteral("编号 > ?"), kByNumberDescending, {100});
    EXPECT_FALSE(whole.readAll());
    EXPECT_TRUE(whole.isComplete());
    EXPECT_EQ(known(whole), all);
}

TEST(KeyList, ReadsAgainFromTheStartOnlyWhenRowsBeforeTheLastKnownKeyChanged)
{
    struct Case {
        const char* what;
        const char* change;  // made by another workstation after the first keys were read
        bool readAgain;
    };
    const Case cases[] = {
        {"row added in front", "INSERT INTO dangan (编号, 姓名) VALUES (5000, '新人')", true},
        {"known row deleted", "DELETE FROM dangan WHERE 编号 = 900", true},
        {"row added behind", "INSERT INTO dangan (编号, 姓名) VALUES (0, '新人')", false},
        {"later row deleted", "DELETE FROM dangan WHERE 编号 = 10", false},
    };
    for (const Case& c : cases) {
        TempDataFile file(1000);
        auto db = file.open();
        KeyList list = firstArchiveKeys(*db, {}, kByNumberDescending);
        file.open()->execute(QString::fromUtf8(c.change));

        EXPECT_EQ(list.readThrough(600), c.readAgain) << c.what;
        const auto all = keysOf(*db, QStringLiteral("SELECT rowid FROM dangan ORDER BY 编号 DESC"));
        EXPECT_EQ(known(list), firstOf(all, list.size())) << c.what;
        EXPECT_GT(list.size(), 600) << c.what;
        list.readAll();
        EXPECT_EQ(known(list), all) << c.what;
    }
}

TEST(KeyList, TheWholeNaturalOrderFollowsTheKeysWhateverIndexTheEngineReads)
{
    // Numbers that fall as rows are added make the number index disagree with
    // the natural order.
    TempDataFile file;
    auto db = file.open();
    db->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
        "INSERT INTO dangan (编号, 姓名) SELECT 1000 - i, 'p' || i FROM n");
    KeyList list = firstArchiveKeys(*db, {}, {});
    const qint64 current = list[100];
    // Read whole, the list is new: a caller has to look for its row again.
    EXPECT_TRUE(list.readAll());
    EXPECT_TRUE(list.isComplete());
    EXPECT_EQ(known(list), keysOf(*db, QStringLiteral("SELECT rowid FROM dangan ORDER BY rowid")));
    EXPECT_EQ(list.indexOf(current), 100);
}

TEST(KeyList, NarrowsItsQueryAndKeepsRowsAddedOrRemovedThroughTheSet)
{
    TempDataFile file(300);
    auto db = file.open();
    KeyList list = firstArchiveKeys(*db, QStringLiteral("编号 <= ?"), kByNumberDescending, {200});
    ASSERT_TRUE(list.isComplete());
    ASSERT_EQ(list.size(), 200);

    QVariantList params = list.params();
    params << 150;
    EXPECT_EQ(keysOf(*db, list.query(QStringLiteral("编号 < ?")), params),
              keysOf(*db, QStringLiteral("SELECT rowid FROM dangan WHERE 编号 < 150 "
                                         "ORDER BY 编号 DESC")));
    EXPECT_FALSE(list.coversTableInNaturalOrder());

    const qint64 first = list[0];
    const qint64 second = list[1];
    list.removeAt(0);
    EXPECT_EQ(list.indexOf(first), -1);
    EXPECT_EQ(list.indexOf(second), 0);
    list.append(first);
    EXPECT_EQ(list.indexOf(first), 199);
    EXPECT_EQ(list.size(), 200);

    KeyList given(*db);
    given.setAll({0, 1, 2});
    EXPECT_TRUE(given.isComplete());
    EXPECT_FALSE(given.readAll());
    EXPECT_EQ(given.size(), 3);
}

TEST(KeyList, TheLastRowComesFromTheEndWithTheCountAndTheRowsBeforeItAsAsked)
{
    TempDataFile file(2000);
    auto db = file.open();
    KeyList list = firstArchiveKeys(*db, {}, kByNumberDescending);
    const auto all = keysOf(*db, QStringLiteral("SELECT rowid FROM dangan ORDER BY 编号 DESC"));

    EXPECT_FALSE(list.readLast());
    EXPECT_EQ(list.knownCount(), 2000);
    EXPECT_EQ(list[1999], all.back());
    // Nothing between the first keys and the last ones was read.
    EXPECT_EQ(list.size(), KeyList::kFirstKeys);
    EXPECT_FALSE(list.isKnown(1000));
    EXPECT_FALSE(list.isComplete());

    // Moving back from the last row reads back from it.
    EXPECT_FALSE(list.readThrough(1600));
    EXPECT_EQ(list.size(), KeyList::kFirstKeys);
    for (qint64 i = 1500; i < 2000; ++i) {
        ASSERT_TRUE(list.isKnown(i)) << i;
        EXPECT_EQ(list[i], all[static_cast<size_t>(i)]) << i;
    }
    EXPECT_FALSE(list.readThrough(1450));
    EXPECT_FALSE(list.isComplete());
    // Front and back meet: one list, the engine's.
    EXPECT_FALSE(list.readThrough(900));
    EXPECT_TRUE(list.isComplete());
    EXPECT_EQ(known(list), all);
}

TEST(KeyList, RowsChangedElsewhereBeforeTheLastKeysAreNoticedWhenTheListIsJoined)
{
    // The last keys are the end of the set as it was when they were read,
    // as a whole list is once read; a change before them moves them and is
    // noticed when the keys from the front reach them.
    struct Case {
        const char* what;
        const char* change;
    };
    const Case cases[] = {
        {"row added between", "INSERT INTO dangan (编号, 姓名) VALUES (701, '新人')"},
        {"row deleted between", "DELETE FROM dangan WHERE 编号 = 700"},
        {"row added in front", "INSERT INTO dangan (编号, 姓名) VALUES (5001, '新人')"},
        {"first row deleted", "DELETE FROM dangan WHERE 编号 = 1400"},
    };
    for (const Case& c : cases) {
        TempDataFile file(700);
        auto db = file.open();
        db->execute(QStringLiteral("UPDATE dangan SET 编号 = -编号"));
        db->execute(QStringLiteral("UPDATE dangan SET 编号 = -编号 * 2"));
        KeyList list = firstArchiveKeys(*db, {}, kByNumberDescending);
        list.readLast();
        file.open()->execute(QString::fromUtf8(c.change));

        list.readThrough(400);
        list.readAll();
        EXPECT_EQ(known(list),
                  keysOf(*db, QStringLiteral("SELECT rowid FROM dangan ORDER BY 编号 DESC")))
            << c.what;
        EXPECT_EQ(list.knownCount(), list.size()) << c.what;
    }
}

TEST(KeyList, RowsAddedAndRemovedThroughTheSetKeepTheCountWithoutReadingTheMiddle)
{
    TempDataFile file(1000);
    auto db = file.open();
    KeyList list = firstArchiveKeys(*db, {}, {});
    list.readLast();
    const qint64 last = list[999];

    list.append(5000);
    EXPECT_EQ(list.count(), 1001);
    EXPECT_EQ(list[1000], 5000);
    EXPECT_EQ(list[999], last);
    EXPECT_EQ(list.indexOf(5000), 1000);

    list.removeAt(999);   // the last row read from the end
    list.removeAt(0);     // the first row
    EXPECT_EQ(list.count(), 999);
    EXPECT_EQ(list[998], 5000);
    EXPECT_EQ(list.indexOf(last), -1);
    EXPECT_FALSE(list.isComplete());
}

TEST(KeyList, ASetNarrowedBeyondItsOrderIsReadWholeInOneStatementInTheSetsOrder)
{
    TOLVANE_SKIP_ON_SERVER("reads the file engine's query plan");
    TempDataFile file(3000);
    auto db = file.open();
    // Numbers that run against the rows, as when they were typed by hand.
    db->execute(QStringLiteral("UPDATE dangan SET 编号 = -编号"));
    db->execute(QStringLiteral("UPDATE dangan SET 编号 = (rowid * 1777) % 3001"));
    KeyList list(*db);
    list.setSource(QStringLiteral("dangan"), QStringLiteral("\"姓名\" LIKE ? ESCAPE '\\'"),
                   QStringLiteral("编号"), {QStringLiteral("%张%")});
    list.setReadWhole(true);
    list.readFirst();
    const auto all = keysOf(
        *db, QStringLiteral("SELECT rowid FROM dangan WHERE 姓名 LIKE '%张%' ORDER BY 编号, rowid"));
    ASSERT_GT(all.size(), static_cast<size_t>(KeyList::kFirstKeys) / 4);
    EXPECT_TRUE(list.isComplete());
    EXPECT_EQ(known(list), all);
    EXPECT_EQ(list.count(), static_cast<qint64>(all.size()));

    // The engine tests the condition on the rows it reads in their own order
    // and sorts the few it finds; it never walks the number's index to look
    // up every row.
    auto plan = db->prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + list.query());
    plan->bindAll(list.params());
    QStringList steps;
    while (plan->step()) steps << plan->value(3).toString();
    plan->reset();
    const QString planText = steps.join(u'\n');
    EXPECT_FALSE(planText.contains(QStringLiteral("USING INDEX"))) << planText.toStdString();
}

TEST(KeyList, AFarPositionReadsTheKeysAroundItAndTheGapOnlyWhenAskedFor)
{
    TempDataFile file(6000);
    auto db = file.open();
    const QString sql = QStringLiteral("SELECT rowid FROM dangan ORDER BY 编号 DESC");
    const auto all = keysOf(*db, sql);
    auto jumped = [&] {
        KeyList list = firstArchiveKeys(*db, {}, kByNumberDescending);
        EXPECT_FALSE(list.readThrough(5000));
        return list;
    };

    KeyList list = jumped();
    EXPECT_TRUE(list.isKnown(5000));
    EXPECT_EQ(list[5000], all[5000]);
    EXPECT_EQ(list[5100], all[5100]);
    EXPECT_FALSE(list.isKnown(3000));
    EXPECT_FALSE(list.isComplete());
    EXPECT_EQ(list.indexOf(all[5050]), 5050);
    EXPECT_EQ(list.indexOf(all[3000]), -1);
    // A place in the gap: the gap is read, and nothing moved.
    EXPECT_FALSE(list.readThrough(3000));
    EXPECT_EQ(known(list), firstOf(all, list.size()));
    EXPECT_FALSE(list.readAll());
    EXPECT_TRUE(list.isComplete());
    EXPECT_EQ(known(list), all);

    // Reading every key reads the gap too; a row taken away before the gap
    // moves the keys after it.
    KeyList whole = jumped();
    whole.removeAt(10);
    EXPECT_EQ(whole[4999], all[5000]);
    EXPECT_EQ(whole.indexOf(all[5000]), 4999);

    // Another workstation adds a row in front after the jump: the keys
    // around the gap no longer meet it, so the list is read again.
    KeyList moved = jumped();
    auto other = file.open();
    other->execute(QStringLiteral("INSERT INTO dangan (编号, 姓名) VALUES (99999, '新人')"));
    EXPECT_TRUE(moved.readThrough(3000));
    EXPECT_TRUE(moved.isComplete());
    EXPECT_EQ(known(moved), keysOf(*db, sql));
}

TEST(KeyList, RowsReadAheadServeTheNextReadOnlyWhileNothingWasWrittenSince)
{
    // A server may read a walk's next rows while the caller reads the rows
    // before (readOnWith's nextLimit); they must be the rows the next read
    // would give: the walk goes on key after key, another statement on the
    // connection meanwhile changes nothing, and a write drops them.
    TempDataFile file(600);
    auto db = file.open();
    const auto all = keysOf(*db, QStringLiteral("SELECT rowid FROM dangan ORDER BY rowid"));
    KeyList list = firstArchiveKeys(*db, {}, {});
    ASSERT_TRUE(list.canReadOnWith());
    QStringList names;
    auto readOn = [&] {
        names.clear();
        return list.readOnWith(
            QStringLiteral("姓名"), 100, [&](Statement& st) { names << st.value(1).toString(); },
            100);
    };
    EXPECT_EQ(readOn(), 100);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM dangan")).toInt(), 600);
    EXPECT_EQ(readOn(), 100);
    EXPECT_EQ(known(list), firstOf(all, list.size()));

    db->execute(QStringLiteral("UPDATE dangan SET 姓名 = '改过'"));
    EXPECT_EQ(readOn(), 100);
    EXPECT_EQ(names, QStringList(100, QStringLiteral("改过")));
    while (!list.isComplete()) ASSERT_GT(readOn(), 0);
    EXPECT_EQ(known(list), all);
}

TEST(KeyList, OnlyAColumnNoTwoRowsCanShareIsAUniqueOrder)
{
    // An order by such a column needs no tie-break by the key, and a walk in
    // it may read on from a row's value.
    TempDataFile file;
    auto db = file.open();
    db->execute(
        QStringLiteral("CREATE TABLE 次序 (a INTEGER NOT NULL UNIQUE, b INTEGER UNIQUE, "
                       "c INTEGER NOT NULL, d INTEGER NOT NULL, e INTEGER NOT NULL, "
                       "UNIQUE (d, e))"));
    const std::pair<const char*, bool> cases[] = {{"a", true},  {"A", true},  {"b", false},
                                                  {"c", false}, {"d", false}, {"e", false}};
    for (const auto& [column, unique] : cases)
        EXPECT_EQ(db->isUniqueColumn(QStringLiteral("次序"), QString::fromLatin1(column)), unique)
            << column;
    EXPECT_TRUE(db->isUniqueColumn(QStringLiteral("dangan"), QStringLiteral("编号")));
    EXPECT_FALSE(db->isUniqueColumn(QStringLiteral("dangan"), QStringLiteral("姓名")));
}
