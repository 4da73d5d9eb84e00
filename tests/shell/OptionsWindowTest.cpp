// The options window: settings stored by "确定 &O" only, custom item names
// stored when the rename box is left, display flags stored as it closes.
#include "ColumnTexts.h"
#include "Modal.h"
#include "OtherWorkstation.h"
#include "TestData.h"
#include "Typing.h"
#include "archive/ArchiveWindow.h"
#include "archive/ItemColumns.h"
#include "maintenance/AutoBackup.h"
#include "shell/MainWindow.h"
#include "shell/OptionsWindow.h"
#include "storage/EngineError.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;

namespace {

// The window is only made by open(), so a test can first write settings or change table rows that
// the window reads as it is made; a fresh set-up in each loop case keeps the cases apart.
struct OptionsWindowSetUp {
    test::TestSession t;
    std::unique_ptr<OptionsWindow> w;

    void open()
    {
        // Replaces any window made before; resetting w destroys the window.
        w = std::make_unique<OptionsWindow>();
        w->show();
        // Making it the active window and running pending events lets focus and show events land,
        // so checks of the focus widget and of visibility see the settled state.
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    template <typename T>
    T* find(const QString& name)
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void; a missing child is reported by name and nullptr is still returned.
        auto* found = w->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Box cek(i) is bound to OptionsWindow::flagColumn(i): 0 to 10 carry fixed captions, 11 to 15
    // show item names, with 14 bound to Item5 and 15 to Item4.
    QCheckBox* flagBox(int i) { return find<QCheckBox>(QStringLiteral("cek(%1)").arg(i)); }
    QListWidget* list() { return find<QListWidget>(QStringLiteral("Lst")); }
    QLineEdit* rename() { return find<QLineEdit>(QStringLiteral("txtReName")); }
    // Page i belongs to tab i.
    QWidget* page(int i) { return find<QWidget>(QStringLiteral("PicOptions(%1)").arg(i)); }
    void click(const char* button)
    {
        QTest::mouseClick(find<QPushButton>(QString::fromUtf8(button)), Qt::LeftButton);
    }
    // Clicks list entry i (0-based) as the user does.
    void clickEntry(int i)
    {
        QListWidget* l = list();
        // Clicks the centre of the entry's rectangle in viewport coordinates, so focus leaves the
        // rename box as it does for a user; choosing the row in code would not move focus, and
        // leaving the box is what stores a rename.
        const QRect r = l->visualItemRect(l->item(i));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Clicks into the rename box and replaces its text, as the user does.
    void typeName(const QString& text)
    {
        // The click gives the box focus, so a later click elsewhere counts as leaving it;
        // selectAll makes the typing replace the name, and an empty name is made by deleting the
        // selection because typing nothing would keep the old text.
        QTest::mouseClick(rename(), Qt::LeftButton);
        rename()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(rename(), Qt::Key_Delete);
        else
            test::typeText(rename(), text);
    }
    QString setting(const char* key)
    {
        return t.session().settings().read(QStringLiteral("Tolvane"), QStringLiteral("System"),
                                           QString::fromUtf8(key), QStringLiteral("<none>"));
    }
    void writeSetting(const char* key, const QString& value)
    {
        t.session().settings().write(QStringLiteral("Tolvane"), QStringLiteral("System"),
                                     QString::fromUtf8(key), value);
    }
    // Items are keyed "Item1" to "Item5", one more than the 0-based list entry: entry 4 is Item5.
    QString storedName(int item)
    {
        return t.session()
            .database
            ->scalar(QStringLiteral("SELECT 项目名称 FROM Item WHERE Item = ?"),
                     {QStringLiteral("Item%1").arg(item)})
            .toString();
    }
    QVariant storedFlag(const QString& column)
    {
        // The column name is quoted into the statement; scalar takes the first row, and
        // dangansetup is used as a single row.
        return t.session().database->scalar(
            QStringLiteral("SELECT \"%1\" FROM dangansetup").arg(column));
    }
};

}  // namespace

TEST(OptionsWindow, ShowsItsTabsAndTheFirstPage)
{
    OptionsWindowSetUp o;
    o.open();
    EXPECT_EQ(o.w->windowTitle(), QStringLiteral("选项"));
    auto* tabs = o.find<QTabBar>(QStringLiteral("tbsOptions"));
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("系统设置"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("自定义档案项目"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("项目显示"));
    EXPECT_TRUE(tabs->tabToolTip(0).isEmpty());
    EXPECT_EQ(tabs->tabToolTip(1), QStringLiteral("您可以自定义档案项目内容"));
    EXPECT_EQ(tabs->tabToolTip(2), QStringLiteral("设置档案项目的内容,未显示的项目将忽略输入"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(o.page(0)->isVisible() && o.page(0)->isEnabled());
    // Only the current tab's page is both visible and enabled; the others are hidden and disabled.
    for (int i : {1, 2}) EXPECT_FALSE(o.page(i)->isVisible() || o.page(i)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), o.find<QLineEdit>(QStringLiteral("txtTitle")));
    EXPECT_FALSE(o.find<QLineEdit>(QStringLiteral("txtPath"))->isEnabled());
    EXPECT_TRUE(o.find<QPushButton>(QStringLiteral("cmdOk"))->isDefault());
    // The first eleven boxes take their captions from flagCaption; the later ones are filled from
    // item names.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(o.flagBox(i)->text(), OptionsWindow::flagCaption(i));
}

TEST(OptionsWindow, OpensWithTheStoredSettingsOrTheirDefaults)
{
    struct Case {
        const char* title;       // nullptr: not stored
        const char* autoBackUp;  // nullptr: not stored
        const char* path;
        QString shownTitle;
        bool ticked;
    };
    // With nothing stored the title falls back to "Tolvane"; a stored empty title shows empty
    // rather than the default, and "abc" leaves the box unticked. The flag is written here as
    // "autobackup" while other tests use "AutoBackUp", and both reach the box.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, QStringLiteral("Tolvane"), false},
        {"再就业中心档案室", "1", "/srv/备份", QStringLiteral("再就业中心档案室"), true},
        {"", "0", "", QString(), false},
        {"T", "abc", "", QStringLiteral("T"), false},  // unreadable: the default stays
    };
    for (const Case& c : cases) {
        OptionsWindowSetUp o;
        if (c.title) o.writeSetting("Title", QString::fromUtf8(c.title));
        if (c.autoBackUp) o.writeSetting("autobackup", QString::fromUtf8(c.autoBackUp));
        if (c.path) o.writeSetting("BackUpPath", QString::fromUtf8(c.path));
        o.open();
        EXPECT_EQ(o.find<QLineEdit>(QStringLiteral("txtTitle"))->text(), c.shownTitle);
        EXPECT_EQ(o.find<QCheckBox>(QStringLiteral("cekAutoBackUp"))->isChecked(), c.ticked);
        EXPECT_EQ(o.find<QLineEdit>(QStringLiteral("txtPath"))->text(),
                  c.path ? QString::fromUtf8(c.path) : QString());
    }
}

TEST(OptionsWindow, OkStoresTheSettingsAndCancelLeavesThem)
{
    // Both buttons get the same edits; only what is stored afterwards differs.
    for (const char* button : {"cmdOk", "cmdCancel"}) {
        OptionsWindowSetUp o;
        const bool ok = QByteArray(button) == "cmdOk";
        o.open();
        auto* title = o.find<QLineEdit>(QStringLiteral("txtTitle"));
        title->selectAll();
        test::typeText(title, QStringLiteral("档案室 O'Neil"));
        o.find<QCheckBox>(QStringLiteral("cekAutoBackUp"))->click();
        // The folder answer is queued before the click, because the browser opens and takes its
        // answer during the click.
        o.t.dialogs().answerText(QStringLiteral("/mnt/移动盘/备份"));
        o.click("cmdPath");
        EXPECT_EQ(o.t.dialogs().last().kind, Kind::Folder);
        EXPECT_EQ(o.t.dialogs().last().text, QStringLiteral("请选择数据备份路径："));
        EXPECT_EQ(o.find<QLineEdit>(QStringLiteral("txtPath"))->text(),
                  QStringLiteral("/mnt/移动盘/备份"));
        o.click(button);
        // Both buttons hide the window; only result() tells them apart.
        EXPECT_FALSE(o.w->isVisible());
        EXPECT_EQ(o.w->result(), ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(o.setting("Title"),
                  ok ? QStringLiteral("档案室 O'Neil") : QStringLiteral("<none>"));
        EXPECT_EQ(o.setting("AutoBackUp"), ok ? QStringLiteral("1") : QStringLiteral("<none>"));
        EXPECT_EQ(o.setting("BackUpPath"),
                  ok ? QStringLiteral("/mnt/移动盘/备份") : QStringLiteral("<none>"));
    }
}

TEST(OptionsWindow, CancellingTheFolderBrowserEmptiesTheBackupFolder)
{
    OptionsWindowSetUp o;
    o.writeSetting("BackUpPath", QStringLiteral("/srv/备份"));
    o.writeSetting("AutoBackUp", QStringLiteral("1"));
    o.open();
    // A nullopt answer is a cancelled folder browser: the path box is emptied rather than left at
    // the stored folder.
    o.t.dialogs().answerText(std::nullopt);
    o.click("cmdPath");
    EXPECT_TRUE(o.find<QLineEdit>(QStringLiteral("txtPath"))->text().isEmpty());
    // The box was ticked from the stored "1", so this click unticks it and "0" is stored.
    o.find<QCheckBox>(QStringLiteral("cekAutoBackUp"))->click();
    o.click("cmdOk");
    // The emptied folder is stored as an empty string, neither kept at the old value nor left
    // absent.
    EXPECT_EQ(o.setting("BackUpPath"), QString());
    EXPECT_EQ(o.setting("AutoBackUp"), QStringLiteral("0"));
}

TEST(OptionsWindow, CtrlTabWalksTheTabsAndWrapsToTheFirst)
{
    OptionsWindowSetUp o;
    o.open();
    auto* tabs = o.find<QTabBar>(QStringLiteral("tbsOptions"));
    for (int expected : {1, 2, 0}) {
        // Ctrl+Tab is sent to whatever widget has focus on each page; from the last tab it wraps
        // to the first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentIndex(), expected);
        for (int i = 0; i < 3; ++i) {
            // On every step the current page is the only one visible and enabled.
            EXPECT_EQ(o.page(i)->isVisible(), i == expected);
            EXPECT_EQ(o.page(i)->isEnabled(), i == expected);
        }
    }
}

TEST(OptionsWindow, ItemNamesFillTheListAndTheirDisplayBoxes)
{
    OptionsWindowSetUp o;
    // Items 4 and 5 have their boxes in swapped places: cek(15) is Item4.
    o.t.session().database->execute(
        QStringLiteral("UPDATE Item SET 项目名称 = '档案类别' WHERE Item = 'Item4'"));
    o.t.session().database->execute(
        QStringLiteral("UPDATE Item SET 项目名称 = 'R&D 编号' WHERE Item = 'Item5'"));
    // Opened after the updates, so the list and the boxes read the changed names.
    o.open();
    QStringList names;
    for (int i = 0; i < o.list()->count(); ++i) names << o.list()->item(i)->text();
    // The list shows the items in Item1 to Item5 order, whatever their names.
    EXPECT_EQ(names, QStringList(
                         {"自定义项目一", "自定义项目二", "自定义项目三", "档案类别", "R&D 编号"}));
    EXPECT_EQ(o.flagBox(11)->text(), QStringLiteral("自定义项目一"));
    EXPECT_EQ(o.flagBox(13)->text(), QStringLiteral("自定义项目三"));
    EXPECT_EQ(o.flagBox(15)->text(), QStringLiteral("档案类别"));
    // The box caption doubles the '&' so Qt shows it as a character instead of taking it as a
    // shortcut marker; the list entry keeps the single '&'.
    EXPECT_EQ(o.flagBox(14)->text(), QStringLiteral("R&&D 编号"));
    // The rename box stays disabled until an entry is chosen.
    EXPECT_FALSE(o.rename()->isEnabled());
}

TEST(OptionsWindow, LeavingTheRenameBoxStoresTheNameAtOnce)
{
    OptionsWindowSetUp o;
    o.open();
    // selectPage reports whether the page was shown; the rest of the test needs page 1.
    ASSERT_TRUE(o.w->selectPage(1));
    o.clickEntry(4);  // Item5
    ASSERT_TRUE(o.rename()->isEnabled());
    EXPECT_EQ(o.rename()->text(), QStringLiteral("自定义项目五"));
    // The apostrophe and double quotes check that the name is stored, and later used in the column
    // list, exactly as typed.
    o.typeName(QStringLiteral("O'Neil \"甲\""));
    // The list follows the typing; nothing is stored before the box is left.
    EXPECT_EQ(o.list()->item(4)->text(), QStringLiteral("O'Neil \"甲\""));
    EXPECT_EQ(o.storedName(5), QStringLiteral("自定义项目五"));
    o.clickEntry(3);  // leaves the box for Item4
    EXPECT_EQ(o.storedName(5), QStringLiteral("O'Neil \"甲\""));
    // Box 14 is bound to Item5 and follows its new name once stored.
    EXPECT_EQ(o.flagBox(14)->text(), QStringLiteral("O'Neil \"甲\""));
    // Choosing Item4 loads its stored name into the rename box.
    EXPECT_EQ(o.rename()->text(), QStringLiteral("自定义项目四"));

    // The list statement sees the name at once, whatever it holds.
    EXPECT_TRUE(
        test::columnTexts(buildItemColumns()).contains(QStringLiteral("Item5 AS O'Neil \"甲\"")));

    // Cancel keeps a stored rename.
    o.click("cmdCancel");
    // A rename is stored when the box is left, so Cancel has nothing of it to undo.
    EXPECT_EQ(o.storedName(5), QStringLiteral("O'Neil \"甲\""));
    EXPECT_TRUE(o.t.dialogs().shown().isEmpty());
}

TEST(OptionsWindow, AnEmptyNameIsRefusedAndTheOldNameStays)
{
    OptionsWindowSetUp o;
    o.open();
    o.w->selectPage(1);
    o.clickEntry(1);
    o.typeName(QString());
    // The list entry follows the box even while the box is empty.
    EXPECT_EQ(o.list()->item(1)->text(), QString());

    // Every way out of the box is refused, and the entry stays chosen.
    o.clickEntry(0);
    // Clicking another entry is refused, and the chosen row stays on 1.
    EXPECT_EQ(o.list()->currentRow(), 1);
    // Tab and Ctrl+Tab are refused too, each with its own warning, making three warnings in all;
    // Ctrl+Tab does not change the page.
    QTest::keyClick(o.rename(), Qt::Key_Tab);
    QTest::keyClick(o.rename(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(o.w->currentPage(), 1);
    EXPECT_EQ(o.t.dialogs().texts(),
              QStringList({"必需输入名称！", "必需输入名称！", "必需输入名称！"}));
    EXPECT_EQ(o.t.dialogs().last().icon, Dialogs::Icon::Warning);
    // Each refusal puts focus back in the rename box.
    EXPECT_EQ(QApplication::focusWidget(), o.rename());
    EXPECT_EQ(o.storedName(2), QStringLiteral("自定义项目二"));

    // Closing with the box still empty keeps the old name.
    o.click("cmdCancel");
    // The empty name was never stored, and box 12 keeps showing the old name.
    EXPECT_EQ(o.storedName(2), QStringLiteral("自定义项目二"));
    EXPECT_EQ(o.flagBox(12)->text(), QStringLiteral("自定义项目二"));
}

TEST(OptionsWindow, ANameGivenAfterARefusalIsStored)
{
    OptionsWindowSetUp o;
    o.open();
    o.w->selectPage(1);
    o.clickEntry(2);
    o.typeName(QString());
    // One refusal leaves the box empty and focused, so the typing below becomes the whole name.
    QTest::keyClick(o.rename(), Qt::Key_Tab);
    EXPECT_EQ(o.t.dialogs().texts(), QStringList({"必需输入名称！"}));
    test::typeText(o.rename(), QStringLiteral("户口所在地"));
    // Ctrl+Tab now leaves the box: the name is stored and the window moves on to page 2.
    QTest::keyClick(o.rename(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(o.w->currentPage(), 2);
    EXPECT_EQ(o.storedName(3), QStringLiteral("户口所在地"));
    EXPECT_EQ(o.flagBox(13)->text(), QStringLiteral("户口所在地"));
    // Only the first refusal showed a message.
    EXPECT_EQ(o.t.dialogs().shown().size(), 1);
}

TEST(OptionsWindow, ANameConfirmedWithEnterIsStoredAndSameNamesStayApart)
{
    OptionsWindowSetUp o;
    o.open();
    o.w->selectPage(1);
    // Item2 takes Item1's name; renaming the second entry still renames Item2.
    o.clickEntry(1);
    // Leaving the box by clicking the same entry stores Item2 under Item1's name; entries and rows
    // are matched by their Item key, not by name, so the second rename still reaches Item2.
    o.typeName(QStringLiteral("自定义项目一"));
    o.clickEntry(1);
    o.typeName(QStringLiteral("档案类别"));
    // Return reaches the default 确定 button, which stores the pending rename before the window
    // closes.
    QTest::keyClick(o.rename(), Qt::Key_Return);  // the default button, 确定
    EXPECT_FALSE(o.w->isVisible());
    EXPECT_EQ(o.storedName(1), QStringLiteral("自定义项目一"));
    EXPECT_EQ(o.storedName(2), QStringLiteral("档案类别"));
}

TEST(OptionsWindow, DisplayFlagsAreStoredWhenTheWindowCloses)
{
    for (const char* button : {"cmdOk", "cmdCancel"}) {
        OptionsWindowSetUp o;
        o.open();
        o.w->selectPage(2);
        EXPECT_TRUE(o.flagBox(0)->isChecked());
        QTest::mouseClick(o.flagBox(0), Qt::LeftButton);   // 学历 off
        QTest::mouseClick(o.flagBox(15), Qt::LeftButton);  // Item4 off
        // A box the user clicked is not written while the window is open.
        EXPECT_TRUE(o.storedFlag(QStringLiteral("学历")).toBool());
        // Changed elsewhere meanwhile: a box the user did not touch does not
        // write its old value back.
        o.t.session().database->execute(QStringLiteral("UPDATE dangansetup SET 照片 = 0"));
        o.click(button);
        // Flags are stored on close with either button.
        EXPECT_FALSE(o.storedFlag(QStringLiteral("学历")).toBool()) << button;
        EXPECT_FALSE(o.storedFlag(QStringLiteral("Item4")).toBool()) << button;
        EXPECT_TRUE(o.storedFlag(QStringLiteral("Item5")).toBool()) << button;
        // 照片 keeps the 0 written meanwhile, because its box was not touched.
        EXPECT_FALSE(o.storedFlag(QStringLiteral("照片")).toBool()) << button;
        // With Item4 switched off, the built column list leaves Item4 out.
        EXPECT_FALSE(test::columnTexts(buildItemColumns()).join(u',').contains(u"Item4"));
    }
}

// Another workstation renames items and switches flags while the window is
// open: the window shows a name as stored when its entry is chosen, and stores
// only what the user changed, never over a change it has not shown.
TEST(OptionsWindow, ANameRenamedElsewhereIsShownWhenChosenAndNeverOverwrittenUnseen)
{
    // The other workstation runs once as a separate process and once as a second connection to the
    // same file.
    for (const auto how : {test::Elsewhere::Process, test::Elsewhere::Connection}) {
        OptionsWindowSetUp o;
        test::OtherWorkstation other(o.t.file().path(), how);
        o.open();
        ASSERT_TRUE(o.w->selectPage(1));
        other.store(QStringLiteral("Item"), QStringLiteral("Item=Item2"),
                    QStringLiteral("项目名称"), QStringLiteral("丙名"));
        // Choosing the entry reads its stored name again, so the rename box, the list entry and
        // box 12 all show the other workstation's 丙名.
        o.clickEntry(1);
        EXPECT_EQ(o.rename()->text(), QStringLiteral("丙名")) << describe(how);
        EXPECT_EQ(o.list()->item(1)->text(), QStringLiteral("丙名"));
        EXPECT_EQ(o.flagBox(12)->text(), QStringLiteral("丙名"));

        // Entry 0 is chosen, and its name shown, before Item1 is renamed there.
        o.clickEntry(0);
        other.store(QStringLiteral("Item"), QStringLiteral("Item=Item1"),
                    QStringLiteral("项目名称"), QStringLiteral("乙名"));
        // The typing replaces a name that is no longer the stored one.
        o.typeName(QStringLiteral("甲名"));
        o.clickEntry(1);  // leaves the box
        // Leaving the box refuses the rename with the changed-elsewhere message and shows the
        // stored 乙名 instead of writing over it.
        EXPECT_EQ(o.t.dialogs().texts(), QStringList{changedElsewhere().description()})
            << describe(how);
        EXPECT_EQ(o.storedName(1), QStringLiteral("乙名")) << describe(how);
        EXPECT_EQ(o.list()->item(0)->text(), QStringLiteral("乙名")) << describe(how);
        EXPECT_EQ(o.flagBox(11)->text(), QStringLiteral("乙名"));

        // Renamed again once the stored name has been shown, it is stored.
        o.clickEntry(0);
        EXPECT_EQ(o.rename()->text(), QStringLiteral("乙名"));
        o.typeName(QStringLiteral("甲名"));
        o.clickEntry(1);
        // This time the name typed over was the one shown as stored, so the rename goes through.
        EXPECT_EQ(o.storedName(1), QStringLiteral("甲名")) << describe(how);
        // Only the first conflict showed a message.
        EXPECT_EQ(o.t.dialogs().shown().size(), 1) << describe(how);
    }
}

TEST(OptionsWindow, ClosingOverANameRenamedElsewhereStaysOpenOnTheStoredName)
{
    OptionsWindowSetUp o;
    test::OtherWorkstation other(o.t.file().path(), test::Elsewhere::Process);
    o.open();
    o.w->selectPage(1);
    o.clickEntry(0);
    o.typeName(QStringLiteral("甲名"));
    other.store(QStringLiteral("Item"), QStringLiteral("Item=Item1"), QStringLiteral("项目名称"),
                QStringLiteral("乙名"));
    // The rename on 确定 conflicts, so the window stays open with the stored name in the box.
    QTest::keyClick(o.rename(), Qt::Key_Return);  // the default button, 确定
    EXPECT_TRUE(o.w->isVisible());
    EXPECT_EQ(o.t.dialogs().texts(), QStringList{changedElsewhere().description()});
    EXPECT_EQ(o.rename()->text(), QStringLiteral("乙名"));
    EXPECT_EQ(o.storedName(1), QStringLiteral("乙名"));
    // The box now holds the stored name it has shown, so the second 确定 closes without another
    // message and the stored name stays.
    QTest::keyClick(o.rename(), Qt::Key_Return);
    EXPECT_FALSE(o.w->isVisible());
    EXPECT_EQ(o.storedName(1), QStringLiteral("乙名"));
    EXPECT_EQ(o.t.dialogs().shown().size(), 1);
}

TEST(OptionsWindow, FlagsSwitchedElsewhereStayAsStoredThere)
{
    for (const auto how : {test::Elsewhere::Process, test::Elsewhere::Connection}) {
        OptionsWindowSetUp o;
        test::OtherWorkstation other(o.t.file().path(), how);
        o.open();
        o.w->selectPage(2);
        ASSERT_TRUE(o.flagBox(0)->isChecked());
        ASSERT_TRUE(o.flagBox(1)->isChecked());
        QTest::mouseClick(o.flagBox(1), Qt::LeftButton);  // 工作时间 off
        // Switched off there too, and 学历, which the user left alone here (the
        // one row is found by 学历, so that goes last).
        for (const char* column : {"工作时间", "学历"})
            other.store(QStringLiteral("dangansetup"), QStringLiteral("学历=1"),
                        QString::fromUtf8(column), QStringLiteral("0"));
        // No message follows, since the only box the user changed was switched to the same value
        // there, and 学历, untouched here, keeps the other workstation's 0.
        o.click("cmdOk");
        EXPECT_FALSE(o.w->isVisible()) << describe(how);
        EXPECT_FALSE(o.storedFlag(QStringLiteral("工作时间")).toBool()) << describe(how);
        EXPECT_FALSE(o.storedFlag(QStringLiteral("学历")).toBool()) << describe(how);
        EXPECT_TRUE(o.t.dialogs().shown().isEmpty()) << describe(how);
    }
}

TEST(OptionsWindow, EveryBoxIsBoundToItsOwnColumn)
{
    OptionsWindowSetUp o;
    // Every flag starts at 0, so a single Space on each box can switch exactly its own column on.
    o.t.session().database->execute(QStringLiteral(
        "UPDATE dangansetup SET 学历=0, 工作时间=0, 失业原因=0, 原单位=0, 退休日期=0, 调档原因=0, "
        "调档时间=0, 接档人=0, 家庭住址=0, 联系电话=0, 照片=0, Item1=0, Item2=0, Item3=0, Item4=0, "
        "Item5=0"));
    o.open();
    o.w->selectPage(2);
    for (int i = 0; i < OptionsWindow::kFlagCount; ++i)
        EXPECT_FALSE(o.flagBox(i)->isChecked()) << i;
    for (int i = 0; i < OptionsWindow::kFlagCount; ++i)
        QTest::keyClick(o.flagBox(i), Qt::Key_Space);
    // Cancel still stores the flags.
    o.click("cmdCancel");
    // Columns in box order; the last two are Item5 and then Item4.
    const QStringList columns{
        "学历",     "工作时间", "失业原因", "原单位", "退休日期", "调档原因", "调档时间", "接档人",
        "家庭住址", "联系电话", "照片",     "Item1",  "Item2",    "Item3",    "Item5",    "Item4"};
    for (int i = 0; i < OptionsWindow::kFlagCount; ++i) {
        EXPECT_EQ(OptionsWindow::flagColumn(i), columns[i]);
        EXPECT_TRUE(o.storedFlag(columns[i]).toBool()) << columns[i].toStdString();
    }
}

// Through the main window: the rights check, then the window, then the title
// and the archive window.
TEST(OptionsWindow, MainWindowCommandAppliesTheTitleAndShowsTheArchiveWindow)
{
    test::TestSession t;
    MainWindow w;
    w.setUpMenus();
    w.show();
    // Checks whether any MDI subwindow holds an archive window.
    auto archiveOpen = [&w] {
        for (QMdiSubWindow* sub : w.workspace()->subWindowList())
            if (qobject_cast<ArchiveWindow*>(sub->widget())) return true;
        return false;
    };
    // The modal handler is registered before the command is triggered; it sets the title and
    // clicks the given button, and opened counts the options windows seen.
    auto run = [&](const char* command, const QString& title, const char* button) {
        int opened = 0;
        test::whenModal([&](QWidget* modal) {
            auto* options = qobject_cast<OptionsWindow*>(modal);
            ASSERT_NE(options, nullptr);
            ++opened;
            options->findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(title);
            QTest::mouseClick(options->findChild<QPushButton*>(QString::fromUtf8(button)),
                              Qt::LeftButton);
        });
        w.menuItem(QString::fromUtf8(command))->trigger();
        return opened;
    };
    // Cancel leaves the main title alone and opens no archive window.
    EXPECT_EQ(run("mnuSysOption", QStringLiteral("失业档案"), "cmdCancel"), 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tolvane"));
    EXPECT_FALSE(archiveOpen());
    // The toolbar command opens the same window; 确定 applies the title to the main window and opens
    // the archive window.
    EXPECT_EQ(run("tbrSheZhi", QStringLiteral("失业档案"), "cmdOk"), 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("失业档案"));
    EXPECT_TRUE(archiveOpen());

    // Without tag1 the window does not open.
    t.addOperator(QStringLiteral("O'Brien"), QStringLiteral("x"), {2, 3, 4});
    t.logIn(QStringLiteral("O'Brien"));
    w.menuItem(QStringLiteral("mnuSysOption"))->trigger();
    EXPECT_EQ(t.dialogs().texts(),
              QStringList({"对不起，您无'系统设置'权限!请通过管理员为您设置该权限!"}));
    t.dialogs().answer(Dialogs::Answer::Yes);
    w.close();
}

TEST(OptionsWindow, TheAutomaticBackupBoxShowsWhatTheShutdownWillDo)
{
    // Whatever is stored, the box is ticked exactly when leaving the program
    // asks "备份数据吗？".
    struct Case {
        const char* stored;  // nullptr: not stored
        bool on;
    };
    // The box is ticked for values that read as a nonzero whole number, with surrounding spaces
    // allowed; an absent, empty or non-numeric value counts as off.
    const Case cases[] = {{nullptr, false}, {"0", false}, {"1", true},    {" 1 ", true},
                          {"2", true},      {"-1", true}, {"yes", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        OptionsWindowSetUp o;
        if (c.stored) o.writeSetting("AutoBackUp", QString::fromUtf8(c.stored));
        o.open();
        EXPECT_EQ(o.find<QCheckBox>(QStringLiteral("cekAutoBackUp"))->isChecked(), c.on);
        // The window is destroyed before the shutdown step runs, so only the stored setting can
        // decide.
        o.w.reset();

        // No is queued so that the question, when asked, gets an answer.
        o.t.dialogs().answer(Dialogs::Answer::No);
        runAutoBackup(nullptr);
        // asked holds only when the question is the sole message shown.
        const bool asked = o.t.dialogs().texts() == QStringList{QStringLiteral("备份数据吗？")};
        EXPECT_EQ(asked, c.on) << qPrintable(o.t.dialogs().texts().join(u'|'));
    }
}
