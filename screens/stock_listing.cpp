/*
 * Prints the stock from the program state: the leadscrew line, a heading, then the numbered
 * wheels. The stock is only read, but the list counts in the state's own wheelNumber and so
 * changes it.
 */
#include "screens/stock_listing.h"

#include "calc/report_figures.h"
#include "core/numeric.h"
#include "screens/shared_screens.h"

namespace wheelfit {
namespace {

void printLeadscrewLine(Context& ctx, const char* label) {
    const GearStock& stock = ctx.state.stock;
    ctx.step([&] {
        printSource(ctx, label, ItemEnd::Stay);
        if (stock.inchLeadscrew()) {
            ctx.console.printNumber(stock.leadscrewTpi(), ItemEnd::Stay);
            printSource(ctx, "tpi");
        } else {
            // The stock holds threads per inch whatever the unit, so a metric leadscrew is turned
            // back here: 8 tpi prints as 3.175 mm.
            ctx.console.printNumber(mmPerInchOver(stock.leadscrewTpi()), ItemEnd::Stay);
            printSource(ctx, "mm");
        }
    });
}

// Wheel number from column 1, its tooth count from column 15. N is read once.
void printWheelList(Context& ctx) {
    ProgramState& s = ctx.state;
    const float count = s.stock.wheelCount;
    // The second limit keeps the index below kStockSlots whatever the count says; a count below 1
    // lists nothing.
    for (s.wheelNumber = 1; s.wheelNumber <= count && s.wheelNumber < kStockSlots;
         s.wheelNumber = num::increment(s.wheelNumber)) {
        ctx.console.printNumber(s.wheelNumber, ItemEnd::NextZone);
        ctx.console.printNumber(s.stock.wheel(static_cast<int>(s.wheelNumber)), ItemEnd::NewLine);
    }
}

}  // namespace

void printStockListing(Context& ctx, const char* label) {
    printLeadscrewLine(ctx, label);
    printEmptyLines(ctx, 1);
    printSource(ctx, ". . . Your current selection of gears is:");
    printEmptyLines(ctx, 1);
    printWheelList(ctx);
}

}  // namespace wheelfit
