// The whole chart as the program prints it: the rows searched, then with
// --fewest-changes one train kept per row.
#pragma once

#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/command_line.h"
#include "chart/lathe.h"
#include "chart/row_search.h"

namespace wheelfit::chart {

Chart buildChart(ChartRequest request, ChartLathe lathe, const RowProgress& progress = {});

// A row whose nearest train is further off than this, in ppm (1 %), is
// worth a warning: no lathe cuts that thread with these wheels.
inline constexpr double kFarOffPpm = 10000;

// One warning line naming the threads of the rows whose nearest train is
// more than 1 % off; empty when there are none.
std::string farOffWarning(const Chart& chart);

}  // namespace wheelfit::chart
