/*
 * Fits each value read from an earlier data file into the kind of value its target column holds.
 * fitValue picks one converter for each FieldKind. A converter either returns the converted value,
 * returns a null for blank text, or throws the type-conversion EngineError made by doesNotFit. A
 * null result then takes the column's fallback, and a value that is still null in a required
 * column throws the field-required error. TargetColumn::from works out those column rules from the
 * declared type text.
 */
#include "ValueFit.h"

#include "storage/EngineError.h"
#include "storage/Schema.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace tolvane {

namespace {

constexpr int kShownValueLength = 40;

// Cuts long values for messages: a 100-character memo shows its first 40 characters followed by
// "…".
QString shown(const QVariant& value)
{
    QString text = value.toString();
    if (text.size() > kShownValueLength) text = text.left(kShownValueLength) + QStringLiteral("…");
    return text;
}

EngineError doesNotFit(const TargetColumn& c, const QVariant& value, const QString& what)
{
    // The message names the column, the shortened value and what the value failed to be.
    return {engine_error::kTypeConversion,
            QStringLiteral("字段“%1”的值“%2”%3").arg(c.name, shown(value), what)};
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

QString dateText(const QDateTime& dt)
{
    // Gives "yyyy-MM-dd HH:mm:ss" with seconds, for example "2003-04-05 06:07:08".
    return QStringLiteral("%1 %2").arg(dt.date().toString(QStringLiteral("yyyy-MM-dd")),
                                       dt.time().toString(QStringLiteral("HH:mm:ss")));
}

// Parsed field by field: a zone never shifts a time (nor refuses one that a
// change to summer time skipped).
std::optional<QDateTime> dateFromText(const QString& text)
{
    // Takes a year of one to four digits, then month and day, separated by -, / or . in any mix. A
    // time may follow after a space or T, with hours and minutes and optional seconds. "2003/4/5
    // 6:07" gives 2003-04-05 06:07:00.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{1,4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    const auto m = form.match(text);
    if (!m.hasMatch()) return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Time parts that are missing are empty and read as 0, so "2003.4.5" is midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // A date such as 2003-02-30 or a time such as 25:00 gives nothing, and the caller then throws.
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time, Qt::UTC);
}

QVariant toNumber(const TargetColumn& c, const QVariant& value)
{
    // Booleans become 1 or 0, and blank text becomes null so that the column's default applies.
    double number = 0;
    if (value.typeId() == QMetaType::Bool) {
        number = value.toBool() ? 1 : 0;
    } else if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) return {};
        bool ok = false;
        // Text that reads as a whole number goes out as qlonglong without the whole check. This
        // keeps digits a double would lose, such as "9007199254740993".
        if (const qlonglong whole = text.toLongLong(&ok); ok) return whole;
        // Any other text must read as a C-locale double: "2.5" passes, "2,5" throws.
        number = text.toDouble(&ok);
        if (!ok) throw doesNotFit(c, value, QStringLiteral("不是数字"));
    } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        return value.toLongLong();
    } else if (value.typeId() == QMetaType::Double) {
        number = value.toDouble();
    } else {
        throw doesNotFit(c, value, QStringLiteral("不是数字"));
    }
    // A column that is not whole keeps the double, so true becomes 1.0.
    if (!c.whole) return number;
    // For whole columns "2.0" gives 2, while "2.5", infinity and NaN throw.
    if (!std::isfinite(number) || number != std::trunc(number))
        throw doesNotFit(c, value, QStringLiteral("不是整数"));
    // 9.2e18 is just under the qlonglong limit of about 9.22e18, which keeps the cast below
    // defined.
    if (std::fabs(number) >= 9.2e18) throw doesNotFit(c, value, QStringLiteral("超出范围"));
    return static_cast<qlonglong>(number);
}

QVariant toDate(const TargetColumn& c, const QVariant& value)
{
    // A QDateTime from the reader is passed on as it is.
    if (value.typeId() == QMetaType::QDateTime) return value;
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) return {};
        if (const auto dt = dateFromText(text)) return *dt;
    }
    throw doesNotFit(c, value, QStringLiteral("不是日期"));
}

QVariant toYesNo(const TargetColumn& c, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        // Any number other than zero is yes: -1, 2 and 0.5 all give true.
        return value.toDouble() != 0;
    case QMetaType::QString: {
        // Trimmed and lower-cased, so " TRUE " matches "true".
        const QString text = value.toString().trimmed().toLower();
        static const QStringList yes{"是", "真", "true", "yes", "on", "1", "-1"};
        static const QStringList no{"否", "假", "false", "no", "off", "0"};
        if (text.isEmpty()) return {};
        if (yes.contains(text)) return true;
        if (no.contains(text)) return false;
        break;
    }
    default:
        break;
    }
    // Unknown words and other types, such as binary data, do not fit.
    throw doesNotFit(c, value, QStringLiteral("不是“是/否”值"));
}

QVariant toText(const TargetColumn& c, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value;
    case QMetaType::Bool:
        // Booleans become the words 是 and 否, the same words toYesNo reads back.
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // The shortest text that reads back as the same double, so 0.1 gives "0.1".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        return dateText(value.toDateTime());
    default:
        // The message shows a placeholder in place of the bytes.
        throw doesNotFit(c, QStringLiteral("（二进制数据）"), QStringLiteral("不是文字"));
    }
}

}  // namespace

TargetColumn TargetColumn::from(const schema::ColumnSchema& column)
{
    TargetColumn c;
    c.name = column.name;
    // The kind comes from the declared type, and the flags come from the upper-cased type text.
    c.kind = fieldKindFromDeclaredType(column.type);
    const QString type = column.type.toUpper();
    // A type containing INT, such as "INTEGER", takes only whole numbers.
    c.whole = type.contains(QStringLiteral("INT"));
    c.required = type.contains(QStringLiteral("NOT NULL"));
    static const QRegularExpression defaultValue(QStringLiteral(R"(DEFAULT\s+(\S+))"));
    // The default is the first token after DEFAULT. Yes/no columns treat anything other than "0"
    // as true, and other columns keep the text. "INTEGER NOT NULL DEFAULT 0" gives whole, required
    // and a fallback of "0".
    if (const auto m = defaultValue.match(type); m.hasMatch())
        c.fallback = c.kind == FieldKind::YesNo ? QVariant(m.captured(1) != u"0")
                                                : QVariant(m.captured(1));
    return c;
}

QVariant fitValue(const TargetColumn& column, const QVariant& value)
{
    QVariant fitted;
    // An invalid or null value skips the converters and goes straight to the fallback.
    if (value.isValid() && !value.isNull()) {
        switch (column.kind) {
        case FieldKind::Number:
            fitted = toNumber(column, value);
            break;
        case FieldKind::Date:
            fitted = toDate(column, value);
            break;
        case FieldKind::YesNo:
            fitted = toYesNo(column, value);
            break;
        case FieldKind::Text:
            fitted = toText(column, value);
            break;
        case FieldKind::Binary:
            // Binary columns take only QByteArray values and never convert text or numbers.
            if (value.typeId() != QMetaType::QByteArray)
                throw doesNotFit(column, value, QStringLiteral("不是二进制数据"));
            fitted = value;
            break;
        }
    }
    // Blank text and skipped nulls both reach this line. The fallback itself may be null, and then
    // a required column throws.
    if (fitted.isNull()) fitted = column.fallback;
    if (fitted.isNull() && column.required)
        throw EngineError(engine_error::kFieldRequired,
                          QStringLiteral("缺少字段“%1”的值").arg(column.name));
    return fitted;
}

}  // namespace tolvane
