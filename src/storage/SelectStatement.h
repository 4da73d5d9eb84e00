#pragma once

#include "Criteria.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace tolvane {

// One column of a SelectStatement: a column of the table, shown under alias
// (any text: a custom item name with quotes, brackets or SQL words is only
// ever a quoted name) or under its own name when alias is empty.
struct SelectColumn {
    QString column;
    QString alias = {};
};

// A single-table SELECT kept as structure, so nothing in a column name or an
// alias can change or break the statement: the table, the columns and the
// aliases are always quoted by the record set.
//
// where and orderBy are SQL written in the program's code, never text typed
// by an operator; values travel in params for the where's ? parameters.
// Conditions on values typed by an operator are given as criteria, which
// also lets the record set read the rows through an index that answers them
// (a substring index, see Database::findKeys).
struct SelectStatement {
    QString table;
    QList<SelectColumn> columns = {};  // empty: every column of the table
    QString where = {};                // empty: every row
    QVariantList params = {};
    QString orderBy = {};  // e.g. "编号" or "编号 DESC"; empty: the table's natural order
    Criteria criteria = {};  // joined to where with AND

    // The select list as SQL text, every name quoted ("*" for every column).
    QString selectList() const;
    // where and the criteria as one condition; params gets every value.
    QString condition(QVariantList& allParams) const;
    // Whether a condition tests a column that the order does not begin
    // with (see KeyList).
    bool narrowsBeyondOrder() const;
};

// The columns an ORDER BY written in the program's code sorts by, without
// their directions.
QStringList orderColumns(const QString& orderBy);

}  // namespace tolvane
