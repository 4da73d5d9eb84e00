// The archive entry window while another workstation saves the row it shows.
#include "ArchiveWindowFixture.h"
#include "OtherWorkstation.h"
#include "storage/EngineError.h"

using namespace tolvane;
using tolvane::test::ArchiveWindowTest;
using tolvane::test::Elsewhere;
using Kind = tolvane::test::ScriptedDialogs::Kind;

namespace {

// The second of the two dialog texts a conflicting save shows. It asks whether to reread the
// record, which discards the operator's changes. Both conflict cases expect the dialog list to be
// exactly the conflict description followed by this text.
const QString kReload = QStringLiteral("要重新读取该记录吗？重新读取将放弃您的修改。");

// The window on the last of two rows, 编号 2.
class SharedRow : public ArchiveWindowTest {
protected:
    // stored() and storeElsewhere() both address 编号 2, so they must stay in step with the row the
    // fixture opens the window on.
    SharedRow() : ArchiveWindowTest(2) {}
    QString stored(const char* column)
    {
        // Reads the column straight from the database, bypassing the window, so assertions see
        // what was really saved. The column name is spliced into the SQL inside double quotes, so
        // callers pass only fixed column names. A null value becomes an empty QString through
        // toString().
        return db()
            .scalar(QStringLiteral("SELECT \"%1\" FROM dangan WHERE 编号 = 2")
                        .arg(QString::fromUtf8(column)))
            .toString();
    }
    void storeElsewhere(test::OtherWorkstation& other, const char* column, const char* value)
    {
        // Writes through the other workstation with the row filter 编号=2, so the window's own
        // connection plays no part in the change.
        other.store(QStringLiteral("dangan"), QStringLiteral("编号=2"), QString::fromUtf8(column),
                    QString::fromUtf8(value));
    }
};

}  // namespace

TEST_F(SharedRow, AnEditStartsFromTheStoredRowAndWritesOnlyWhatWasTyped)
{
    // The same steps run once with the other workstation as a separate process and once as a
    // separate connection.
    for (const auto how : {Elsewhere::Process, Elsewhere::Connection}) {
        // Each pass builds its own other workstation on the same data file, and it is destroyed at
        // the end of the pass.
        test::OtherWorkstation other(t.file().path(), how);
        open();
        // The two kinds store different values, so the second pass cannot pass on a value left
        // over from the first.
        storeElsewhere(other, "原单位", how == Elsewhere::Process ? "乙厂" : "丙厂");
        // Starting the edit rereads the stored row, so the field shows the other workstation's
        // value rather than the one loaded by open().
        click(ui().cmdEdit);
        ASSERT_EQ(window->mode(), ArchiveWindow::Edit);
        EXPECT_EQ(ui().txtDanWei->text(), stored("原单位")) << describe(how);
        ui().txtName->setText(QStringLiteral("甲改"));
        // The same button that starts the edit also confirms it.
        click(ui().cmdEdit);
        EXPECT_EQ(window->mode(), ArchiveWindow::Browse) << describe(how);
        EXPECT_EQ(stored("姓名"), QStringLiteral("甲改")) << describe(how);
        // Only the typed 姓名 is written. The 原单位 saved elsewhere survives, because the save does
        // not write back fields the operator left alone.
        EXPECT_EQ(stored("原单位"), how == Elsewhere::Process ? QStringLiteral("乙厂")
                                                            : QStringLiteral("丙厂"));
        EXPECT_TRUE(t.dialogs().shown().isEmpty()) << describe(how);
    }
}

// The other workstation saved the field after this one began editing: the
// save stores nothing, the typed values stay, and the operator chooses
// between going on editing and the stored row.
TEST_F(SharedRow, ASaveAfterAnotherSavedTheFieldKeepsTheTypedValuesAndOffersTheStoredRow)
{
    // The dialogs are cleared at the top of each pass so the list compared on the first click
    // holds only that pass's dialogs.
    for (const auto how : {Elsewhere::Process, Elsewhere::Connection}) {
        t.dialogs().clear();
        test::OtherWorkstation other(t.file().path(), how);
        open();
        click(ui().cmdEdit);
        ui().txtName->setText(QStringLiteral("甲改"));
        ui().txtDanWei->setText(QStringLiteral("甲厂"));
        // The other workstation saves the very field the operator has already typed into, which
        // makes the next confirm a conflict.
        storeElsewhere(other, "姓名", "乙改");

        // The answer is queued before the click because the scripted dialog is answered while the
        // click is still running. No means go on editing.
        t.dialogs().answer(Dialogs::Answer::No);
        click(ui().cmdEdit);
        EXPECT_EQ(t.dialogs().texts(), QStringList({changedElsewhere().description(), kReload}))
            << describe(how);
        // The first dialog is a warning carrying the conflict description. The reload question
        // that follows defaults to No, so pressing Enter keeps the typed values.
        EXPECT_EQ(t.dialogs().shown().constFirst().icon, Dialogs::Icon::Warning);
        EXPECT_EQ(t.dialogs().last().kind, Kind::Question);
        EXPECT_EQ(t.dialogs().last().defaultAnswer, Dialogs::Answer::No);
        EXPECT_EQ(window->mode(), ArchiveWindow::Edit) << describe(how);
        EXPECT_EQ(ui().cmdEdit->text(), QStringLiteral("确定 &O"));
        EXPECT_EQ(ui().txtName->text(), QStringLiteral("甲改")) << describe(how);
        EXPECT_EQ(ui().txtDanWei->text(), QStringLiteral("甲厂")) << describe(how);
        EXPECT_EQ(stored("姓名"), QStringLiteral("乙改")) << describe(how);
        // 原单位 was typed too but not saved, so the whole save is refused, not only the field that
        // conflicted.
        EXPECT_NE(stored("原单位"), QStringLiteral("甲厂")) << describe(how);

        t.dialogs().clear();
        // Yes rereads the stored row: the window returns to Browse and drops both typed values.
        t.dialogs().answer(Dialogs::Answer::Yes);
        click(ui().cmdEdit);
        EXPECT_EQ(t.dialogs().texts(), QStringList({changedElsewhere().description(), kReload}));
        EXPECT_EQ(window->mode(), ArchiveWindow::Browse) << describe(how);
        EXPECT_EQ(ui().txtName->text(), QStringLiteral("乙改")) << describe(how);
        EXPECT_EQ(ui().txtDanWei->text(), stored("原单位")) << describe(how);
        // The navigator still stands on the second of two rows after the reload.
        EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:2 个档案；第 2个"));
        EXPECT_EQ(stored("姓名"), QStringLiteral("乙改")) << describe(how);

        // The stored row is edited as any other.
        click(ui().cmdEdit);
        ui().txtName->setText(QStringLiteral("甲再改"));
        click(ui().cmdEdit);
        EXPECT_EQ(stored("姓名"), QStringLiteral("甲再改")) << describe(how);
        // The window is destroyed so the next pass's open() starts from a new one.
        window.reset();
    }
}

TEST_F(SharedRow, ARowDeletedElsewhereWhileEditedIsReportedAndNothingIsOffered)
{
    open();
    click(ui().cmdEdit);
    ui().txtName->setText(QStringLiteral("甲改"));
    // The delete goes through a separate open of the data file, not through the window's
    // connection.
    t.file().open()->execute(QStringLiteral("DELETE FROM dangan WHERE 编号 = 2"));
    click(ui().cmdEdit);
    // Only the deletion is reported, with no reload question, since there is no stored row left to
    // offer.
    EXPECT_EQ(t.dialogs().texts(), QStringList{recordDeleted().description()});
    EXPECT_EQ(window->mode(), ArchiveWindow::Edit);
    EXPECT_EQ(ui().txtName->text(), QStringLiteral("甲改"));
}
