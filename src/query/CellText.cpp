/*
 * Turns stored values into the texts lists show. generalText is the base form; listCellText
 * changes only yes/no; pageCellText changes only dates; and cellText chooses among them by column
 * and form. Null or invalid values give an empty text in every form, and the binary marker covers
 * photos.
 */
#include "CellText.h"

#include <QDateTime>
#include <QLocale>

namespace tolvane {

namespace {

QDateTime asDateTime(const QVariant& value)
{
    // A plain date becomes midnight, which the formatters below treat as having no time of day.
    if (value.typeId() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    // A date stored as text that the engine did not turn into a date.
    QDateTime dt = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(value.toString(), Qt::ISODate), QTime(0, 0));
    return dt;
}

QString plainText(const QVariant& value, FieldKind kind)
{
    // A byte array shows the marker even when the field kind says otherwise.
    if (kind == FieldKind::Binary || value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(kBinaryCellText);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return numberText(value);
    default:
        return value.toString();
    }
}

// "yyyy-MM-dd", with " HH:mm:ss" after it unless the time is midnight;
// written digit by digit, as a page shows many dates.
QString isoText(QDate date, QTime time)
{
    // Four fixed digits cannot hold a negative or five-digit year, so those dates use QDate's own
    // formatting.
    if (date.year() < 0 || date.year() > 9999) {
        QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
        if (time != QTime(0, 0)) text += u' ' + time.toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    char out[20];
    auto put = [&out](int at, int value, int digits) {
        // The digits are written right to left with zero padding; for example, minute 5 with two
        // digits gives "05".
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            out[at + i] = static_cast<char>('0' + value % 10);
    };
    put(0, date.year(), 4);
    out[4] = '-';
    put(5, date.month(), 2);
    out[7] = '-';
    put(8, date.day(), 2);
    // Only the first 10 characters are read, so the buffer needs no terminator.
    if (time == QTime(0, 0)) return QString::fromLatin1(out, 10);
    out[10] = ' ';
    put(11, time.hour(), 2);
    out[13] = ':';
    put(14, time.minute(), 2);
    out[16] = ':';
    put(17, time.second(), 2);
    return QString::fromLatin1(out, 19);
}

}  // namespace

CellKind cellKindOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Number:
        return CellKind::Number;
    case FieldKind::Date:
        return CellKind::Date;
    default:
        // Yes/no and binary kinds fall here and export as text.
        return CellKind::Text;
    }
}

QString numberText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

QString generalText(const QVariant& value, FieldKind kind)
{
    if (!value.isValid() || value.isNull()) return {};
    if (kind == FieldKind::YesNo)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (kind == FieldKind::Date) {
        const QDateTime dt = asDateTime(value);
        // A date field holding unparseable text shows that text unchanged instead of an empty
        // cell.
        if (!dt.isValid()) return value.toString();
        // The program's locale (Chinese), as in the archive window's date boxes.
        const QLocale locale;
        QString text = locale.toString(dt.date(), QLocale::ShortFormat);
        if (dt.time() != QTime(0, 0)) text += u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    return plainText(value, kind);
}

QString listCellText(const QVariant& value, FieldKind kind)
{
    if (!value.isValid() || value.isNull()) return {};
    if (kind == FieldKind::YesNo)
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    return generalText(value, kind);
}

QString cellText(const QVariant& value, FieldKind kind, int column, CellForm form)
{
    // Column 0 uses the general form even in Page form.
    if (column == 0) return generalText(value, kind);
    return form == CellForm::Page ? pageCellText(value, kind) : listCellText(value, kind);
}

QString pageCellText(const QVariant& value, FieldKind kind)
{
    if (!value.isValid() || value.isNull()) return {};
    if (kind == FieldKind::Date) {
        // A plain date goes straight to isoText, skipping the text parsing in asDateTime.
        if (value.typeId() == QMetaType::QDate) return isoText(value.toDate(), QTime(0, 0));
        const QDateTime dt = asDateTime(value);
        if (!dt.isValid()) return value.toString();
        return isoText(dt.date(), dt.time());
    }
    return listCellText(value, kind);
}

}  // namespace tolvane
