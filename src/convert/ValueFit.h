#pragma once

#include "storage/FieldKind.h"

#include <QString>
#include <QVariant>

namespace tolvane {

namespace schema {
struct ColumnSchema;
}

// A column of the program's schema as a converted value must fit it.
struct TargetColumn {
    QString name;
    FieldKind kind = FieldKind::Text;
    bool whole = false;     // a whole number
    bool required = false;  // NOT NULL
    QVariant fallback;      // its default, taken for a null value; null when none

    static TargetColumn from(const schema::ColumnSchema& column);
};

// value (as an earlier file's reader gives it) as column holds it: texts as
// they are, numbers, dates and yes/no read from whatever kind held them. A
// null takes the column's default. Throws EngineError 3421 naming the column
// and the value when it does not fit, and 3314 for a null where a value is
// required.
QVariant fitValue(const TargetColumn& column, const QVariant& value);

}  // namespace tolvane
