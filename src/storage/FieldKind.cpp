#include "FieldKind.h"

namespace tolvane {

FieldKind fieldKindFromDeclaredType(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.isEmpty()) return FieldKind::Text;
    if (t.contains(u"BOOL") || t.contains(u"YESNO") || t.contains(u"BIT")) return FieldKind::YesNo;
    if (t.contains(u"DATE") || t.contains(u"TIME")) return FieldKind::Date;
    if (t.contains(u"BLOB") || t.contains(u"BINARY") || t.contains(u"BYTEA") ||
        t.contains(u"IMAGE"))
        return FieldKind::Binary;
    if (t.contains(u"INT") || t.contains(u"NUM") || t.contains(u"REAL") || t.contains(u"DOUB") ||
        t.contains(u"FLOA") || t.contains(u"DEC") || t.contains(u"LONG"))
        return FieldKind::Number;
    return FieldKind::Text;
}

}  // namespace tolvane
