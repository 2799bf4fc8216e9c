#include "calc/train_search.h"

namespace wheelfit {
namespace {

// Runs steps without a failure policy: a failing step is abandoned, as the
// absorbing state does, which is all the reference needs.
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

}  // namespace

SearchOutcome referenceSearch(const GearStock& stock, float target, const SearchValues& before) {
    BareHooks hooks;
    return searchTrains(stock, target, before, hooks, SearchPath::Plain).outcome;
}

}  // namespace wheelfit

namespace wheelfit {

float trainsToTry(float wheelCount) {
    using namespace num;
    const Ext n = ext(wheelCount);
    return store(mul(mul(mul(sub(n, ext(1.0f)), sub(n, ext(2.0f))), sub(n, ext(3.0f))), n));
}

}  // namespace wheelfit
