// The calculator's plain exhaustive loop, the reference its search is held
// against: every ordered choice of four different wheels weighed in loop
// order, the progress line written once per index tuple.
#pragma once

#include <utility>

#include "calc/search_values.h"
#include "core/failure.h"
#include "core/numeric.h"
#include "gears/gear_stock.h"

namespace wheelfit::testing {

// The loop's hooks: steps, and the progress line once per index tuple.
template <class H>
concept LoopHooks = StepHooks<H> && requires(H& hooks, float count) {
    hooks.progress(count);
};

// Returns true on an exact match (the search ended early).
template <LoopHooks Hooks>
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

// Passes the plain loop's calls on and notes the progress it reported.
template <LoopHooks Hooks>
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

// The plain loop in the search's place: the same outcome, every progress
// count passed on as it is written.
template <LoopHooks Hooks>
SearchOutcome plainSearchTrains(const GearStock& stock, float target, const SearchValues& before,
                                Hooks& hooks) {
    SearchOutcome outcome;
    outcome.values = before;
    // A stock of its own that the hooks cannot reach, so the loop may keep
    // its wheels in registers across their calls.
    const GearStock own = stock;
    ProgressNoting<Hooks> noting{hooks, outcome};
    outcome.exactMatch = plainSearch(own, target, outcome.values, noting);
    return outcome;
}

// The plain loop without a screen: the reference outcome for a stock and a
// target, starting from `before` (bestTrain and trialPitch carry over).
inline SearchOutcome referenceSearch(const GearStock& stock, float target,
                                     const SearchValues& before) {
    BareHooks hooks;
    return plainSearchTrains(stock, target, before, hooks);
}

}  // namespace wheelfit::testing
