// The calculator's change-wheel search: of every ordered choice of four
// different wheels, the train nearest to the target pitch, ties to the first
// in loop order, with everything the plain loop over them leaves behind,
// worked out by meeting in the middle.
#pragma once

#include <optional>

#include "calc/search_values.h"
#include "core/sections.h"
#include "gears/gear_stock.h"

namespace wheelfit {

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

// The search for the best train, under the given hooks, starting from
// `before` (bestTrain and trialPitch carry over). The first failing train is
// weighed under the hooks after the progress line has caught up with the
// trains before it, so that in the handling state it ends the run exactly
// where the loop would; absorbed, it leaves nothing behind. At the end the
// progress line is caught up with the count the loop would have shown last.
template <SearchHooks Hooks>
SearchOutcome searchTrains(const GearStock& stock, float target, const SearchValues& before,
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
    if (plan.outcome.progressWritten) hooks.catchUp(plan.outcome.progressCount);
    return plan.outcome;
}

}  // namespace wheelfit
