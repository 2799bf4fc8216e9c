// Choosing one train per chart row so that the machinist changes as few
// wheels as possible going down the chart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart/chart.h"
#include "chart/mounted_train.h"

namespace wheelfit::chart {

struct ChangeCandidate {
    MountedTrain train;
    double absPpm = 0;  // |parts per million| of the train
    int rank = 0;       // its place among the row's nearest trains, 0 = best
};

// One row of the chart: one thread and one kind of train.
struct ChangeRow {
    int kind = 4;                             // wheels in the train: 2, 4 or 6
    std::optional<MountedTrain> best;         // the row's best train; empty: no train fits
    std::vector<ChangeCandidate> candidates;  // those within the tolerance
};

struct ChangePlan {
    // Per row, the index into its candidates; empty for a row without any,
    // which keeps its best train and takes no part in the counts.
    std::vector<std::optional<std::size_t>> choice;
    long changes = 0;           // wheel changes the chosen trains need
    long bestTrainChanges = 0;  // what the same rows need with their best trains
};

// The wheels to change when `next` follows `previous` (nothing: the first
// train mounted). A fixed first driver never counts.
int wheelChanges(const MountedTrain* previous, int previousKind, const MountedTrain& next,
                 int nextKind);

// Least total changes over the rows taking part; ties go to the smaller sum
// of |ppm|, then to the better rank at the first row where choices differ.
ChangePlan fewestChanges(const std::vector<ChangeRow>& rows);

// |ppm| as the tie-break adds it: whole millionths of a ppm, so that sums
// are exact and the order of addition decides nothing.
std::int64_t ppmTieUnits(double absPpm);

// --fewest-changes on a whole chart: keeps one train per row, among the
// row's nearest trains within the tolerance, the choice that needs the fewest
// wheel changes going down the chart. A row with none within it keeps its
// best train (and its mark) and takes no part. Counts the changes, also for
// the best trains.
void keepFewestChanges(Chart& chart);

}  // namespace wheelfit::chart
