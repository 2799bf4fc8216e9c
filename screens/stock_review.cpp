#include "screens/stock_review.h"

#include "screens/shared_screens.h"
#include "screens/stock_listing.h"

namespace wheelfit {
namespace {

constexpr const char* kReviewPrompt = "     Are these correct (Y/N)";

}  // namespace

Next reviewGearStock(Context& ctx) {
    ctx.section(kSectionReview);
    ProgramState& s = ctx.state;
    ctx.console.clearScreen();
    printEmptyLines(ctx, 3);
    printStockListing(ctx, ". . . The leadscrew pitch is:");
    printEmptyLines(ctx, 2);
    for (;;) {
        s.yesNoAnswer = ctx.console.inputText(kReviewPrompt, true);
        if (isNo(s.yesNoAnswer)) return Next::EnterStock;
        if (isYes(s.yesNoAnswer)) return Next::Menu;
        showBadChoice(ctx);
    }
}

}  // namespace wheelfit
