#include "CellText.h"

#include <QDateTime>
#include <QLocale>

namespace tolvane {

namespace {

QDateTime asDateTime(const QVariant& value)
{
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

}  // namespace

CellKind cellKindOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Number:
        return CellKind::Number;
    case FieldKind::Date:
        return CellKind::Date;
    default:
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

QString pageCellText(const QVariant& value, FieldKind kind)
{
    if (!value.isValid() || value.isNull()) return {};
    if (kind == FieldKind::Date) {
        const QDateTime dt = asDateTime(value);
        if (!dt.isValid()) return value.toString();
        QString text = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        if (dt.time() != QTime(0, 0)) text += u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    return listCellText(value, kind);
}

}  // namespace tolvane
