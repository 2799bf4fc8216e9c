#include "screens/search_screen.h"

#include <utility>

#include "screens/progress_line.h"
#include "screens/shared_screens.h"

namespace wheelfit {
namespace {

constexpr const char* kTotalLabel = "                                   out of";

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
    void progress(float count) {
        line.write(count);
        ctx.console.idle();
    }
    // The progress line as the plain loop leaves it after counting to `count`.
    void catchUp(float count) {
        for (float c : progressReplayCounts(count)) line.write(c);
    }
};

void showWaitScreen(Context& ctx) {
    ctx.console.clearScreen();
    printEmptyLines(ctx, 5);
    printLines(ctx, {
                        "        ╔═════════════════════════════════════════════════════════════╗",
                        "        ║. . . Please wait whilst the calculation is carried out . . .║",
                        "        ╚═════════════════════════════════════════════════════════════╝",
                    });
}

void showTotal(Context& ctx) {
    ctx.console.moveCursor(kProgressRow, kProgressCol);
    ctx.step([&] {
        ctx.console.printText(kTotalLabel, ItemEnd::Stay);
        ctx.console.printNumber(trainsToTry(ctx.state.stock.wheelCount), ItemEnd::NewLine);
    });
}

SearchValues searchValuesOf(const ProgramState& s) {
    return SearchValues{s.trainsTried, s.trialPitch, s.trialError, s.bestError, s.bestTrain};
}

void keepSearchValues(ProgramState& s, const SearchValues& v) {
    s.trainsTried = v.trainsTried;
    s.trialPitch = v.trialPitch;
    s.trialError = v.trialError;
    s.bestError = v.bestError;
    s.bestTrain = v.bestTrain;
}

}  // namespace

void searchWheelTrains(Context& ctx, SearchPath path) {
    ctx.section(kSectionSearchPitch);
    ProgramState& s = ctx.state;
    s.trainsTried = 0;
    showWaitScreen(ctx);
    showTotal(ctx);
    s.bestError = kStartingBestError;

    ProgressLine line(ctx.console.screen());
    ScreenHooks hooks{ctx, line};
    const SearchRun run = searchTrains(s.stock, s.targetPitch, searchValuesOf(s), hooks, path);
    // The plain loop would have written every count from 0 on; these few
    // leave the same cells.
    if (run.fast && run.outcome.progressWritten) hooks.catchUp(run.outcome.progressCount);
    keepSearchValues(s, run.outcome.values);
}

}  // namespace wheelfit
