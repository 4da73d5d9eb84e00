/*
 * Checks opening a data file and the tables a new one holds. A missing file, a file that is not a
 * data file, an empty file and a wrong key each give an engine error number, and opening a missing
 * path does not create it. The file also opens in the sqlcipher shell given only the key. The
 * schema tests check table and column order, the fixed rows of the setup, item, system and user
 * tables, and the defaults of a newly added user. A pre-upgrade System table must take its seventh
 * column.
 */
#include "TestData.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "storage/Schema.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace tolvane;
using tolvane::test::kTestKey;
using tolvane::test::TempDataFile;

namespace {

// Returns the number of the EngineError thrown by openDataFile, or 0 when the open succeeds; every
// error must also carry a description.
int openErrorNumber(const QString& path, const QString& key)
{
    try {
        openDataFile(path, key);
    } catch (const EngineError& e) {
        EXPECT_FALSE(e.description().isEmpty());
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(DataFile, RefusesMissingGarbageAndWrongKeyEachWithItsOwnError)
{
    TOLVANE_SKIP_ON_SERVER("a file on disk: missing, garbage, wrong key");
    TempDataFile file;
    const QString text = file.folder() + QStringLiteral("/说明.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Seven three-byte UTF-8 characters plus the newline make the 22 bytes written.
    f.write("这不是数据文件\n", 22);
    f.close();
    const QString empty = file.folder() + QStringLiteral("/empty.dat");
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();

    EXPECT_EQ(openErrorNumber(file.folder() + QStringLiteral("/无.dat"), kTestKey), 3024);
    EXPECT_EQ(openErrorNumber(text, kTestKey), 3343);
    EXPECT_EQ(openErrorNumber(empty, kTestKey), 3343);
    EXPECT_EQ(openErrorNumber(file.path(), QStringLiteral("12345")), 3031);
    EXPECT_EQ(openErrorNumber(file.path(), kTestKey), 0);
    EXPECT_FALSE(QFile::exists(file.folder() + QStringLiteral("/无.dat")));  // never created
}

TEST(DataFile, OpensInTheStandardShellWithOnlyTheKey)
{
    TOLVANE_SKIP_ON_SERVER("the encrypted file format");
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    // The test is skipped, not failed, where the shell is not on the PATH.
    if (shell.isEmpty()) GTEST_SKIP() << "sqlcipher shell not installed";
    TempDataFile file(3);
    QProcess p;
    p.start(shell, {file.path()});
    p.write(QStringLiteral(
                "PRAGMA key='%1';\nSELECT count(*) FROM dangan;\nSELECT Name FROM SysUser;\n")
                .arg(kTestKey)
                .toUtf8());
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // The row count 3 must be followed directly by the first user's name.
    EXPECT_TRUE(out.contains(QStringLiteral("3\n管理员"))) << out.toStdString();
}

TEST(Schema, HoldsEveryTableWithItsFixedRows)
{
    TempDataFile file;
    auto db = file.open();
    // The program's tables, then, in a data file, the search index's (a
    // server searches its rows and keeps no index).
    QStringList tables{"dangan", "SysUser", "上机日志", "Item", "dangansetup", "PrintSetup",
                       "System", "工程申请"};
    // On a server the list holds only the eight program tables.
    if (!test::onServer())
        tables << QStringList{"dangan_fts_old", "dangan_fts", "dangan_fts_segments",
                              "dangan_fts_segdir", "dangan_fts_stat"};
    EXPECT_EQ(db->tableNames(), tables);
    EXPECT_FALSE(db->searchIndexMissing());
    QStringList archive;
    for (const ColumnInfo& c : db->columns(QStringLiteral("dangan"))) archive << c.name;
    EXPECT_EQ(
        archive.join(u','),
        QStringLiteral("编号,交档时间,姓名,性别,出生年月,学历,工作时间,失业原因,原单位,退休日期,"
                       "调档时间,调档原因,接档人,联系电话,家庭住址,身份证号,备注,Item1,Item2,"
                       "Item3,Item4,Item5,照片,照片2,照片3,照片4"));
    QStringList flags;
    for (const ColumnInfo& c : db->columns(QStringLiteral("dangansetup"))) flags << c.name;
    EXPECT_EQ(flags, schema::displayFlagColumns());

    auto setup = Recordset::open(*db, QStringLiteral("dangansetup"));
    EXPECT_EQ(setup->count(), 1);
    // The single setup row has every display flag set.
    for (int i = 0; i < setup->fieldCount(); ++i) EXPECT_TRUE(setup->value(i).toBool());

    auto items = Recordset::open(*db, QStringLiteral("Item"));
    EXPECT_EQ(items->count(), 5);
    EXPECT_EQ(items->value(QStringLiteral("Item")).toString(), QStringLiteral("Item1"));

    auto system = Recordset::open(*db, QStringLiteral("System"), Recordset::Type::Table);
    EXPECT_GE(system->fieldCount(), 7);
    EXPECT_EQ(system->value(QStringLiteral("Ver")).toString(), QStringLiteral("2.3"));
    QStringList request;
    for (const ColumnInfo& c : db->columns(QStringLiteral("工程申请"))) request << c.name;
    EXPECT_EQ(request, (QStringList{"用户类型", "新用户类型"}));

    auto users = Recordset::open(*db, QStringLiteral("SysUser"));
    EXPECT_EQ(users->value(QStringLiteral("Name")).toString(), QStringLiteral("管理员"));
    for (int t = 1; t <= 11; ++t)
        EXPECT_TRUE(users->value(QStringLiteral("tag%1").arg(t)).toBool());
    users->addNew();
    users->setValue(QStringLiteral("Name"), QStringLiteral("新人"));
    users->update();
    // Moves to the row just added so its default values can be read.
    users->setBookmark(users->lastModified());
    for (int t = 1; t <= 11; ++t)
        EXPECT_FALSE(users->value(QStringLiteral("tag%1").arg(t)).toBool());
    EXPECT_TRUE(users->value(QStringLiteral("PWD")).isNull());
}

TEST(Schema, FileBeforeUpgradeHasSixSystemColumns)
{
    TempDataFile file(0, true);
    auto db = file.open();
    // The pre-upgrade file has no Ver column. Adding it as a text column of length 35 makes the
    // seventh field, which stays null until it is set.
    EXPECT_EQ(db->columns(QStringLiteral("System")).size(), 6);
    db->addTextColumn(QStringLiteral("System"), QStringLiteral("Ver"), 35);
    auto system = Recordset::open(*db, QStringLiteral("System"), Recordset::Type::Table);
    EXPECT_EQ(system->fieldCount(), 7);
    EXPECT_TRUE(system->value(QStringLiteral("Ver")).isNull());
    system->edit();
    system->setValue(QStringLiteral("Ver"), QString());  // empty text allowed
    system->update();
}
