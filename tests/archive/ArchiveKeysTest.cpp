// The archive window worked with the keyboard: Enter after a photo, 定位
// without a match, a value its field cannot hold, long texts shown from
// their start.
#include "ArchiveWindowFixture.h"
#include "Typing.h"
#include "archive/PhotoBox.h"
#include "storage/Schema.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace tolvane;
using tolvane::test::ArchiveWindowTest;

namespace {

// The file dialogs asked for so far.
qsizetype fileDialogs(const test::ScriptedDialogs& dialogs)
{
    // Counts only shown entries of kind OpenFile, so text prompts and message boxes in the same
    // record never add to it. It is zero when nothing was shown.
    qsizetype n = 0;
    for (const auto& shown : dialogs.shown())
        n += shown.kind == test::ScriptedDialogs::Kind::OpenFile ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(ArchiveWindowTest, EnterAfterChoosingAPhotoGoesOnWithTheWalk)
{
    // A real 32 by 24 red bitmap in the session folder, so the path handed back by the photo
    // dialog names a file that loads.
    const QString picture = t.file().folder() + QStringLiteral("/red.bmp");
    QImage red(32, 24, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture, "BMP"));
    open();
    press(Qt::Key_Return);  // 新增
    ASSERT_EQ(window->mode(), ArchiveWindow::New);
    // Space presses the second photo button, and the queued text answer is the path the dialog
    // returns. Afterwards focus must still be on that button.
    ui().cmdphoto2->setFocus(Qt::TabFocusReason);
    t.dialogs().answerText(picture);
    press(Qt::Key_Space);
    ASSERT_FALSE(ui().Img2->data().isEmpty());
    ASSERT_EQ(focusName(), QStringLiteral("cmdphoto2"));

    // Enter on the photo button must go on with the walk, not press the button again; the
    // open-file count staying at one is what shows this.
    press(Qt::Key_Return);
    EXPECT_EQ(fileDialogs(t.dialogs()), 1);  // not asked again
    EXPECT_EQ(focusName(), QStringLiteral("txtBanHao"));  // the walk's first stop
    const QStringList stops = walkToSave(QStringLiteral("李四"));
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse) << stops.join(u' ').toStdString();
    EXPECT_EQ(fileDialogs(t.dialogs()), 1);
    EXPECT_FALSE(db().scalar("SELECT 照片2 FROM dangan").isNull());
}

TEST_F(ArchiveWindowTest, LocateWithoutAMatchSaysSoAndStaysOnTheRow)
{
    addRow(7, QStringLiteral("王五"));
    addRow(8, QStringLiteral("李四"));
    open();
    struct Case {
        const char* typed;
        QStringList said;
        const char* shownNumber;
    };
    const Case cases[] = {
        {"7", {}, "7"},
        {"99", {"没有找到编号或姓名为“99”的档案。"}, "8"},
        {"张*", {"没有找到编号或姓名为“张*”的档案。"}, "8"},
        {"", {}, "8"},
    };
    for (const Case& c : cases) {
        // Every case starts from row 8, so a shownNumber of "8" means the search left the current
        // row alone.
        window->locate(QStringLiteral("8"));
        t.dialogs().clear();
        t.dialogs().answerText(QString::fromUtf8(c.typed));
        ui().cmdFind->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        EXPECT_EQ(t.dialogs().shown().constFirst().text, QStringLiteral("输入要查找的编号或名称:"));
        // For "7" the list said is empty although the prompt was shown, so texts() is expected to
        // hold only the messages after the prompt. An empty answer gives no message at all.
        EXPECT_EQ(t.dialogs().texts(), c.said) << c.typed;
        EXPECT_EQ(ui().txtBanHao->text(), QString::fromUtf8(c.shownNumber)) << c.typed;
    }
}

TEST_F(ArchiveWindowTest, AValueItsFieldCannotHoldNamesTheFieldAndReturnsToIt)
{
    addRow(7, QStringLiteral("王五"));
    open();
    // A new row: letters in the number.
    press(Qt::Key_Return);
    // Row 7 exists, so the proposal is something other than "12ab"; the typed text replaces the
    // selected proposal.
    press(Qt::Key_Return);  // the proposed number, selected
    ASSERT_EQ(focusName(), QStringLiteral("txtBanHao"));
    QTest::keyClicks(ui().txtBanHao, "12ab");
    walkToSave(QStringLiteral("李四"));
    ASSERT_FALSE(t.dialogs().shown().isEmpty());
    EXPECT_EQ(t.dialogs().last().text, QStringLiteral("“编号”只能填写数字，“12ab”不是数字。"));
    EXPECT_EQ(window->mode(), ArchiveWindow::New);
    EXPECT_EQ(focusName(), QStringLiteral("txtBanHao"));
    // The whole rejected text comes back selected, so typing "12" replaces it and the next Enter
    // saves row 12.
    EXPECT_EQ(ui().txtBanHao->selectedText(), QStringLiteral("12ab"));
    QTest::keyClicks(ui().txtBanHao, "12");  // put right, typed over the selection
    press(Qt::Key_Return);
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dangan WHERE 编号 = 12").toInt(), 1);

    // An edit: the same.
    t.dialogs().clear();
    // The first click enters Edit. The second, after focus has left the number box, confirms the
    // edit and runs the same check a new row gets.
    click(ui().cmdEdit);
    ui().txtBanHao->setFocus(Qt::TabFocusReason);
    ui().txtBanHao->selectAll();
    QTest::keyClicks(ui().txtBanHao, "7x");
    ui().txtName->setFocus(Qt::TabFocusReason);
    ui().cmdEdit->click();
    ASSERT_EQ(t.dialogs().texts(), QStringList{"“编号”只能填写数字，“7x”不是数字。"});
    EXPECT_EQ(window->mode(), ArchiveWindow::Edit);
    EXPECT_EQ(focusName(), QStringLiteral("txtBanHao"));
}

TEST_F(ArchiveWindowTest, LongNamesAndRemarksShowFromTheirStart)
{
    const QString name = QStringLiteral("阿卜杜热合曼·买买提依明·艾合买提江·吐尔逊托合提");
    const QString remark = QStringLiteral("该同志于一九九八年企业改制时下岗，").repeated(6);
    db().execute(QStringLiteral("INSERT INTO dangan (编号, 姓名, 备注) VALUES (1, ?, ?)"),
                 {name, remark});
    open();
    for (QLineEdit* box : {ui().txtName, ui().txtBeiZhu}) {
        // Precondition: each text must be wider than its box, otherwise a cursor at 0 would prove
        // nothing about which part is shown.
        ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width())
            << box->objectName().toStdString();
        // What the box shows begins with the text's first character.
        EXPECT_EQ(box->cursorPosition(), 0) << box->objectName().toStdString();
    }
}
