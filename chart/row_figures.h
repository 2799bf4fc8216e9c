// The figures a chart row shows for a train, each formula once, formed as
// the calculator's report forms its calculated rows.
#pragma once

#include "calc/target.h"
#include "chart/chart.h"
#include "chart/command_line.h"

namespace wheelfit::chart {

float figureInMeasure(Measure measure, float pitchInches);
double errorOverLength(const ChartLength& length, double ppm);
CutsFigures cutsFigures(float pitchInches);

}  // namespace wheelfit::chart
