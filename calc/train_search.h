// The change-wheel search: every ordered choice of four different wheels, the
// train nearest to the target pitch, ties to the first in loop order.
#pragma once

#include "calc/wheel_train.h"
#include "core/failure.h"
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

// Weighs one train of four different wheels as the loop does: counts it,
// works out its pitch and error under the failure policy, and keeps it when
// it beats the best so far. Returns true on an exact match.
template <class Hooks>
bool weighTrain(const WheelTrain& train, float lead, float target, SearchValues& v, Hooks& hooks) {
    hooks.section(kSectionSearchPitch);
    v.trainsTried = num::increment(v.trainsTried);
    hooks.step([&] { v.trialPitch = trainPitch(train, lead); });
    hooks.section(kSectionSearchCompare);
    hooks.step([&] { v.trialError = trainError(target, v.trialPitch); });
    if (v.trialError < v.bestError) {
        v.bestError = v.trialError;
        v.bestTrain = train;
    }
    return v.trialError == 0;
}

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
                        const WheelTrain train{wheel(a), wheel(b), wheel(c), wheel(d)};
                        if (weighTrain(train, lead, target, v, hooks)) return true;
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

// The number of trains to try, ((N - 1)(N - 2))(N - 3)N in that order.
float trainsToTry(float wheelCount);

// The first train whose pitch or error fails, met before the search ends.
struct FailingTrain {
    WheelTrain train;
    float countBefore = 0;  // trains tried before it
};

// The plain loop's outcome worked out by meeting in the middle (for every
// stock and target), and the first failing train the loop would meet.
struct SearchPlan {
    SearchOutcome outcome;
    std::optional<FailingTrain> firstFailure;
};
SearchPlan planSearch(const GearStock& stock, float target, const SearchValues& before);

// The plain loop's outcome without walking every train. The first failing
// train is weighed under the hooks, after the progress line has caught up
// with the trains before it (hooks.catchUp(count)), so that in the handling
// state it ends the run exactly where the loop would; absorbed, it leaves
// nothing behind.
template <class Hooks>
SearchOutcome meetSearch(const GearStock& stock, float target, const SearchValues& before,
                         Hooks& hooks) {
    const SearchPlan plan = planSearch(stock, target, before);
    if (plan.firstFailure) {
        SearchValues scratch = before;
        scratch.trainsTried = plan.firstFailure->countBefore;
        scratch.bestError = kStartingBestError;
        hooks.catchUp(plan.firstFailure->countBefore);
        weighTrain(plan.firstFailure->train, stock.leadscrewTpi(), target, scratch, hooks);
    }
    // The loop leaves the section of its last error step behind.
    if (plan.outcome.values.trainsTried > 0) hooks.section(kSectionSearchCompare);
    return plan.outcome;
}

enum class SearchPath {
    Fastest,  // meeting in the middle
    Plain,    // the plain loop with its progress hook
};

// Runs steps without a failure policy: a failing step is abandoned, as the
// absorbing state does, which is all a reference or a side-by-side run needs.
struct BareHooks {
    void section(int) {}
    template <class F>
    bool step(F&& f) {
        try {
            f();
            return true;
        } catch (const Failure&) {
            return false;
        }
    }
    void progress(float) {}
    void catchUp(float) {}
};

// One search as it ran.
struct SearchRun {
    SearchOutcome outcome;
    // Met in the middle: the progress line was only caught up before a
    // failing train, so a display that shows the count catches up with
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

// The search for the best train, under the given hooks (so that in the
// handling state the first failing train ends the run as the policy says).
// `before` holds what carries over (bestTrain and trialPitch).
template <class Hooks>
SearchRun searchTrains(const GearStock& stock, float target, const SearchValues& before,
                       Hooks& hooks, SearchPath path = SearchPath::Fastest) {
    SearchRun run;
    if (path == SearchPath::Fastest) {
        run.outcome = meetSearch(stock, target, before, hooks);
        run.fast = true;
        return run;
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
