#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tolvane::postgres {

// The row key every table on the server carries in place of the file's
// hidden rowid: an identity column of that name, never shown as a field.
inline constexpr auto kKeyColumn = "rowid";
// The case-insensitive collation of SysUser.Name, made in the data's schema.
inline constexpr auto kNoCaseCollation = "nocase";
// The longest name the server keeps (bytes); longer ones are cut short there.
inline constexpr int kLongestName = 63;

// What the backend knows of the schema's names: each table and column as
// spelled on the server, found by its name in lower case.
struct Names {
    QHash<QString, QString> spelled;
    QSet<QString> tablesWithKey;  // lower case
};

// One statement written for the program's engine-neutral SQL, as the server
// runs it.
struct Translation {
    QByteArray sql;
    int parameters = 0;
    bool reading = false;       // a SELECT (or WITH … SELECT)
    bool returnsKey = false;    // an INSERT given RETURNING rowid here
    bool changesSchema = false; // CREATE, ALTER, DROP
    bool needsNoCase = false;   // uses the case-insensitive collation
    // Quoted names longer than the server keeps, replaced by short ones:
    // the short name (as the server reports it) -> the name asked for.
    QHash<QString, QString> longNames;
};

// The program writes SQL as the file engine reads it: ? parameters, names
// that compare without case whether quoted or not, LIKE without case for
// ASCII letters, LIMIT -1, and CREATE TABLE with the file engine's types.
// This turns it into the server's: $n parameters, every known name quoted as
// the server spells it, ILIKE over the text of its left operand, LIMIT ALL,
// and the server's types with the row key column added to each new table
// (yes/no as smallint 0/1, dates as timestamp(0), text compared byte by byte
// as on the file, binary as bytea).
Translation translate(const QString& sql, const Names& names);

// A type of the file engine (with or without its constraints) as the
// server's column type.
QString serverType(const QString& declaredType);
// A server column type (format_type) as the file engine's declared type, so
// callers see the same kinds and sizes on either backend.
QString declaredType(const QString& serverType);

}  // namespace tolvane::postgres
