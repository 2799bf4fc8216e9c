// The change-wheel search: every ordered choice of four different wheels, the
// train nearest to the target pitch, ties to the first in loop order.
#pragma once

#include "calc/wheel_train.h"
#include "console/numeric.h"
#include "gears/gear_stock.h"

namespace wheelfit {

// The pitch in inches that a train cuts with a leadscrew of `leadscrewTpi`
// threads per inch, formed in exactly this order with extended intermediates.
inline float trainPitch(const WheelTrain& t, float leadscrewTpi) {
    using namespace num;
    Ext d = mul(ext(t.driven1), ext(t.driven2));
    d = mul(d, ext(leadscrewTpi));
    Ext q = div(ext(t.driver1), d);
    Ext p = mul(q, ext(t.driver2));
    return store(p);
}

// The values the search writes (all single precision).
struct SearchValues {
    float trainsTried = 0;
    float trialPitch = 0;
    float trialError = 0;
    float bestError = 0;
    WheelTrain bestTrain;
    bool operator==(const SearchValues&) const = default;
};

inline constexpr float kStartingBestError = 100;

// The plain exhaustive loop, the reference for every faster search. Hooks:
//   hooks.section(int)       the failure report's section (100 or 200);
//   hooks.step(fn) -> bool   runs a step that may fail under the failure policy;
//   hooks.progress(float)    the progress line, once per index tuple.
// Returns true on an exact match (the search ended early).
template <class Hooks>
bool plainSearch(const GearStock& stock, float target, SearchValues& v, Hooks& hooks) {
    using namespace num;
    v.trainsTried = 0;
    v.bestError = kStartingBestError;
    const float n = stock.wheelCount;
    const float lead = stock.leadscrewTpi();
    auto wheel = [&](float index) { return stock.wheel(static_cast<int>(index)); };
    for (float a = 1; a <= n; a = increment(a)) {
        for (float b = 1; b <= n; b = increment(b)) {
            for (float c = 1; c <= n; c = increment(c)) {
                for (float d = 1; d <= n; d = increment(d)) {
                    if (b != a && c != a && d != a && c != b && d != b && d != c) {
                        hooks.section(100);
                        v.trainsTried = increment(v.trainsTried);
                        const WheelTrain train{wheel(a), wheel(b), wheel(c), wheel(d)};
                        hooks.step([&] { v.trialPitch = trainPitch(train, lead); });
                        hooks.section(200);
                        hooks.step([&] {
                            v.trialError = store(absolute(sub(ext(target), ext(v.trialPitch))));
                        });
                        if (v.trialError < v.bestError) {
                            v.bestError = v.trialError;
                            v.bestTrain = train;
                        }
                        if (v.trialError == 0) return true;
                    }
                    hooks.progress(v.trainsTried);
                }
            }
        }
    }
    return false;
}

}  // namespace wheelfit

#include <optional>

namespace wheelfit {

// Everything a search leaves behind that anyone can observe.
struct SearchOutcome {
    SearchValues values;
    bool exactMatch = false;
    // The progress line is written for every index tuple before an exact
    // match; `progressWritten` is false only when no tuple was visited (N < 1),
    // and `progressCount` is the count the last progress line showed.
    bool progressWritten = false;
    float progressCount = 0;
    bool operator==(const SearchOutcome&) const = default;
};

// The plain loop without a screen: the reference outcome for a stock and a
// target, starting from `before` (bestTrain and trialPitch carry over).
SearchOutcome referenceSearch(const GearStock& stock, float target, const SearchValues& before);

// The same outcome, computed faster. Empty when its preconditions do not hold
// (a wheel or leadscrew of zero or below, values that could overflow, or
// anything not proven equivalent); the caller then runs the plain loop.
std::optional<SearchOutcome> fastSearch(const GearStock& stock, float target,
                                        const SearchValues& before);

}  // namespace wheelfit
