#pragma once

#include "statistics/CountTable.h"

class QChart;

namespace tolvane {

// A chart of one count table: bars for categories, a line for months. The
// caller owns the chart.
QChart* makeCountChart(const CountTable& table);

}  // namespace tolvane
