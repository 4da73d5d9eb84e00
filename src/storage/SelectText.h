#pragma once

#include <QString>
#include <optional>

namespace tolvane {

// The parts of a plain single-table SELECT given as text: the select list,
// the table (unquoted), the condition and the order, as the text has them.
struct PlainSelect {
    QString list;
    QString table;
    QString where;
    QString orderBy;
};

// Splits sql when it is a plain single-table SELECT. Quoted names and
// strings ("…", '…', […], `…`) and comments are skipped while the clauses are
// looked for, so a quoted alias such as "x FROM SysUser WHERE y" stays part
// of the select list. Joins, grouping, DISTINCT, LIMIT, compound selects and
// aggregates give nothing (the record set then reads the statement whole);
// so does text with an unclosed quote, which the engine then refuses.
std::optional<PlainSelect> parsePlainSelect(const QString& sql);

}  // namespace tolvane
