// --check: why a train fits the lathe or not, rule by rule, with the room
// each leaves in the description's unit (teeth for the tooth-count rule),
// and where its studs stand.
#pragma once

#include <string>
#include <vector>

#include "chart/command_line.h"

namespace wheelfit::chart {

// The report for `train` under the request's settled fit rule; `stock` holds
// the wheels a 2-wheel train's idler is chosen from.
std::string fitCheckText(const ChartRequest& request, const CutsTrain& train,
                         const std::vector<float>& stock);

// Every --check train's report, a blank line between; the lathe's wheels are
// read only where a 2-wheel train's idler is chosen from them.
std::string fitChecksText(const ChartRequest& request);

}  // namespace wheelfit::chart
