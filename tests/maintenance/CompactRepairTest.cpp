#include "MaintenanceFixture.h"
#include "Workstation.h"
#include "maintenance/Compaction.h"
#include "maintenance/RepairWindow.h"
#include "storage/PostgresDatabase.h"
#include "storage/Recordset.h"
#include "ui_RepairWindow.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QUrl>

#include <cstdio>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;
using test::archiveRows;
using test::bytesOf;
using test::Workstation;

namespace {

const QString kGoOn = QStringLiteral("经压缩优化的数据可以使数据得以修复并使文件减小。是否继续?");

QString replaceQuestion(const QString& target)
{
    return QStringLiteral("修复压缩后的数据已保存于 '") + target +
           QStringLiteral("',该数据大小已减小并已得到优化，要替换现在数据吗?");
}

// Log rows "压缩数据" written by nobody, as before a login.
qint64 compactionRows(const QString& path)
{
    auto db = openDataFile(path, test::kTestKey);
    return db
        ->scalar(QStringLiteral("SELECT count(*) FROM 上机日志 WHERE 操作 = ? AND 操作员 = ''"),
                 {QStringLiteral("压缩数据")})
        .toLongLong();
}

// Compaction as the login window runs it: nobody logged in yet.
struct Compaction : test::Maintenance {
    explicit Compaction(qint64 rows = 30) : test::Maintenance(rows)
    {
        s().operatorName.clear();
        s().loggedIn = false;
    }
    QString named(const char* name) const { return backups.filePath(QString::fromUtf8(name)); }
};

}  // namespace

TEST(Compaction, DeclinedCancelledOrRefusedChangesNothing)
{
    TOLVANE_SKIP_ON_SERVER("a server's data is compacted without a file to name");
    Compaction m;
    const QByteArray before = bytesOf(m.t.file().path());
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QStringList texts;
    };
    const Case cases[] = {
        {"declined", [&] { m.d().answer(Dialogs::Answer::No); }, {kGoOn}},
        {"windows open",
         [&] { m.s().openWindowCount = 1; },
         {kGoOn, QStringLiteral("必须关闭所有窗口")}},
        {"dialog cancelled", [&] { m.d().answerText(std::nullopt); }, {kGoOn}},
    };
    for (const Case& c : cases) {
        m.d().clear();
        m.s().openWindowCount = 0;
        c.arrange();
        runCompaction(nullptr);
        EXPECT_EQ(m.d().texts(), c.texts) << c.what;
        EXPECT_TRUE(m.s().database) << c.what;
        if (m.s().openWindowCount != 0) {
            EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Warning) << c.what;
        }
        m.s().openWindowCount = 0;
    }
    EXPECT_EQ(m.d().shown()[1].kind, Kind::SaveFile);
    EXPECT_EQ(m.d().shown()[1].file.filters,
              QStringList{QStringLiteral("Tolvane数据文件 (dangan.dat)")});
    m.s().closeDatabase();
    EXPECT_EQ(bytesOf(m.t.file().path()), before);
    EXPECT_EQ(compactionRows(m.t.file().path()), 0);
}

TEST(Compaction, KeepingTheDataFileLeavesTheCompactedCopyBesideItAndLogs)
{
    TOLVANE_SKIP_ON_SERVER("a server's data is compacted without a file to name");
    Compaction m;
    m.s().closeDatabase();
    const QByteArray before = bytesOf(m.t.file().path());
    m.s().database = m.t.file().open();

    // Names without the ending get ".dat", compared letter for letter.
    const struct {
        const char* typed;
        const char* written;
    } names[] = {{"copy", "copy.dat"}, {"COPY.DAT", "COPY.DAT.dat"}, {"dangan.dat", "dangan.dat"}};
    for (const auto& n : names) {
        m.d().clear();
        m.d().answer(Dialogs::Answer::Yes).answerText(m.named(n.typed));
        m.d().answer(Dialogs::Answer::No);
        runCompaction(nullptr);
        const QString target = m.named(n.written);
        EXPECT_EQ(m.d().texts(), QStringList({kGoOn, replaceQuestion(target)})) << n.typed;
        EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Information);
        EXPECT_EQ(archiveRows(target), 30) << n.typed;
        ASSERT_TRUE(m.s().database) << n.typed;  // opened again
    }
    m.s().closeDatabase();
    EXPECT_EQ(compactionRows(m.t.file().path()), 3);
    // Only the log rows differ: the data file was never replaced.
    EXPECT_EQ(archiveRows(m.t.file().path()), 30);
    EXPECT_EQ(QFileInfo(m.t.file().path()).size(), before.size());
}

namespace {

// Every archive row as key and number, in key order.
QList<QPair<qint64, qint64>> archiveKeys(Database& db)
{
    QList<QPair<qint64, qint64>> keys;
    auto st = db.prepare(QStringLiteral("SELECT rowid, 编号 FROM dangan ORDER BY rowid"));
    while (st->step()) keys.append({st->int64(0), st->int64(1)});
    st->reset();
    return keys;
}

void saveArchiveRow(Recordset& archive, qint64 number)
{
    archive.addNew();
    archive.setValue(QStringLiteral("编号"), number);
    archive.setValue(QStringLiteral("姓名"), QStringLiteral("另一工作站"));
    archive.update();
}

const QString kCompactedInPlace = QStringLiteral("数据压缩完毕!");

}  // namespace

// Another workstation has the data file open with an archive record set and
// saves a row while the compaction's last question is open (before the data
// file itself is compacted). Its row stays, the rows keep their keys, and it
// goes on saving into the compacted file.
TEST(Compaction, TheDataFileIsCompactedInPlaceKeepingAnotherWorkstationsRows)
{
    TOLVANE_SKIP_ON_SERVER("the size of a data file");
    const struct {
        const char* what;
        bool namedTheDataFile;
    } cases[] = {{"the data file named as the target", true},
                 {"the copy replacing the data file", false}};
    for (const auto& c : cases) {
        Compaction m(400);
        m.s().database->execute(QStringLiteral("DELETE FROM dangan WHERE rowid > 100"));
        const qint64 grown = QFileInfo(m.t.file().path()).size();
        auto other = m.t.file().open();
        auto archive = Recordset::open(*other, QStringLiteral("dangan"));
        m.d().onShown = [&](const test::ScriptedDialogs::Shown& shown) {
            const bool last = c.namedTheDataFile ? shown.kind == Kind::SaveFile
                                                 : shown.text.startsWith(u"修复压缩后");
            if (last) saveArchiveRow(*archive, 90001);
        };
        const QString target = c.namedTheDataFile ? m.t.file().path() : m.named("dangan.dat");
        m.d().answer(Dialogs::Answer::Yes).answerText(target).answer(Dialogs::Answer::Yes);
        const auto keysBefore = [&] {
            auto keys = archiveKeys(*other);
            keys.append({0, 90001});  // the row saved meanwhile, key still unknown
            return keys;
        }();
        runCompaction(nullptr);
        m.d().onShown = {};

        EXPECT_EQ(m.d().texts(), c.namedTheDataFile
                                     ? QStringList({kGoOn, kCompactedInPlace})
                                     : QStringList({kGoOn, replaceQuestion(target),
                                                    QStringLiteral("成功替换现有数据")}))
            << c.what;
        ASSERT_TRUE(m.s().database) << c.what;
        auto keysAfter = archiveKeys(*m.s().database);
        ASSERT_EQ(keysAfter.size(), 101) << c.what;
        keysAfter.last().first = 0;
        EXPECT_EQ(keysAfter, keysBefore) << c.what;

        // The other workstation goes on with the compacted file.
        EXPECT_NO_THROW(saveArchiveRow(*archive, 90002)) << c.what;
        EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM dangan")).toLongLong(), 102)
            << c.what;
        archive.reset();
        other.reset();
        m.s().closeDatabase();
        EXPECT_LT(QFileInfo(m.t.file().path()).size(), grown) << c.what;
        EXPECT_EQ(compactionRows(m.t.file().path()), 1) << c.what;
        EXPECT_TRUE(openDataFile(m.t.file().path(), test::kTestKey)->integrityProblems().isEmpty())
            << c.what;
    }
}

// Another workstation's write transaction outlasts the compaction's wait for
// the lock: the compaction is refused with its own message, whether the data
// file was named or the copy was to replace it.
TEST(Compaction, AWorkstationWritingLongerThanTheWaitLeavesTheDataFileUncompacted)
{
    TOLVANE_SKIP_ON_SERVER("the server's vacuum does not wait for writers");
    const QString refused =
        QStringLiteral("另一个工作站正在使用数据文件，数据没有压缩，请稍后再试。");
    for (const bool namedTheDataFile : {true, false}) {
        Compaction m(400);
        m.s().database->execute(QStringLiteral("DELETE FROM dangan WHERE rowid > 100"));
        const qint64 grown = QFileInfo(m.t.file().path()).size();
        auto other = m.t.file().open();
        // The compaction waits a moment only; the other keeps its lock until
        // the refusal shows.
        m.d().onShown = [&](const test::ScriptedDialogs::Shown& shown) {
            if (shown.kind == Kind::SaveFile) {
                m.s().database->setLockTimeout(200);
                other->beginWrite();
                other->execute(QStringLiteral("INSERT INTO dangan (编号) VALUES (90001)"));
            }
            if (shown.text == refused) other->commit();
        };
        const QString target = namedTheDataFile ? m.t.file().path() : m.named("dangan.dat");
        m.d().answer(Dialogs::Answer::Yes).answerText(target).answer(Dialogs::Answer::Yes);
        runCompaction(nullptr);
        m.d().onShown = {};
        ASSERT_FALSE(m.d().texts().isEmpty());
        EXPECT_EQ(m.d().texts().constLast(), refused) << namedTheDataFile;
        EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Warning);
        other.reset();
        m.s().closeDatabase();
        EXPECT_EQ(compactionRows(m.t.file().path()), 1) << namedTheDataFile;
        EXPECT_EQ(archiveRows(m.t.file().path()), 101) << namedTheDataFile;
        EXPECT_GE(QFileInfo(m.t.file().path()).size(), grown) << namedTheDataFile;
    }
}

TEST(Compaction, StoppingTheCompactionInPlaceLeavesTheDataFileAsItWas)
{
    TOLVANE_SKIP_ON_SERVER("the size of a data file");
    // Enough rows for the engine to report progress before it is done.
    Compaction m(5000);
    m.s().database->execute(QStringLiteral("DELETE FROM dangan WHERE rowid % 2 = 0"));
    m.s().closeDatabase();
    const QByteArray before = bytesOf(m.t.file().path());
    m.s().database = m.t.file().open();
    m.progress.stopAt = 1;
    m.d().answer(Dialogs::Answer::Yes).answerText(m.t.file().path());
    runCompaction(nullptr);
    EXPECT_EQ(m.progress.advances, 1);
    EXPECT_EQ(m.d().texts(), QStringList({kGoOn, QStringLiteral("操作无效")}));
    m.s().closeDatabase();
    EXPECT_EQ(compactionRows(m.t.file().path()), 1);
    EXPECT_EQ(archiveRows(m.t.file().path()), 2500);
    // Only the log row differs.
    EXPECT_EQ(QFileInfo(m.t.file().path()).size(), before.size());
}

TEST(Compaction, AFailedCompactionIsReportedAndTheDataFileOpensAgainUnchanged)
{
    TOLVANE_SKIP_ON_SERVER("a server's data is compacted without a file to name");
    Compaction m;
    // A folder that is not there cannot take the copy.
    m.d().answer(Dialogs::Answer::Yes).answerText(m.named("missing/dangan.dat"));
    runCompaction(nullptr);
    ASSERT_EQ(m.d().texts().size(), 2);
    EXPECT_EQ(m.d().texts()[0], kGoOn);
    EXPECT_TRUE(m.d().texts()[1].endsWith(QStringLiteral("如有问题，请与程序开发商联系!")));
    ASSERT_TRUE(m.s().database);
    m.s().closeDatabase();
    EXPECT_EQ(compactionRows(m.t.file().path()), 1);
    EXPECT_EQ(archiveRows(m.t.file().path()), 30);
}

namespace {

qint64 rowsFrom(Database& db, qint64 firstNumber)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM dangan WHERE 编号 >= ?"), {firstNumber})
        .toLongLong();
}

}  // namespace

// Another workstation, in a process of its own, saves new archive rows one
// after another through the whole compaction, the replacement included.
// Every row it committed is in the data file afterwards, and it goes on
// saving into the compacted file without a failure.
TEST(Compaction, ReplacingWhileAnotherWorkstationSavesLosesNoCommittedRow)
{
    TOLVANE_SKIP_ON_SERVER("a server's data is compacted without a file to name");
    constexpr qint64 kFirst = 100000;
    Compaction m(3000);
    m.s().database->execute(QStringLiteral("DELETE FROM dangan WHERE rowid % 2 = 0"));
    Workstation writer(m.t.file().path(), {QStringLiteral("write"), QStringLiteral("--first"),
                                           QString::number(kFirst)});
    ASSERT_TRUE(writer.waitForLine(QStringLiteral("ready"))) << writer.output().toStdString();
    auto watcher = m.t.file().open();
    auto savedMore = [&](qint64 than) {
        return QTest::qWaitFor([&] { return rowsFrom(*watcher, kFirst) > than + 10; }, 60000);
    };
    ASSERT_TRUE(savedMore(0)) << writer.output().toStdString();
    // Rows saved after the copy was written must survive the replacement.
    m.d().onShown = [&](const test::ScriptedDialogs::Shown& shown) {
        if (shown.text.startsWith(u"修复压缩后")) {
            EXPECT_TRUE(savedMore(rowsFrom(*watcher, kFirst)));
        }
    };
    m.d()
        .answer(Dialogs::Answer::Yes)
        .answerText(m.named("dangan.dat"))
        .answer(Dialogs::Answer::Yes);
    runCompaction(nullptr);
    m.d().onShown = {};
    EXPECT_EQ(m.d().texts().constLast(), QStringLiteral("成功替换现有数据"));

    EXPECT_TRUE(savedMore(rowsFrom(*watcher, kFirst))) << writer.output().toStdString();
    writer.tell(QStringLiteral("stop"));
    ASSERT_TRUE(writer.finish()) << writer.output().toStdString();
    const qint64 committed = writer.number(QStringLiteral("committed"));
    const qint64 present = rowsFrom(*watcher, kFirst);
    std::printf(
        "rows committed by the other workstation: %lld, present after the compaction: "
        "%lld, lost: %lld\n",
        static_cast<long long>(committed), static_cast<long long>(present),
        static_cast<long long>(committed - present));
    EXPECT_EQ(present, committed);
    EXPECT_EQ(writer.number(QStringLiteral("failed")), 0);
    EXPECT_TRUE(writer.errors().isEmpty()) << writer.output().toStdString();
    EXPECT_TRUE(watcher->integrityProblems().isEmpty());
}

namespace {

// The structure check window run to its end over the session's data file.
struct Check {
    QStringList shown;
    int progress = -1;
    void run()
    {
        session().closeDatabase();
        RepairWindow w;
        QObject::connect(&w, &RepairWindow::objectShown, [this](const QString& t) { shown << t; });
        w.exec();
        progress = w.ui().Prb->value();
    }
};

}  // namespace

TEST(StructureCheck, WalksEveryTableOfASoundFileAndReportsItRepaired)
{
    test::Maintenance m(5);
    // A name written past the program, which the search index does not know.
    m.t.file().open()->execute("UPDATE dangan SET 姓名 = '修复后' WHERE rowid = 2");
    Check check;
    check.run();
    EXPECT_EQ(m.d().texts(), QStringList{QStringLiteral("数据 '") + m.t.file().path() +
                                         QStringLiteral(" '已修复完毕!")});
    EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Information);
    EXPECT_EQ(check.progress, 100);
    // The engine's own table, fields of the tables, their properties and the
    // fields of the number index.
    for (const char* name : {"编号", "姓名", "PWD", "Required", "10", "False"})
        EXPECT_TRUE(check.shown.contains(QString::fromUtf8(name))) << name;
    // The file engine's own table is a table of the file; a server's catalogs
    // are not in the data's schema.
    EXPECT_EQ(check.shown.contains(QStringLiteral("sql")), !test::onServer());
    EXPECT_EQ(archiveRows(m.t.file().path()), 5);
    if (test::onServer()) return;  // a server keeps no search index
    // The repair made the search index anew from the rows.
    const auto found = m.t.file().open()->findKeys(
        {QStringLiteral("dangan"), Criteria::like(QStringLiteral("姓名"), QStringLiteral("*修复后*")),
         {}, {}, QStringLiteral("编号")});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->keys.size(), 1u);
}

TEST(StructureCheck, DamageTheRepairLeavesIsReportedWithTheAdviceToRestore)
{
    TOLVANE_SKIP_ON_SERVER("pages of a data file");
    test::Maintenance m(200);
    m.s().closeDatabase();
    QByteArray bytes = bytesOf(m.t.file().path());
    ASSERT_GT(bytes.size(), 20 * 1024);
    const QString head =
        QStringLiteral("数据 '") + m.t.file().path() + QStringLiteral(" '修复后仍有损坏:\n");
    const QString advice = QStringLiteral(
        "\n\n建议用最近的备份恢复数据：重新启动程序，在登录窗口"
        "选择“从备份数据中恢复数据。”。");
    auto expectDamageReported = [&] {
        ASSERT_EQ(m.d().texts().size(), 1);
        const QString text = m.d().last().text;
        EXPECT_TRUE(text.startsWith(head)) << qPrintable(text);
        EXPECT_GT(text.size(), head.size() + advice.size());  // what is damaged
        EXPECT_TRUE(text.endsWith(advice)) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("已修复完毕")));
        EXPECT_EQ(m.d().last().icon, Dialogs::Icon::Warning);
    };

    // Pages in the middle of the file turned to noise.
    for (qsizetype i = 8 * 1024; i < 16 * 1024; ++i) bytes[i] = static_cast<char>(i * 7);
    test::writeBytes(m.t.file().path(), bytes);
    Check check;
    check.run();
    expectDamageReported();

    // A file whose first page is noise cannot even be opened.
    m.d().clear();
    for (qsizetype i = 0; i < 1024; ++i) bytes[i] = static_cast<char>(i * 13);
    test::writeBytes(m.t.file().path(), bytes);
    Check unreadable;
    unreadable.run();
    expectDamageReported();
    EXPECT_TRUE(unreadable.shown.isEmpty());
}

namespace {

const QString kCompactedOnServer =
    QStringLiteral("服务器已整理数据（VACUUM），回收了删除和修改留下的空间，数据压缩完毕!");

// A role of the program's own on the test server, as the office's
// administrator makes it: it reads and writes the rows of the data's tables
// and owns nothing.
struct DeskRole {
    std::unique_ptr<PostgresDatabase> owner;
    QString name = QStringLiteral("desk_%1").arg(QCoreApplication::applicationPid());
    explicit DeskRole(const QString& address) : owner(PostgresDatabase::open(address))
    {
        const QString schema = owner->scalar(QStringLiteral("SELECT current_schema()")).toString();
        owner->run(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT USAGE ON SCHEMA %2 TO %1; "
                                  "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %2 TO %1")
                       .arg(name, schema));
    }
    ~DeskRole()
    {
        silently("the test server is thrown away at the end anyway", [&] {
            owner->run(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(name));
        });
    }
    // address with this role as its user.
    QString address(const QString& address) const
    {
        const QString user = QUrl(address).userName();
        return QString(address).replace(QStringLiteral("//") + user + u'@', QStringLiteral("//") + name + u'@');
    }
};

}  // namespace

// On a server there is no file to name: the server's vacuum runs on the data
// where it is, and the message says so. Declining and open windows change
// nothing; a stopped run and a finished one write the log row.
TEST(Compaction, OnAServerTheServersVacuumRunsWhereTheDataIs)
{
    if (!test::onServer()) GTEST_SKIP() << "the compaction of a server's data";
    Compaction m;
    m.s().database->execute(QStringLiteral("DELETE FROM dangan WHERE 编号 > 10"));
    const QString path = m.t.file().path();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QStringList texts;
        qint64 logged;
    };
    const Case cases[] = {
        {"declined", [&] { m.d().answer(Dialogs::Answer::No); }, {kGoOn}, 0},
        {"windows open",
         [&] { m.s().openWindowCount = 1; },
         {kGoOn, QStringLiteral("必须关闭所有窗口")},
         0},
        {"stopped", [&] { m.progress.stopAt = 1; }, {kGoOn, QStringLiteral("操作无效")}, 1},
        {"run", [] {}, {kGoOn, kCompactedOnServer}, 2},
    };
    for (const Case& c : cases) {
        m.d().clear();
        m.progress.stopAt = 0;
        m.progress.advances = 0;
        c.arrange();
        runCompaction(nullptr);
        m.s().openWindowCount = 0;
        EXPECT_EQ(m.d().texts(), c.texts) << c.what;
        ASSERT_TRUE(m.s().database) << c.what;
        EXPECT_EQ(compactionRows(path), c.logged) << c.what;
        EXPECT_EQ(archiveRows(path), 10) << c.what;
    }
    EXPECT_GT(m.progress.advances, 1);
    EXPECT_TRUE(m.s().database->scalar(QStringLiteral(
        "SELECT last_vacuum IS NOT NULL FROM pg_stat_user_tables "
        "WHERE schemaname = current_schema() AND relname = 'dangan'")).toBool());
}

// The program's own role reads and writes rows only. The server would skip
// every table it does not own with a warning and report success; the
// compaction says instead that the owner has to run it.
TEST(Compaction, OnAServerTheProgramsOwnRoleIsToldThatTheOwnerMustRunIt)
{
    if (!test::onServer()) GTEST_SKIP() << "roles of a server";
    Compaction m;
    DeskRole desk(m.t.file().path());
    m.s().closeDatabase();
    m.s().dataPath = desk.address(m.t.file().path());
    m.s().database = openDataFile(m.s().dataPath, test::kTestKey);
    m.d().answer(Dialogs::Answer::Yes);
    runCompaction(nullptr);
    ASSERT_EQ(m.d().texts().size(), 2);
    EXPECT_TRUE(m.d().texts()[1].startsWith(QStringLiteral("压缩数据需要数据所有者的权限")))
        << m.d().texts()[1].toStdString();
    ASSERT_TRUE(m.s().database);
    m.s().closeDatabase();
    EXPECT_EQ(compactionRows(m.t.file().path()), 1);
}
