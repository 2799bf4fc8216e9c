#include "chart/build_chart.h"

#include "chart/fewest_changes.h"

namespace wheelfit::chart {

Chart buildChart(ChartRequest request, ChartLathe lathe, const RowProgress& progress) {
    Chart chart = searchChart(std::move(request), std::move(lathe), progress);
    if (chart.request.fewestChanges) keepFewestChanges(chart);
    return chart;
}

}  // namespace wheelfit::chart
