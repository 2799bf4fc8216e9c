// The whole chart as the program prints it: the rows searched, then with
// --fewest-changes one train kept per row.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "chart/chart.h"
#include "chart/command_line.h"
#include "chart/formats.h"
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

// Takes the far-off warning, when there is one.
using ChartWarning = std::function<void(const std::string& line)>;

// The chart built and written in its format through `out`: CSV without
// --fewest-changes row by row as the rows are found, so that what it holds
// stays the same however many rows there are, and its far-off warning after
// it; any other chart once built, after its warning, its text formed as it
// is written. Gives the wheel changes of a chart of --fewest-changes.
std::optional<WheelChangeCount> writeChart(ChartRequest request, ChartLathe lathe,
                                           const ChartOutput& out, const ChartWarning& warn,
                                           const RowProgress& progress = {});

}  // namespace wheelfit::chart
