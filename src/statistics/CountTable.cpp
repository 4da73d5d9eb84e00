/*
 * Holds CountTable's arithmetic, StatisticsRange's month handling, and two renderers that turn a
 * list of tables into CSV or terminal text. Both renderers walk each table's labels and counts
 * side by side, then add a 合计 total line unless the table's shape is Figures.
 */
#include "CountTable.h"

#include <algorithm>

namespace tolvane {

qint64 CountTable::total() const
{
    // The sum includes the kNotFilled and kOthers lines.
    qint64 sum = 0;
    for (qint64 c : counts) sum += c;
    return sum;
}

qint64 CountTable::countOf(const QString& label) const
{
    // Only the first matching label is found.
    const qsizetype i = labels.indexOf(label);
    return i < 0 ? 0 : counts[i];
}

void CountTable::append(const QString& label, qint64 count)
{
    // Labels and counts grow together, so their lengths stay equal, which total, countOf and both
    // renderers rely on.
    labels.append(label);
    counts.append(count);
}

QDate StatisticsRange::firstDay() const
{
    return from.isNull() ? QDate() : QDate(from.year(), from.month(), 1);
}

QDate StatisticsRange::lastDay() const
{
    // One month on from the first of the month, less a day: 2024-02 gives 2024-02-29, and 2026-12
    // gives 2026-12-31.
    return to.isNull() ? QDate() : QDate(to.year(), to.month(), 1).addMonths(1).addDays(-1);
}

QString StatisticsRange::text() const
{
    if (isWholeArchive()) return QStringLiteral("全部档案");
    const auto month = [](const QDate& d) {
        return QStringLiteral("%1-%2").arg(d.year(), 4, 10, QLatin1Char('0')).arg(
            d.month(), 2, 10, QLatin1Char('0'));
    };
    return QStringLiteral("%1 至 %2").arg(month(from), month(to));
}

QDate StatisticsRange::parseMonth(const QString& text)
{
    // Needs exactly seven characters with '-' at index 4: "2026-03" passes, "2026-3" and "2026/03"
    // give a null date.
    if (text.size() != 7 || text[4] != u'-') return {};
    bool okYear = false;
    bool okMonth = false;
    const int year = text.left(4).toInt(&okYear);
    const int month = text.mid(5, 2).toInt(&okMonth);
    if (!okYear || !okMonth || year < 1 || month < 1 || month > 12) return {};
    return QDate(year, month, 1);
}

namespace {

QString csvField(const QString& text)
{
    // A field holding a comma, quote or newline is quoted with its inner quotes doubled, so a"b
    // becomes "a""b"; any other field is returned unchanged.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n')) return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace

QString countTablesCsv(const QList<CountTable>& tables, const QString& heading)
{
    QString out = csvField(heading) + QStringLiteral("\r\n");
    for (const CountTable& t : tables) {
        out += QStringLiteral("\r\n") + csvField(t.title) + QStringLiteral(",人数\r\n");
        for (qsizetype i = 0; i < t.labels.size(); ++i)
            out += csvField(t.labels[i]) + u',' + QString::number(t.counts[i]) +
                   QStringLiteral("\r\n");
        if (t.shape != CountTable::Shape::Figures)
            out += QStringLiteral("合计,") + QString::number(t.total()) + QStringLiteral("\r\n");
    }
    return out;
}

QString countTablesText(const QList<CountTable>& tables, const QString& heading)
{
    QString out = heading + u'\n';
    for (const CountTable& t : tables) {
        out += u'\n' + t.title + u'\n';
        // The width is in characters and is at least 4.
        qsizetype width = 4;
        for (const QString& l : t.labels) width = std::max(width, l.size());
        const auto line = [&](const QString& label, qint64 count) {
            // Chinese characters take two columns in a terminal.
            qsizetype shown = 0;
            // Characters at or above U+1100 take two columns. With width 4, a two-character
            // Chinese label is shown as 4 columns and gets 2*4-4+2 = 6 spaces; the padding is
            // never less than one space.
            for (QChar c : label) shown += c.unicode() >= 0x1100 ? 2 : 1;
            out += QStringLiteral("  ") + label +
                   QString(std::max<qsizetype>(1, 2 * width - shown + 2), u' ') +
                   QString::number(count).rightJustified(9) + u'\n';
        };
        for (qsizetype i = 0; i < t.labels.size(); ++i) line(t.labels[i], t.counts[i]);
        if (t.shape != CountTable::Shape::Figures) line(QStringLiteral("合计"), t.total());
    }
    return out;
}

}  // namespace tolvane
