#pragma once

#include <QString>
#include <QVariant>

namespace tolvane {

enum class FieldKind { Text, Number, Date, YesNo, Binary };

// Field kinds come from a column's declared type, so every backend declares its
// dates and yes/no columns with type names this recognises.
FieldKind fieldKindFromDeclaredType(const QString& declaredType);

// value as a field of kind holds it: null for a null value (and for blank text
// in a number or date field), numbers read from text, dates from a QDate or
// from ISO text, yes/no as bool. Fails with 3421 when text does not read as a
// number or a date.
QVariant convertToFieldKind(FieldKind kind, const QVariant& value);

}  // namespace tolvane
