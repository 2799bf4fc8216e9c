/*
 * Shows the stock and lets the answer choose the next screen: yes returns to the menu, no goes on
 * to the entry dialog.
 */
#include "screens/stock_review.h"

#include "screens/shared_screens.h"
#include "screens/stock_listing.h"

namespace wheelfit {
namespace {

constexpr const char* kReviewPrompt = "     Are these correct (Y/N)";

}  // namespace

Next reviewGearStock(Context& ctx) {
    ctx.section(kSectionReview);
    ctx.console.clearScreen();
    printEmptyLines(ctx, 3);
    printStockListing(ctx, ". . . The leadscrew pitch is:");
    printEmptyLines(ctx, 2);
    return askYesOrNo(ctx, kReviewPrompt) ? Next::Menu : Next::EnterStock;
}

}  // namespace wheelfit
