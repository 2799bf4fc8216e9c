/*
 * Turns ranges of stored single values into bands of double values before rounding, and numbers
 * repeated tooth counts. The error bands are built through the pitch bands, which in turn rest on
 * the outer ends.
 */
#include "calc/window_sweep.h"

#include <algorithm>

namespace wheelfit::sweep {
namespace {

double singleBelow(float v) {
    return static_cast<double>(std::nextafter(v, 0.0f));
}
double singleAbove(float v) {
    const float up = nextSingle(v);
    // Past the largest single, 2^128 replaces infinity so the midpoint stays finite.
    return std::isinf(up) ? 0x1p128 : static_cast<double>(up);
}

double midpoint(double a, double b) {
    return (a + b) / 2;
}

}  // namespace

// Values down to halfway below lo can still round to it; the slack widens the band further.
double outerLow(float lo) {
    if (lo == kOverflowed) return kStoreLimit * (1 - kChainSlack);
    if (lo <= 0) return 0;
    return midpoint(singleBelow(lo), lo) * (1 - kChainSlack);
}

double outerHigh(float hi) {
    if (hi == kOverflowed) return kInfinity;
    return midpoint(hi, singleAbove(hi)) * (1 + kChainSlack);
}

// Inner ends move inwards instead, giving up a sliver at the edge.
double innerLow(float lo) {
    if (lo == kOverflowed) return kStoreLimit * (1 + kChainSlack);
    if (lo <= 0) return 0;
    return lo * (1 + kChainSlack);
}

double innerHigh(float hi) {
    if (hi == kOverflowed) return kInfinity;
    return hi * (1 - kChainSlack);
}

RealBand storingWithin(double a, double b) {
    RealBand band;
    // Written negated so that a NaN b lands here too.
    if (!(b >= 0)) {
        band.hi = 0;
        return band;
    }
    if (a > 0) band.lo = outerLow(singleAtLeast(a));
    if (b != kInfinity) band.hi = outerHigh(singleAtMost(b));
    return band;
}

// Counts 40, 30, 40 get ranks 0, 0, 1; negative counts keep rank 0.
LoopPlaces::LoopPlaces(std::span<const int> counts)
    : counts_(counts.begin(), counts.end()), ranks_(counts.size(), 0) {
    std::vector<int> seen;
    for (std::size_t p = 0; p < counts_.size(); ++p) {
        const int c = counts_[p];
        if (c < 0) continue;
        if (static_cast<std::size_t>(c) >= seen.size())
            seen.resize(static_cast<std::size_t>(c) + 1);
        ranks_[p] = seen[static_cast<std::size_t>(c)]++;
    }
}

// Target 0.1 with errors 0.01 to 0.02 gives pitches of about 0.08 to 0.09 and 0.11 to 0.12.
ErrorBands erringWithin(float target, float from, float to) {
    const double t = target;
    const double near =
        from > 0 ? midpoint(std::nextafter(from, 0.0f), from) * (1 - kErrorSlack) : 0;
    const float beyond = nextSingle(to);
    // An infinite far takes a zero margin, as an infinite one would also swamp the ends set by
    // near.
    const double far = std::isfinite(beyond) ? midpoint(to, beyond) * (1 + kErrorSlack) : kInfinity;
    // The differences t - far and the like round once in double: a margin
    // of a few of their last bits keeps each end on the safe side.
    const double margin = far == kInfinity ? 0 : (std::fabs(t) + far) * 0x1p-50;
    ErrorBands bands;
    bands.below = storingWithin(t - far - margin, t - near + margin);
    if (!(t - near + margin > 0)) bands.below.hi = 0;  // no positive pitch there
    bands.above = storingWithin(t + near - margin, far == kInfinity ? kInfinity : t + far + margin);
    return bands;
}

}  // namespace wheelfit::sweep
