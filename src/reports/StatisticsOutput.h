#pragma once

#include "statistics/CountTable.h"

#include <QRectF>

class QChart;
class QPainter;

namespace tolvane {

// One printed page of a count table: the title and the range in the page
// header, the table (label, count, share) and the chart below it.
void paintCountPage(QPainter& painter, const QRectF& page, const CountTable& table,
                    const QString& title, const QString& rangeText, QChart* chart);

// The tables as an XLSX workbook: sheet "统计" with every table (counts as
// numbers), sheet "图表数据" with the shown chart's data. Replaces path only
// when complete; returns the reason of a failure, or an empty text.
QString writeStatisticsXlsx(const QString& path, const QList<CountTable>& tables,
                            const CountTable& charted, const QString& heading);
// The tables as CSV (UTF-8 with a byte order mark, as spreadsheet programs
// read it).
QString writeStatisticsCsv(const QString& path, const QList<CountTable>& tables,
                           const QString& heading);

}  // namespace tolvane
