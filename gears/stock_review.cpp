#include "gears/stock_review.h"

#include "app/shared_screens.h"
#include "console/numeric.h"

namespace wheelfit {
namespace {

constexpr const char* kReviewPrompt = "     Are these correct (Y/N)";

// Step 2. A metric leadscrew of 0 (only from a file made elsewhere, or an
// empty or unreadable one) fails in the division: the line keeps its label
// alone and the next printed line ends it.
void printLeadscrewLine(Context& ctx) {
    const GearStock& stock = ctx.state.stock;
    ctx.step([&] {
        printSource(ctx, ". . . The leadscrew pitch is:", ItemEnd::Stay);
        if (stock.inchLeadscrew()) {
            ctx.console.printNumber(stock.leadscrewTpi(), ItemEnd::Stay);
            printSource(ctx, "tpi");
        } else {
            ctx.console.printNumber(
                num::store(num::div(num::ext(num::kMmPerInch), num::ext(stock.leadscrewTpi()))),
                ItemEnd::Stay);
            printSource(ctx, "mm");
        }
    });
}

// Step 4: wheel number from column 1, its tooth count from column 15.
void printWheelList(Context& ctx) {
    ProgramState& s = ctx.state;
    const float count = s.stock.wheelCount;
    for (s.wheelNumber = 1; s.wheelNumber <= count && s.wheelNumber < kStockSlots;
         s.wheelNumber = num::increment(s.wheelNumber)) {
        ctx.console.printNumber(s.wheelNumber, ItemEnd::NextZone);
        ctx.console.printNumber(s.stock.wheel(static_cast<int>(s.wheelNumber)), ItemEnd::NewLine);
    }
}

}  // namespace

Next reviewGearStock(Context& ctx) {
    ctx.section(kSectionReview);
    ProgramState& s = ctx.state;
    ctx.console.clearScreen();
    printEmptyLines(ctx, 3);
    printLeadscrewLine(ctx);
    printEmptyLines(ctx, 1);
    printSource(ctx, ". . . Your current selection of gears is:");
    printEmptyLines(ctx, 1);
    printWheelList(ctx);
    printEmptyLines(ctx, 2);
    for (;;) {
        s.yesNoAnswer = ctx.console.inputText(kReviewPrompt, true);
        if (s.yesNoAnswer == "N" || s.yesNoAnswer == "n") return Next::EnterStock;
        if (s.yesNoAnswer == "Y" || s.yesNoAnswer == "y") return Next::Menu;
        showBadChoice(ctx);
    }
}

}  // namespace wheelfit
