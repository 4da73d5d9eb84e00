#pragma once

#include "storage/SelectStatement.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace tolvane {

// What the query window's criteria panel holds: one text a criterion (empty
// takes no part; a single blank is a criterion) and three month ranges on the
// date fields, each used only while its box is ticked.
struct FindCriteria {
    struct MonthRange {
        bool on = false;
        QDate from;  // only the year and month count
        QDate to;
    };

    QString number;          // 编号
    QString name;            // 姓名
    QString sex;             // 性别
    QString education;       // 学历
    QString employer;        // 原单位
    QString reason;          // 失业原因
    QString transferReason;  // 调档原因
    QString receiver;        // 接档人
    QString phone;           // 联系电话
    QString address;         // 家庭住址
    QString idNumber;        // 身份证号
    QString remarks;         // 备注
    MonthRange birth;        // 出生年月
    MonthRange work;         // 工作时间
    MonthRange retirement;   // 退休日期
};

// A search is a SelectStatement over dangan by 编号: the typed texts travel
// as its criteria, the columns (custom item names included) as structure,
// so nothing typed or named is ever part of the SQL text.

// The exact find: 编号 by the value of the number the box starts with (a box
// that starts with no number, or with 0, finds every row whose number is not
// 0), 家庭住址 and 备注 as substrings, every other text by equality (Latin
// letters without case, as in the substrings); the
// identity card number takes no part. itemColumns are the optional columns
// (buildItemColumns), listed between 存档时间 and 备注.
SelectStatement exactFindStatement(const FindCriteria& c, const QList<SelectColumn>& itemColumns);

// The fuzzy search: every text, 编号 and 身份证号 included, as a substring;
// an empty number box takes no part (every row has a number).
SelectStatement fuzzySearchStatement(const FindCriteria& c,
                                     const QList<SelectColumn>& itemColumns);

// The value of the number a text starts with, read the way the operator
// typed it: blanks are skipped anywhere, then a sign, digits, one decimal
// point and an exponent. A text that starts with anything else is 0.
double leadingValue(const QString& text);

// The first and the last day of date's month (leap years included).
QDate firstDayOfMonth(const QDate& date);
QDate lastDayOfMonth(const QDate& date);

}  // namespace tolvane
