#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tolvane {

// A row (or the rest of a table) that did not come over, and why.
struct Refusal {
    QString key;  // which row: its number or name, else its place in the table
    QString reason;
    qint64 rows = 1;
};

// What became of one of the program's tables.
struct TableReport {
    QString table;         // the program's name
    bool present = false;  // the earlier file has it
    qint64 read = 0;
    qint64 written = 0;
    QList<Refusal> refused;
    QStringList columnsLeft;   // columns of the earlier table the program does not keep
    QStringList columnsAdded;  // columns of the program's table the earlier one lacked
    QStringList notes;

    qint64 refusedRows() const;
};

struct OtherTable {
    QString name;
    qint64 rows = 0;
};

struct ConversionReport {
    QList<TableReport> tables;     // the program's tables, in the schema's order
    QList<OtherTable> otherTables;  // tables of the earlier file that are not the program's
    qint64 nextArchiveNumber = 0;   // one above the highest 编号 brought over
    bool written = false;           // the new data file is in place

    // The earlier file has the archive or the operators: it is an office's data file.
    bool holdsArchive() const;
    qint64 refusedRows() const;
    QStringList missingTables() const;
    // Every row of every table of the program came over.
    bool complete() const { return refusedRows() == 0 && missingTables().isEmpty(); }
};

// The report as the command prints it and the conversion window shows it.
QStringList reportLines(const ConversionReport& report);

}  // namespace tolvane
