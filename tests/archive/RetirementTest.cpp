/*
 * Tests how retirement dates are derived. It covers the pure rules entryRetirementDate and
 * addYearsRollingOver, the archive window's birth picker filling in the retirement date, and the
 * bulk cmdSet command. That command prompts for men's and women's ages, asks for confirmation,
 * rewrites the dates of people not yet retired and reports how many changed. The Retirement
 * fixture fixes the clock, adds four rows and sets every retirement date to one old value, so any
 * row the command changes stands out. Answers to the prompts are queued on the dialogs before the
 * button is clicked.
 */
#include "ArchiveWindowFixture.h"
#include "archive/RetirementRules.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTest>

using namespace tolvane;
using tolvane::test::ArchiveWindowTest;

namespace {

// %1 is filled with the number of rows whose date was changed.
const QString kCountText = QStringLiteral(
    "共有%1位人员其出生年月加上您输入的标准退休年龄后大于现在的日期，其退休日期已被更改为出生年月+"
    "退休年龄");

class Retirement : public ArchiveWindowTest {
protected:
    void SetUp() override
    {
        // A fixed clock makes the "not yet retired" judgement independent of the day the test
        // runs.
        t.session().setClock([] { return QDateTime(QDate(2025, 6, 1), QTime(10, 0)); });
        addRow(1, QStringLiteral("woman 1975"), QStringLiteral("女"), QDate(1975, 3, 15));
        addRow(2, QStringLiteral("man 1950"), QStringLiteral("男"), QDate(1950, 1, 1));
        // Row 3 has no birth date, and row 4 has an empty sex and a 29 February birth.
        addRow(3, QStringLiteral("no birth"), QStringLiteral("男"));
        addRow(4, QStringLiteral("leap day"), QString(), QDate(1976, 2, 29));
        // Gives every row the same baseline date, so a changed row is easy to detect.
        db().execute("UPDATE dangan SET 退休日期 = '2000-01-01 00:00:00'");
    }
    QString retirement(int number)
    {
        // Concatenating with '' returns the stored value as text, time part included, so it can be
        // compared as a string.
        return db().scalar("SELECT 退休日期 || '' FROM dangan WHERE 编号 = ?", {number}).toString();
    }
    // Every text shown, prompts included.
    QStringList allShown()
    {
        QStringList texts;
        for (const auto& s : t.dialogs().shown()) texts << s.text;
        return texts;
    }
    // 退休设置 with the given answers to the two prompts (and Yes to the question).
    void runWith(const QString& men, const QString& women)
    {
        // Answers are used in order: the men's prompt, then the women's prompt, then the
        // confirmation.
        t.dialogs().answerText(men).answerText(women).answer(Dialogs::Answer::Yes);
        click(ui().cmdSet);
    }
};

}  // namespace

TEST(RetirementRules, EntryRuleUsesDayOneAndBulkDatesRollOverAMissingDay)
{
    // Worked: a birth on 1970-05-17 gives 2030-05-01 for men, at +60 and day one of the month.
    // Women, an empty sex and "男 " with a trailing space all get +50, so only the exact text
    // counts as male.
    EXPECT_EQ(entryRetirementDate(QDate(1970, 5, 17), QStringLiteral("男")), QDate(2030, 5, 1));
    EXPECT_EQ(entryRetirementDate(QDate(1970, 5, 17), QStringLiteral("女")), QDate(2020, 5, 1));
    EXPECT_EQ(entryRetirementDate(QDate(1970, 5, 17), QString()), QDate(2020, 5, 1));
    EXPECT_EQ(entryRetirementDate(QDate(1970, 5, 17), QStringLiteral("男 ")), QDate(2020, 5, 1));
    // 2031 has no 29 February, so the date rolls over to 1 March, while the leap year 2032 keeps
    // it.
    EXPECT_EQ(addYearsRollingOver(QDate(1976, 2, 29), 55), QDate(2031, 3, 1));
    EXPECT_EQ(addYearsRollingOver(QDate(1976, 2, 29), 56), QDate(2032, 2, 29));
}

TEST_F(ArchiveWindowTest, TheBirthMonthPickerSetsTheRetirementDateWhenLeft)
{
    open();
    struct Case {
        const char* sex;
        QDate expected;
    };
    for (const Case& c : {Case{"男", QDate(2030, 5, 1)}, Case{"女", QDate(2020, 5, 1)}}) {
        click(ui().cmdNew);
        EXPECT_EQ(ui().dtpTuiXiu->date(), QDate(9999, 12, 31));
        ui().cboSex->setEditText(QString::fromUtf8(c.sex));
        ui().dtpChuSheng->setFocus();
        ui().dtpChuSheng->setDate(QDate(1970, 5, 1));
        // The date is not computed while focus stays on the birth picker.
        EXPECT_EQ(ui().dtpTuiXiu->date(), QDate(9999, 12, 31));  // not before it is left
        ui().txtName->setFocus();
        EXPECT_EQ(ui().dtpTuiXiu->date(), c.expected) << c.sex;
        // Escape drops the new row before the next case starts.
        press(Qt::Key_Escape);
    }
    // Browsing never recomputes: the picker is disabled then.
    ui().dtpChuSheng->setDate(QDate(1980, 1, 1));
    // The signal is emitted by hand to show that even editingFinished does not recompute while
    // browsing.
    emit ui().dtpChuSheng->editingFinished();
    EXPECT_EQ(ui().dtpTuiXiu->date(), ui().dtpTuiXiu->minimumDate());
}

TEST_F(Retirement, UpdatesOnlyPeopleNotYetRetiredAndCountsThem)
{
    open();
    runWith(QStringLiteral("60"), QStringLiteral("55"));
    EXPECT_EQ(allShown(),
              (QStringList{QStringLiteral("请输入男性的退休年龄："),
                           QStringLiteral("请输入女性的退体年龄："),
                           QStringLiteral("真的要将所有人员的退休年龄按您所输入的年龄设置吗？"),
                           kCountText.arg(2)}));
    EXPECT_EQ(t.dialogs().shown()[0].initial, QStringLiteral("60"));
    // The women's prompt offers 50, even though the answer given was 55.
    EXPECT_EQ(t.dialogs().shown()[1].initial, QStringLiteral("50"));
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Information);
    // 1975-03-15 plus 55 years keeps its day, unlike the entry rule, which moves to day one of the
    // month.
    EXPECT_EQ(retirement(1), QStringLiteral("2030-03-15 00:00:00"));
    EXPECT_EQ(retirement(2), QStringLiteral("2000-01-01 00:00:00"));  // 2010 has passed
    EXPECT_EQ(retirement(3), QStringLiteral("2000-01-01 00:00:00"));  // no birth date
    // Row 4's empty sex takes the women's age, and 1976-02-29 plus 55 years rolls over to
    // 2031-03-01.
    EXPECT_EQ(retirement(4), QStringLiteral("2031-03-01 00:00:00"));
    // The window shows the last row with its new date.
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("4"));
    EXPECT_EQ(ui().dtpTuiXiu->date(), QDate(2031, 3, 1));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Retirement, HalfYearAgesRoundToTheEvenNumber)
{
    open();
    // Worked: 55.5 rounds to 56, giving 2031, while 54.5 rounds to 54, giving 2029.
    runWith(QStringLiteral("60"), QStringLiteral("55.5"));
    EXPECT_EQ(retirement(1), QStringLiteral("2031-03-15 00:00:00"));
    runWith(QStringLiteral("60"), QStringLiteral("54.5"));
    EXPECT_EQ(retirement(1), QStringLiteral("2029-03-15 00:00:00"));
}

TEST_F(Retirement, RefusesZeroTooHighAndNonNumericAgesBeforeChangingAnything)
{
    open();
    struct Case {
        const char* men;
        const char* women;
        bool asked;            // the confirmation question came
        const char* lastText;  // the last box shown
    };
    // Zero passes to the question and nothing follows it. 130 is refused after the question.
    // "sixty" is refused straight after the first prompt, so only the men's answer is queued for
    // it.
    const Case cases[] = {
        {"0", "55", true, "真的要将所有人员的退休年龄按您所输入的年龄设置吗？"},
        {"60", "130", true, "错误年龄!"},
        {"sixty", "55", false, "类型不匹配"},
    };
    for (const Case& c : cases) {
        t.dialogs().clear();
        t.dialogs().answerText(QString::fromUtf8(c.men));
        if (c.asked)
            t.dialogs().answerText(QString::fromUtf8(c.women)).answer(Dialogs::Answer::Yes);
        click(ui().cmdSet);
        EXPECT_EQ(t.dialogs().last().text, QString::fromUtf8(c.lastText)) << c.men << c.women;
        EXPECT_EQ(t.dialogs().texts().contains(
                      QStringLiteral("真的要将所有人员的退休年龄按您所输入的年龄设置吗？")),
                  c.asked)
            << c.men;
    }
    // No case changed any row.
    EXPECT_EQ(
        db().scalar("SELECT count(*) FROM dangan WHERE 退休日期 <> '2000-01-01 00:00:00'").toInt(),
        0);

    // A cancelled prompt ends it too.
    t.dialogs().answerText(std::nullopt);
    click(ui().cmdSet);
    EXPECT_EQ(t.dialogs().last().text, QStringLiteral("类型不匹配"));
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Critical);
}

TEST_F(ArchiveWindowTest, RetirementSetupOnAnEmptyTableEndsAfterThePrompts)
{
    open();
    t.dialogs().answerText(QStringLiteral("60")).answerText(QStringLiteral("55"));
    click(ui().cmdSet);
    // With no rows, only the two prompts appear and no confirmation question follows.
    ASSERT_EQ(t.dialogs().shown().size(), 2);
    EXPECT_EQ(t.dialogs().last().text, QStringLiteral("请输入女性的退体年龄："));
}
