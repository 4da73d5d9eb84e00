/*
 * Drives the archive window through browse, new, edit and delete over fixtures that differ only in
 * how many rows the session starts with: 0, 1, 3 or 300. Each test prepares settings, operators or
 * rows first and then calls open(). It then presses keys and clicks buttons, and checks the
 * window's mode, navigator caption, focus, the scripted dialogs and the stored rows. Operators
 * with chosen rights are logged in through the session, so refusals come from the same window code
 * as ordinary use.
 */
#include "ArchiveWindowFixture.h"
#include "archive/RecordNavigator.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace tolvane;
using tolvane::test::ArchiveWindowTest;

namespace {

// Fixtures differ only in the row count handed to TestSession; EmptyArchive keeps the default of
// zero.
class EmptyArchive : public ArchiveWindowTest {};

class ThreeRows : public ArchiveWindowTest {
protected:
    ThreeRows() : ArchiveWindowTest(3) {}
};

}  // namespace

TEST_F(EmptyArchive, OpensInBrowseModeWithRowCommandsOffAndProposesZero)
{
    open();
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("档案录入"));
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:0 个档案；第 0个"));
    EXPECT_EQ(ui().lbltip->text(), QStringLiteral("本次录入人数:0"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui().cmdFind, ui().cmdEdit, ui().cmdPrint, ui().cmdList,
                                         ui().cmdDelete, ui().dta, ui().cmdCancel, ui().txtName})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui().cmdNew, ui().cmdSet, ui().cek, ui().cmdQuery})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // With no rows, only the commands that need no current row stay on, and focus starts on
    // cmdNew.
    EXPECT_EQ(focusName(), QStringLiteral("cmdNew"));

    press(Qt::Key_Return);  // 新增
    EXPECT_EQ(window->mode(), ArchiveWindow::New);
    EXPECT_EQ(ui().cmdNew->text(), QStringLiteral("确定 &O"));
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("正在增加记录..."));
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("txtBanHao"));
    // An empty archive proposes 0 as the first number, selected so typing replaces it.
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("0"));
    EXPECT_EQ(ui().txtBanHao->selectedText(), QStringLiteral("0"));
}

TEST_F(EmptyArchive, AMissingDataFileAsksTheMainWindowToClose)
{
    // The data path points at a file that does not exist before load. The window is built
    // directly, not through open(), because load is expected to fail.
    t.session().dataPath = t.file().folder() + QStringLiteral("/gone.dat");
    ArchiveWindow w;
    QSignalSpy closing(&w, &ArchiveWindow::mainWindowCloseRequested);
    EXPECT_FALSE(w.load());
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(t.dialogs().last().text,
              QStringLiteral("3024\n找不到文件“%1”。").arg(t.session().dataPath));
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Warning);
}

TEST_F(ThreeRows, RendersForALook)
{
    open();
    // Screenshots are written only when TOLVANE_SHOTS is set; otherwise the test only checks that
    // the steps run.
    const QString out = qEnvironmentVariable("TOLVANE_SHOTS");
    if (!out.isEmpty()) window->grab().save(out + QStringLiteral("/fDangan-browse.png"));
    click(ui().cmdNew);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    if (!out.isEmpty()) window->grab().save(out + QStringLiteral("/fDangan-new.png"));
    SUCCEED();
}

TEST_F(ThreeRows, ADuplicateNumberClimbsToTheFirstFreeOneAndStoresEachProposal)
{
    const QString app = ArchiveWindow::executableName();
    // The stored proposal starts at 1 while rows 1 to 3 exist. Each save attempt therefore meets a
    // duplicate and climbs by one: 1 to 2, 2 to 3, 3 to 4. The loop checks 2, 3 and 4 in turn, and
    // number 4 is free and saved.
    setSetting(app, QStringLiteral("system"), QStringLiteral("DanHao"), QStringLiteral("1"));
    open();
    click(ui().cmdNew);
    walkToSave(QStringLiteral("赵六"));
    for (int expected : {2, 3, 4}) {
        ASSERT_EQ(t.dialogs().last().text, QStringLiteral("此号码已存在!"));
        EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Information);
        EXPECT_EQ(ui().txtBanHao->text(), QString::number(expected));
        EXPECT_EQ(ui().txtBanHao->selectedText(), QString::number(expected));
        EXPECT_EQ(focusName(), QStringLiteral("txtBanHao"));
        EXPECT_EQ(setting(app, QStringLiteral("system"), QStringLiteral("DanHao")),
                  QString::number(expected));
        t.dialogs().clear();
        // The walk has already visited every field, so a single Enter retries the save with the
        // climbed number.
        press(Qt::Key_Return);  // every field visited: one press tries again
    }
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    EXPECT_EQ(db().scalar("SELECT 姓名 FROM dangan WHERE 编号 = 4").toString(),
              QStringLiteral("赵六"));
    // After saving 4 the stored proposal is the next number, 5.
    EXPECT_EQ(setting(app, QStringLiteral("system"), QStringLiteral("DanHao")),
              QStringLiteral("5"));
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:4 个档案；第 4个"));
}

TEST_F(EmptyArchive, ATypedNumberContinuesTheSequenceAndCancelKeepsAChangedProposal)
{
    const QString app = ArchiveWindow::executableName();
    open();
    click(ui().cmdNew);
    // The number box is empty after cmdNew here, so "500" is the whole number. Saving it makes
    // both the next proposal and the stored setting 501.
    QTest::keyClicks(ui().txtBanHao, QStringLiteral("500"));
    walkToSave(QStringLiteral("孙七"));
    EXPECT_EQ(db().scalar("SELECT 编号 FROM dangan").toLongLong(), 500);
    EXPECT_EQ(window->nextNumber(), 501);
    EXPECT_EQ(setting(app, QStringLiteral("system"), QStringLiteral("DanHao")),
              QStringLiteral("501"));

    // Typed during an entry that is then cancelled: still the next proposal,
    // though only raises are stored.
    click(ui().cmdNew);
    EXPECT_TRUE(ui().txtBanHao->text().isEmpty());
    // The next proposal becomes 700 after the cancel, while the stored setting stays at 501.
    QTest::keyClicks(ui().txtBanHao, QStringLiteral("700x"));
    press(Qt::Key_Escape);
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dangan").toInt(), 1);
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("500"));  // the row shown before
    EXPECT_EQ(setting(app, QStringLiteral("system"), QStringLiteral("DanHao")),
              QStringLiteral("501"));
    click(ui().cmdNew);
    press(Qt::Key_Return);
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("700"));

    // The "." button: a cancelled prompt makes the next proposal 0 and
    // leaves the box alone; an answer goes into the box.
    t.dialogs().answerText(std::nullopt).answerText(QStringLiteral("900"));
    click(ui().cmdStart);
    EXPECT_EQ(t.dialogs().last().text, QStringLiteral("请输入初始单号:"));
    EXPECT_EQ(t.dialogs().last().initial, QStringLiteral("0"));
    EXPECT_EQ(window->nextNumber(), 0);
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("700"));
    EXPECT_EQ(focusName(), QStringLiteral("cmdNew"));
    click(ui().cmdStart);
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("900"));
    // An empty number box refilled on Enter shows that 900 is now the proposal.
    ui().txtBanHao->clear();
    press(Qt::Key_Return);
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("900"));
}

TEST_F(ThreeRows, DeleteAsksLogsEvenOnNoAndShowsTheFirstRowAfterTheLast)
{
    open();
    ASSERT_EQ(ui().txtBanHao->text(), QStringLiteral("3"));  // opens on the last row
    // Answering No keeps the row but still writes one log row marked finished.
    t.dialogs().answer(Dialogs::Answer::No);
    click(ui().cmdDelete);
    const auto& asked = t.dialogs().last();
    EXPECT_EQ(asked.text, QStringLiteral("是否真的删除 '3'"));
    EXPECT_EQ(asked.icon, Dialogs::Icon::Warning);
    EXPECT_EQ(asked.defaultAnswer, Dialogs::Answer::No);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dangan").toInt(), 3);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM 上机日志 WHERE 操作 = '删除档案' AND 是否完成 = 1")
                  .toInt(),
              1);

    t.dialogs().answer(Dialogs::Answer::Yes);
    click(ui().cmdDelete);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dangan WHERE 编号 = 3").toInt(), 0);
    // Deleting the last of three rows moves to the first row, so the caption reads position 1 of
    // 2.
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("1"));
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:2 个档案；第 1个"));
    // Two log rows now: one for the No answer, one for the Yes answer.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM 上机日志").toInt(), 2);

    // Without the right: the refusal, no question, no log row.
    t.addOperator(QStringLiteral("O'Hara"), QStringLiteral("1"), {2});
    t.logIn(QStringLiteral("O'Hara"));
    t.dialogs().clear();
    click(ui().cmdDelete);
    EXPECT_EQ(
        t.dialogs().texts(),
        QStringList{QStringLiteral("对不起，您无'删除档案'权限!请通过管理员为您设置该权限!")});
    EXPECT_EQ(db().scalar("SELECT count(*) FROM 上机日志").toInt(), 2);
}

class OneRow : public ArchiveWindowTest {
protected:
    OneRow() : ArchiveWindowTest(1) {}
};

TEST_F(OneRow, DeletingTheOnlyRowLeavesNoCurrentRowAndTheRowCommandsOff)
{
    open();
    t.dialogs().answer(Dialogs::Answer::Yes);
    click(ui().cmdDelete);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dangan").toInt(), 0);
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:0 个档案；第 0个"));
    EXPECT_TRUE(ui().txtBanHao->text().isEmpty());
    EXPECT_TRUE(ui().txtName->text().isEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{ui().cmdFind, ui().cmdEdit, ui().cmdPrint,
                                                      ui().cmdList, ui().cmdDelete, ui().dta})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(ui().cmdNew->isEnabled());
    // Only the delete question was shown; clearing the last row raises no further message.
    EXPECT_EQ(t.dialogs().shown().size(), 1);  // the question only
}

TEST_F(ArchiveWindowTest, LocatesByNumberOrNamePatternAndStaysPutWithoutAMatch)
{
    addRow(7, QStringLiteral("O'Brien"));
    addRow(123, QStringLiteral("张伟"));
    addRow(124, QStringLiteral("100%_完成"));
    addRow(125, QStringLiteral("李雷"));
    addRow(126, QStringLiteral("nan"));
    open();
    struct Case {
        const char* typed;
        std::optional<bool> found;
        const char* shownNumber;
    };
    // Each case starts from 125. locate returns true on a match and false without one, and the row
    // only moves on a match. "*" and "?" act as wildcards, while "%" and "_" match only
    // themselves: "100%*" finds 124, and "%伟" and "张_" find nothing. " 7 " is trimmed before
    // matching, "nan" matches the name of row 126, and "inf" matches nothing.
    const Case cases[] = {
        {"123", true, "123"},   {" 7 ", true, "7"},     {"张*", true, "123"},
        {"O'Brien", true, "7"}, {"100%*", true, "124"}, {"%伟", false, "125"},
        {"张_", false, "125"},  {"99", false, "125"},   {"李?", true, "125"},
        {"nan", true, "126"},   {"inf", false, "125"},
    };
    for (const Case& c : cases) {
        window->locate(QStringLiteral("125"));
        EXPECT_EQ(window->locate(QString::fromUtf8(c.typed)), c.found) << c.typed;
        EXPECT_EQ(ui().txtBanHao->text(), QString::fromUtf8(c.shownNumber)) << c.typed;
    }
    // Calling locate with a text shows no dialog, even when nothing is found.
    EXPECT_TRUE(t.dialogs().shown().isEmpty());

    // 定位 asks; an empty answer finds nothing and asks nothing more.
    t.dialogs().answerText(QString());
    click(ui().cmdFind);
    EXPECT_EQ(t.dialogs().last().text, QStringLiteral("输入要查找的编号或名称:"));
    t.dialogs().answerText(std::nullopt);
    EXPECT_EQ(window->locate({}), std::nullopt);
    t.dialogs().answerText(QStringLiteral("124"));
    EXPECT_EQ(window->locate({}), true);
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:5 个档案；第 3个"));
}

class ManyRows : public ArchiveWindowTest {
protected:
    ManyRows() : ArchiveWindowTest(300) {}
};

TEST_F(ManyRows, TheNavigatorPagesByButtonAndKeyAndStopsAtTheEnds)
{
    open();
    // With 300 numbered rows the row number equals the position. The window opens on the last row;
    // Next at the end and Previous at the start leave the position unchanged. PageUp and PageDown
    // move one row, and Ctrl+Home and Ctrl+End jump to the first and last rows.
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:300 个档案；第 300个"));
    QTest::mouseClick(ui().dta->findChild<QWidget*>(QStringLiteral("dtaNext")), Qt::LeftButton);
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:300 个档案；第 300个"));
    press(Qt::Key_PageUp);
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:300 个档案；第 299个"));
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("299"));
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("1"));
    QTest::mouseClick(ui().dta->findChild<QWidget*>(QStringLiteral("dtaPrevious")), Qt::LeftButton);
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:300 个档案；第 1个"));
    press(Qt::Key_PageDown);
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("2"));
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("300"));

    // In new mode the navigator and its keys do nothing.
    click(ui().cmdNew);
    press(Qt::Key_PageUp);
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("正在增加记录..."));
    EXPECT_EQ(window->locate(QStringLiteral("5")), false);
}
