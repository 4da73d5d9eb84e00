/*
 * Tests JetSource, the reader of old Jet database files. It covers column kinds together with
 * exact values and QVariant types, compressed and uncompressed Unicode text, memo and binary
 * values too long for one row, and passwords through both unlock and unlockJetSource. It also
 * checks that cut-short or foreign files are refused with an EngineError that names the path, and
 * that reading leaves the file's bytes and modification time as they were. Each test opens a
 * source, unlocks it (with an empty password when the file has none) and only then asks for
 * tables, columns or rows.
 */
#include "ErrorOf.h"
#include "JetFixtures.h"
#include "convert/JetSource.h"
#include "storage/EngineError.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tolvane;
using test::jetFixture;

namespace {

// unlock with an empty password must succeed here, so only fixtures without a password go through
// this helper.
std::unique_ptr<JetSource> openFixture(const char* name)
{
    auto source = JetSource::open(jetFixture(QString::fromUtf8(name)));
    EXPECT_TRUE(source->unlock({})) << name;
    return source;
}

// UTC keeps the expected dates independent of the machine's time zone.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

QString text(const QVariant& v)
{
    return v.toString();
}

}  // namespace

TEST(JetReader, ReadsEveryKindOfTheTypesFileExactly)
{
    REQUIRE_JET_FIXTURES();
    auto source = openFixture("types-2000.mdb");
    EXPECT_EQ(source->tableNames(),
              QStringList({"Table1", "Table2", "Table3", "Table4"}));

    const QList<OldColumn> columns = source->columns(QStringLiteral("Table1"));
    const QList<OldKind> kinds{OldKind::Text,        OldKind::Text,   OldKind::Byte,
                               OldKind::Integer,     OldKind::LongInteger, OldKind::Double,
                               OldKind::DateTime,    OldKind::Currency,    OldKind::YesNo};
    ASSERT_EQ(columns.size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(columns[i].name, QString(QChar(u'A' + i)));
        EXPECT_EQ(columns[i].kind, kinds[i]) << i;
    }

    const QList<QVariantList> expected{
        {QStringLiteral("abcdefg"), QStringLiteral("hijklmnop"), 2, 222, 333333333, 444.555,
         at(1974, 9, 21), 3.5, true},
        {QStringLiteral("a"), QStringLiteral("b"), 0, 0, 0, 0.0, at(1981, 12, 12), 0.0, false},
    };
    const QList<QVariantList> rows = test::readAll(*source, QStringLiteral("Table1"));
    ASSERT_EQ(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kinds.size(); ++c) {
            EXPECT_EQ(rows[r][c], expected[r][c]) << "row " << r << " column " << c;
            // The type is checked as well, because QVariant equality can hold across numeric
            // types, for example between an int 2 and a double 2.0.
            EXPECT_EQ(rows[r][c].typeId(), expected[r][c].typeId()) << "row " << r << " column " << c;
        }

    EXPECT_EQ(source->rowCount(QStringLiteral("Table1")), 2);
    for (const char* empty : {"Table2", "Table3", "Table4"})
        EXPECT_TRUE(test::readAll(*source, QString::fromUtf8(empty)).isEmpty()) << empty;
    // value(1) yields a default OldColumn if Table4 has fewer than two columns, so the check fails
    // instead of indexing out of range.
    EXPECT_EQ(source->columns(QStringLiteral("Table4")).value(1).kind, OldKind::ReplicationId);
}

TEST(JetReader, ReadsCompressedAndUncompressedUnicodeText)
{
    REQUIRE_JET_FIXTURES();
    auto source = openFixture("unicode-2003.mdb");
    // Written with escapes: the Greek row has letters with oxia, which an
    // editor may turn into their look-alikes with tonos.
    QString everyByte;
    // Every code point from 1 to 0xff, the whole single-byte range except zero.
    for (char16_t c = 1; c <= 0xff; ++c) everyByte += QChar(c);
    const QStringList expected{
        QStringLiteral("only ascii chars"),
        QString::fromUtf16(u"\u00e4\u00e4kk\u00f6si\u00e4"),
        QString::fromUtf16(u"\u041c\u0438\u0440"),
        QString::fromUtf16(u"\u03f0\u03b1\u1f76 \u03c4\u1f79\u03c4' \u1f10\u03b3\u1f7c "
                           u"\u039a\u1f7b\u03f0\u03bb\u03c9\u03c0\u03b1"),
        QString::fromUtf16(u"\u6f22\u5b57\u4eee\u540d\u4ea4\u3058\u308a\u6587"),
        QString::fromUtf16(u"3L9\u001d52\u0002_AB(\u00a5\u0005!!V"),
        QString::fromUtf16(u"\u00fcmlaut"),
        everyByte,
    };
    const QList<QVariantList> rows = test::readAll(*source, QStringLiteral("Table"));
    ASSERT_EQ(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r) {
        // The first column numbers the rows 1 to 8 in the same order as the expected list.
        EXPECT_EQ(rows[r][0].toInt(), r + 1);
        EXPECT_EQ(text(rows[r][1]), expected[r]) << "row " << r + 1;
    }
}

TEST(JetReader, ReadsLongMemoAndObjectValuesWhole)
{
    REQUIRE_JET_FIXTURES();
    auto source = openFixture("memo-2000.mdb");
    const QString table = QStringLiteral("MSP_PROJECTS");
    QStringList names;
    for (const OldColumn& c : source->columns(table)) names << c.name;
    const QList<QVariantList> rows = test::readAll(*source, table);
    ASSERT_EQ(rows.size(), 1);
    // An unknown name gives index -1, and value(-1) returns an invalid QVariant, so a renamed
    // column fails the comparison instead of crashing.
    auto value = [&](const char* column) { return rows[0].value(names.indexOf(QString::fromUtf8(column))); };

    // A memo longer than a row can hold, kept on a page of its own.
    const QString author = text(value("PROJ_PROP_AUTHOR"));
    EXPECT_EQ(author.size(), 348);
    EXPECT_TRUE(author.startsWith(QStringLiteral("Jon Iles this is a a vawesrasoih")));
    EXPECT_TRUE(author.endsWith(QStringLiteral("flksjadf as")));
    EXPECT_EQ(text(value("PROJ_OPT_CURRENCY_SYMBOL")), QStringLiteral("£"));
    EXPECT_EQ(value("PROJ_CREATION_DATE_EX").toDateTime(), at(2006, 2, 3, 22, 11, 5));
    EXPECT_EQ(value("PROJ_OPT_MINUTES_PER_WEEK"), QVariant(2400));
    EXPECT_EQ(value("PROJ_OPT_CALC_ACT_COSTS"), QVariant(true));
    EXPECT_EQ(value("PROJ_IS_RES_POOL"), QVariant(false));
    // A long binary value spread over several pages, with its OLE header.
    const QByteArray object = value("RESERVED_BINARY_DATA").toByteArray();
    EXPECT_EQ(object.size(), 22970);
    // The explicit length 4 is needed because the literal holds a zero byte, which would otherwise
    // end the array after three bytes.
    EXPECT_TRUE(object.startsWith(QByteArray("\x15\x1c\x2d\x00", 4)));
    EXPECT_TRUE(object.endsWith(QByteArray("\xe2\xad\x05\xfe", 4)));
    EXPECT_TRUE(object.contains("Word.Document.8"));
}

TEST(JetReader, OpensProtectedFilesOnlyWithTheirPassword)
{
    REQUIRE_JET_FIXTURES();
    const struct {
        const char* file;
        bool protectedFile;
    } cases[] = {{"password-2000.mdb", true}, {"password-2003.mdb", true},
                 {"nopassword-2000.mdb", false}, {"types-2000.mdb", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto source = JetSource::open(jetFixture(QString::fromUtf8(c.file)));
        // hasPassword answers before any unlock.
        EXPECT_EQ(source->hasPassword(), c.protectedFile);
        if (c.protectedFile) {
            // Nothing is read before the password is given.
            EXPECT_EQ(test::errorOf([&] { source->tableNames(); }), engine_error::kInvalidPassword);
            // The refused answers are the empty string, a case change, a trailing space and the
            // value used as the data key below.
            for (const char* wrong : {"", "Password", "password ", "52086147302958"})
                EXPECT_FALSE(source->unlock(QString::fromUtf8(wrong))) << wrong;
            // A failed unlock leaves the source locked, so reading rows still throws.
            EXPECT_EQ(test::errorOf([&] { source->rows(QStringLiteral("Table1")); }),
                      engine_error::kInvalidPassword);
            EXPECT_TRUE(source->unlock(QStringLiteral("password")));
        }
        EXPECT_FALSE(source->tableNames().isEmpty());
    }

    // The data key first, then the operator, asked again after a wrong answer.
    auto source = JetSource::open(jetFixture(QStringLiteral("password-2000.mdb")));
    QList<bool> asked;
    QStringList answers{QStringLiteral("wrong"), QStringLiteral("password")};
    // The data key is tried first, and its failure does not count as a wrong answer: the first
    // call gets false and the call after "wrong" gets true.
    EXPECT_TRUE(unlockJetSource(*source, QStringLiteral("52086147302958"), [&](bool wrongBefore) {
        asked << wrongBefore;
        return std::optional<QString>(answers.takeFirst());
    }));
    EXPECT_EQ(asked, QList<bool>({false, true}));
    const QList<QVariantList> rows = test::readAll(*source, QStringLiteral("Table1"));
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0], QVariantList({1, QStringLiteral("One")}));
    EXPECT_EQ(rows[2], QVariantList({3, QStringLiteral("Three")}));

    auto again = JetSource::open(jetFixture(QStringLiteral("password-2003.mdb")));
    // A callback that returns no answer ends the attempts, so the result is false and the source
    // stays locked.
    EXPECT_FALSE(unlockJetSource(*again, {}, [](bool) { return std::optional<QString>(); }));
    EXPECT_EQ(test::errorOf([&] { again->tableNames(); }), engine_error::kInvalidPassword);
    // A file without a password needs no one to ask.
    auto open = JetSource::open(jetFixture(QStringLiteral("nopassword-2000.mdb")));
    // With no password on the file, the callback must never run.
    EXPECT_TRUE(unlockJetSource(*open, {}, [](bool) -> std::optional<QString> {
        ADD_FAILURE() << "asked for a password the file does not have";
        return {};
    }));
}

TEST(JetReader, RefusesDamagedAndForeignFilesWithAMessage)
{
    REQUIRE_JET_FIXTURES();
    QTemporaryDir dir;
    const QByteArray memo = test::fileBytes(jetFixture(QStringLiteral("memo-2000.mdb")));
    const QByteArray types = test::fileBytes(jetFixture(QStringLiteral("types-2000.mdb")));
    const struct {
        const char* name;
        QByteArray bytes;
        int error;
    } cases[] = {
        {"text.mdb", "这不是数据库，只是一段文字。\n", engine_error::kUnrecognizedFormat},
        {"empty.mdb", {}, engine_error::kUnrecognizedFormat},
        {"first100.mdb", memo.left(100), engine_error::kCorrupt},
        {"odd.mdb", memo.left(6000), engine_error::kCorrupt},
        {"onepage.mdb", memo.left(4096), engine_error::kCorrupt},
        {"pages3.mdb", memo.left(12288), engine_error::kCorrupt},
        {"pages10.mdb", memo.left(40960), engine_error::kCorrupt},
        // Cut at a page boundary here, the engine underneath loops for ever
        // on the catalogue.
        {"pages32.mdb", memo.left(131072), engine_error::kCorrupt},
        // Its last page is free: the last page in use goes with the second.
        {"lastused.mdb", memo.left(memo.size() - 2 * 4096), engine_error::kCorrupt},
        {"half.mdb", types.left(types.size() / 2 / 4096 * 4096), engine_error::kCorrupt},
        {"typeslast.mdb", types.left(types.size() - 4096), engine_error::kCorrupt},
        {"badhalf.mdb", types.left(types.size() / 2 + 123), engine_error::kCorrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(test::saveBytes(path, c.bytes));
        // Every table is read in full, so damage anywhere past the catalogue surfaces. Getting
        // through without a throw counts as a failure.
        try {
            auto source = JetSource::open(path);
            source->unlock({});
            for (const QString& t : source->tableNames()) test::readAll(*source, t);
            ADD_FAILURE() << "read without complaint";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.number(), c.error);
            // The message must name the file, so the user knows which file was refused.
            EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
        }
    }
    // A file that does not exist fails at open itself, with its own error number.
    EXPECT_EQ(test::errorOf([&] { JetSource::open(dir.filePath(QStringLiteral("none.mdb"))); }),
              engine_error::kFileNotFound);
}

TEST(JetReader, LeavesTheFileUnchanged)
{
    REQUIRE_JET_FIXTURES();
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("memo.mdb"));
    ASSERT_TRUE(QFile::copy(jetFixture(QStringLiteral("memo-2000.mdb")), copy));
    // The copy is made writable by its owner, so an unchanged file shows that the reader chose not
    // to write, not that it could not.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = test::fileBytes(copy);
    const QDateTime modified = QFileInfo(copy).lastModified();
    {
        auto source = JetSource::open(copy);
        source->unlock({});
        for (const QString& t : source->tableNames()) test::readAll(*source, t);
    }
    EXPECT_EQ(test::fileBytes(copy), before);
    // The modification time is compared as well, which catches a rewrite with identical bytes.
    EXPECT_EQ(QFileInfo(copy).lastModified(), modified);
}
