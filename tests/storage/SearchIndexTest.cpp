// The substring index answers searches exactly as the LIKE search would,
// follows every add, edit and delete at once, and is built for an older file.
#include "TestData.h"
#include "storage/DataFile.h"
#include "storage/Recordset.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QProcess>
#include <QStandardPaths>

using namespace tolvane;
using tolvane::test::kTestKey;
using tolvane::test::TempDataFile;

namespace {

const QString kArchive = QStringLiteral("dangan");
const QString kNumber = QStringLiteral("编号");

// Rows that put quotes, wildcard characters, blanks, Latin letters of either
// case and odd numbers and dates where a search meets them.
struct Person {
    QVariant number;
    const char* name;
    const char* address;
    const char* id;
    const char* phone;
    const char* employer;
    const char* remarks;
    const char* sex;  // nullptr: null
    const char* education;
    const char* birth;  // as stored; nullptr: null
};
const Person kPeople[] = {
    {qint64(1001), "张伟", "城关区人民路12号", "110101196503121234", "13800138000", "市第一纺织厂",
     "档案齐全", "男", "高中", "1965-03-01 00:00:00"},
    {qint64(1002), "O'Brien", "Main St. 5", "11010119700101002X", "010-6543 2100", "ABC公司",
     "100% 完成", "男", "本科", "1970-01-01 00:00:00"},
    {qint64(1003), "a_b", "解放路_1号", "", "8888", "x厂", "引号'和\"双引号", "女", "大专",
     "1980-12-31 00:00:00"},
    {qint64(1004), "王 五", "人民路  2号", "120101198001011234", "138 8888 8888", "王五厂",
     "%_\\", "女", "初中", "1980-12-31 12:00:00"},
    {qint64(1005), "张三伟", "北山区", "130101199912310000", "", "", "", nullptr, "", nullptr},
    {qint64(1006), "abc", "ABC路", "ABC", "abc", "Abc", "ABC", "Abc", "ABC", "1975-06"},
    {12.5, "张伟", "小数路", "", "", "", "", "男", "高中", "1965-03-01 00:00:00"},
    {qint64(-7), "李伟", "负数路", "", "", "", "", "女", "高中", "1965-03-15 00:00:00"},
    {qint64(0), "伟", "零号路", "", "", "", "", "女", "小学", "1960-01-01 00:00:00"},
};

QVariant textOrNull(const char* s)
{
    return s ? QVariant(QString::fromUtf8(s)) : QVariant();
}

// Adds the people through a record set, as the archive window does.
void addPeople(Database& db)
{
    // A record set over the whole table, so each addNew, setValue and update stores one row by the
    // same path the program uses, index upkeep included.
    auto rs = Recordset::open(db, kArchive);
    for (const Person& p : kPeople) {
        rs->addNew();
        rs->setValue(kNumber, p.number);
        rs->setValue(QStringLiteral("姓名"), textOrNull(p.name));
        rs->setValue(QStringLiteral("家庭住址"), textOrNull(p.address));
        rs->setValue(QStringLiteral("身份证号"), textOrNull(p.id));
        rs->setValue(QStringLiteral("联系电话"), textOrNull(p.phone));
        rs->setValue(QStringLiteral("原单位"), textOrNull(p.employer));
        rs->setValue(QStringLiteral("备注"), textOrNull(p.remarks));
        rs->setValue(QStringLiteral("性别"), textOrNull(p.sex));
        rs->setValue(QStringLiteral("学历"), textOrNull(p.education));
        rs->update();
    }
    // Birth dates as stored text, including shapes the program does not write.
    auto st = db.prepare(QStringLiteral("UPDATE dangan SET 出生年月 = ? WHERE 编号 = ?"));
    for (const Person& p : kPeople) {
        // The row is matched by its number alone, so each kPeople number must differ from every
        // other for one UPDATE to touch one row.
        st->bindAll({textOrNull(p.birth), p.number});
        st->step();
        // reset lets the one prepared statement be bound and stepped again for the next person.
        st->reset();
    }
    // The index is rebuilt after every row and date is stored, so it is built from the final rows;
    // the empty argument gives no progress callback.
    db.rebuildSearchIndex({});
}

// The numbers of the rows the engine finds for criteria without any index,
// in number order.
QVariantList likeSearch(Database& db, const Criteria& criteria)
{
    QVariantList params;
    // toSql fills params with the bound values and returns the WHERE text, so this query reads the
    // rows themselves and gives the reference answer.
    const QString where = criteria.toSql(params);
    auto st = db.prepare(
        QStringLiteral("SELECT 编号 FROM dangan WHERE %1 ORDER BY 编号, rowid").arg(where));
    st->bindAll(params);
    QVariantList numbers;
    while (st->step()) numbers << st->value(0);
    st->reset();
    return numbers;
}

// The search selects the number and the name and orders by the number, matching likeSearch's order
// so the two lists can be compared directly.
SelectStatement searchStatement(const Criteria& criteria)
{
    return {.table = kArchive,
            .columns = {{kNumber}, {QStringLiteral("姓名")}},
            .orderBy = kNumber,
            .criteria = criteria};
}

// The numbers of the rows a record set over the search holds, in its order.
QVariantList setSearch(Database& db, const Criteria& criteria)
{
    auto rs = Recordset::open(db, searchStatement(criteria), Recordset::Type::Snapshot);
    QVariantList numbers;
    for (; !rs->eof(); rs->moveNext()) numbers << rs->value(0);
    // The count the set reports must agree with the rows it actually walked.
    EXPECT_EQ(rs->count(), numbers.size());
    return numbers;
}

// True when findKeys can answer the criteria from the index; an empty optional means the index
// cannot answer that search.
bool answeredByIndex(Database& db, const Criteria& criteria)
{
    const SelectStatement st = searchStatement(criteria);
    return db.findKeys({st.table, st.criteria, {}, {}, st.orderBy}).has_value();
}

Criteria like(const char* column, const char* pattern)
{
    // Patterns use * for any run and ? for one character; they are passed to Criteria::like
    // unchanged.
    return Criteria::like(QString::fromUtf8(column), QString::fromUtf8(pattern));
}

Criteria born(QDate from, QDate to)
{
    // The bounds are dates; the column holds text of several shapes, which the cases compare with
    // likeSearch.
    return Criteria::between(QStringLiteral("出生年月"), from, to);
}

// The index is the data file's own; a server answers the same searches from
// its rows (LIKE), and the dates and numbers of these rows are shapes only a
// file can hold.
class SearchIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test is skipped where a server holds the data, since the index belongs to the data
        // file.
        TOLVANE_SKIP_ON_SERVER("the data file's own search index");
        file = std::make_unique<TempDataFile>(300);
        // Each test gets its own temporary file and connection, with kPeople added through
        // addPeople.
        db = file->open();
        addPeople(*db);
    }
    std::unique_ptr<TempDataFile> file;
    std::unique_ptr<Database> db;
};

}  // namespace

TEST_F(SearchIndex, FindsExactlyTheRowsOfTheLikeSearch)
{
    struct Case {
        const char* what;
        Criteria criteria;
        // Whether findKeys must answer the case from the index; false for patterns that are only
        // wildcards, digits too few to look up, or the number column alone.
        bool indexed;
    };
    // Each pattern is aimed at one of the kPeople rows: "*伟*" meets five names, "*o'BRIEN*" tests
    // case, "*12*" is too short, and the last case searches the number column only.
    const Case cases[] = {
        {"a name", like("姓名", "*张伟*"), true},
        {"one character", like("姓名", "*伟*"), true},
        {"one Latin letter", like("姓名", "*B*"), true},
        {"a wildcard inside", like("姓名", "*张*伟*"), true},
        {"one of any character", like("姓名", "*张?*"), true},
        {"an apostrophe", like("姓名", "*O'Brien*"), true},
        {"letters of the other case", like("姓名", "*o'BRIEN*"), true},
        {"a literal underscore", like("姓名", "*a_b*"), true},
        {"a blank", like("姓名", "*王 五*"), true},
        {"no such name", like("姓名", "*不存在的人*"), true},
        {"a whole name, as located", like("姓名", "张伟"), true},
        {"a name's start, as located", like("姓名", "张*"), true},
        {"only wildcards", like("姓名", "**"), false},
        {"an address", like("家庭住址", "*人民路1*"), true},
        {"two blanks", like("家庭住址", "*  *"), true},
        {"a dot and a digit", like("家庭住址", "*St. 5*"), true},
        {"an identity number's date", like("身份证号", "*19650312*"), true},
        {"an identity number's end, other case", like("身份证号", "*002x*"), true},
        {"digits too few to look up", like("身份证号", "*12*"), false},
        {"a telephone's four digits", like("联系电话", "*8888*"), true},
        {"a telephone with a blank", like("联系电话", "*6543 2*"), true},
        {"an employer", like("原单位", "*纺织*"), true},
        {"a percent sign", like("备注", "*100%*"), true},
        {"wildcard characters and a backslash", like("备注", "*%_\\*"), true},
        {"a double quote", like("备注", "*\"*"), true},
        {"a sex", like("性别", "*男*"), true},
        {"a sex in Latin letters", like("性别", "*aB*"), true},
        {"part of an education", like("学历", "*中*"), true},
        {"an education nobody has", like("学历", "*博士*"), true},
        {"a sex by equality", Criteria::equals(QStringLiteral("性别"), QStringLiteral("女")), true},
        {"births of one month", born({1965, 3, 1}, {1965, 3, 31}), true},
        {"births of a month with one at noon", born({1980, 12, 1}, {1980, 12, 31}), true},
        {"births of a decade", born({1960, 1, 1}, {1969, 12, 31}), true},
        {"births between two middles", born({1965, 3, 10}, {1970, 1, 15}), true},
        {"births in no time", born({1970, 1, 1}, {1969, 1, 1}), true},
        {"a name and births", like("姓名", "*伟*") && born({1960, 1, 1}, {1969, 12, 31}), true},
        {"a name and a sex", like("姓名", "*张*") && like("性别", "*男*"), true},
        {"a name and a number", like("姓名", "*伟*") && like("编号", "*00*"), true},
        {"a name and numbers not 0",
         like("姓名", "*伟*") && Criteria::notEquals(kNumber, 0), true},
        {"a name and a column the index has not",
         like("姓名", "*伟*") && Criteria::between(QStringLiteral("退休日期"), QDate(1900, 1, 1),
                                                   QDate(2100, 1, 1)),
         true},
        {"only a number", like("编号", "*100*"), false},
    };
    // Each case is checked two ways: the record set must find exactly the rows of the LIKE search
    // in the same order, and the index must or must not answer it.
    for (const Case& c : cases) {
        EXPECT_EQ(setSearch(*db, c.criteria), likeSearch(*db, c.criteria)) << c.what;
        // A case the index does not answer still has to pass the first check, through the plain
        // search.
        EXPECT_EQ(answeredByIndex(*db, c.criteria), c.indexed) << c.what;
    }
}

TEST_F(SearchIndex, APlainTextIsFoundByTheIndexAloneUnlessARowNeedsALook)
{
    // The index's ids are the numbers: a plain text it holds exactly gives
    // the rows and their order without reading one. A wildcard, a number
    // that is no whole number or a column it does not hold has the rows
    // confirm the candidates.
    struct Case {
        const char* what;
        Criteria criteria;
        // True when the keys come from the number column itself, so no row has to be read to
        // confirm a candidate.
        bool byIndexAlone;
    };
    const Case cases[] = {
        {"an employer", like("原单位", "*纺织*"), true},
        {"an address and births by month", like("家庭住址", "*路*") && born({1950, 1, 1}, {1999, 12, 31}), false},
        {"a sex and a name", like("性别", "*女*") && like("姓名", "*李*"), true},
        {"a name a row numbered 12.5 holds", like("姓名", "*张伟*"), false},
        {"a wildcard", like("原单位", "*纺?厂*"), false},
        {"a telephone", like("联系电话", "*8888*"), false},
    };
    for (const Case& c : cases) {
        const SelectStatement st = searchStatement(c.criteria);
        // The same request answeredByIndex makes, kept here so its keyColumn can be read.
        const auto found = db->findKeys({st.table, st.criteria, {}, {}, st.orderBy});
        // Every case here must be answerable; ASSERT stops the test before found is read empty.
        ASSERT_TRUE(found) << c.what;
        // keyColumn is compared with the number column's quoted form.
        EXPECT_EQ(found->keyColumn == QStringLiteral("\"编号\""), c.byIndexAlone) << c.what;
    }
}

TEST_F(SearchIndex, LocatesTheFirstMatchInTheTablesOrder)
{
    // A table record set; findFirst moves its current row to the match.
    auto rs = Recordset::open(*db, kArchive);
    for (const char* pattern : {"张伟", "张*", "*伟", "?伟", "王 五", "不存在"}) {
        const Criteria c = like("姓名", pattern);
        QVariantList params;
        const QString where = c.toSql(params);
        // The reference first match is the lowest rowid the LIKE search meets; it is null when
        // nothing matches, as for "不存在".
        const QVariant first = db->scalar(
            QStringLiteral("SELECT rowid FROM dangan WHERE %1 ORDER BY rowid LIMIT 1").arg(where),
            params);
        const bool found = rs->findFirst(c);
        EXPECT_EQ(found, !first.isNull()) << pattern;
        if (found) {
            // The bookmark of the row found must equal that row's rowid.
            EXPECT_EQ(rs->bookmark(), first.toLongLong()) << pattern;
        }
    }
}

TEST(SearchIndexUpkeep, AnAddAnEditAndADeleteAreFoundOrNoLongerFoundAtOnce)
{
    TempDataFile file(50);
    auto db = file.open();
    // A second connection searches, so a change is seen through a connection other than the one
    // that wrote it.
    auto other = file.open();  // another workstation searching
    // The name is wrapped in * on both sides and turned back into UTF-8, since like takes a const
    // char* pattern.
    auto numbersNamed = [&](const char* name) {
        return setSearch(*other, like("姓名", QStringLiteral("*%1*").arg(QString::fromUtf8(name))
                                                   .toUtf8()
                                                   .constData()));
    };
    auto rs = Recordset::open(*db, kArchive);

    rs->addNew();
    rs->setValue(kNumber, 5001);
    rs->setValue(QStringLiteral("姓名"), QStringLiteral("测试甲"));
    rs->update();
    // The added row is found at once by the other connection, with no rebuild in between.
    EXPECT_EQ(numbersNamed("测试甲"), QVariantList({qint64(5001)}));

    // lastModified gives the bookmark of the row just added, so the edit that follows changes that
    // row.
    rs->setBookmark(rs->lastModified());
    rs->edit();
    rs->setValue(QStringLiteral("姓名"), QStringLiteral("测试乙"));
    rs->update();
    // After the rename the old name must find nothing, so the old entry has left the index.
    EXPECT_EQ(numbersNamed("测试甲"), QVariantList());
    EXPECT_EQ(numbersNamed("测试乙"), QVariantList({qint64(5001)}));

    // A new number moves the row in the index; a column it does not hold
    // leaves it where it is.
    rs->edit();
    rs->setValue(kNumber, 6001);
    rs->setValue(QStringLiteral("退休日期"), QDate(2030, 1, 1));
    rs->update();
    // After the number changes, the row is found under 6001 only.
    EXPECT_EQ(numbersNamed("测试乙"), QVariantList({qint64(6001)}));
    rs->edit();
    rs->setValue(QStringLiteral("退休日期"), QDate(2031, 1, 1));
    rs->update();
    // An edit of only 退休日期 leaves the row found under the same number.
    EXPECT_EQ(numbersNamed("测试乙"), QVariantList({qint64(6001)}));

    // remove deletes the current row, the one renamed and renumbered above.
    rs->remove();
    EXPECT_EQ(numbersNamed("测试乙"), QVariantList());
    // What the index finds is still what the rows hold.
    const Criteria any = like("姓名", "*伟*");
    // The remaining rows must still be found exactly as the LIKE search finds them.
    EXPECT_EQ(setSearch(*other, any), likeSearch(*other, any));
}

TEST(SearchIndexUpkeep, AValueNewToAColumnOfFewValuesIsFoundAtOnceWhoeverWroteIt)
{
    // A column of few values is searched through the list of its values,
    // which a workstation keeps while the file does not change.
    TempDataFile file(50);
    auto db = file.open();
    auto other = file.open();
    const Criteria doctors = like("学历", "*博士*");
    // Both connections search once before the new value exists, so each has already read the
    // column's list of values.
    EXPECT_EQ(setSearch(*other, doctors), likeSearch(*other, doctors));
    EXPECT_EQ(setSearch(*db, doctors), likeSearch(*db, doctors));

    auto rs = Recordset::open(*db, kArchive);
    rs->addNew();
    rs->setValue(kNumber, 5001);
    rs->setValue(QStringLiteral("学历"), QStringLiteral("博士后"));
    rs->update();
    // The other connection and the writer must both see the new value at once.
    for (Database* searching : {other.get(), db.get()}) {
        const QVariantList found = setSearch(*searching, doctors);
        EXPECT_TRUE(found.contains(qint64(5001)));
        EXPECT_EQ(found, likeSearch(*searching, doctors));
    }
    // Back to the added row, whose value is then changed to one the search does not match.
    rs->setBookmark(rs->lastModified());
    rs->edit();
    rs->setValue(QStringLiteral("学历"), QStringLiteral("大专"));
    rs->update();
    // Neither connection may still find the row under the old value.
    for (Database* searching : {other.get(), db.get()})
        EXPECT_FALSE(setSearch(*searching, doctors).contains(qint64(5001)));
}

TEST(SearchIndexUpkeep, AnOlderFileGainsTheIndexAndSearchesFindTheSameRowsBeforeAndAfter)
{
    TOLVANE_SKIP_ON_SERVER("the data file's own search index");
    TempDataFile file(200, true);
    auto db = file.open();
    const Criteria c = like("姓名", "*张*") && born({1950, 1, 1}, {1979, 12, 31});
    // The file opens with no search index, and findKeys cannot answer until it is built.
    EXPECT_TRUE(db->searchIndexMissing());
    EXPECT_FALSE(answeredByIndex(*db, c));
    // The rows found without the index are kept to compare with those found after the build.
    const QVariantList before = setSearch(*db, c);

    qint64 lastDone = -1;
    // The callback receives the progress done so far and a second count; returning true lets the
    // build go on, and lastDone keeps the last progress value.
    EXPECT_TRUE(db->rebuildSearchIndex([&](qint64 done, qint64) {
        lastDone = done;
        return true;
    }));
    EXPECT_GE(lastDone, 1);
    EXPECT_FALSE(db->searchIndexMissing());
    EXPECT_TRUE(answeredByIndex(*db, c));
    // The same rows in the same order after the build, and both equal to the LIKE search.
    EXPECT_EQ(setSearch(*db, c), before);
    EXPECT_EQ(before, likeSearch(*db, c));

    // A build stopped half way leaves the file as it was.
    TempDataFile stopped(20000, true);
    auto older = stopped.open();
    // The callback refuses at its first call, so rebuildSearchIndex returns false and the file
    // still reports the index missing.
    EXPECT_FALSE(older->rebuildSearchIndex([](qint64, qint64) { return false; }));
    EXPECT_TRUE(older->searchIndexMissing());
}

TEST(SearchIndexUpkeep, TheStockShellOpensTheFileWithTheKeyAloneAndReadsTheIndex)
{
    TOLVANE_SKIP_ON_SERVER("the encrypted file format");
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty()) GTEST_SKIP() << "the sqlcipher shell is not installed";
    TempDataFile file(100);
    // The number of rows the program itself finds for "*张*", which the shell's count must equal.
    const qint64 ours = setSearch(*file.open(), like("姓名", "*张*")).size();
    QProcess p;
    p.start(shell, {file.path()});
    // The shell gets only the key and a query on the index table dangan_fts, so a matching count
    // shows the index is readable without the program.
    p.write(QStringLiteral("PRAGMA key='%1';\nSELECT count(*) FROM dangan_fts WHERE dangan_fts "
                           "MATCH 'a张*';\n")
                .arg(kTestKey)
                .toUtf8());
    // Closing the input ends the shell's script, so the shell exits after the two statements.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    // On failure the shell's error output is printed with the exit code.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // trimmed drops the newline after the count before it is read as a number.
    EXPECT_EQ(p.readAllStandardOutput().trimmed().toLongLong(), ours);
}
