/*
 * Tests offerConversion, which asks whether to convert an earlier Access-format file, asks where
 * to save the new data file, runs the conversion window and returns the new path, or nothing when
 * no file was written. The Offer fixture writes a bare Jet first page to dangan.mdb in a temporary
 * folder and installs an earlier-file opener that returns in-memory rows, so most tests never
 * parse a real Access file. Tests that need the real reader reset the opener and use Jet fixtures.
 * Scripted dialogs answer in the order they are asked, and confirmReport records the window's
 * report before closing it. The last test reaches the same offer through the login window.
 */
#include "JetFixtures.h"
#include "MaintenanceFixture.h"
#include "Modal.h"
#include "convert/MemorySource.h"
#include "maintenance/ConversionOffer.h"
#include "maintenance/ConversionWindow.h"
#include "maintenance/StartActions.h"
#include "session/LoginWindow.h"
#include "ui_ConversionWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;

namespace {

// What a Jet 4 file's first page starts with; the rest of the file does not
// matter where the test hands in the rows itself.
QByteArray jetFirstPage(int version = 1)
{
    // The page is zero-filled, so only the header bytes written below are set. The default version
    // stands for the Access 2000 file the tests convert; version 0 is the "Access 97" case in
    // LeavesOtherFilesAndDeclinedOffersAlone.
    QByteArray page(4096, '\0');
    page.replace(1, 3, QByteArray("\x01\0\0", 3));
    page.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    page[0x14] = char(version);
    return page;
}

// Two archive rows and an operator, as an office's earlier file holds them.
std::unique_ptr<OldDataSource> officeRows()
{
    // The archive numbers are 7 and 8, so the highest one brought over is 8 and the first test
    // expects 9 as the next number. The single SysUser row is the 管理员 that the login test expects
    // as the first operator.
    auto source = std::make_unique<MemorySource>();
    source->add(QStringLiteral("dangan"),
                {{QStringLiteral("编号"), OldKind::LongInteger}, {QStringLiteral("姓名"), OldKind::Text}},
                {{7, QStringLiteral("张三")}, {8, QStringLiteral("李四")}});
    source->add(QStringLiteral("SysUser"),
                {{QStringLiteral("Name"), OldKind::Text}, {QStringLiteral("PWD"), OldKind::Text}},
                {{QStringLiteral("管理员"), QStringLiteral("123")}});
    return source;
}

// report, step and progress are only filled by confirmReport's timer. progress starts at -1, so a
// test whose window never finished sees a value no finished bar shows.
struct Offer : test::Maintenance {
    QTemporaryDir folder;
    QString old = folder.filePath(QStringLiteral("dangan.mdb"));
    // What the conversion window showed when it was done.
    QString report;
    QString step;
    int progress = -1;

    Offer() : Maintenance(0)
    {
        // The first page must be there before the offer, because only a file that looks like
        // Access 2000 is offered at all.
        test::saveBytes(old, jetFirstPage());
        // The opener ignores the path and parent and returns fresh rows on every call, so a test
        // may convert more than once.
        setEarlierFileOpener([](const QString&, QWidget*) { return officeRows(); });
    }
    // Resetting the opener hands later tests back the Access reader.
    ~Offer() { setEarlierFileOpener({}); }

    // Closes the conversion window with 确定 once its report is there. The
    // window converts inside its own event loop, so this looks now and then
    // instead of waiting on top of the conversion.
    std::unique_ptr<QObject> confirmReport()
    {
        // Callers keep the returned object in a local for the whole offerConversion call so that
        // the watch covers the window when it opens.
        return test::watchModal([this](QWidget* w) {
            auto* window = qobject_cast<ConversionWindow*>(w);
            // Modal windows other than the conversion window are left alone.
            if (!window) return;
            // The timer is parented to the window, so it is deleted with the window, and it ticks
            // every 5 ms.
            auto* look = new QTimer(window);
            QObject::connect(look, &QTimer::timeout, window, [this, window, look] {
                // An enabled 确定 button is taken as the sign that the conversion has finished;
                // until then each tick returns without reading anything.
                if (!window->ui().cmdOk->isEnabled()) return;
                // Stopping before the click keeps a later tick from reading a window that is
                // closing.
                look->stop();
                report = window->ui().txtBaoGao->toPlainText();
                step = window->ui().lblStep->text();
                progress = window->ui().PrbZhuanHuan->value();
                // A finished conversion leaves the bar at its maximum.
                EXPECT_EQ(progress, window->ui().PrbZhuanHuan->maximum());
                QTest::mouseClick(window->ui().cmdOk, Qt::LeftButton);
            });
            look->start(5);
        });
    }
    // Reads the next archive number proposed for this program from the session's settings.
    QString next() { return setting::nextArchiveNumber(t.session().settings(), setting::programName()); }
};

}  // namespace

TEST(ConversionOffer, ConvertsAnEarlierFileBesideItAndShowsTheReport)
{
    TOLVANE_SKIP_ON_SERVER("an earlier file is converted into a data file beside it");
    Offer o;
    const QString target = o.folder.filePath(QStringLiteral("dangan.dat"));
    const QByteArray before = test::fileBytes(o.old);
    // Yes answers the question, and target answers the save-file dialog.
    o.d().answer(Dialogs::Answer::Yes).answerText(target);
    auto watch = o.confirmReport();
    const std::optional<QString> converted = offerConversion(o.old, nullptr);

    // The returned path is the file the user chose.
    ASSERT_EQ(converted, target);
    // Exactly two dialogs: the question, then the save-file dialog.
    ASSERT_EQ(o.d().shown().size(), 2);
    EXPECT_EQ(o.d().shown()[0].kind, Kind::Question);
    EXPECT_TRUE(o.d().shown()[0].text.contains(QStringLiteral("早期格式（Access 2000）的数据文件")));
    EXPECT_TRUE(o.d().shown()[0].text.contains(o.old));
    EXPECT_EQ(o.d().shown()[1].kind, Kind::SaveFile);
    EXPECT_EQ(o.d().shown()[1].file.fileName, target);  // beside the old one, named after it
    EXPECT_TRUE(o.report.contains(QStringLiteral("表 dangan：读取 2 行，写入 2 行，拒绝 0 行")))
        << o.report.toStdString();
    EXPECT_TRUE(o.report.contains(QStringLiteral("新数据文件已写好：") + target));
    // The earlier file lacked the log and the other tables.
    EXPECT_EQ(o.step, QStringLiteral("转换完成，有数据没有转换，见下面的报告。"));
    EXPECT_EQ(test::archiveRows(target), 2);
    // The earlier file is read, never changed: it is identical byte for byte.
    EXPECT_EQ(test::fileBytes(o.old), before);
    // The next number proposed follows the highest one brought over.
    EXPECT_EQ(o.next(), QStringLiteral("9"));
}

TEST(ConversionOffer, NeverWritesOverAnExistingFile)
{
    TOLVANE_SKIP_ON_SERVER("an earlier file is converted into a data file beside it");
    Offer o;
    const QString taken = o.folder.filePath(QStringLiteral("dangan.dat"));
    // A file already sits at the name the save dialog would otherwise propose.
    test::saveBytes(taken, "keep me");
    const QString other = o.folder.filePath(QStringLiteral("其他.dat"));
    // 100 is above the converted 8, so the last check shows that conversion does not lower a
    // stored number.
    setting::setNextArchiveNumber(o.s().settings(), setting::programName(), 100);
    // The first name is refused because it exists, and the dialog is asked again and given other.
    o.d().answer(Dialogs::Answer::Yes).answerText(taken).answerText(other);
    auto watch = o.confirmReport();
    EXPECT_EQ(offerConversion(o.old, nullptr), other);
    // With dangan.dat taken, the name proposed becomes dangan-新.dat.
    EXPECT_EQ(o.d().shown()[1].file.fileName, o.folder.filePath(QStringLiteral("dangan-新.dat")));
    EXPECT_TRUE(o.d().texts().contains(
        QStringLiteral("文件“%1”已存在。转换不会覆盖已有的文件，请另选一个文件名。").arg(taken)));
    EXPECT_EQ(test::fileBytes(taken), QByteArray("keep me"));
    EXPECT_EQ(test::archiveRows(other), 2);
    EXPECT_EQ(o.next(), QStringLiteral("100"));  // never lowered
}

TEST(ConversionOffer, LeavesOtherFilesAndDeclinedOffersAlone)
{
    TOLVANE_SKIP_ON_SERVER("an earlier file is converted into a data file beside it");
    // The foreign-program case needs the types-2000.mdb fixture.
    REQUIRE_JET_FIXTURES();
    Offer o;
    setEarlierFileOpener({});  // the Access reader itself
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.dat"));
    test::saveBytes(text, "不是数据库");
    const QString access97 = dir.filePath(QStringLiteral("old97.mdb"));
    test::saveBytes(access97, jetFirstPage(0));
    // Each case must end without a file: the question is skipped for non-2000 files, declined, or
    // followed by a refusal message.
    const struct {
        const char* what;
        QString path;
        std::optional<Dialogs::Answer> answer;
        QStringList texts;  // shown after the question, if any
    } cases[] = {
        {"a file of another kind", text, std::nullopt, {}},
        {"an Access 97 file", access97, std::nullopt, {"另一版本的 Access 数据文件"}},
        {"the offer declined", o.old, Dialogs::Answer::No, {}},
        {"an Access file of another program",
         test::jetFixture(QStringLiteral("types-2000.mdb")),
         Dialogs::Answer::Yes,
         {"不是档案数据文件，没有转换"}},
        {"an Access file cut short", o.old, Dialogs::Answer::Yes, {"不完整或已损坏"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing per case keeps the dialogs shown and the queued answers of one case out of the
        // next.
        o.d().clear();
        if (c.answer) o.d().answer(*c.answer);
        EXPECT_FALSE(offerConversion(c.path, nullptr));
        QStringList texts = o.d().texts();
        // When the question was asked its text comes first, so it is dropped and only the later
        // messages are compared.
        if (c.answer) {
            ASSERT_FALSE(texts.isEmpty());
            texts.removeFirst();
        }
        // "An Access file cut short" reuses o.old, which holds only a first page, so the real
        // reader must report it damaged.
        ASSERT_EQ(texts.size(), c.texts.size()) << texts.join(u'|').toStdString();
        for (int i = 0; i < texts.size(); ++i) EXPECT_TRUE(texts[i].contains(c.texts[i]));
        // No case may reach the save-file dialog.
        for (const auto& shown : o.d().shown()) EXPECT_NE(shown.kind, Kind::SaveFile);
    }
    // Nothing was written beside the earlier file, not even a partial data file.
    EXPECT_EQ(QDir(o.folder.path()).entryList(QDir::Files), QStringList({"dangan.mdb"}));
}

TEST(ConversionOffer, AsksForThePasswordAndRefusesAWrongOne)
{
    TOLVANE_SKIP_ON_SERVER("an earlier file is converted into a data file beside it");
    REQUIRE_JET_FIXTURES();
    Offer o;
    setEarlierFileOpener({});
    // The earlier file now carries the fixture's database password.
    ASSERT_TRUE(test::makeOfficeFile(test::jetFixture(QStringLiteral("password-2000.mdb")), o.old));
    const QString target = o.folder.filePath(QStringLiteral("dangan.dat"));

    // Given up at the password: nothing read, nothing written.
    o.d().answer(Dialogs::Answer::Yes).answerText(QStringLiteral("Password")).answerText(std::nullopt);
    EXPECT_FALSE(offerConversion(o.old, nullptr));
    QStringList texts;
    for (const auto& shown : o.d().shown()) texts << shown.text;
    // mid(1) skips the conversion question, leaving prompt, refusal and second prompt.
    EXPECT_EQ(texts.mid(1), QStringList({"此数据文件有数据库密码，请输入密码：",
                                         "数据库密码不正确，没有读取任何数据。",
                                         "此数据文件有数据库密码，请输入密码："}));
    // The password prompt hides what is typed.
    EXPECT_TRUE(o.d().shown()[1].masked);
    EXPECT_FALSE(QFileInfo::exists(target));

    o.d().clear();
    o.d().answer(Dialogs::Answer::Yes).answerText(QStringLiteral("password")).answerText(target);
    auto watch = o.confirmReport();
    // With the right password the conversion runs and returns the target.
    EXPECT_EQ(offerConversion(o.old, nullptr), target);
    EXPECT_EQ(test::archiveRows(target), 3);
    // The fixture has no SysUser table, and the report says so instead of failing.
    EXPECT_TRUE(o.report.contains(QStringLiteral("表 SysUser：旧文件中没有此表")));
}

TEST(ConversionOffer, TheLoginOpensTheConvertedFileAndKeepsItsPath)
{
    TOLVANE_SKIP_ON_SERVER("an earlier file is converted into a data file beside it");
    Offer o;
    // The login has to open the earlier file itself, so the setting points at it and the open
    // database is closed.
    setting::setDataPath(o.s().settings(), o.old);
    o.s().closeDatabase();
    LoginWindow login;
    installStartActions(login, {});
    const QString target = o.folder.filePath(QStringLiteral("dangan.dat"));
    o.d().answer(Dialogs::Answer::Yes).answerText(target);
    auto watch = o.confirmReport();
    // Finding an earlier file, the login offers conversion, and on success it opens the new file.
    login.locateAndOpenDataFile();

    // Both the session and the stored setting now point at the converted file.
    EXPECT_EQ(o.s().dataPath, target);
    EXPECT_EQ(setting::dataPath(o.s().settings()), target);
    EXPECT_TRUE(login.findChild<QLabel*>(QStringLiteral("lblPath"))->text().endsWith(target));
    // The operator list is filled from the converted SysUser rows.
    EXPECT_EQ(login.findChild<QComboBox*>(QStringLiteral("cboCZY"))->itemText(0),
              QStringLiteral("管理员"));
    EXPECT_FALSE(o.s().unloading);

    // Declined, the earlier file cannot be opened and the usual question follows.
    setting::setDataPath(o.s().settings(), o.old);
    o.d().clear();
    // No declines the offer; Yes answers the question that follows the failed open.
    o.d().answer(Dialogs::Answer::No).answer(Dialogs::Answer::Yes);
    login.locateAndOpenDataFile();
    ASSERT_EQ(o.d().texts().size(), 2);
    EXPECT_TRUE(o.d().texts()[1].endsWith(QStringLiteral("终止系统运行吗?")));
    // Answering Yes there ends the program.
    EXPECT_TRUE(o.s().unloading);
}
