#pragma once

#include "storage/FieldKind.h"
#include "ui/ListTable.h"

#include <QString>
#include <QVariant>

namespace tolvane {

// What a binary field (a photo) shows in a list: its bytes mean nothing as
// text, so a stored value shows this marker and a null shows empty.
inline constexpr auto kBinaryCellText = "<二进制数据>";

// A value's general text form, as the first column of a row shows it:
// empty for null, "True"/"False" for yes/no, dates in the system's short date
// form with the time of day only when it is not midnight, numbers as plain
// digits.
QString generalText(const QVariant& value, FieldKind kind);

// A value as the result lists show it: the general text form with "是"/"否"
// for yes/no.
QString listCellText(const QVariant& value, FieldKind kind);

// A value as the paged list window shows it: dates as "yyyy-MM-dd", with
// the time of day ("HH:mm:ss") when it is not midnight (the operation log's
// times), and yes/no as "是"/"否", as the result lists show them.
QString pageCellText(const QVariant& value, FieldKind kind);

// How the cells of a list show their values: the first column in the general
// text form, the others as the result lists do (List) or as the paged list
// window does (Page).
enum class CellForm { List, Page };
QString cellText(const QVariant& value, FieldKind kind, int column, CellForm form);

// What export keeps a field's texts as: numbers and dates as such, yes/no,
// texts and binary values as texts.
CellKind cellKindOf(FieldKind kind);

// The general text form of a number: integers as digits, fractions with a
// decimal point and no trailing zeros.
QString numberText(const QVariant& value);

}  // namespace tolvane
