/*
 * Exercises Recordset against temporary data files. The SmallArchive fixture stores four people
 * for finds, refused operations, edits and field kinds. The seeded-file tests use hundreds to
 * thousands of rows numbered from 1 to check positions, bookmarks, long walks, and what a set
 * shows when a second connection from file.open() changes rows. Failures are checked by the engine
 * error number that errorOf reports for a throwing lambda. Positions are zero-based, so position
 * 500 of a list ordered by 编号 holds number 501.
 */
#include "ErrorOf.h"
#include "TestData.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"

#include <gtest/gtest.h>
#include <QDate>

using namespace tolvane;
using tolvane::test::errorOf;
using tolvane::test::TempDataFile;

namespace {

// Seven columns with 交档时间 renamed, so 存档时间 is field 5 (编号 0, 姓名 1, 性别 2, 身份证号 3, 出生年月 4, 存档时间 5,
// 备注 6); opened as a snapshot, this list refuses edit().
const QString kArchiveList = QStringLiteral(
    "SELECT 编号,姓名,性别,身份证号,出生年月,交档时间 AS 存档时间,备注 FROM dangan Order By 编号");

// Stores one row through the set: addNew, then 编号 and 姓名, then 出生年月 only when a valid date is
// given, so rows added without one leave it unset. If update() throws, the row remains pending in
// Add mode, which the refusal test relies on.
void addPerson(Recordset& archive, qint64 number, const QString& name, const QDate& birth = {})
{
    archive.addNew();
    archive.setValue(QStringLiteral("编号"), number);
    archive.setValue(QStringLiteral("姓名"), name);
    if (birth.isValid()) archive.setValue(QStringLiteral("出生年月"), birth);
    archive.update();
}

// Each test gets a fresh temporary file holding four rows: 1 O'Brien, 2 张伟, 3 张伟民 and 4 100%_完成.
// Together they include an apostrophe, a name that begins another name, and the characters % and
// _.
class SmallArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = file.open();
        archive = Recordset::open(*db, QStringLiteral("dangan"));
        addPerson(*archive, 1, QStringLiteral("O'Brien"), QDate(1970, 5, 1));
        addPerson(*archive, 2, QStringLiteral("张伟"), QDate(1965, 3, 1));
        addPerson(*archive, 3, QStringLiteral("张伟民"), QDate(1980, 1, 1));
        addPerson(*archive, 4, QStringLiteral("100%_完成"), QDate(1990, 12, 1));
        // Reads the table again after the adds, so the set holds the four stored rows before any
        // test moves through it.
        archive->requery();
    }
    TempDataFile file;
    std::unique_ptr<Database> db;
    std::unique_ptr<Recordset> archive;
};

}  // namespace

TEST_F(SmallArchive, FindsByValueWithApostrophesWildcardsAndDateRanges)
{
    struct Case {
        const char* what;
        Criteria criteria;
        qint64 expected;  // 0: no match
    };
    const Case cases[] = {
        {"apostrophe", Criteria::equals("姓名", "O'Brien"), 1},
        {"number", Criteria::equals("编号", 3), 3},
        {"star", Criteria::like("姓名", "*伟*"), 2},
        {"question mark", Criteria::like("姓名", "张??"), 3},
        {"literal percent", Criteria::like("姓名", "100%*"), 4},
        {"percent is not a wildcard", Criteria::like("姓名", "%伟"), 0},
        {"underscore is not a wildcard", Criteria::like("姓名", "张_"), 0},
        {"not equals", Criteria::notEquals("编号", 1), 2},
        {"dates", Criteria::between("出生年月", QDate(1979, 1, 1), QDate(1991, 1, 1)), 3},
        {"both", Criteria::like("姓名", "张*") && Criteria::equals("编号", 3), 3},
        {"quote in value", Criteria::equals("姓名", "'; DROP TABLE dangan; --"), 0},
    };
    for (const Case& c : cases) {
        archive->moveFirst();
        const bool found = archive->findFirst(c.criteria);
        EXPECT_EQ(found, c.expected != 0) << c.what;
        EXPECT_EQ(archive->noMatch(), c.expected == 0) << c.what;
        // A failed find leaves the set on the row it started from, so the no-match cases still
        // read 编号 1 from the moveFirst above.
        EXPECT_EQ(archive->value("编号").toLongLong(), c.expected ? c.expected : 1) << c.what;
    }
    archive->moveLast();
    EXPECT_TRUE(archive->findPrevious(Criteria::like("姓名", "张*")));
    EXPECT_EQ(archive->value("编号").toLongLong(), 3);
    // Row 3 itself matches *, yet the result is row 4, so findNext starts after the current row.
    EXPECT_TRUE(archive->findNext(Criteria::like("姓名", "*")));
    EXPECT_EQ(archive->value("编号").toLongLong(), 4);
}

TEST_F(SmallArchive, RefusesDuplicatesMissingRowsAndUnknownColumns)
{
    // Number 2 is already stored, so this add fails with 3022.
    EXPECT_EQ(errorOf([&] { addPerson(*archive, 2, QStringLiteral("重复")); }), 3022);
    EXPECT_EQ(archive->editMode(), Recordset::EditMode::Add);  // the row stays pending for a retry
    // Changing the pending row's number and updating again stores it, giving five rows.
    archive->setValue("编号", 5);
    archive->update();
    EXPECT_EQ(archive->count(), 5);

    // A SysUser row with only Name set is refused with the same number.
    auto users = Recordset::open(*db, QStringLiteral("SysUser"));
    users->addNew();
    users->setValue("Name", QStringLiteral("管理员"));
    EXPECT_EQ(errorOf([&] { users->update(); }), 3022);

    // An unknown column name fails with 3265 even while the set sits on a row.
    EXPECT_EQ(errorOf([&] { archive->value("不存在"); }), 3265);
    archive->moveLast();
    // Moving past the last row sets eof; from there, reading, moving on and writing each fail.
    archive->moveNext();
    EXPECT_TRUE(archive->eof());
    EXPECT_EQ(errorOf([&] { archive->value("姓名"); }), 3021);
    EXPECT_EQ(errorOf([&] { archive->moveNext(); }), 3021);
    EXPECT_EQ(errorOf([&] { archive->setValue("姓名", "x"); }), 3020);

    // A query that returns no rows is at eof and bof at once, and even moveFirst fails on it.
    auto none = Recordset::open(*db, QStringLiteral("SELECT * FROM dangan WHERE 编号 < 0"),
                                Recordset::Type::Snapshot);
    EXPECT_TRUE(none->eof());
    EXPECT_TRUE(none->bof());
    EXPECT_EQ(none->count(), 0);
    EXPECT_EQ(errorOf([&] { none->value("编号"); }), 3021);
    EXPECT_EQ(errorOf([&] { none->moveFirst(); }), 3021);
    auto list = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    // Editing a snapshot opened from the list query fails with 3027.
    EXPECT_EQ(errorOf([&] { list->edit(); }), 3027);
}

TEST_F(SmallArchive, EditsCancelsAndDeletesTheCurrentRow)
{
    archive->moveFirst();
    archive->edit();
    archive->setValue("姓名", QStringLiteral("改名"));
    EXPECT_TRUE(archive->isChangePending());
    // cancelUpdate drops the pending change, and the stored name shows again.
    archive->cancelUpdate();
    EXPECT_EQ(archive->value("姓名").toString(), QStringLiteral("O'Brien"));

    archive->moveNext();
    archive->edit();
    archive->setValue("备注", QStringLiteral("已核实"));
    archive->update();
    // After update() the set stays on the edited row, whose bookmark lastModified returns.
    EXPECT_EQ(archive->lastModified(), archive->bookmark());
    // A second connection reads the new 备注, so update() wrote to the file and not only to the
    // set's own values.
    auto other = file.open();
    EXPECT_EQ(other->scalar("SELECT 备注 FROM dangan WHERE 编号 = 2").toString(),
              QStringLiteral("已核实"));

    // After remove() the set stays on the deleted row, where reads fail with 3167 until it moves.
    archive->remove();  // row 2
    EXPECT_EQ(errorOf([&] { archive->value("姓名"); }), 3167);
    archive->moveNext();
    EXPECT_EQ(archive->value("编号").toLongLong(), 3);
    // Moving back from row 3 skips the deleted row 2 and lands on 1; count drops from 4 to 3.
    archive->movePrevious();
    EXPECT_EQ(archive->value("编号").toLongLong(), 1);
    EXPECT_EQ(archive->count(), 3);
}

TEST_F(SmallArchive, ReportsFieldKindsAndReadsPhotosOnlyWhenAsked)
{
    archive->moveFirst();
    EXPECT_EQ(archive->fieldKind("编号"), FieldKind::Number);
    EXPECT_EQ(archive->fieldKind("出生年月"), FieldKind::Date);
    EXPECT_EQ(archive->fieldKind("姓名"), FieldKind::Text);
    EXPECT_EQ(archive->fieldKind("照片"), FieldKind::Binary);
    EXPECT_EQ(archive->fieldName(0), QStringLiteral("编号"));
    // Field names are matched without regard to case, so both spellings give the same index.
    EXPECT_EQ(archive->fieldIndex("ITEM1"), archive->fieldIndex("Item1"));
    // Date columns come back as date-times whose date part is the one addPerson stored.
    EXPECT_EQ(archive->value("出生年月").toDateTime().date(), QDate(1970, 5, 1));

    archive->edit();
    archive->setValue("照片", QByteArray("\x89PNG", 4));
    archive->update();
    EXPECT_EQ(archive->value("照片").toByteArray(), QByteArray("\x89PNG", 4));
    // A text that is not a date is refused for a date column with 3421; the edit begun here is
    // cancelled below, so the row keeps no pending change.
    EXPECT_EQ(errorOf([&] {
                  archive->edit();
                  archive->setValue("出生年月", QStringLiteral("不是日期"));
              }),
              3421);
    archive->cancelUpdate();

    auto users = Recordset::open(*db, QStringLiteral("SysUser"));
    // Yes/no columns report FieldKind::YesNo and read back as bool values.
    EXPECT_EQ(users->fieldKind("tag1"), FieldKind::YesNo);
    EXPECT_EQ(users->value("tag1").typeId(), QMetaType::Bool);

    auto list = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    EXPECT_EQ(list->fieldCount(), 7);
    EXPECT_EQ(list->fieldName(5), QStringLiteral("存档时间"));
    // The renamed column keeps the kind of 交档时间 under its alias 存档时间.
    EXPECT_EQ(list->fieldKind(5), FieldKind::Date);

    // addPerson never sets 性别, so all four rows share one value and form a single group with n =
    // 4.
    auto grouped = Recordset::open(*db, "SELECT 性别, count(*) AS n FROM dangan GROUP BY 性别",
                                   Recordset::Type::Snapshot);
    EXPECT_EQ(grouped->count(), 1);
    EXPECT_EQ(grouped->value("n").toInt(), 4);
}

TEST(RecordsetOverSeededFile, MovesByPositionAndBookmarkBeyondTheFirstKeys)
{
    TempDataFile file(1000);
    auto db = file.open();
    auto archive = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    // A snapshot opens on its first row, at position 0.
    EXPECT_EQ(archive->absolutePosition(), 0);
    EXPECT_EQ(archive->value("编号").toLongLong(), 1);
    archive->moveLast();
    EXPECT_EQ(archive->value("编号").toLongLong(), 1000);
    EXPECT_EQ(archive->absolutePosition(), 999);
    EXPECT_EQ(archive->count(), 1000);

    archive->setAbsolutePosition(500);
    EXPECT_EQ(archive->value("编号").toLongLong(), 501);
    const auto mark = archive->bookmark();
    archive->moveFirst();
    // moveFirst alone does not set bof; only moving back from the first row does.
    EXPECT_TRUE(archive->bof() == false);
    archive->movePrevious();
    EXPECT_TRUE(archive->bof());
    archive->setBookmark(mark);
    EXPECT_EQ(archive->absolutePosition(), 500);

    auto fresh = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    // A freshly opened set finds number 900 and reports position 899, though it has not walked
    // that far.
    ASSERT_TRUE(fresh->findFirst(Criteria::equals("编号", 900)));
    EXPECT_EQ(fresh->absolutePosition(), 899);
    fresh->moveNext();
    EXPECT_EQ(fresh->value("编号").toLongLong(), 901);

    int walked = 0;
    for (fresh->moveFirst(); !fresh->eof(); fresh->moveNext()) ++walked;
    EXPECT_EQ(walked, 1000);
}

TEST(RecordsetOverSeededFile, AJumpFarIntoALongListMovesOnAndBackFromThere)
{
    TempDataFile file(6000);
    auto db = file.open();
    auto archive = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    // Jumping to position 5000 of 6000 gives number 5001; 150 steps back then reach 5001 - 150 =
    // 4851 at position 4850.
    archive->setAbsolutePosition(5000);
    EXPECT_EQ(archive->value("编号").toLongLong(), 5001);
    const auto mark = archive->bookmark();
    // Back over the rows before those read around the position.
    for (int i = 0; i < 150; ++i) archive->movePrevious();
    EXPECT_EQ(archive->value("编号").toLongLong(), 4851);
    EXPECT_EQ(archive->absolutePosition(), 4850);
    archive->setBookmark(mark);
    EXPECT_EQ(archive->absolutePosition(), 5000);
    // On to the end, every row once and in order.
    auto fresh = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    // Walking on from position 4500 must yield every number from 4501 to 6000, none skipped or
    // repeated, leaving expected at 6001; count still reports all 6000.
    fresh->setAbsolutePosition(4500);
    qint64 expected = 4501;
    for (; !fresh->eof(); fresh->moveNext(), ++expected)
        ASSERT_EQ(fresh->value("编号").toLongLong(), expected);
    EXPECT_EQ(expected, 6001);
    EXPECT_EQ(fresh->count(), 6000);
    // A bookmark of a row not read yet is found where it stands.
    auto third = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    // Number 2000 lies well before the jump to 5500, yet findFirst reports its position 1999.
    third->setAbsolutePosition(5500);
    ASSERT_TRUE(third->findFirst(Criteria::equals("编号", 2000)));
    EXPECT_EQ(third->absolutePosition(), 1999);
}

TEST(RecordsetOverSeededFile, SeesRowsAddedThroughItAtTheEnd)
{
    TempDataFile file(300);
    auto db = file.open();
    // Opened from a query without a type, newest number first, so the first row is 300.
    auto archive = Recordset::open(*db, QStringLiteral("SELECT * FROM dangan ORDER BY 编号 DESC"));
    EXPECT_EQ(archive->value("编号").toLongLong(), 300);
    addPerson(*archive, 0, QStringLiteral("新人"));
    // The set stays on the row it was on before addNew; the new row, number 0, is reached at the
    // end, and count becomes 301.
    EXPECT_EQ(archive->value("编号").toLongLong(), 300);  // current row stays
    archive->moveLast();
    EXPECT_EQ(archive->value("姓名").toString(), QStringLiteral("新人"));
    EXPECT_EQ(archive->count(), 301);
}

TEST(RecordsetOverSeededFile, ReadsOnConsistentlyWhenRowsChangeElsewhere)
{
    TempDataFile file(2000);
    auto db = file.open();
    auto archive = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    archive->setAbsolutePosition(300);
    EXPECT_EQ(archive->value("编号").toLongLong(), 301);

    // Another workstation adds a row in front and removes one further on
    // before this set has read that far.
    auto other = file.open();
    other->execute(QStringLiteral("INSERT INTO dangan (编号, 姓名) VALUES (0, '新人')"));
    other->execute(QStringLiteral("DELETE FROM dangan WHERE 编号 = 1000"));

    // The snapshot keeps the order it had: with number 0 added in front, position 1500 still holds
    // 1501 and count still reports 2000.
    archive->setAbsolutePosition(1500);
    EXPECT_EQ(archive->value("编号").toLongLong(), 1501);
    EXPECT_EQ(archive->count(), 2000);

    // Walking from the start, this set and a fresh one (reading its keys on
    // as it goes) see every row once, in order, with its dates.
    auto stored =
        db->prepare(QStringLiteral("SELECT 编号, 交档时间 || '' FROM dangan ORDER BY 编号"));
    auto fresh = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    int walked = 0;
    // Both sets are compared row by row with a plain ordered query of the rows now stored, which
    // holds number 0 and lacks 1000, over 2000 rows. fresh needs no moveFirst because it opens on
    // its first row.
    for (archive->moveFirst(); !archive->eof(); archive->moveNext(), fresh->moveNext(), ++walked) {
        ASSERT_TRUE(stored->step());
        ASSERT_EQ(archive->value("编号").toLongLong(), stored->int64(0));
        ASSERT_EQ(fresh->value("编号").toLongLong(), stored->int64(0));
        // 交档时间 || '' makes the engine return the stored text, parsed with yyyy-MM-dd HH:mm:ss to
        // compare with the date-time fresh reads from 存档时间.
        ASSERT_EQ(fresh->value("存档时间").toDateTime(),
                  QDateTime::fromString(stored->value(1).toString(), "yyyy-MM-dd HH:mm:ss"));
    }
    // Resets the hand-stepped statement once the walk is done.
    stored->reset();
    EXPECT_EQ(walked, 2000);
    EXPECT_TRUE(fresh->eof());
}

TEST(RecordsetOverSeededFile, KeepsTheNaturalOrderWhenNumbersRunBackwards)
{
    // Numbers that fall as rows are added make the number index disagree with
    // the natural order, which the full key list must still follow.
    TempDataFile file;
    auto db = file.open();
    // Inserts numbers 1000 - i for i = 1..600, so in the order stored they run from 999 down to
    // 400.
    db->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
        "INSERT INTO dangan (编号, 姓名) SELECT 1000 - i, 'p' || i FROM n");
    auto archive = Recordset::open(*db, QStringLiteral("dangan"));
    archive->moveLast();
    // The last row stored is i = 600, number 400, at position 599.
    EXPECT_EQ(archive->value("编号").toLongLong(), 400);
    EXPECT_EQ(archive->absolutePosition(), 599);
    archive->setAbsolutePosition(300);
    // Position 300 is i = 301, named p301.
    EXPECT_EQ(archive->value("姓名").toString(), QStringLiteral("p301"));

    // After an edit the first match by number is still found at once, and a
    // write from outside the set to the row it stays on shows once the
    // cached values are dropped.
    archive->edit();
    archive->setValue("姓名", QStringLiteral("改过"));
    archive->update();
    // Number 450 is i = 550, so it sits at position 549 and is named p550.
    ASSERT_TRUE(archive->findFirst(Criteria::equals("编号", 450)));
    EXPECT_EQ(archive->absolutePosition(), 549);
    EXPECT_EQ(archive->value("姓名").toString(), QStringLiteral("p550"));
    // This write goes through db, not through the set, so the set keeps showing its cached p550
    // until dropCachedValues.
    db->execute("UPDATE dangan SET 姓名 = 'outside' WHERE 编号 = 450");
    EXPECT_EQ(archive->value("姓名").toString(), QStringLiteral("p550"));
    archive->dropCachedValues();
    EXPECT_EQ(archive->value("姓名").toString(), QStringLiteral("outside"));
}

TEST(RecordsetOverSeededFile, WalksEveryRowBothWaysWhenTheOrderScattersTheRows)
{
    // Numbers that jump about as rows were added: each batch of a walk looks
    // its rows up one by one, in batches that grow as the walk goes on.
    TempDataFile file;
    auto db = file.open();
    // Since 3001 is prime and 1237 lies below it, (i * 1237) % 3001 for i = 1..3000 gives each of
    // 1..3000 once, in scattered order: 1237, 2474, 710, and so on.
    db->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO dangan (编号, 姓名) SELECT (i * 1237) % 3001, 'p' || ((i * 1237) % 3001) "
        "FROM n");
    auto list = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    qint64 last = 0;
    int walked = 0;
    for (; !list->eof(); list->moveNext(), ++walked) {
        const qint64 number = list->value("编号").toLongLong();
        ASSERT_GT(number, last);
        ASSERT_EQ(list->value("姓名").toString(), QStringLiteral("p%1").arg(number));
        last = number;
    }
    EXPECT_EQ(walked, 3000);
    walked = 0;
    // Walking back from the last row must give 3000, 2999 and so on down to 1, each with its own
    // name.
    for (list->moveLast(); !list->bof(); list->movePrevious(), ++walked) {
        const qint64 number = list->value("编号").toLongLong();
        ASSERT_EQ(number, 3000 - walked);
        ASSERT_EQ(list->value("姓名").toString(), QStringLiteral("p%1").arg(number));
    }
    EXPECT_EQ(walked, 3000);
}

TEST(RecordsetOverSeededFile, AWalkGoesOnPastItsLastKnownRowDeletedElsewhere)
{
    // The rows after the last key read are read on from that row; when
    // another workstation has deleted it, the walk still goes on in order.
    for (const QString& source : {kArchiveList, QStringLiteral("dangan")}) {
        // Each source runs on a fresh 1000-row file, once as the list query and once as the plain
        // table.
        TempDataFile file(1000);
        auto db = file.open();
        auto list = Recordset::open(*db, source, Recordset::Type::Snapshot);
        qint64 walked = 0;
        // 255 moves from position 0 reach number 256, which is then deleted elsewhere together
        // with 600.
        for (; walked < 255; ++walked) list->moveNext();
        ASSERT_EQ(list->value("编号").toLongLong(), 256) << qPrintable(source);
        auto other = file.open();
        other->execute(QStringLiteral("DELETE FROM dangan WHERE 编号 IN (256, 600)"));
        qint64 last = 256;
        for (list->moveNext(); !list->eof(); list->moveNext()) {
            const qint64 number = list->value("编号").toLongLong();
            ASSERT_GT(number, last) << qPrintable(source);
            ASSERT_NE(number, 600) << qPrintable(source);
            last = number;
            ++walked;
        }
        EXPECT_EQ(last, 1000) << qPrintable(source);
        // Numbers 257 to 1000 without 600 make 743 further rows, so a full walk counts 255 + 743 =
        // 998; the check allows one fewer.
        EXPECT_GE(walked, 997) << qPrintable(source);
    }
}

TEST_F(SmallArchive, AnEditOfARowDeletedElsewhereIsNotReportedAsStored)
{
    archive->moveFirst();
    archive->value("姓名");  // read (and cached) before the other workstation acts
    auto other = file.open();
    other->execute("DELETE FROM dangan WHERE 编号 = 1");
    // edit() reads the stored row, so the deletion shows there ...
    EXPECT_EQ(errorOf([&] { archive->edit(); }), 3167);
    EXPECT_FALSE(archive->isChangePending());

    // ... and when it comes between edit() and update(), there.
    archive->moveNext();
    archive->edit();
    archive->setValue("姓名", QStringLiteral("改名"));
    other->execute("DELETE FROM dangan WHERE 编号 = 2");
    EXPECT_EQ(errorOf([&] { archive->update(); }), 3167);
    // The failed update() did not store row 2 again; only rows 3 and 4 remain.
    EXPECT_EQ(other->scalar("SELECT count(*) FROM dangan").toInt(), 2);
}
