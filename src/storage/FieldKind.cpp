/*
 * Maps a column's declared type name to one of five field kinds by substring tests, and converts a
 * value into the form a field of a given kind holds. The conversion dispatches on the kind, and
 * the number and date helpers throw one shared conversion error when text does not parse.
 */
#include "FieldKind.h"

#include "EngineError.h"

#include <QDateTime>

namespace tolvane {

FieldKind fieldKindFromDeclaredType(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.isEmpty()) return FieldKind::Text;
    if (t.contains(u"BOOL") || t.contains(u"YESNO") || t.contains(u"BIT")) return FieldKind::YesNo;
    // Dates are tested before the number group, so a type such as "DATETIME" or "TIMESTAMP"
    // becomes Date and never reaches the number tests.
    if (t.contains(u"DATE") || t.contains(u"TIME")) return FieldKind::Date;
    if (t.contains(u"BLOB") || t.contains(u"BINARY") || t.contains(u"BYTEA") ||
        t.contains(u"IMAGE"))
        return FieldKind::Binary;
    if (t.contains(u"INT") || t.contains(u"NUM") || t.contains(u"REAL") || t.contains(u"DOUB") ||
        t.contains(u"FLOA") || t.contains(u"DEC") || t.contains(u"LONG"))
        return FieldKind::Number;
    return FieldKind::Text;
}

namespace {

EngineError conversionError()
{
    return {engine_error::kTypeConversion, QStringLiteral("数据类型转换错误。")};
}

QVariant toNumber(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return {};
        bool ok = false;
        // Whole numbers are tried first, so "42" stays a qlonglong, while "4.5" fails here and is
        // read as a double.
        const qlonglong i = s.toLongLong(&ok);
        if (ok) return i;
        const double d = s.toDouble(&ok);
        if (ok) return d;
        throw conversionError();
    }
    bool ok = false;
    // A value that is not text is returned unchanged, once it is known to convert to a number.
    v.toDouble(&ok);
    if (!ok) throw conversionError();
    return v;
}

QVariant toDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QDateTime) return v;
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return {};
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text in the exact date-and-time format is tried first; otherwise a plain ISO date is taken
    // at the start of its day.
    if (!dt.isValid()) dt = QDate::fromString(s, Qt::ISODate).startOfDay();
    if (!dt.isValid()) throw conversionError();
    return dt;
}

}  // namespace

QVariant convertToFieldKind(FieldKind kind, const QVariant& value)
{
    // An invalid or null value becomes a null QVariant for every kind, before any conversion can
    // throw.
    if (!value.isValid() || value.isNull()) return {};
    switch (kind) {
    case FieldKind::Number:
        return toNumber(value);
    case FieldKind::Date:
        return toDate(value);
    case FieldKind::YesNo:
        return value.toBool();
    case FieldKind::Binary:
        return value.toByteArray();
    case FieldKind::Text:
        return value.toString();
    }
    return value;
}

}  // namespace tolvane
