// The chart's threads from the request: THREAD arguments, then the series,
// each thread once (same measure and figure), with all its designations.
#pragma once

#include <vector>

#include "chart/chart.h"
#include "chart/command_line.h"

namespace wheelfit::chart {

// A usage error names a THREAD that names no thread, or whose lead is out of range.
std::vector<ChartThread> chartThreads(const ChartRequest& request);

}  // namespace wheelfit::chart
