// How many cases a randomized suite runs. The full count is the suite's own;
// WHEELFIT_TEST_SCALE (a factor, 1 by default) lets slow builds run fewer:
// CI sets 0.1 under the sanitizers and the emulator.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wheelfit::testing {

inline double randomCaseScale() {
    const char* text = std::getenv("WHEELFIT_TEST_SCALE");
    if (text == nullptr || *text == '\0') return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    if (end == text || !std::isfinite(scale) || scale <= 0) return 1.0;
    return scale;
}

// At least one case, so a scaled-down suite still runs every path it names.
inline int randomCaseCount(int fullCount) {
    const double scaled = std::ceil(fullCount * randomCaseScale());
    return std::max(1, static_cast<int>(std::min(scaled, 1e9)));
}

}  // namespace wheelfit::testing
