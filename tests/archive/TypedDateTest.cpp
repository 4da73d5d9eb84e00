// Dates typed with the keyboard: into empty and filled pickers, in the forms
// an office writes them, kept when the row is saved and refused by name when
// they cannot be.
#include "ArchiveWindowFixture.h"
#include "Typing.h"
#include "archive/DatePicker.h"
#include "archive/EditorAccess.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

using namespace tolvane;
using tolvane::test::ArchiveWindowTest;

namespace {

// Two empty pickers, one of year and month, one of full dates, and a box to
// leave them for.
class Pickers : public ::testing::Test {
protected:
    // Both pickers start at their minimum date. With the special value text set, that minimum is
    // shown as the special text, which is how a picker is empty here. y stacks the widgets 30
    // pixels apart: month at 30, day at 60, the line edit at 90.
    void SetUp() override
    {
        month.setDisplayFormat(QStringLiteral("yyyy-MM"));
        day.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        int y = 0;
        for (DatePicker* p : {&month, &day}) {
            p->setSpecialValueText(QStringLiteral(" "));
            p->setCalendarPopup(true);
            p->setDate(p->minimumDate());
            p->move(0, y += 30);
        }
        // The field names appear quoted at the start of each refusal message, which the tests
        // match against.
        month.setFieldName(QStringLiteral("工作时间"));
        day.setFieldName(QStringLiteral("调档时间"));
        other.move(0, y + 30);
        host.resize(300, 200);
        // The host must be the active window, or the simulated key clicks and focus changes would
        // not reach the pickers.
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Leaves the picker empty and comes back to it by Tab.
    void enterEmpty(DatePicker& p)
    {
        // Focus leaves first and the date is reset while the picker is unfocused, so the Tab back
        // is a genuine focus-in on an empty picker.
        other.setFocus(Qt::TabFocusReason);
        p.setDate(p.minimumDate());
        p.setFocus(Qt::TabFocusReason);
    }

    // Provides the scripted dialogs that the refusal checks read from and clear.
    test::TestSession t;
    QWidget host;
    DatePicker month{&host};
    DatePicker day{&host};
    QLineEdit other{&host};
};

}  // namespace

TEST_F(Pickers, AnEmptyPickerTakesADateTypedInTheUsualFormsAndRefusesOneThatCannotBe)
{
    struct Case {
        bool withDay;
        const char* typed;  // Chinese characters arrive as an input method sends them
        QDate expected;     // invalid: refused
    };
    // The month picker takes year and month in several separators and in 年/月 form, and "19857"
    // reads as 1985-07. A full date given to it keeps its day, so "1985-07-15" becomes 15 July.
    // Month 13, a bare year, a two-digit year and 1700 are refused. The day picker refuses 29
    // February of a non-leap year, a year and month without a day, and month 13.
    const Case cases[] = {
        {false, "198507", {1985, 7, 1}},      {false, "1985-07", {1985, 7, 1}},
        {false, "1985.7", {1985, 7, 1}},      {false, "1985/7", {1985, 7, 1}},
        {false, "19857", {1985, 7, 1}},       {false, "1985年7月", {1985, 7, 1}},
        {false, "1985-07-15", {1985, 7, 15}}, {false, "198513", {}},
        {false, "1985", {}},                  {false, "85-07", {}},
        {false, "1700-01", {}},               {true, "20080315", {2008, 3, 15}},
        {true, "2008-3-15", {2008, 3, 15}},   {true, "2008.03.15", {2008, 3, 15}},
        {true, "2008/3/15", {2008, 3, 15}},   {true, "2008年3月15日", {2008, 3, 15}},
        {true, "2008-02-29", {2008, 2, 29}},  {true, "2007-02-29", {}},
        {true, "200803", {}},                 {true, "2008-13-01", {}},
    };
    for (const Case& c : cases) {
        DatePicker& p = c.withDay ? day : month;
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        enterEmpty(p);
        t.dialogs().clear();
        // Printable ASCII arrives as ordinary key clicks. Any other character goes through
        // test::typeText, the way an input method commits it.
        for (const QChar ch : typed) {
            if (ch.unicode() < 128)
                QTest::keyClick(&p, ch.toLatin1());
            else
                test::typeText(&p, ch);
        }
        // Return confirms what was typed.
        QTest::keyClick(&p, Qt::Key_Return);
        if (c.expected.isValid()) {
            EXPECT_EQ(p.date(), c.expected);
            // After an accepted date the picker is no longer in its typing state and no dialog
            // appeared.
            EXPECT_FALSE(p.isTyping());
            EXPECT_TRUE(t.dialogs().shown().isEmpty());
            continue;
        }
        // Refused by the field's name; the text stays to be put right.
        EXPECT_TRUE(p.isEmpty());
        ASSERT_EQ(t.dialogs().shown().size(), 1);
        // Only the start of the message is fixed: the field's name, then the text exactly as
        // typed.
        EXPECT_TRUE(t.dialogs().last().text.startsWith(
            QStringLiteral("“%1”中的“%2”不是有效的").arg(p.fieldName(), typed)))
            << t.dialogs().last().text.toStdString();
        EXPECT_TRUE(p.hasFocus());
        EXPECT_EQ(p.lineEdit()->text(), typed);
        EXPECT_EQ(p.lineEdit()->selectedText(), typed);
    }
}

// Leaving by Tab also takes the typed date. It is then shown in the display format, so "1985.7"
// reads back as 1985-07.
TEST_F(Pickers, LeavingTakesTheTypedDateAndARefusalComesBackToTheField)
{
    enterEmpty(month);
    QTest::keyClicks(&month, "1985.7");
    QTest::keyClick(&month, Qt::Key_Tab);
    EXPECT_EQ(month.date(), QDate(1985, 7, 1));
    EXPECT_EQ(month.text(), QStringLiteral("1985-07"));

    enterEmpty(day);
    QTest::keyClicks(&day, "2008-02-30");
    // Leaving by a mouse click. The refusal can come after this call returns, so the test waits
    // for the dialog.
    other.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.dialogs().shown().isEmpty(); }));
    EXPECT_TRUE(t.dialogs().last().text.startsWith(QStringLiteral("“调档时间”中的“2008-02-30”")));
    EXPECT_TRUE(day.hasFocus());
    EXPECT_TRUE(day.isEmpty());
    EXPECT_EQ(day.lineEdit()->text(), QStringLiteral("2008-02-30"));
    // Focus coming back to the picker after the refusal does not trigger a second refusal.
    EXPECT_EQ(t.dialogs().shown().size(), 1);
}

TEST_F(Pickers, AnEmptyPickerShowsNoDateStepsToTodayAndOpensItsCalendarAtToday)
{
    const QDate today = QDate::currentDate();
    enterEmpty(month);
    // No date and no leftover of the minimum, only the form to type.
    EXPECT_EQ(month.lineEdit()->text(), QString());
    EXPECT_EQ(month.lineEdit()->placeholderText(), QStringLiteral("年-月"));
    QTest::keyClick(&month, Qt::Key_Tab);
    EXPECT_TRUE(month.isEmpty());
    // text() still returns the special text, which trims to nothing.
    EXPECT_EQ(month.text().trimmed(), QString());

    // From empty, either arrow key jumps to today instead of stepping from the minimum date.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
        enterEmpty(day);
        QTest::keyClick(&day, key);
        EXPECT_EQ(day.date(), today) << key;
    }

    enterEmpty(day);
    // The click lands 4 pixels from the right edge, where the calendar popup opens.
    QTest::mouseClick(&day, Qt::LeftButton, {}, QPoint(day.width() - 4, day.height() / 2));
    QCalendarWidget* calendar = day.calendarWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }));
    // The calendar opens at today's month even though the picker holds the minimum date.
    EXPECT_EQ(calendar->yearShown(), today.year());
    EXPECT_EQ(calendar->monthShown(), today.month());
    EXPECT_TRUE(day.isEmpty());  // opening it chooses nothing
    // Escape closes the calendar without choosing, so the picker stays empty.
    QTest::keyClick(calendar, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }));
    EXPECT_TRUE(day.isEmpty());

    // A filled picker emptied by the keyboard stays empty.
    day.setDate({2008, 3, 15});
    other.setFocus(Qt::TabFocusReason);
    day.setFocus(Qt::TabFocusReason);
    // Selecting all and erasing with Backspace, then leaving, empties a picker that held a date.
    QTest::keyClick(&day, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&day, Qt::Key_Backspace);
    QTest::keyClick(&day, Qt::Key_Tab);
    EXPECT_TRUE(day.isEmpty());
}

TEST_F(Pickers, AFilledPickerTakesAWholeDateAfterAClickOrWithItsTextSelected)
{
    struct Case {
        const char* how;
        std::function<void()> reach;
    };
    // Three ways of reaching a filled picker: a click inside its text, Tab, and Tab followed by
    // Ctrl+A.
    const Case cases[] = {
        {"click", [&] { QTest::mouseClick(&month, Qt::LeftButton, {}, QPoint(30, 10)); }},
        {"tab", [&] { month.setFocus(Qt::TabFocusReason); }},
        {"select all",
         [&] {
             month.setFocus(Qt::TabFocusReason);
             QTest::keyClick(&month, Qt::Key_A, Qt::ControlModifier);
         }},
    };
    for (const Case& c : cases) {
        // Each typed form must replace the whole stored 2000-01, not merge with it, for every way
        // in.
        for (const char* typed : {"198507", "1985-07", "1985.7"}) {
            month.setDate({2000, 1, 1});
            other.setFocus(Qt::TabFocusReason);
            c.reach();
            QTest::keyClicks(&month, typed);
            QTest::keyClick(&month, Qt::Key_Tab);
            EXPECT_EQ(month.date(), QDate(1985, 7, 1)) << c.how << " " << typed;
        }
    }
    // A picker that cannot be empty keeps its date when its text is wiped.
    month.setSpecialValueText({});
    month.setDate({2000, 1, 1});
    month.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&month, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&month, Qt::Key_Delete);
    QTest::keyClick(&month, Qt::Key_Return);
    EXPECT_EQ(month.date(), QDate(2000, 1, 1));
    EXPECT_EQ(month.text(), QStringLiteral("2000-01"));
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
}

TEST_F(ArchiveWindowTest, AMonthTypedIntoTheEmptyWorkStartIsSavedWithTheNewRow)
{
    open();
    click(ui().cmdNew);
    ASSERT_TRUE(dateValue(ui().dtpGongZuo).isNull());
    // Return walks the focus field by field from the new row. A name is inserted when the walk
    // passes txtName, and the loop gives up after 10 presses instead of running on.
    for (int i = 0; i < 10 && focusName() != QStringLiteral("dtpGongZuo"); ++i) {
        if (focusName() == QStringLiteral("txtName")) ui().txtName->insert(QStringLiteral("李四"));
        press(Qt::Key_Return);
    }
    ASSERT_EQ(focusName(), QStringLiteral("dtpGongZuo"));
    // The keys go to whichever widget holds focus, which the assertion above showed is the
    // work-start picker.
    QTest::keyClicks(QApplication::focusWidget(), "198507");
    press(Qt::Key_Return);
    // One Return both takes the typed month and moves the walk on to the next field.
    EXPECT_EQ(focusName(), QStringLiteral("cboShiYuYuanYing"));  // the walk goes on
    EXPECT_EQ(ui().dtpGongZuo->text(), QStringLiteral("1985-07"));
    walkToSave(QStringLiteral("李四"));
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    // Concatenating with '' reads the stored value as text. A month is saved as the first day of
    // that month at midnight.
    EXPECT_EQ(db().scalar("SELECT 工作时间 || '' FROM dangan").toString(),
              QStringLiteral("1985-07-01 00:00:00"));
}

TEST_F(ArchiveWindowTest, ADateTypedIntoAnEmptyTransferDateIsSavedWithTheEditAndABadOneIsNot)
{
    // Adds a row with 编号 5, which each case locates before editing.
    addRow(5, QStringLiteral("王五"));
    open();
    struct Case {
        const char* typed;
        // Confirmed as Alt+O does, the focus staying in the picker; else by a click.
        bool focusStays;
        QVariant stored;
    };
    const Case cases[] = {
        {"2008.3.15", true, QStringLiteral("2008-03-15 00:00:00")},
        {"20090401", false, QStringLiteral("2009-04-01 00:00:00")},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty 调档时间, so the picker is empty when the edit begins.
        db().execute("UPDATE dangan SET 调档时间 = NULL");
        window->locate(QStringLiteral("5"));
        click(ui().cmdEdit);
        ASSERT_EQ(window->mode(), ArchiveWindow::Edit);
        // The click puts focus inside the picker's text before typing.
        QTest::mouseClick(ui().dtpDiaoDangShiJian, Qt::LeftButton, {}, QPoint(20, 10));
        QTest::keyClicks(ui().dtpDiaoDangShiJian, c.typed);
        // Clicking the button directly leaves the focus in the picker, as Alt+O does. The
        // fixture's click() is the other way of confirming.
        if (c.focusStays)
            ui().cmdEdit->click();
        else
            click(ui().cmdEdit);
        EXPECT_EQ(window->mode(), ArchiveWindow::Browse) << c.typed;
        EXPECT_EQ(db().scalar("SELECT 调档时间 || '' FROM dangan"), c.stored) << c.typed;
    }

    // A date that cannot be keeps the edit open on the field, and nothing is saved.
    db().execute("UPDATE dangan SET 调档时间 = NULL");
    window->locate(QStringLiteral("5"));
    click(ui().cmdEdit);
    ui().dtpDiaoDangShiJian->setFocus(Qt::TabFocusReason);
    // 30 February cannot exist, so the confirm must be refused.
    QTest::keyClicks(ui().dtpDiaoDangShiJian, "2008.2.30");
    ui().cmdEdit->click();
    // The edit stays open with focus back in the picker, and the database still holds null.
    EXPECT_EQ(window->mode(), ArchiveWindow::Edit);
    EXPECT_EQ(focusName(), QStringLiteral("dtpDiaoDangShiJian"));
    ASSERT_FALSE(t.dialogs().shown().isEmpty());
    EXPECT_TRUE(t.dialogs().last().text.startsWith(QStringLiteral("“调档时间”中的“2008.2.30”")));
    EXPECT_TRUE(db().scalar("SELECT 调档时间 FROM dangan").isNull());
}
