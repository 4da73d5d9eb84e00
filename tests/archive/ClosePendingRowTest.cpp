// Closing the archive window while a row is being entered or edited: saved,
// dropped or kept open as the operator answers, never lost without a word.
#include "ArchiveWindowFixture.h"
#include "session/Session.h"

#include <QTest>

using namespace tolvane;
using tolvane::test::ArchiveWindowTest;

namespace {

class PendingRow : public ArchiveWindowTest {
protected:
    PendingRow() : ArchiveWindowTest(0) {}
    void SetUp() override { addRow(7, QStringLiteral("王五")); }
    QStringList names()
    {
        return db().scalar("SELECT group_concat(姓名, '|') FROM (SELECT 姓名 FROM dangan "
                           "ORDER BY rowid) AS rows_in_order")
            .toString()
            .split(u'|');
    }
};

}  // namespace

TEST_F(PendingRow, ClosingWithARowPendingSavesDropsOrStaysAsAnswered)
{
    struct Case {
        ArchiveWindow::Mode mode;
        Dialogs::Answer answer;
        bool closes;
        QStringList stored;
    };
    const Case cases[] = {
        {ArchiveWindow::New, Dialogs::Answer::Yes, true, {"王五", "李四"}},
        {ArchiveWindow::New, Dialogs::Answer::No, true, {"王五"}},
        {ArchiveWindow::New, Dialogs::Answer::Cancel, false, {"王五"}},
        {ArchiveWindow::Edit, Dialogs::Answer::Yes, true, {"李四"}},
        {ArchiveWindow::Edit, Dialogs::Answer::No, true, {"王五"}},
        {ArchiveWindow::Edit, Dialogs::Answer::Cancel, false, {"王五"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << int(c.answer));
        db().execute("DELETE FROM dangan WHERE 编号 <> 7");
        db().execute("UPDATE dangan SET 姓名 = '王五'");
        open();
        click(c.mode == ArchiveWindow::New ? ui().cmdNew : ui().cmdEdit);
        ui().txtName->setFocus();
        ui().txtName->selectAll();
        QTest::keyClicks(ui().txtName, "x");  // a key changes the name …
        ui().txtName->setText(QStringLiteral("李四"));  // … to what an input method gives
        t.dialogs().clear();
        t.dialogs().answer(c.answer);
        EXPECT_EQ(window->close(), c.closes);
        ASSERT_EQ(t.dialogs().shown().size(), 1);
        EXPECT_EQ(t.dialogs().last().buttons, Dialogs::Buttons::YesNoCancel);
        EXPECT_TRUE(t.dialogs().last().text.contains(
            c.mode == ArchiveWindow::New ? QStringLiteral("新增") : QStringLiteral("修改")));
        EXPECT_EQ(names(), c.stored);
        if (!c.closes) {
            // Back where it was, with what was typed.
            EXPECT_EQ(window->mode(), c.mode);
            EXPECT_EQ(ui().txtName->text(), QStringLiteral("李四"));
        }
        window.reset();
    }
}

TEST_F(PendingRow, NothingTypedClosesWithoutAQuestionAndANewRowWithoutANameStaysOpen)
{
    open();
    click(ui().cmdNew);  // the defaults alone are nothing to keep
    EXPECT_TRUE(window->close());
    window.reset();
    open();
    click(ui().cmdEdit);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
    window.reset();

    // Saving needs a name: the window stays open on it.
    open();
    click(ui().cmdNew);
    ui().txtDanWei->setText(QStringLiteral("市机床厂"));
    t.dialogs().answer(Dialogs::Answer::Yes);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(window->mode(), ArchiveWindow::New);
    EXPECT_EQ(focusName(), QStringLiteral("txtName"));
    EXPECT_EQ(names(), QStringList{"王五"});
}

TEST_F(PendingRow, AtTheEndOfTheDesktopSessionWhatCanBeSavedIsSavedWithoutAQuestion)
{
    open();
    click(ui().cmdEdit);
    ui().txtName->setText(QStringLiteral("李四"));
    t.session().unloading = true;
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
    EXPECT_EQ(names(), QStringList{"李四"});
    window.reset();

    // A new row without a name cannot be: it goes, and the window closes.
    open();
    click(ui().cmdNew);
    ui().txtDanWei->setText(QStringLiteral("市机床厂"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(names(), QStringList{"李四"});
}
