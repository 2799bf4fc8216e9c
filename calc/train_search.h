// The change-wheel search: every ordered choice of four different wheels, the
// train nearest to the target pitch, ties to the first in loop order.
#pragma once

#include "calc/wheel_train.h"
#include "core/numeric.h"
#include "core/sections.h"
#include "gears/gear_stock.h"

namespace wheelfit {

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
//   hooks.section(int)       the failure report's section (pitch or error);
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
                        hooks.section(kSectionSearchPitch);
                        v.trainsTried = increment(v.trainsTried);
                        const WheelTrain train{wheel(a), wheel(b), wheel(c), wheel(d)};
                        hooks.step([&] { v.trialPitch = trainPitch(train, lead); });
                        hooks.section(kSectionSearchCompare);
                        hooks.step([&] { v.trialError = trainError(target, v.trialPitch); });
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
#include <utility>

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

// The most threads the fast search uses (fewer where the machine has fewer
// cores, one for small stocks).
inline constexpr int kFastSearchThreads = 4;

// The same outcome, computed faster. Empty when its preconditions do not hold
// (a wheel or leadscrew of zero or below, values that could overflow, or
// anything not proven equivalent); the caller then runs the plain loop.
std::optional<SearchOutcome> fastSearch(const GearStock& stock, float target,
                                        const SearchValues& before,
                                        int maxThreads = kFastSearchThreads);

// The number of trains to try, ((N - 1)(N - 2))(N - 3)N in that order.
float trainsToTry(float wheelCount);

enum class SearchPath {
    Fastest,  // the fast search when it applies, else the plain loop
    Plain,    // always the plain loop with its progress hook
};

// One search as it ran.
struct SearchRun {
    SearchOutcome outcome;
    // The fast search gave the outcome: the progress hook was never called,
    // so a display that shows the count brings itself up to
    // outcome.progressCount on its own.
    bool fast = false;
};

// Passes the plain loop's calls on and notes the progress it reported.
template <class Hooks>
struct ProgressNoting {
    Hooks& hooks;
    SearchOutcome& outcome;

    void section(int s) { hooks.section(s); }
    template <class F>
    bool step(F&& f) {
        return hooks.step(std::forward<F>(f));
    }
    void progress(float count) {
        outcome.progressWritten = true;
        outcome.progressCount = count;
        hooks.progress(count);
    }
};

// The search for the best train: the fast search where it applies and the
// path allows it, else the plain loop under the given hooks (so that in the
// handling state the first failing train ends the run as the policy says).
// `before` holds what carries over (bestTrain and trialPitch).
template <class Hooks>
SearchRun searchTrains(const GearStock& stock, float target, const SearchValues& before,
                       Hooks& hooks, SearchPath path = SearchPath::Fastest) {
    SearchRun run;
    if (path == SearchPath::Fastest) {
        if (std::optional<SearchOutcome> fast = fastSearch(stock, target, before)) {
            run.outcome = *fast;
            run.fast = true;
            return run;
        }
    }
    run.outcome.values = before;
    // A stock of its own that the hooks cannot reach, so the loop may keep
    // its wheels in registers across their calls.
    const GearStock own = stock;
    ProgressNoting<Hooks> noting{hooks, run.outcome};
    run.outcome.exactMatch = plainSearch(own, target, run.outcome.values, noting);
    return run;
}

}  // namespace wheelfit
