/*
 * Prepares the screen and the starting values for a search, runs it, and stores its outcome in the
 * program state. The search itself is passed in as a function and reaches the screen through
 * ScreenHooks.
 */
#include "screens/search_screen.h"

#include "screens/shared_screens.h"

namespace wheelfit {
namespace {

// The leading blanks span the columns of the progress label, so the total stands to the right of
// it on the same row.
constexpr const char* kTotalLabel = "                                   out of";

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
    return SearchValues{s.bestTrain, s.trainsTried, s.trialPitch, s.trialError, s.bestError};
}

void keepSearchValues(ProgramState& s, const SearchValues& v) {
    s.trainsTried = v.trainsTried;
    s.trialPitch = v.trialPitch;
    s.trialError = v.trialError;
    s.bestError = v.bestError;
    s.bestTrain = v.bestTrain;
}

}  // namespace

void searchWheelTrains(Context& ctx, TrainSearch search) {
    ctx.section(kSectionSearchPitch);
    ProgramState& s = ctx.state;
    s.trainsTried = 0;
    showWaitScreen(ctx);
    // Must come before the search: printed later, the label's blanks would wipe out the progress
    // line.
    showTotal(ctx);
    // Set before searchValuesOf gathers the starting values, as is trainsTried above.
    s.bestError = kStartingBestError;

    ProgressLine line(ctx.console.screen());
    ScreenHooks hooks{ctx, line};
    // The outcome is stored only when the search returns; an exception passes by keepSearchValues.
    keepSearchValues(s, search(s.stock, s.targetPitch, searchValuesOf(s), hooks).values);
}

}  // namespace wheelfit
