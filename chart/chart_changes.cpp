/*
 * Reduces each row of a chart that has trains to a single one. Rows are turned into change rows at
 * the same indexes, empty ones included, the planner picks among their candidates, and the pick is
 * carried back to the row's own list.
 */
#include "chart/chart_changes.h"

#include <cmath>

#include "chart/fewest_changes.h"

namespace wheelfit::chart {

namespace {

MountedTrain mountedTrain(const RowTrain& train, const ChartRequest& request) {
    return {train.train.teeth, request.rules.fixedDriver.has_value()};
}

ChangeRow changeRow(const ChartRow& row, const ChartRequest& request) {
    ChangeRow change;
    change.kind = static_cast<int>(row.kind);
    if (row.trains.empty()) return change;
    change.best = mountedTrain(row.trains.front(), request);
    for (std::size_t rank = 0; rank < row.trains.size(); ++rank) {
        const RowTrain& train = row.trains[rank];
        // Candidates leave out the trains that miss, so their positions differ from those in the
        // row: when rank 0 misses and rank 1 does not, candidate 0 has rank 1.
        if (train.missesTolerance) continue;
        change.candidates.push_back(
            {mountedTrain(train, request), std::fabs(train.train.ppm), static_cast<int>(rank)});
    }
    return change;
}

}  // namespace

void keepFewestChanges(Chart& chart) {
    std::vector<ChangeRow> changeRows;
    changeRows.reserve(chart.rows.size());
    for (const ChartRow& row : chart.rows) changeRows.push_back(changeRow(row, chart.request));
    const ChangePlan plan = fewestChanges(changeRows);
    for (std::size_t r = 0; r < chart.rows.size(); ++r) {
        std::vector<RowTrain>& trains = chart.rows[r].trains;
        if (trains.empty()) continue;
        const std::size_t keep =
            plan.choice[r]
                ? static_cast<std::size_t>(changeRows[r].candidates[*plan.choice[r]].rank)
                : 0;
        // Copied first, because assign may not take a reference to an element of the vector it
        // overwrites.
        RowTrain kept = trains[keep];
        trains.assign(1, kept);
    }
    chart.wheelChanges = WheelChangeCount{plan.changes, plan.bestTrainChanges};
}

}  // namespace wheelfit::chart
