/*
 * Builds a Qt Charts chart from one count table: a line over the months for the Months shape, and
 * one labelled bar set for any other shape. Both use a category axis at the bottom and a value
 * axis at the left that starts at zero. The chart has no parent, so the caller must delete it or
 * hand it on.
 */
#include "CountChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

namespace tolvane {

QChart* makeCountChart(const CountTable& table)
{
    auto* chart = new QChart;
    chart->setTitle(table.title);
    chart->legend()->hide();
    auto* categories = new QBarCategoryAxis;
    auto* values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%d"));
    qint64 largest = 0;
    QStringList labels;
    if (table.shape == CountTable::Shape::Months) {
        // "未填" is no month: the line shows months only.
        auto* line = new QLineSeries;
        // x counts only the points that are kept, so skipping "未填" leaves no gap, and labels stays
        // aligned with the points.
        int x = 0;
        for (qsizetype i = 0; i < table.labels.size(); ++i) {
            if (table.labels[i] == kNotFilled) continue;
            line->append(x++, double(table.counts[i]));
            labels.append(table.labels[i]);
            largest = std::max(largest, table.counts[i]);
        }
        chart->addSeries(line);
        categories->append(labels);
        chart->addAxis(categories, Qt::AlignBottom);
        line->attachAxis(categories);
        chart->addAxis(values, Qt::AlignLeft);
        line->attachAxis(values);
        // More than twelve month labels are turned upright so that they do not overlap.
        if (labels.size() > 12) categories->setLabelsAngle(-90);
    } else {
        auto* bars = new QBarSet(table.title);
        for (qsizetype i = 0; i < table.labels.size(); ++i) {
            *bars << double(table.counts[i]);
            largest = std::max(largest, table.counts[i]);
        }
        auto* series = new QBarSeries;
        series->append(bars);
        series->setLabelsVisible(true);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        chart->addSeries(series);
        categories->append(table.labels);
        chart->addAxis(categories, Qt::AlignBottom);
        series->attachAxis(categories);
        chart->addAxis(values, Qt::AlignLeft);
        series->attachAxis(values);
    }
    // Leaves 10% of headroom above the largest count, with at least 1, so an all-zero table still
    // spans 0 to 1.1; for a largest count of 37, the top is 40.7 before the nice-number rounding.
    values->setRange(0, double(std::max<qint64>(largest, 1)) * 1.1);
    values->applyNiceNumbers();
    return chart;
}

}  // namespace tolvane
