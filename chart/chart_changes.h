// --fewest-changes on a whole chart.
#pragma once

#include "chart/chart.h"

namespace wheelfit::chart {

// Keeps one train per row: among the row's nearest trains within the
// tolerance, the choice that needs the fewest wheel changes going down the
// chart. A row with none within it keeps its best train (and its mark) and
// takes no part. Counts the changes, also for the best trains.
void keepFewestChanges(Chart& chart);

}  // namespace wheelfit::chart
