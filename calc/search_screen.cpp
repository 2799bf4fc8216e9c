#include "calc/search_screen.h"

#include <utility>

#include "app/shared_screens.h"
#include "calc/progress_line.h"
#include "console/numeric.h"

namespace wheelfit {
namespace {

constexpr const char* kTotalLabel = "                                   out of";

// The plain loop's hooks: the failure policy's sections and steps, and the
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

float trainsToTry(float wheelCount) {
    using namespace num;
    const Ext n = ext(wheelCount);
    return store(mul(mul(mul(sub(n, 1.0L), sub(n, 2.0L)), sub(n, 3.0L)), n));
}

void searchWheelTrains(Context& ctx, SearchPath path) {
    ctx.section(kSectionSearchPitch);
    ProgramState& s = ctx.state;
    s.trainsTried = 0;
    showWaitScreen(ctx);
    showTotal(ctx);
    s.bestError = kStartingBestError;

    SearchValues values = searchValuesOf(s);
    ProgressLine line(ctx.console.screen());
    std::optional<SearchOutcome> fast;
    if (path == SearchPath::Fastest) fast = fastSearch(s.stock, s.targetPitch, values);
    if (fast) {
        values = fast->values;
        // The plain loop would have written every count from 0 on; these few
        // leave the same cells.
        if (fast->progressWritten) {
            for (float count : progressReplayCounts(fast->progressCount)) line.write(count);
        }
    } else {
        // A stock of its own that the progress line cannot reach, so the
        // loop may keep its wheels in registers across the line's calls.
        const GearStock stock = s.stock;
        ScreenHooks hooks{ctx, line};
        plainSearch(stock, s.targetPitch, values, hooks);
    }
    keepSearchValues(s, values);
}

}  // namespace wheelfit
