// The change-wheel search as the user sees it: the wait screen, the total of
// trains to try, and the progress count while every train is weighed.
#pragma once

#include <utility>

#include "calc/train_search.h"
#include "screens/context.h"
#include "screens/progress_line.h"

namespace wheelfit {

// The search's hooks: the failure policy's sections and steps, and the
// progress line into the screen model with the display kept up to date.
struct ScreenHooks {
    Context& ctx;
    ProgressLine& line;

    void section(int s) { ctx.section(s); }
    template <class F>
    bool step(F&& f) {
        return ctx.step(std::forward<F>(f));
    }
    // The progress line for one count, shown at once.
    void progress(float count) {
        line.write(count);
        ctx.console.idle();
    }
    // The progress line as the plain loop leaves it after counting to `count`.
    void catchUp(float count) {
        for (float c : progressReplayCounts(count)) line.write(c);
    }
};
static_assert(SearchHooks<ScreenHooks>);

// A search the screen runs: the calculator's own, or another that leaves the
// same outcome (a test's plain loop).
using TrainSearch = SearchOutcome (*)(const GearStock& stock, float target,
                                      const SearchValues& before, ScreenHooks& hooks);

// Reads the target and the stock from the program state and leaves the
// search values (trainsTried, trialPitch, trialError, bestError, bestTrain)
// there; bestTrain and trialPitch carry over from the previous calculation.
void searchWheelTrains(Context& ctx, TrainSearch search = &searchTrains<ScreenHooks>);

}  // namespace wheelfit
