#pragma once

#include <QString>

namespace tolvane {

enum class FieldKind { Text, Number, Date, YesNo, Binary };

// Field kinds come from a column's declared type, so every backend declares its
// dates and yes/no columns with type names this recognises.
FieldKind fieldKindFromDeclaredType(const QString& declaredType);

}  // namespace tolvane
