#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tolvane {

// The label under which rows without a value are counted.
inline const QString kNotFilled = QStringLiteral("未填");
// The label that gathers the categories beyond the largest ones.
inline const QString kOthers = QStringLiteral("其他");

// One table of the statistics: a label and a count per line, in the order
// they are shown. A month table has one line per month ("yyyy-MM"); the
// lines of a table of figures are separate figures with no total.
struct CountTable {
    enum class Shape { Categories, Months, Figures };
    QString title;
    Shape shape = Shape::Categories;
    QList<QString> labels = {};
    QList<qint64> counts = {};

    qint64 total() const;
    // The count of one label, 0 when the table has no such line.
    qint64 countOf(const QString& label) const;
    void append(const QString& label, qint64 count);
};

// The months the statistics cover: every row (both dates null), or the
// rows whose 交档时间 lies from the first day of `from`'s month to the last
// day of `to`'s month.
struct StatisticsRange {
    QDate from;
    QDate to;

    bool isWholeArchive() const { return from.isNull(); }
    // The first day of the first month and the last day of the last month.
    QDate firstDay() const;
    QDate lastDay() const;
    // "全部档案" or "2026-01 至 2026-03".
    QString text() const;
    // Parses "yyyy-MM"; a null date when the text is no such month.
    static QDate parseMonth(const QString& text);
};

// Every table as CSV (one block per table: its title, then label and count
// lines, a blank line between blocks), the way tolvane-data stats prints
// them and the window exports them.
QString countTablesCsv(const QList<CountTable>& tables, const QString& heading);
// The same tables as aligned plain text for a terminal.
QString countTablesText(const QList<CountTable>& tables, const QString& heading);

}  // namespace tolvane
