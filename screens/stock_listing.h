// The stock as the entry summary and the review show it: the leadscrew line,
// the heading and the numbered wheel list.
#pragma once

#include "screens/context.h"

namespace wheelfit {

// `label` ends at the colon; the figure and its unit follow. A metric
// leadscrew of 0 fails in the division: the line keeps its label alone and
// the next printed line ends it.
void printStockListing(Context& ctx, const char* label);

}  // namespace wheelfit
