/*
 * Runs the plain search path and returns only its outcome, and counts the ordered trains.
 */
#include "calc/train_search.h"

namespace wheelfit {

SearchOutcome referenceSearch(const GearStock& stock, float target, const SearchValues& before) {
    BareHooks hooks;
    return searchTrains(stock, target, before, hooks, SearchPath::Plain).outcome;
}

}  // namespace wheelfit

namespace wheelfit {

float trainsToTry(float wheelCount) {
    using namespace num;
    const Ext n = ext(wheelCount);
    // Five wheels give 4 * 3 * 2 * 5 = 120 ordered trains.
    return store(mul(mul(mul(sub(n, ext(1.0f)), sub(n, ext(2.0f))), sub(n, ext(3.0f))), n));
}

}  // namespace wheelfit
