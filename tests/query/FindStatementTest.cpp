// The query window's statements: which conditions, in which order, with which
// values. No typed text ever becomes SQL text.
#include "ColumnTexts.h"
#include "query/FindStatement.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

using namespace tolvane;

namespace {

// The statement's whole condition as SQL, and its values.
QString whereOf(const SelectStatement& st)
{
    // condition() fills params while it builds the SQL. This helper keeps only the SQL text.
    QVariantList params;
    return st.condition(params);
}

QVariantList paramsOf(const SelectStatement& st)
{
    QVariantList params;
    st.condition(params);
    return params;
}

// The WHERE part as "column op" pieces, in order.
QStringList conditions(const SelectStatement& st)
{
    // For example, "\"退休日期\" BETWEEN ? AND ?" splits into "退休日期 BETWEEN ?" and "?"; quotes and the
    // ESCAPE clause are stripped first.
    QStringList pieces;
    for (const QString& part : whereOf(st).split(QStringLiteral(" AND ")))
        pieces << QString(part).remove(u'"').remove(QStringLiteral(" ESCAPE '\\'"));
    // BETWEEN ? AND ? was split in two by the AND.
    pieces.removeAll(QStringLiteral("?"));
    return pieces;
}

FindCriteria everyCriterion()
{
    // The dates fall mid-month, so the expected values show each range widened to whole months.
    FindCriteria c;
    c.number = QStringLiteral("7");
    c.name = QStringLiteral("名");
    c.sex = QStringLiteral("男");
    c.education = QStringLiteral("高中");
    c.employer = QStringLiteral("厂");
    c.reason = QStringLiteral("企业破产");
    c.transferReason = QStringLiteral("调");
    c.receiver = QStringLiteral("接");
    c.phone = QStringLiteral("138");
    c.address = QStringLiteral("路");
    c.idNumber = QStringLiteral("110");
    c.remarks = QStringLiteral("注");
    c.birth = {true, QDate(1960, 1, 15), QDate(1960, 12, 3)};
    c.work = {true, QDate(1980, 5, 1), QDate(1981, 2, 1)};
    c.retirement = {true, QDate(2008, 3, 9), QDate(2008, 6, 9)};
    return c;
}

}  // namespace

TEST(FindStatement, EmptyCriteriaFindEveryNumberedRowInNumberOrder)
{
    // With no number given, the exact find still adds 编号 <> 0, so only numbered rows are found.
    const SelectStatement exact = exactFindStatement({}, {});
    EXPECT_EQ(exact.table, QStringLiteral("dangan"));
    EXPECT_EQ(test::columnTexts(exact.columns),
              QStringList({"编号", "姓名", "性别", "出生年月", "交档时间 AS 存档时间", "备注"}));
    EXPECT_EQ(whereOf(exact), QStringLiteral("\"编号\" <> ?"));
    EXPECT_EQ(exact.orderBy, QStringLiteral("编号"));
    EXPECT_EQ(paramsOf(exact), QVariantList({0}));

    // The optional columns stand between 存档时间 and 备注, their names as given.
    const QList<SelectColumn> items{{QStringLiteral("学历")},
                                    {QStringLiteral("Item1"), QStringLiteral("x\" FROM y")}};
    const SelectStatement fuzzy = fuzzySearchStatement({}, items);
    EXPECT_EQ(fuzzy.table, QStringLiteral("dangan"));
    EXPECT_EQ(test::columnTexts(fuzzy.columns),
              QStringList({"编号", "姓名", "性别", "身份证号", "出生年月", "交档时间 AS 存档时间",
                           "学历", "Item1 AS x\" FROM y", "备注"}));
    // Every row has a number: an empty number box is no condition at all, so
    // it keeps no index from answering the others.
    EXPECT_EQ(whereOf(fuzzy), QString());
    EXPECT_EQ(fuzzy.orderBy, QStringLiteral("编号"));
    EXPECT_EQ(paramsOf(fuzzy), QVariantList());
}

TEST(FindStatement, TheExactFindReadsTheNumberTheBoxStartsWith)
{
    struct Case {
        const char* typed;
        const char* condition;
        QVariant value;
    };
    // The leading number is read with spaces ignored and a leading zero or plus sign allowed:
    // "1e3" gives the integer 1000, while "12.5" stays a double. Zero, or no number at all, falls
    // back to the <> 0 condition with value 0.
    const Case cases[] = {
        {"1023", "编号 = ?", qint64(1023)},
        {"12ab", "编号 = ?", qint64(12)},
        {" 1 2", "编号 = ?", qint64(12)},
        {"-5", "编号 = ?", qint64(-5)},
        {"12.5", "编号 = ?", 12.5},
        {"1e3", "编号 = ?", qint64(1000)},
        {"0", "编号 <> ?", 0},
        {"abc", "编号 <> ?", 0},
        {"", "编号 <> ?", 0},
        {"'; DROP TABLE dangan; --", "编号 <> ?", 0},
        {"0012", "编号 = ?", qint64(12)},
        {"+7号", "编号 = ?", qint64(7)},
    };
    for (const Case& c : cases) {
        FindCriteria criteria;
        criteria.number = QString::fromUtf8(c.typed);
        const SelectStatement st = exactFindStatement(criteria, {});
        EXPECT_EQ(conditions(st), QStringList{QString::fromUtf8(c.condition)}) << c.typed;
        ASSERT_EQ(paramsOf(st).size(), 1) << c.typed;
        EXPECT_EQ(paramsOf(st)[0], c.value) << c.typed;
        // The empty case is skipped because an empty string is contained in any text.
        if (*c.typed) {
            EXPECT_FALSE(whereOf(st).contains(QString::fromUtf8(c.typed))) << c.typed;
        }
    }
}

TEST(FindStatement, EveryCriterionInItsOrderWithItsMatching)
{
    const FindCriteria c = everyCriterion();
    const SelectStatement exact = exactFindStatement(c, {});
    EXPECT_EQ(
        conditions(exact),
        // Texts without Latin letters compare as stored, so the columns'
        // indexes serve them; see the case test below for the others.
        QStringList({"编号 = ?", "姓名 = ?", "性别 = ?", "学历 = ?", "原单位 = ?", "失业原因 = ?",
                     "调档原因 = ?", "接档人 = ?", "联系电话 = ?", "家庭住址 LIKE ?", "备注 LIKE ?",
                     "退休日期 BETWEEN ?", "工作时间 BETWEEN ?", "出生年月 BETWEEN ?"}));
    // Each range becomes the first day of its start month through the last day of its end month.
    // For example, 1981-02-01 gives 1981-02-28, because 1981 is not a leap year. The exact find
    // has no 身份证号 condition even though one is given.
    EXPECT_EQ(paramsOf(exact), QVariantList({qint64(7), "名", "男", "高中", "厂", "企业破产", "调",
                                          "接", "138", "%路%", "%注%", QDate(2008, 3, 1),
                                          QDate(2008, 6, 30), QDate(1980, 5, 1), QDate(1981, 2, 28),
                                          QDate(1960, 1, 1), QDate(1960, 12, 31)}));

    const SelectStatement fuzzy = fuzzySearchStatement(c, {});
    EXPECT_EQ(conditions(fuzzy),
              QStringList({"编号 LIKE ?", "姓名 LIKE ?", "性别 LIKE ?", "原单位 LIKE ?",
                           "学历 LIKE ?", "失业原因 LIKE ?", "调档原因 LIKE ?", "接档人 LIKE ?",
                           "联系电话 LIKE ?", "家庭住址 LIKE ?", "备注 LIKE ?", "身份证号 LIKE ?",
                           "退休日期 BETWEEN ?", "出生年月 BETWEEN ?", "工作时间 BETWEEN ?"}));
    // The fuzzy find wraps every text in % on both sides, checks 原单位 before 学历, adds 身份证号, and
    // takes birth before work.
    EXPECT_EQ(paramsOf(fuzzy),
              QVariantList({"%7%", "%名%", "%男%", "%厂%", "%高中%", "%企业破产%", "%调%", "%接%",
                            "%138%", "%路%", "%注%", "%110%", QDate(2008, 3, 1), QDate(2008, 6, 30),
                            QDate(1960, 1, 1), QDate(1960, 12, 31), QDate(1980, 5, 1),
                            QDate(1981, 2, 28)}));
}

TEST(FindStatement, TypedTextTravelsAsValuesWithOnlyStarAndQuestionMarkAsWildcards)
{
    struct Case {
        const char* typed;
        const char* pattern;
    };
    const Case cases[] = {
        {"O'Brien", "%O'Brien%"}, {"100%", "%100\\%%"}, {"a_b", "%a\\_b%"}, {"c:\\x", "%c:\\\\x%"},
        {"张*伟", "%张%伟%"},     {"李?", "%李_%"},     {" ", "% %"},       {"[a]#", "%[a]#%"},
    };
    for (const Case& c : cases) {
        FindCriteria criteria;
        criteria.name = QString::fromUtf8(c.typed);
        const SelectStatement fuzzy = fuzzySearchStatement(criteria, {});
        EXPECT_EQ(paramsOf(fuzzy).value(0), QString::fromUtf8(c.pattern)) << c.typed;
        // Blank input is skipped because a space appears in any SQL text.
        if (QString::fromUtf8(c.typed).trimmed().size() > 0) {
            EXPECT_FALSE(whereOf(fuzzy).contains(QString::fromUtf8(c.typed))) << c.typed;
        }
        // The exact find compares the name as it was typed, wildcards included.
        const SelectStatement exact = exactFindStatement(criteria, {});
        // Value 1 is the name, since value 0 always holds the number condition's 0.
        EXPECT_EQ(paramsOf(exact).value(1), QString::fromUtf8(c.typed)) << c.typed;
    }
}

TEST(FindStatement, MonthRangesRunFromTheFirstToTheLastDayOfTheirMonths)
{
    struct Case {
        QDate from, to, first, last;
    };
    // A "to" date earlier than the "from" date in the same month still yields the whole month.
    // 1900 is not a leap year (28 days), while 2000 is (29).
    const Case cases[] = {
        {{2008, 2, 20}, {2008, 2, 3}, {2008, 2, 1}, {2008, 2, 29}},
        {{2007, 2, 28}, {2007, 2, 1}, {2007, 2, 1}, {2007, 2, 28}},
        {{2000, 1, 31}, {2002, 12, 1}, {2000, 1, 1}, {2002, 12, 31}},
        {{1900, 2, 1}, {1900, 2, 1}, {1900, 2, 1}, {1900, 2, 28}},
        {{2000, 2, 1}, {2000, 2, 1}, {2000, 2, 1}, {2000, 2, 29}},
        {{2008, 3, 1}, {2008, 6, 1}, {2008, 3, 1}, {2008, 6, 30}},
    };
    for (const Case& c : cases) {
        FindCriteria criteria;
        criteria.retirement = {true, c.from, c.to};
        const SelectStatement st = exactFindStatement(criteria, {});
        // The leading 0 belongs to the 编号 <> ? condition that the empty number adds.
        EXPECT_EQ(paramsOf(st), QVariantList({0, c.first, c.last}))
            << qPrintable(c.to.toString());
    }
    // An unticked range takes no part, whatever its pickers show.
    FindCriteria off;
    // The range's first field is false, so the fuzzy find gets no condition and no values.
    off.birth = {false, QDate(2000, 1, 1), QDate(2002, 8, 1)};
    EXPECT_EQ(paramsOf(fuzzySearchStatement(off, {})).size(), 0);
}
