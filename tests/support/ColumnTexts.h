#pragma once

#include "storage/SelectStatement.h"

#include <QStringList>

namespace tolvane::test {

// The columns of a statement as "column" or "column AS alias", the alias as it
// is (unquoted), for comparing whole column lists in one check.
inline QStringList columnTexts(const QList<SelectColumn>& columns)
{
    QStringList texts;
    for (const SelectColumn& c : columns)
        texts << (c.alias.isEmpty() ? c.column : c.column + QStringLiteral(" AS ") + c.alias);
    return texts;
}

}  // namespace tolvane::test
