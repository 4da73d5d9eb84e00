/*
 * Checks the Enter walk through the entry fields and the layout that settings produce. Display
 * flags, renamed custom items and the large-box setting decide which fields show and stop the
 * walk. The parameterised EnterWalk runs the walk twice, with the large-box setting 0 and 1, and
 * compares the field focused after each Enter with the case's list. The other tests change the
 * Item and dangansetup tables or log in operators with chosen tags before open(). They then check
 * positions, labels, enabled state and what a confirmed edit stores.
 */
#include "ArchiveWindowFixture.h"
#include "archive/MemoEdit.h"
#include "archive/PhotoBox.h"
#include "archive/RecordNavigator.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTest>

using namespace tolvane;
using tolvane::test::ArchiveWindowTest;

namespace {

// The app and key under which the large-box choice is stored; the toggle test reads the same entry
// back after close.
const QString kApp = QStringLiteral("Tolvane");
const QString kBigBox = QStringLiteral("自定义项目显示");

// bigBox is the stored large-box setting; expectedStops is the whole walk in order, item boxes
// written as "txtItem(n)".
struct WalkCase {
    const char* bigBox;
    QStringList expectedStops;
};

class EnterWalk : public ArchiveWindowTest, public ::testing::WithParamInterface<WalkCase> {};

// Stops shared by both parameter cases, in walk order; each case appends its item boxes, address
// and remark in its own order.
const QStringList kCommonStops = {
    "txtBanHao",           "txtName",          "cboSex",    "dtpChuSheng", "cboXueLi",
    "dtpGongZuo",          "cboShiYuYuanYing", "txtDanWei", "dtpTuiXiu",   "dtpDiaoDangShiJian",
    "txtDiaoDangYuanYing", "txtJieDangRen",    "txtDianHua"};

}  // namespace

// Every flag set: each Enter stops at the next shown field in the walk's
// order, the name is insisted on, and the press after the last stop saves.
TEST_P(EnterWalk, VisitsEveryShownFieldInOrderAndSavesOnThePressAfterTheLast)
{
    setSetting(kApp, QStringLiteral("System"), kBigBox, QString::fromLatin1(GetParam().bigBox));
    open();
    // "txtItem(0)" appears only in the "1" case and "txtItem(1)" only in the "0" case, so each
    // box's visibility follows the setting.
    EXPECT_EQ(ui().txtItem_0->isVisible(), GetParam().expectedStops.contains("txtItem(0)"));
    EXPECT_EQ(ui().txtItem_1->isVisible(), GetParam().expectedStops.contains("txtItem(1)"));
    click(ui().cmdNew);

    // Two presses reach txtName. A third, with the name still empty, returns focus to it.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("txtName"));
    press(Qt::Key_Return);  // still no name: back to it
    EXPECT_EQ(focusName(), QStringLiteral("txtName"));
    ui().txtName->insert(QStringLiteral("李四"));
    // The two stops already passed are seeded, so the list is compared as a whole.
    QStringList stops{QStringLiteral("txtBanHao"), QStringLiteral("txtName")};
    // The loop is capped at 30 presses. The press that saves leaves New mode and is not recorded.
    for (int i = 0; i < 30 && window->mode() == ArchiveWindow::New; ++i) {
        press(Qt::Key_Return);
        if (window->mode() == ArchiveWindow::New) stops << focusName();
    }
    EXPECT_EQ(stops, GetParam().expectedStops);

    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    // Number 0 is the empty archive's first proposal. Sex and retirement date hold values filled
    // in without any typing.
    EXPECT_EQ(
        db().scalar("SELECT 编号 || '|' || 姓名 || '|' || 性别 || '|' || 退休日期 FROM dangan")
            .toString(),
        QStringLiteral("0|李四|男|2030-01-01 00:00:00"));
    EXPECT_EQ(ui().lbltip->text(), QStringLiteral("本次已录入1人。"));
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:1 个档案；第 1个"));
    EXPECT_EQ(ui().txtName->text(), QStringLiteral("李四"));  // the saved row stays current
    EXPECT_TRUE(t.dialogs().shown().isEmpty());

    // Next time round, fields visited before are visited again.
    click(ui().cmdNew);
    // A new entry starts with no visit marks, so fields seen on the last walk are stopped at
    // again.
    EXPECT_EQ(window->visitMark(ui().dtpChuSheng), QString());
}

INSTANTIATE_TEST_SUITE_P(
    BigBox, EnterWalk,
    ::testing::Values(
        WalkCase{"0", kCommonStops + QStringList{"txtItem(1)", "txtItem(2)", "txtItem(3)",
                                                 "txtZhuZhi", "txtBeiZhu"}},
        WalkCase{"1", kCommonStops + QStringList{"txtItem(2)", "txtItem(3)", "txtZhuZhi",
                                                 "txtItem(0)", "txtBeiZhu"}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) {
        // Test names come from the first character of bigBox, so "1" reads as shown and anything
        // else as hidden.
        return std::string(info.param.bigBox[0] == '1' ? "LargeBoxShown" : "LargeBoxHidden");
    });

TEST_F(ArchiveWindowTest, HiddenFieldsNeverStopTheWalkAndTheGridFlowsInTwoColumns)
{
    // Only three flags are set, so every other optional field is hidden. Item2 is also renamed to
    // check that its label follows the table.
    setFlags({QStringLiteral("原单位"), QStringLiteral("家庭住址"), QStringLiteral("Item2")});
    db().execute("UPDATE Item SET 项目名称 = '档案类别' WHERE Item = 'Item2'");
    open();
    // First shown field beside 出生年月, the next row's left, 家庭住址 on a row of its own.
    EXPECT_EQ(ui().txtDanWei->pos(), twipsPoint(3900 + 1310, 1900));
    EXPECT_EQ(ui().txtItem_2->pos(), twipsPoint(495 + 1310, 2335));
    EXPECT_EQ(ui().txtZhuZhi->pos(), twipsPoint(495 + 1310, 2770));
    EXPECT_EQ(ui().lblitem_2->text(), QStringLiteral("档案类别"));
    EXPECT_FALSE(ui().cboXueLi->isVisible());
    EXPECT_FALSE(ui().Img->isVisible());
    EXPECT_TRUE(ui().Img2->isVisible());

    click(ui().cmdNew);
    // The walk skips every hidden field, so only the shown ones appear between the name and the
    // remark.
    EXPECT_EQ(walkToSave(QStringLiteral("王五")),
              (QStringList{"txtBanHao", "txtName", "cboSex", "dtpChuSheng", "txtDanWei",
                           "txtItem(2)", "txtZhuZhi", "txtBeiZhu"}));
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
}

TEST_F(ArchiveWindowTest, TheLargeBoxToggleShowsItAndIsRememberedOnClose)
{
    // The ampersand in the item name is doubled on the checkbox so Qt shows it as text, not as a
    // shortcut. The label and tooltip show it once.
    db().execute("UPDATE Item SET 项目名称 = '档案 & 去向' WHERE Item = 'Item1'");
    open();
    EXPECT_EQ(ui().cek->text(), QStringLiteral("档案 && 去向"));
    EXPECT_EQ(ui().lblitem_0->text(), QStringLiteral("档案 & 去向"));
    EXPECT_EQ(ui().txtItem_0->toolTip(), QStringLiteral("提示：档案 & 去向可以输入100个中文字"));
    EXPECT_FALSE(ui().txtItem_0->isVisible());
    click(ui().cek);
    EXPECT_TRUE(ui().txtItem_0->isVisible());
    // Toggling shows the large box at once, but the box already laid out stays visible until the
    // window is reopened.
    EXPECT_TRUE(ui().txtItem_1->isVisible());  // laid out already: stays until reopened
    window->close();
    // Closing stores the toggled state as "1".
    EXPECT_EQ(setting(kApp, QStringLiteral("System"), kBigBox), QStringLiteral("1"));
}

class RowToEdit : public ArchiveWindowTest {
protected:
    RowToEdit() : ArchiveWindowTest(2) {}
};

TEST_F(RowToEdit, AnOperatorWithOnlyTag10ChangesTheTransferDateAlone)
{
    // With tag 10 alone only the transfer date opens. The other listed editors stay disabled, and
    // those that are neither date edits nor buttons get the window colour as their base colour.
    t.addOperator(QStringLiteral("O'Neil"), QStringLiteral("1"), {10});
    t.logIn(QStringLiteral("O'Neil"));
    open();
    const QString before = db().scalar("SELECT 姓名 FROM dangan WHERE 编号 = 2").toString();
    click(ui().cmdEdit);
    ASSERT_EQ(window->mode(), ArchiveWindow::Edit);
    EXPECT_EQ(ui().cmdEdit->text(), QStringLiteral("确定 &O"));
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("正在修改记录..."));
    EXPECT_TRUE(ui().dtpDiaoDangShiJian->isEnabled());
    const QColor windowColour = window->palette().color(QPalette::Window);
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui().txtBanHao, ui().txtName, ui().cboSex, ui().txtDiaoDangYuanYing, ui().txtItem_1,
             ui().txtItem_5, ui().dtpChuSheng, ui().cmdStart, ui().cmdphoto3, ui().txtBeiZhu}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        if (!qobject_cast<QDateEdit*>(w) && !qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(w->palette().color(QPalette::Base), windowColour)
                << w->objectName().toStdString();
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ui().cmdNew, ui().cmdDelete, ui().cmdFind,
                                                      ui().cmdList, ui().cmdPrint, ui().dta})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // The leap-day date is stored while the name stays as it was, and confirming shows no dialog.
    ui().dtpDiaoDangShiJian->setDate(QDate(2024, 2, 29));
    click(ui().cmdEdit);
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    EXPECT_EQ(db().scalar("SELECT 调档时间 || '|' || 姓名 FROM dangan WHERE 编号 = 2").toString(),
              QStringLiteral("2024-02-29 00:00:00|") + before);
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
}

TEST_F(RowToEdit, EditingIsRefusedWithoutAnyEditRightAndAFailedSaveStaysOpen)
{
    // Tags 1, 3 and 4 carry no edit right, so Edit is refused with a critical message and the mode
    // stays Browse.
    t.addOperator(QStringLiteral("只读"), QStringLiteral("1"), {1, 3, 4});
    t.logIn(QStringLiteral("只读"));
    open();
    click(ui().cmdEdit);
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    EXPECT_EQ(t.dialogs().last().text,
              QStringLiteral("对不起，您无修改档案权限!请通过管理员为您设置该权限!"));
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Critical);

    // tag2 without tag11: the general fields open, 调档原因 stays locked, and
    // editing skips the walk (an empty name is accepted).
    t.addOperator(QStringLiteral("录入员"), QStringLiteral("1"), {2});
    t.logIn(QStringLiteral("录入员"));
    t.dialogs().clear();
    click(ui().cmdEdit);
    EXPECT_TRUE(ui().txtName->isEnabled());
    EXPECT_FALSE(ui().txtDiaoDangYuanYing->isEnabled());
    ui().txtName->clear();
    // Number 1 belongs to the other row, so the save fails with one warning and the window stays
    // in Edit. Changing it back to 2 saves, and the cleared name is stored as NULL.
    ui().txtBanHao->setText(QStringLiteral("1"));  // another row's number
    click(ui().cmdEdit);
    EXPECT_EQ(window->mode(), ArchiveWindow::Edit);
    EXPECT_EQ(ui().cmdEdit->text(), QStringLiteral("确定 &O"));
    ASSERT_EQ(t.dialogs().shown().size(), 1);
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Warning);
    ui().txtBanHao->setText(QStringLiteral("2"));
    click(ui().cmdEdit);
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    EXPECT_TRUE(db().scalar("SELECT 姓名 FROM dangan WHERE 编号 = 2").isNull());
}
