// Moving an office's data between a data file and a server (on the file run
// the middle is a second data file).
#include "ErrorOf.h"
#include "TestData.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QTemporaryDir>

using namespace tolvane;
using tolvane::test::kTestKey;

namespace {

// Every value of every table, in row order, as text that tells kinds apart.
QStringList everything(const QString& path)
{
    // Selects every column of each table by quoted name in rowid order. Each value is written as
    // its type name and text, with byte arrays in hex, so a photo or date that changes kind or
    // bytes changes the list.
    auto db = openDataFile(path, kTestKey);
    QStringList out;
    for (const QString& table : db->tableNames()) {
        QStringList names;
        for (const ColumnInfo& c : db->columns(table)) names << quoteIdentifier(c.name);
        auto st = db->prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                  .arg(names.join(u','), quoteIdentifier(table)));
        while (st->step()) {
            QStringList row;
            for (int i = 0; i < st->columnCount(); ++i) {
                const QVariant v = st->value(i);
                row << QString::fromLatin1(v.typeName()) + u':' +
                           (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                 : v.toString());
            }
            out << table + u'|' + row.join(u'|');
        }
        st->reset();
    }
    return out;
}

}  // namespace

TEST(DataMove, ARoundTripThroughTheOtherBackendKeepsEveryValuePhotoAndDate)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.dat"));
    const QString back = dir.filePath(QStringLiteral("back.dat"));
    createDataFile(source, kTestKey, test::kTestAdminPassword);
    {
        auto db = openDataFile(source, kTestKey);
        QByteArray photo;
        // The photo holds all 256 byte values. Row i stores its first i bytes, and odd rows also
        // store the whole photo.
        for (int i = 0; i < 256; ++i) photo += static_cast<char>(i);
        const QDateTime born(QDate(1961, 2, 28), QTime(23, 59, 58));
        // Names carry both quote marks, and every third row's 备注 carries %, _ and a backslash,
        // characters that SQL quoting or LIKE patterns treat specially.
        for (int i = 1; i <= 250; ++i)
            db->execute(QStringLiteral("INSERT INTO dangan (编号, 姓名, 出生年月, 备注, 照片, 照片4) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {i, QStringLiteral("张'伟\"%1").arg(i), born.addDays(i),
                         i % 3 ? QVariant() : QVariant(QStringLiteral("备注 %_\\")), photo.left(i),
                         i % 2 ? QVariant(photo) : QVariant()});
        db->execute(QStringLiteral("INSERT INTO SysUser (Name, PWD, tag3) VALUES ('Zhang', 'x', 1)"));
        db->execute(QStringLiteral("INSERT INTO 上机日志 (操作员, 操作, 是否完成, 时间) VALUES ('管理员', '登录', 1, ?)"),
                    {born});
        // 250 rows minus this one gives the 249 the move reports for dangan.
        db->execute(QStringLiteral("DELETE FROM dangan WHERE 编号 = 7"));  // a gap in the keys
    }
    const QStringList before = everything(source);
    test::TempDataFile middle;
    // The last argument lets the move replace what the target holds. back does not exist yet, so
    // the return move is made without replacement.
    const auto there = moveData(source, middle.path(), kTestKey, true);
    EXPECT_EQ(there.first().table, QStringLiteral("dangan"));
    EXPECT_EQ(there.first().rows, 249);
    moveData(middle.path(), back, kTestKey, false);
    EXPECT_EQ(everything(source), before);  // the source is never changed
    EXPECT_EQ(everything(back), before);
}

TEST(DataMove, ATargetThatHoldsDataIsRefusedUnlessReplaced)
{
    test::TempDataFile source(30);
    test::TempDataFile target(5);
    // Without replacement, a target that holds data is refused with kFileInUse and keeps its 5
    // rows. With replacement, it ends with the source's 30 rows.
    EXPECT_EQ(test::errorOf([&] { moveData(source.path(), target.path(), kTestKey, false); }),
              engine_error::kFileInUse);
    EXPECT_EQ(target.open()->scalar(QStringLiteral("SELECT count(*) FROM dangan")).toInt(), 5);
    moveData(source.path(), target.path(), kTestKey, true);
    EXPECT_EQ(target.open()->scalar(QStringLiteral("SELECT count(*) FROM dangan")).toInt(), 30);
}
