// The whole chart as the program prints it: the rows searched, then with
// --fewest-changes one train kept per row.
#pragma once

#include "chart/chart.h"
#include "chart/command_line.h"
#include "chart/lathe.h"
#include "chart/row_search.h"

namespace wheelfit::chart {

Chart buildChart(ChartRequest request, ChartLathe lathe, const RowProgress& progress = {});

}  // namespace wheelfit::chart
