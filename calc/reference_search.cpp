#include "calc/train_search.h"

namespace wheelfit {
namespace {

// Runs steps without a failure policy: a failing step is abandoned, as the
// absorbing state does, which is all the reference needs.
struct BareHooks {
    SearchOutcome* outcome;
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
    void progress(float count) {
        outcome->progressWritten = true;
        outcome->progressCount = count;
    }
};

}  // namespace

SearchOutcome referenceSearch(const GearStock& stock, float target, const SearchValues& before) {
    SearchOutcome outcome;
    outcome.values = before;
    BareHooks hooks{&outcome};
    outcome.exactMatch = plainSearch(stock, target, outcome.values, hooks);
    return outcome;
}

}  // namespace wheelfit
