/*
 * Builds the query window's two searches as parameterised SelectStatements over dangan. Each
 * search starts from an empty or number-based condition, and addText and addRange add one
 * condition per filled box or ticked range. finish then puts on the fixed head columns, the
 * caller's item columns, 备注 and the order by 编号. leadingValue and the month helpers turn typed
 * text and picked months into the values the conditions compare against.
 */
#include "FindStatement.h"

#include "storage/Criteria.h"

#include <cmath>

namespace tolvane {

namespace {

// The fixed columns before the optional ones; the fuzzy search also lists
// the identity card number.
QList<SelectColumn> headColumns(bool withIdNumber)
{
    // The columns run 编号, 姓名, 性别, then 身份证号 (fuzzy search only), then 出生年月 and the 交档时间 entry.
    QList<SelectColumn> columns{{QStringLiteral("编号")}, {QStringLiteral("姓名")},
                                {QStringLiteral("性别")}};
    if (withIdNumber) columns << SelectColumn{QStringLiteral("身份证号")};
    columns << SelectColumn{QStringLiteral("出生年月")}
            << SelectColumn{QStringLiteral("交档时间"), QStringLiteral("存档时间")};
    return columns;
}

// A substring of the column: the operator's * and ? stay wildcards inside it,
// every other character (%, _ and \ included) stands for itself.
Criteria contains(const QString& column, const QString& text)
{
    // "王" becomes the pattern "*王*", matching the text anywhere in the column.
    return Criteria::like(column, u'*' + text + u'*');
}

void addText(Criteria& where, const QString& column, const QString& text, bool substring)
{
    // Only an empty text is skipped; a single blank still becomes a condition.
    if (text.isEmpty()) return;
    // Equal texts compare Latin letters without case, as the substrings do.
    where && (substring ? contains(column, text) : Criteria::equalsIgnoringCase(column, text));
}

void addRange(Criteria& where, const QString& column, const FindCriteria::MonthRange& range)
{
    if (!range.on) return;
    where&& Criteria::between(column, firstDayOfMonth(range.from), lastDayOfMonth(range.to));
}

// A whole value travels as an integer, so the number column compares exactly.
QVariant numberParameter(double value)
{
    // Doubles hold every integer below 9e15 in size exactly, so 42.0 travels as the integer 42,
    // while 3.5 or a larger value stays a double.
    if (std::trunc(value) == value && std::abs(value) < 9.0e15)
        return QVariant::fromValue(static_cast<qint64>(value));
    return value;
}

SelectStatement finish(bool withIdNumber, const QList<SelectColumn>& itemColumns,
                       const Criteria& where)
{
    SelectStatement st{.table = QStringLiteral("dangan"), .orderBy = QStringLiteral("编号")};
    st.columns = headColumns(withIdNumber) + itemColumns;
    st.columns << SelectColumn{QStringLiteral("备注")};
    st.criteria = where;
    return st;
}

}  // namespace

double leadingValue(const QString& text)
{
    QString number;
    bool digits = false;
    bool point = false;
    bool exponent = false;
    for (const QChar c : text) {
        // Blanks are skipped anywhere, not only at the start, so " 1 2" reads as 12.
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') continue;
        // A sign is taken only at the start or right after the exponent mark.
        if ((c == u'+' || c == u'-') && (number.isEmpty() || number.endsWith(u'e')))
            number += c;
        else if (c >= u'0' && c <= u'9')
            number += c, digits = true;
        else if (c == u'.' && !point && !exponent)
            number += c, point = true;
        else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exponent)
            number += u'e', exponent = true;
        else
            break;
    }
    while (!number.isEmpty() && !number.back().isDigit()) number.chop(1);
    bool ok = false;
    const double v = number.toDouble(&ok);
    // An infinite result, such as "1e999", also gives 0.
    return ok && std::isfinite(v) ? v : 0;
}

QDate firstDayOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate lastDayOfMonth(const QDate& date)
{
    // Going to the first of the next month and back one day gives the right month length, for
    // example the 29th for February in a leap year.
    return firstDayOfMonth(date).addMonths(1).addDays(-1);
}

SelectStatement exactFindStatement(const FindCriteria& c, const QList<SelectColumn>& itemColumns)
{
    const double number = leadingValue(c.number);
    // "007" finds 编号 7; "abc", "0" and an empty box give 0, which finds every row whose 编号 is not
    // 0.
    Criteria where = number != 0 ? Criteria::equals(QStringLiteral("编号"), numberParameter(number))
                                 : Criteria::notEquals(QStringLiteral("编号"), 0);
    addText(where, QStringLiteral("姓名"), c.name, false);
    addText(where, QStringLiteral("性别"), c.sex, false);
    addText(where, QStringLiteral("学历"), c.education, false);
    addText(where, QStringLiteral("原单位"), c.employer, false);
    addText(where, QStringLiteral("失业原因"), c.reason, false);
    addText(where, QStringLiteral("调档原因"), c.transferReason, false);
    addText(where, QStringLiteral("接档人"), c.receiver, false);
    addText(where, QStringLiteral("联系电话"), c.phone, false);
    // Only the address and the remarks match as substrings in the exact find.
    addText(where, QStringLiteral("家庭住址"), c.address, true);
    addText(where, QStringLiteral("备注"), c.remarks, true);
    addRange(where, QStringLiteral("退休日期"), c.retirement);
    addRange(where, QStringLiteral("工作时间"), c.work);
    addRange(where, QStringLiteral("出生年月"), c.birth);
    return finish(false, itemColumns, where);
}

SelectStatement fuzzySearchStatement(const FindCriteria& c,
                                     const QList<SelectColumn>& itemColumns)
{
    // An empty number box would be the pattern of any text, which every row
    // matches (编号 is required): it is left out, so it keeps no index from
    // answering the other criteria.
    Criteria where;
    // An empty number box is skipped by addText, so only a typed number becomes a 编号 condition.
    addText(where, QStringLiteral("编号"), c.number, true);
    addText(where, QStringLiteral("姓名"), c.name, true);
    addText(where, QStringLiteral("性别"), c.sex, true);
    addText(where, QStringLiteral("原单位"), c.employer, true);
    addText(where, QStringLiteral("学历"), c.education, true);
    addText(where, QStringLiteral("失业原因"), c.reason, true);
    addText(where, QStringLiteral("调档原因"), c.transferReason, true);
    addText(where, QStringLiteral("接档人"), c.receiver, true);
    addText(where, QStringLiteral("联系电话"), c.phone, true);
    addText(where, QStringLiteral("家庭住址"), c.address, true);
    addText(where, QStringLiteral("备注"), c.remarks, true);
    addText(where, QStringLiteral("身份证号"), c.idNumber, true);
    addRange(where, QStringLiteral("退休日期"), c.retirement);
    addRange(where, QStringLiteral("出生年月"), c.birth);
    addRange(where, QStringLiteral("工作时间"), c.work);
    return finish(true, itemColumns, where);
}

}  // namespace tolvane
