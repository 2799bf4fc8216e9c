// The fast search the calculator used before it met in the middle: a walk
// over every first driver and driven pair with the second driver found by
// bisection, on up to four threads. Kept as the baseline that later search
// work is measured against, and tested against the plain loop as before.
#pragma once

#include <optional>

#include "calc/train_search.h"

namespace wheelfit {

// The most threads the fast search uses (fewer where the machine has fewer
// cores, one for small stocks).
inline constexpr int kFastSearchThreads = 4;

// The plain loop's outcome, computed faster. Empty when its preconditions do
// not hold (a wheel or leadscrew of zero or below, values that could
// overflow, or anything not proven equivalent).
std::optional<SearchOutcome> fastSearch(const GearStock& stock, float target,
                                        const SearchValues& before,
                                        int maxThreads = kFastSearchThreads);

}  // namespace wheelfit
