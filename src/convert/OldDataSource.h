#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace tolvane {

// The kinds of column an earlier data file holds, as its engine names them.
enum class OldKind {
    YesNo,
    Byte,
    Integer,
    LongInteger,
    Currency,
    Single,
    Double,
    DateTime,
    Binary,
    Text,
    LongBinary,
    Memo,
    ReplicationId,
    Decimal,
    Unsupported,
};

struct OldColumn {
    QString name;
    OldKind kind = OldKind::Text;
};

// The rows of one table, read in the file's order. Values come as: yes/no as
// bool; byte, integer and long integer as int; currency, single and double as
// double; date/time as a QDateTime whose fields are the stored wall-clock
// time (kept as UTC, so no time zone shifts it); text and memo as QString; binary and
// long binary as QByteArray; replication ids and decimals as exact text; null
// as a null QVariant. A value that cannot be read throws EngineError (3049
// for damage), and so does a table that ends before its stored row count.
class OldRows {
public:
    virtual ~OldRows() = default;
    virtual bool next() = 0;
    virtual QVariant value(int column) = 0;
};

// A data file of the earlier format, open for reading only. The conversion
// reads every table through this, so it can be fed from memory as well.
class OldDataSource {
public:
    virtual ~OldDataSource() = default;
    // The user tables, in the file's order (the engine's own are left out).
    virtual QStringList tableNames() = 0;
    virtual QList<OldColumn> columns(const QString& table) = 0;
    // The row count the file records for the table.
    virtual qint64 rowCount(const QString& table) = 0;
    virtual std::unique_ptr<OldRows> rows(const QString& table) = 0;
};

}  // namespace tolvane
