#include "TestData.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"

#include <gtest/gtest.h>
#include <QDate>

using namespace tolvane;
using tolvane::test::TempDataFile;

namespace {

const QString kArchiveList = QStringLiteral(
    "SELECT 编号,姓名,性别,身份证号,出生年月,交档时间 AS 存档时间,备注 FROM dangan Order By 编号");

int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EngineError& e) {
        return e.number();
    }
    return 0;
}

void addPerson(Recordset& rs, qint64 number, const QString& name, const QDate& birth = {})
{
    rs.addNew();
    rs.setValue(QStringLiteral("编号"), number);
    rs.setValue(QStringLiteral("姓名"), name);
    if (birth.isValid()) rs.setValue(QStringLiteral("出生年月"), birth);
    rs.update();
}

class SmallArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = file.open();
        rs = Recordset::open(*db, QStringLiteral("dangan"));
        addPerson(*rs, 1, QStringLiteral("O'Brien"), QDate(1970, 5, 1));
        addPerson(*rs, 2, QStringLiteral("张伟"), QDate(1965, 3, 1));
        addPerson(*rs, 3, QStringLiteral("张伟民"), QDate(1980, 1, 1));
        addPerson(*rs, 4, QStringLiteral("100%_完成"), QDate(1990, 12, 1));
        rs->requery();
    }
    TempDataFile file;
    std::unique_ptr<Database> db;
    std::unique_ptr<Recordset> rs;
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
        rs->moveFirst();
        const bool found = rs->findFirst(c.criteria);
        EXPECT_EQ(found, c.expected != 0) << c.what;
        EXPECT_EQ(rs->noMatch(), c.expected == 0) << c.what;
        EXPECT_EQ(rs->value("编号").toLongLong(), c.expected ? c.expected : 1) << c.what;
    }
    rs->moveLast();
    EXPECT_TRUE(rs->findPrevious(Criteria::like("姓名", "张*")));
    EXPECT_EQ(rs->value("编号").toLongLong(), 3);
    EXPECT_TRUE(rs->findNext(Criteria::like("姓名", "*")));
    EXPECT_EQ(rs->value("编号").toLongLong(), 4);
}

TEST_F(SmallArchive, RefusesDuplicatesMissingRowsAndUnknownColumns)
{
    EXPECT_EQ(errorOf([&] { addPerson(*rs, 2, QStringLiteral("重复")); }), 3022);
    EXPECT_EQ(rs->editMode(), Recordset::EditMode::Add);  // the row stays pending for a retry
    rs->setValue("编号", 5);
    rs->update();
    EXPECT_EQ(rs->count(), 5);

    auto users = Recordset::open(*db, QStringLiteral("SysUser"));
    users->addNew();
    users->setValue("Name", QStringLiteral("管理员"));
    EXPECT_EQ(errorOf([&] { users->update(); }), 3022);

    EXPECT_EQ(errorOf([&] { rs->value("不存在"); }), 3265);
    rs->moveLast();
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(errorOf([&] { rs->value("姓名"); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->setValue("姓名", "x"); }), 3020);

    auto none = Recordset::open(*db, QStringLiteral("SELECT * FROM dangan WHERE 编号 < 0"),
                                Recordset::Type::Snapshot);
    EXPECT_TRUE(none->eof());
    EXPECT_TRUE(none->bof());
    EXPECT_EQ(none->count(), 0);
    EXPECT_EQ(errorOf([&] { none->value("编号"); }), 3021);
    EXPECT_EQ(errorOf([&] { none->moveFirst(); }), 3021);
    auto list = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    EXPECT_EQ(errorOf([&] { list->edit(); }), 3027);
}

TEST_F(SmallArchive, EditsCancelsAndDeletesTheCurrentRow)
{
    rs->moveFirst();
    rs->edit();
    rs->setValue("姓名", QStringLiteral("改名"));
    EXPECT_TRUE(rs->isChangePending());
    rs->cancelUpdate();
    EXPECT_EQ(rs->value("姓名").toString(), QStringLiteral("O'Brien"));

    rs->moveNext();
    rs->edit();
    rs->setValue("备注", QStringLiteral("已核实"));
    rs->update();
    EXPECT_EQ(rs->lastModified(), rs->bookmark());
    auto other = file.open();
    EXPECT_EQ(other->scalar("SELECT 备注 FROM dangan WHERE 编号 = 2").toString(),
              QStringLiteral("已核实"));

    rs->remove();  // row 2
    EXPECT_EQ(errorOf([&] { rs->value("姓名"); }), 3167);
    rs->moveNext();
    EXPECT_EQ(rs->value("编号").toLongLong(), 3);
    rs->movePrevious();
    EXPECT_EQ(rs->value("编号").toLongLong(), 1);
    EXPECT_EQ(rs->count(), 3);
}

TEST_F(SmallArchive, ReportsFieldKindsAndReadsPhotosOnlyWhenAsked)
{
    rs->moveFirst();
    EXPECT_EQ(rs->fieldKind("编号"), FieldKind::Number);
    EXPECT_EQ(rs->fieldKind("出生年月"), FieldKind::Date);
    EXPECT_EQ(rs->fieldKind("姓名"), FieldKind::Text);
    EXPECT_EQ(rs->fieldKind("照片"), FieldKind::Binary);
    EXPECT_EQ(rs->fieldName(0), QStringLiteral("编号"));
    EXPECT_EQ(rs->fieldIndex("ITEM1"), rs->fieldIndex("Item1"));
    EXPECT_EQ(rs->value("出生年月").toDateTime().date(), QDate(1970, 5, 1));

    rs->edit();
    rs->setValue("照片", QByteArray("\x89PNG", 4));
    rs->update();
    EXPECT_EQ(rs->value("照片").toByteArray(), QByteArray("\x89PNG", 4));
    EXPECT_EQ(errorOf([&] {
                  rs->edit();
                  rs->setValue("出生年月", QStringLiteral("不是日期"));
              }),
              3421);
    rs->cancelUpdate();

    auto users = Recordset::open(*db, QStringLiteral("SysUser"));
    EXPECT_EQ(users->fieldKind("tag1"), FieldKind::YesNo);
    EXPECT_EQ(users->value("tag1").typeId(), QMetaType::Bool);

    auto list = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    EXPECT_EQ(list->fieldCount(), 7);
    EXPECT_EQ(list->fieldName(5), QStringLiteral("存档时间"));
    EXPECT_EQ(list->fieldKind(5), FieldKind::Date);

    auto grouped = Recordset::open(*db, "SELECT 性别, count(*) AS n FROM dangan GROUP BY 性别",
                                   Recordset::Type::Snapshot);
    EXPECT_EQ(grouped->count(), 1);
    EXPECT_EQ(grouped->value("n").toInt(), 4);
}

TEST(RecordsetOverSeededFile, MovesByPositionAndBookmarkBeyondTheFirstKeys)
{
    TempDataFile file(1000);
    auto db = file.open();
    auto rs = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    EXPECT_EQ(rs->absolutePosition(), 0);
    EXPECT_EQ(rs->value("编号").toLongLong(), 1);
    rs->moveLast();
    EXPECT_EQ(rs->value("编号").toLongLong(), 1000);
    EXPECT_EQ(rs->absolutePosition(), 999);
    EXPECT_EQ(rs->count(), 1000);

    rs->setAbsolutePosition(500);
    EXPECT_EQ(rs->value("编号").toLongLong(), 501);
    const auto mark = rs->bookmark();
    rs->moveFirst();
    EXPECT_TRUE(rs->bof() == false);
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    rs->setBookmark(mark);
    EXPECT_EQ(rs->absolutePosition(), 500);

    auto fresh = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    ASSERT_TRUE(fresh->findFirst(Criteria::equals("编号", 900)));
    EXPECT_EQ(fresh->absolutePosition(), 899);
    fresh->moveNext();
    EXPECT_EQ(fresh->value("编号").toLongLong(), 901);

    int walked = 0;
    for (fresh->moveFirst(); !fresh->eof(); fresh->moveNext()) ++walked;
    EXPECT_EQ(walked, 1000);
}

TEST(RecordsetOverSeededFile, SeesRowsAddedThroughItAtTheEnd)
{
    TempDataFile file(300);
    auto db = file.open();
    auto rs = Recordset::open(*db, QStringLiteral("SELECT * FROM dangan ORDER BY 编号 DESC"));
    EXPECT_EQ(rs->value("编号").toLongLong(), 300);
    addPerson(*rs, 0, QStringLiteral("新人"));
    EXPECT_EQ(rs->value("编号").toLongLong(), 300);  // current row stays
    rs->moveLast();
    EXPECT_EQ(rs->value("姓名").toString(), QStringLiteral("新人"));
    EXPECT_EQ(rs->count(), 301);
}

TEST(RecordsetOverSeededFile, ReadsOnConsistentlyWhenRowsChangeElsewhere)
{
    TempDataFile file(2000);
    auto db = file.open();
    auto rs = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    rs->setAbsolutePosition(300);
    EXPECT_EQ(rs->value("编号").toLongLong(), 301);

    // Another workstation adds a row in front and removes one further on
    // before this set has read that far.
    auto other = file.open();
    other->execute(QStringLiteral("INSERT INTO dangan (编号, 姓名) VALUES (0, '新人')"));
    other->execute(QStringLiteral("DELETE FROM dangan WHERE 编号 = 1000"));

    rs->setAbsolutePosition(1500);
    EXPECT_EQ(rs->value("编号").toLongLong(), 1501);
    EXPECT_EQ(rs->count(), 2000);

    // Walking from the start, this set and a fresh one (reading its keys on
    // as it goes) see every row once, in order, with its dates.
    auto stored =
        db->prepare(QStringLiteral("SELECT 编号, 交档时间 || '' FROM dangan ORDER BY 编号"));
    auto fresh = Recordset::open(*db, kArchiveList, Recordset::Type::Snapshot);
    int walked = 0;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext(), fresh->moveNext(), ++walked) {
        ASSERT_TRUE(stored->step());
        ASSERT_EQ(rs->value("编号").toLongLong(), stored->int64(0));
        ASSERT_EQ(fresh->value("编号").toLongLong(), stored->int64(0));
        ASSERT_EQ(fresh->value("存档时间").toDateTime(),
                  QDateTime::fromString(stored->value(1).toString(), "yyyy-MM-dd HH:mm:ss"));
    }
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
    db->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
        "INSERT INTO dangan (编号, 姓名) SELECT 1000 - i, 'p' || i FROM n");
    auto rs = Recordset::open(*db, QStringLiteral("dangan"));
    rs->moveLast();
    EXPECT_EQ(rs->value("编号").toLongLong(), 400);
    EXPECT_EQ(rs->absolutePosition(), 599);
    rs->setAbsolutePosition(300);
    EXPECT_EQ(rs->value("姓名").toString(), QStringLiteral("p301"));

    // After an edit the first match by number is still found at once, and a
    // write from outside the set shows once the cached values are dropped.
    rs->edit();
    rs->setValue("姓名", QStringLiteral("改过"));
    rs->update();
    ASSERT_TRUE(rs->findFirst(Criteria::equals("编号", 450)));
    EXPECT_EQ(rs->absolutePosition(), 549);
    db->execute("UPDATE dangan SET 姓名 = 'outside' WHERE 编号 = 450");
    EXPECT_EQ(rs->value("姓名").toString(), QStringLiteral("p550"));
    rs->dropCachedValues();
    EXPECT_EQ(rs->value("姓名").toString(), QStringLiteral("outside"));
}

TEST_F(SmallArchive, AnEditOfARowDeletedElsewhereIsNotReportedAsStored)
{
    rs->moveFirst();
    rs->value("姓名");  // read (and cached) before the other workstation acts
    auto other = file.open();
    other->execute("DELETE FROM dangan WHERE 编号 = 1");
    rs->edit();
    rs->setValue("姓名", QStringLiteral("改名"));
    EXPECT_EQ(errorOf([&] { rs->update(); }), 3167);
    EXPECT_EQ(other->scalar("SELECT count(*) FROM dangan").toInt(), 3);
}
