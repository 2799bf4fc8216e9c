// A small drawing of a train to scale, as inline SVG, so that a wheel that
// would foul another shaft shows before the wheels are mounted.
#pragma once

#include <string>

#include "chart/mounted_train.h"

namespace wheelfit::chart {

// Every drawing of a chart has this height; the largest wheel of the chart
// sets the scale, so that drawings of one chart compare.
constexpr double kTrainDrawingHeightMm = 12;

// The shafts in a line: spindle, stud(s), leadscrew. Each wheel a circle of a
// diameter proportional to its teeth, meshing wheels touching, compound
// wheels concentric on their stud; the first mesh drawn solid, the next
// dashed, and so on, each shaft a dot. Labels "A 40" ... below, in mesh order.
// largestTeeth: the largest wheel of the whole chart (at least the train's).
std::string trainDrawing(const MountedTrain& train, float largestTeeth);

}  // namespace wheelfit::chart
