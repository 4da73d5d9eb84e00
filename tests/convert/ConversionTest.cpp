/*
 * Tests convertOldDataFile end to end. MemorySource holds an old data file in memory, as tables
 * with OldColumn kinds and rows. Converted runs the conversion into a new file in a temporary
 * directory and opens the result, if one was written. stored() reads tables back in insertion
 * order, and sameValue() compares them with the source rows, while the ConversionReport is checked
 * table by table for rows read and written, refusals, notes, and columns left out or added.
 * BreakingSource wraps a MemorySource and throws EngineError at chosen places, the way a damaged
 * file would.
 */
#include "ErrorOf.h"
#include "JetFixtures.h"
#include "TestData.h"
#include "convert/Conversion.h"
#include "convert/MemorySource.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/PasswordHash.h"
#include "storage/Schema.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace tolvane;
using K = OldKind;

namespace {

QList<OldColumn> columns(std::initializer_list<std::pair<const char*, OldKind>> list)
{
    QList<OldColumn> out;
    for (const auto& [name, kind] : list) out << OldColumn{QString::fromUtf8(name), kind};
    return out;
}

// Builds a UTC date and time. sameValue compares only its date and time fields, since the
// converted value comes back as local time.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

// A short byte string padded with 64 'j' bytes. It must come over into 照片 unchanged, as the source
// value.
const QByteArray kJpeg = QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + QByteArray(64, 'j');

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A bitmap as an object field wraps it: the database's header, then an
// embedded Paint picture whose native data is the file.
QByteArray wrappedBitmap(const QByteArray& bitmap)
{
    // Builds a length-prefixed string: the length counts the closing zero, so "Paint.Picture", 13
    // characters, is stored with length 14.
    auto text = [](const QByteArray& t) { return le32(quint32(t.size() + 1)) + t + '\0'; };
    // The length 47 is given explicitly because the literal contains zero bytes, which would
    // otherwise cut it short.
    QByteArray header("\x15\x1c\x2f\x00\x02\x00\x00\x00\x08\x00\x0e\x00\x14\x00\x1c\x00"
                      "\xff\xff\xff\xff" "Picture\0Paint.Picture\0", 47);
    return header + le32(0x0501) + le32(2) + text("Paint.Picture") + text({}) + text({}) +
           le32(quint32(bitmap.size())) + bitmap;
}

QByteArray bitmap()
{
    // The header is 40 bytes and one 4-byte pixel row follows, so the header plus pixel data comes
    // to 44 bytes.
    const QByteArray dib = le32(40) + le32(1) + le32(1) + QByteArray("\x01\0\x18\0", 4) +
                           QByteArray(24, '\0') + QByteArray(4, '\x7f');
    // The file size is 14 + 44 = 58. The pixel data starts at 54, just after the 14-byte file
    // header and the 40-byte info header.
    return "BM" + le32(quint32(14 + dib.size())) + le32(0) + le32(54) + dib;
}

// 备用 is last. Conversion leaves it out, and the readback loop below stops one column short of it.
const QList<OldColumn> kArchiveColumns = columns({
    {"编号", K::LongInteger}, {"交档时间", K::DateTime}, {"姓名", K::Text}, {"性别", K::Text},
    {"出生年月", K::DateTime}, {"学历", K::Text}, {"工作时间", K::DateTime},
    {"失业原因", K::Text}, {"原单位", K::Text}, {"退休日期", K::DateTime},
    {"调档时间", K::DateTime}, {"调档原因", K::Text}, {"接档人", K::Text},
    {"联系电话", K::Text}, {"家庭住址", K::Text}, {"身份证号", K::Text}, {"备注", K::Memo},
    {"Item1", K::Text}, {"Item2", K::Text}, {"Item3", K::Text}, {"Item4", K::Text},
    {"Item5", K::Text}, {"照片", K::LongBinary}, {"照片2", K::LongBinary},
    {"照片3", K::LongBinary}, {"照片4", K::LongBinary}, {"备用", K::Text},
});

QList<OldColumn> rightsColumns()
{
    QList<OldColumn> c = columns({{"Name", K::Text}, {"PWD", K::Text}});
    for (int i = 1; i <= 11; ++i) c << OldColumn{QStringLiteral("tag%1").arg(i), K::YesNo};
    return c;
}

// granted lists the tag numbers to set: {2, 10} yields true only for tag2 and tag10.
QVariantList rights(const QVariant& name, const QVariant& password, QList<int> granted)
{
    QVariantList row{name, password};
    for (int i = 1; i <= 11; ++i) row << granted.contains(i);
    return row;
}

// An office's data file at version 2.3 in memory, with a table and a column
// that are not the program's.
void addOfficeFile(MemorySource& s)
{
    // A 300-character memo with a distinct ending, so any truncation would show at the end.
    const QString remark = QString(300, u'长') + QStringLiteral("备注的结尾");
    // The first row fills every column, including a plain JPEG, a wrapped bitmap, a null and a
    // wrapped value that holds no picture. The second row has quotes in its name, a 9999-12-31
    // date, an empty memo and nulls everywhere else.
    s.add(QStringLiteral("dangan"), kArchiveColumns,
          {{1, at(2003, 5, 6, 14, 23, 59), "张三", "男", at(1960, 3, 1), "高中", at(1980, 7, 1),
            "企业改制", "红星机械厂", at(2020, 3, 1), at(2004, 1, 2, 9, 0, 1), "调往市人才中心",
            "李四", "0371-5551234", "郑州市金水路1号", "410102196003010011", remark, "汉族",
            "二", "三", "四", "五", kJpeg, wrappedBitmap(bitmap()), QVariant(),
            wrappedBitmap("no picture here"), "不转换"},
           {2, at(2001, 1, 1), "O'Brien \"王\"", "女", QVariant(), QVariant(), QVariant(),
            QVariant(), QVariant(), at(9999, 12, 31), QVariant(), QVariant(), QVariant(),
            QVariant(), QVariant(), QVariant(), "", QVariant(), QVariant(), QVariant(),
            QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}});
    s.add(QStringLiteral("SysUser"), rightsColumns(),
          {rights("管理员", "888", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
           rights("王芳", "abc'123", {2, 10}), rights("无口令", QVariant(), {})});
    s.add(QStringLiteral("上机日志"),
          columns({{"操作员", K::Text}, {"操作", K::Text}, {"是否完成", K::YesNo},
                   {"时间", K::DateTime}}),
          {{"管理员", "交接班", true, at(2004, 2, 3, 8, 1, 2)},
           {"王芳", "删除档案", false, at(2004, 2, 3, 8, 5, 59)}});
    s.add(QStringLiteral("Item"), columns({{"Item", K::Text}, {"项目名称", K::Text}}),
          {{"Item1", "民族"}, {"Item2", "户籍"}, {"Item3", "婚姻"}, {"Item4", "特长"},
           {"Item5", "备用项目"}});
    QList<OldColumn> flags;
    QVariantList shown;
    // Flags are true for every display column whose name does not start with "Item". The check
    // below expects exactly the first 11 to be true.
    for (const QString& f : schema::displayFlagColumns()) {
        flags << OldColumn{f, K::YesNo};
        shown << !f.startsWith(QStringLiteral("Item"));
    }
    s.add(QStringLiteral("dangansetup"), flags, {shown});
    // Read from the old file but not written. The new file keeps its own row, with 纸张 set to A4.
    s.add(QStringLiteral("PrintSetup"),
          columns({{"PaperSize", K::Integer}, {"Orientation", K::Integer}}), {{9, 1}});
    s.add(QStringLiteral("System"),
          columns({{"SysName", K::Text}, {"Company", K::Text}, {"F3", K::Text}, {"F4", K::Text},
                   {"F5", K::Text}, {"F6", K::Text}, {"Ver", K::Text}}),
          {{"档案", "某某就业局", QVariant(), QVariant(), QVariant(), QVariant(), "2.3"}});
    s.add(QStringLiteral("工程申请"),
          columns({{"申请人", K::Text}, {"用户类型", K::Text}, {"新用户类型", K::Text}}),
          {{"甲", "A", "B"}, {"乙", QVariant(), "C"}});
    // A table the program does not know. It is only listed in the report.
    s.add(QStringLiteral("临时表"), columns({{"x", K::Text}}), {{"1"}, {"2"}});
}

QList<QVariantList> stored(Database& db, const QString& table, const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names) quoted << quoteIdentifier(n);
    // Names are quoted because they include Chinese text. Ordering by rowid returns rows in the
    // order they were written.
    auto st = db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                             .arg(quoted.join(u','), quoteIdentifier(table)));
    QList<QVariantList> rows;
    while (st->step()) {
        QVariantList row;
        for (int i = 0; i < names.size(); ++i) row << st->value(i);
        rows << row;
    }
    st->reset();
    return rows;
}

// Dates come back as local date and time with the stored fields.
bool sameValue(const QVariant& got, const QVariant& expected)
{
    // Dates compare by their date and time fields, not as instants, because the source is UTC and
    // the read-back value is local. A null expected value needs only a null result.
    if (expected.typeId() == QMetaType::QDateTime)
        return got.toDateTime().date() == expected.toDateTime().date() &&
               got.toDateTime().time() == expected.toDateTime().time();
    if (expected.isNull()) return got.isNull();
    return got == expected;
}

struct Converted {
    // The temporary directory, and the converted file inside it, are removed when the struct is
    // destroyed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("新文件.dat"));
    ConversionReport report;
    std::unique_ptr<Database> db;

    explicit Converted(OldDataSource& source, bool dryRun = false)
    {
        report = convertOldDataFile(
            source, {path, test::kTestKey, test::kTestAdminPassword, dryRun});
        // A database is opened only when a file was written, so db stays null for dry runs and
        // refused conversions.
        if (QFileInfo::exists(path)) db = openDataFile(path, test::kTestKey);
    }
    // A table missing from the report yields an empty static report, so counts compare as zero
    // instead of failing.
    const TableReport& table(const char* name) const
    {
        for (const TableReport& t : report.tables)
            if (t.table == QString::fromUtf8(name)) return t;
        static const TableReport none;
        return none;
    }
};

}  // namespace

TEST(Conversion, CarriesEveryTableAndColumnOfAnOfficeFile)
{
    MemorySource source;
    addOfficeFile(source);
    Converted c(source);
    ASSERT_TRUE(c.db);
    EXPECT_TRUE(c.report.written);
    EXPECT_TRUE(c.report.complete()) << c.report.refusedRows();
    // One past the largest 编号 converted, which is 2.
    EXPECT_EQ(c.report.nextArchiveNumber, 3);

    // The earlier list printer's settings are read but none of it is this
    // program's: its own row stays.
    const struct {
        const char* table;
        qint64 rows;
        qint64 written;
    } counts[] = {{"dangan", 2, 2},      {"SysUser", 3, 3},     {"上机日志", 2, 2},
                  {"Item", 5, 5},        {"dangansetup", 1, 1}, {"PrintSetup", 1, 0},
                  {"System", 1, 1},      {"工程申请", 2, 2}};
    for (const auto& t : counts) {
        EXPECT_EQ(c.table(t.table).read, t.rows) << t.table;
        EXPECT_EQ(c.table(t.table).written, t.written) << t.table;
        const QString table = QString::fromUtf8(t.table);
        EXPECT_EQ(c.db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table)))
                      .toLongLong(),
                  t.rows)
            << t.table;
    }

    // The archive, column by column; photos as their pictures.
    QStringList names;
    for (int i = 0; i < kArchiveColumns.size() - 1; ++i) names << kArchiveColumns[i].name;
    const QList<QVariantList> archive = stored(*c.db, QStringLiteral("dangan"), names);
    ASSERT_EQ(archive.size(), 2);
    auto expected = source.rows(QStringLiteral("dangan"));
    for (const QVariantList& row : archive) {
        ASSERT_TRUE(expected->next());
        for (int i = 0; i < names.size(); ++i) {
            QVariant want = expected->value(i);
            // 编号 comes back as an integer. 照片2 comes back as the bare bitmap taken out of its
            // wrapper.
            if (names[i] == u"编号") want = want.toLongLong();
            if (names[i] == u"照片2" && !want.isNull()) want = bitmap();
            EXPECT_TRUE(sameValue(row[i], want))
                << names[i].toStdString() << ": " << row[i].toString().toStdString();
        }
    }
    // A wrapped value without a picture is kept as stored, and said so.
    EXPECT_EQ(archive[0][names.indexOf(QStringLiteral("照片4"))].toByteArray(),
              wrappedBitmap("no picture here"));
    // The single note belongs to 编号 1, whose 照片4 was kept in its wrapped form.
    EXPECT_EQ(c.table("dangan").notes.size(), 1);
    EXPECT_TRUE(c.table("dangan").notes.value(0).contains(QStringLiteral("编号 1（张三）")));

    // Operators: passwords only as hashes, a null one stays null.
    const QList<QVariantList> users = stored(*c.db, QStringLiteral("SysUser"),
                                             {"Name", "PWD", "tag1", "tag2", "tag10", "tag11"});
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[0][0].toString(), QStringLiteral("管理员"));
    EXPECT_TRUE(users[0][1].toString().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(verifyPassword(users[0][1], QStringLiteral("888")));
    EXPECT_TRUE(verifyPassword(users[1][1], QStringLiteral("abc'123")));
    EXPECT_FALSE(verifyPassword(users[1][1], QStringLiteral("888")));
    // 王芳 has tag1, tag2, tag10 and tag11 read back as false, true, true and false, from the grant
    // {2, 10}.
    EXPECT_EQ(users[1].mid(2), QVariantList({false, true, true, false}));
    EXPECT_TRUE(users[2][1].isNull());

    const QList<QVariantList> log =
        stored(*c.db, QStringLiteral("上机日志"), {"操作员", "操作", "是否完成", "时间"});
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1][1].toString(), QStringLiteral("删除档案"));
    EXPECT_EQ(log[1][2], QVariant(false));
    EXPECT_TRUE(sameValue(log[1][3], at(2004, 2, 3, 8, 5, 59)));

    EXPECT_EQ(stored(*c.db, QStringLiteral("Item"), {"Item", "项目名称"}).value(4),
              QVariantList({"Item5", "备用项目"}));
    const QList<QVariantList> flags =
        stored(*c.db, QStringLiteral("dangansetup"), schema::displayFlagColumns());
    ASSERT_EQ(flags.size(), 1);
    for (int i = 0; i < flags[0].size(); ++i)
        EXPECT_EQ(flags[0][i].toBool(), i < 11) << i;
    EXPECT_EQ(stored(*c.db, QStringLiteral("PrintSetup"), {"纸张"}).value(0).value(0),
              QVariant(QStringLiteral("A4")));
    // The old PrintSetup columns are reported as left out.
    EXPECT_EQ(c.table("PrintSetup").columnsLeft, QStringList({"PaperSize", "Orientation"}));
    EXPECT_EQ(stored(*c.db, QStringLiteral("System"), {"Ver", "系统名称"}).value(0),
              QVariantList({"2.3", "Tolvane"}));
    EXPECT_EQ(stored(*c.db, QStringLiteral("工程申请"), {"用户类型", "新用户类型"}).value(1),
              QVariantList({QVariant(), "C"}));

    // Other tables and columns are listed, not copied.
    EXPECT_EQ(c.report.otherTables.size(), 1);
    EXPECT_EQ(c.report.otherTables.value(0).name, QStringLiteral("临时表"));
    EXPECT_EQ(c.report.otherTables.value(0).rows, 2);
    EXPECT_FALSE(c.db->hasTable(QStringLiteral("临时表")));
    EXPECT_EQ(c.table("dangan").columnsLeft, QStringList({"备用"}));
    EXPECT_TRUE(c.table("dangan").columnsAdded.isEmpty());
}

namespace {

// A source whose reading fails where told: one value, and the table from a
// row on, as a damaged file does.
class BreakingSource final : public OldDataSource {
public:
    // Rows are counted from 1. The value in column 2 fails on row badValueRow, and next() fails
    // from row endRow on.
    BreakingSource(MemorySource& inner, QString table, qint64 badValueRow, qint64 endRow)
        : inner_(inner), table_(std::move(table)), badValueRow_(badValueRow), endRow_(endRow)
    {
    }
    // The table list, the columns and the row counts pass through unchanged. Only the rows of the
    // chosen table are wrapped.
    QStringList tableNames() override { return inner_.tableNames(); }
    QList<OldColumn> columns(const QString& t) override { return inner_.columns(t); }
    qint64 rowCount(const QString& t) override { return inner_.rowCount(t); }
    std::unique_ptr<OldRows> rows(const QString& t) override
    {
        if (t != table_) return inner_.rows(t);
        return std::make_unique<Rows>(inner_.rows(t), badValueRow_, endRow_);
    }

private:
    class Rows final : public OldRows {
    public:
        Rows(std::unique_ptr<OldRows> inner, qint64 bad, qint64 end)
            : inner_(std::move(inner)), bad_(bad), end_(end)
        {
        }
        bool next() override
        {
            // The counter moves before the check, so with end 11 the 11th call throws and only ten
            // rows are ever read.
            if (++row_ == end_)
                throw EngineError(engine_error::kCorrupt, QStringLiteral("文件在此损坏"));
            return inner_->next();
        }
        QVariant value(int column) override
        {
            // Column 2 is 姓名 in the layout this test gives dangan.
            if (row_ == bad_ && column == 2)
                throw EngineError(engine_error::kCorrupt, QStringLiteral("字段“姓名”的值已损坏"));
            return inner_->value(column);
        }

    private:
        std::unique_ptr<OldRows> inner_;
        qint64 bad_;
        qint64 end_;
        qint64 row_ = 0;
    };

    MemorySource& inner_;
    QString table_;
    qint64 badValueRow_;
    qint64 endRow_;
};

}  // namespace

TEST(Conversion, ListsRowsThatCannotComeOverAndCarriesTheRest)
{
    MemorySource memory;
    // 编号 kept as text in this file, so any text can turn up.
    memory.add(QStringLiteral("dangan"),
               columns({{"编号", K::Text}, {"交档时间", K::Text}, {"姓名", K::Text}}),
               {{"1", "2003-05-06 07:08:09", "甲"},
                {"2", QVariant(), "乙"},
                {" 2 ", QVariant(), "丙"},
                {QVariant(), QVariant(), "丁"},
                {"12a", QVariant(), "戊"},
                {"7.5", QVariant(), "己"},
                {"8", "2003-13-45", "庚"},
                {"9", QVariant(), "坏"},
                {"10", "2003/5/6", "辛"},
                {"11", QVariant(), "后"},
                {"12", QVariant(), "不会读到"}});
    memory.add(QStringLiteral("SysUser"), columns({{"Name", K::Text}, {"PWD", K::Text}}),
               {{"Anna", "1"}, {"anna", "2"}, {"管理员", "888"}});
    QList<OldColumn> flags{{QStringLiteral("学历"), K::YesNo}};
    memory.add(QStringLiteral("dangansetup"), flags, {{false}, {true}});
    // Row 8 is 编号 9, whose 姓名 fails. Row 11, 编号 12, is never reached.
    BreakingSource source(memory, QStringLiteral("dangan"), 8, 11);
    Converted c(source);
    ASSERT_TRUE(c.db);

    const TableReport& archive = c.table("dangan");
    // Of the ten rows read, 编号 1, 2, 10 and 11 are written. " 2 " is trimmed, which makes it a
    // duplicate of 2, and "2003/5/6" is accepted as a date. The seven refusals count six rows plus
    // one entry for everything from row 11 on.
    EXPECT_EQ(archive.read, 10);
    EXPECT_EQ(archive.written, 4);
    QStringList refused;
    for (const Refusal& r : archive.refused)
        refused << QStringLiteral("%1：%2 ×%3").arg(r.key, r.reason).arg(r.rows);
    EXPECT_EQ(refused,
              QStringList({
                  "编号 2（丙）：编号重复（前面已有编号相同的行） ×1",
                  "第 4 行（丁）：缺少编号 ×1",
                  "编号 12a（戊）：字段“编号”的值“12a”不是数字 ×1",
                  "编号 7.5（己）：字段“编号”的值“7.5”不是整数 ×1",
                  "编号 8（庚）：字段“交档时间”的值“2003-13-45”不是日期 ×1",
                  "编号 9：字段“姓名”的值已损坏 ×1",
                  "第 11 行起：文件在此损坏 ×1",
              }));
    EXPECT_EQ(stored(*c.db, QStringLiteral("dangan"), {"编号"}),
              QList<QVariantList>({{1}, {2}, {10}, {11}}));
    EXPECT_TRUE(sameValue(stored(*c.db, QStringLiteral("dangan"), {"交档时间"}).value(2).value(0),
                          at(2003, 5, 6)));
    // One past the largest 编号 written, 11.
    EXPECT_EQ(c.report.nextArchiveNumber, 12);

    EXPECT_EQ(c.table("SysUser").written, 2);
    ASSERT_EQ(c.table("SysUser").refused.size(), 1);
    // "anna" repeats "Anna" when names are compared without case, so the second one is refused.
    EXPECT_EQ(c.table("SysUser").refused[0].key, QStringLiteral("操作员“anna”"));
    EXPECT_EQ(c.table("SysUser").refused[0].reason, QStringLiteral("操作员名称重复（名称不分大小写）"));
    EXPECT_EQ(c.table("dangansetup").refused.value(0).reason,
              QStringLiteral("此表只有一行，其后的行没有转换"));
    // Only the first old row is kept. 学历 takes its false value, and 工作时间, which the old table
    // lacks, reads true.
    EXPECT_EQ(stored(*c.db, QStringLiteral("dangansetup"), {"学历", "工作时间"}).value(0),
              QVariantList({false, true}));

    EXPECT_FALSE(c.report.complete());
    // Seven refusals in dangan, one in SysUser and one in dangansetup.
    EXPECT_EQ(c.report.refusedRows(), 9);
    const QStringList lines = reportLines(c.report);
    EXPECT_TRUE(lines.contains(QStringLiteral("表 dangan：读取 10 行，写入 4 行，拒绝 7 行")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  第 4 行（丁）：缺少编号")));
    EXPECT_TRUE(lines.contains(QStringLiteral("表 PrintSetup：旧文件中没有此表，新文件中是本程序的初始内容")));
}

TEST(Conversion, UpgradesAnOlderLayoutAsTheProgramWould)
{
    MemorySource source;
    // The first 21 columns, ending at Item4. The single row gives only 编号 5.
    QList<OldColumn> archive = kArchiveColumns.mid(0, 21);  // up to Item4, no photos
    source.add(QStringLiteral("dangan"), archive, {QVariantList{5}});
    // None of the six columns matches, so none is kept. After the upgrade Ver reads 2.3, with one
    // note for each of the two steps.
    source.add(QStringLiteral("System"),
               columns({{"A", K::Text}, {"B", K::Text}, {"C", K::Text}, {"D", K::Text},
                        {"E", K::Text}, {"F", K::Text}}),
               {{"1", "2", "3", "4", "5", "6"}});
    source.add(QStringLiteral("工程申请"), columns({{"申请人", K::Text}}), {{"甲"}});
    source.add(QStringLiteral("Item"), columns({{"Item", K::Text}, {"项目名称", K::Text}}), {});
    Converted c(source);
    ASSERT_TRUE(c.db);
    EXPECT_EQ(stored(*c.db, QStringLiteral("System"), {"Ver"}).value(0).value(0),
              QVariant(QStringLiteral("2.3")));
    ASSERT_EQ(c.table("System").notes.size(), 2);  // none of its columns kept, then upgraded
    EXPECT_TRUE(c.table("System").notes[1].startsWith(QStringLiteral("旧文件早于 2.3 版")));
    // The upgrade adds 用户类型 and 新用户类型 and leaves them null for the existing row.
    EXPECT_EQ(stored(*c.db, QStringLiteral("工程申请"), {"用户类型", "新用户类型"}),
              QList<QVariantList>({{QVariant(), QVariant()}}));
    EXPECT_EQ(c.table("工程申请").columnsAdded, QStringList({"用户类型", "新用户类型"}));
    EXPECT_EQ(c.table("dangan").columnsAdded,
              QStringList({"Item5", "照片", "照片2", "照片3", "照片4"}));
    // Without operators of its own the file keeps the administrator with
    // the initial password; an empty table keeps the new file's rows.
    const QList<QVariantList> users = stored(*c.db, QStringLiteral("SysUser"), {"Name", "PWD"});
    ASSERT_EQ(users.size(), 1);
    EXPECT_TRUE(verifyPassword(users[0][1], test::kTestAdminPassword));
    EXPECT_EQ(stored(*c.db, QStringLiteral("Item"), {"Item"}).size(), 5);
    EXPECT_EQ(c.table("Item").notes, QStringList({"旧表中没有行，新文件中是本程序的初始内容"}));
    // These four tables are absent from the old file, so the new file keeps its initial contents
    // for them.
    EXPECT_EQ(c.report.missingTables(),
              QStringList({"SysUser", "上机日志", "dangansetup", "PrintSetup"}));
}

TEST(Conversion, WritesNothingForADryRunAFileWithoutArchiveOrAnExistingTarget)
{
    MemorySource office;
    addOfficeFile(office);
    // A dry run creates no file, yet it still reports the rows it would have written.
    Converted trial(office, true);
    EXPECT_FALSE(trial.report.written);
    EXPECT_FALSE(QFileInfo::exists(trial.path));
    EXPECT_EQ(trial.table("dangan").written, 2);
    EXPECT_EQ(trial.table("SysUser").written, 3);

    MemorySource foreign;
    foreign.add(QStringLiteral("Table1"), columns({{"A", K::Text}}), {{"x"}});
    // A file without the archive table is refused as a whole, and its first report line says so.
    Converted other(foreign);
    EXPECT_FALSE(other.report.holdsArchive());
    EXPECT_FALSE(other.report.written);
    EXPECT_FALSE(QFileInfo::exists(other.path));
    EXPECT_TRUE(reportLines(other.report).value(0).contains(QStringLiteral("不是档案数据文件")));

    test::TempDataFile existing(3);
    const QByteArray before = test::fileBytes(existing.path());
    // Converting onto a file that already exists throws kFileInUse and leaves the existing file
    // byte for byte as it was.
    EXPECT_EQ(test::errorOf([&] {
                  convertOldDataFile(office, {existing.path(), test::kTestKey, {}, false});
              }),
              engine_error::kFileInUse);
    EXPECT_EQ(test::fileBytes(existing.path()), before);
}
