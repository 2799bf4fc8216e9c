#include "chart/build_chart.h"

#include <algorithm>
#include <cmath>

#include "chart/fewest_changes.h"
#include "chart/formats.h"

namespace wheelfit::chart {
namespace {

// --within: the trains out of tolerance leave their rows.
void keepWithin(Chart& chart) {
    for (ChartRow& row : chart.rows) {
        const bool fitted = !row.trains.empty();
        std::erase_if(row.trains, [](const RowTrain& t) { return t.missesTolerance; });
        row.noneWithin = fitted && row.trains.empty();
    }
}

}  // namespace

Chart buildChart(ChartRequest request, ChartLathe lathe, const RowProgress& progress) {
    Chart chart = searchChart(std::move(request), std::move(lathe), progress);
    if (chart.request.within) keepWithin(chart);
    if (chart.request.fewestChanges) keepFewestChanges(chart);
    return chart;
}

std::string farOffWarning(const Chart& chart) {
    std::string threads;
    const bool kinds = chart.request.kinds.size() > 1 && !chart.request.fewestChanges;
    for (const ChartRow& row : chart.rows) {
        if (row.trains.empty() || !(std::abs(row.trains.front().train.ppm) > kFarOffPpm)) continue;
        std::string names;
        for (const std::string& d : chart.threads[row.thread].designations) {
            names += (names.empty() ? "" : " ") + d;
        }
        if (kinds) names += " (" + std::to_string(static_cast<int>(row.kind)) + "-wheel)";
        threads += (threads.empty() ? "" : ", ") + names;
    }
    if (threads.empty()) return {};
    return "warning: the nearest train is more than 1 % off for " + threads;
}

}  // namespace wheelfit::chart
