#include "screens/stock_entry.h"

#include <string_view>

#include "calc/report_figures.h"
#include "core/numeric.h"
#include "screens/shared_screens.h"
#include "screens/stock_file.h"
#include "screens/stock_listing.h"

namespace wheelfit {
namespace {

constexpr const char* kUnitPrompt = "Is the leadscrew inch or millimetre (i/m)?  ";
constexpr const char* kTpiPrompt = "Enter leadscrew tpi";
constexpr const char* kPitchMmPrompt = "Enter leadscrew pitch, mm";
constexpr const char* kCountPrompt = "How many gears in total do you have";
constexpr const char* kTeethPrompt = "                                    ";  // 36 spaces
constexpr const char* kConfirmPrompt = "     Is this data correct (Y/N)";

constexpr const char* kZeroPitch = "Cannot have zero pitch for leadscrew";
constexpr const char* kTooFewGears =
    ". . . You need at least 4 gears for the programme to work properly. . .";
constexpr const char* kTooManyGears =
    ". . . You have to have less than 100 gears for the programme to work properly.";
constexpr const char* kNoTeeth = ". . . Cannot have no teeth on a gear - input again";
constexpr const char* kTooFewTeeth = ". . . Cannot have less than 10 teeth on a gear - input again";

constexpr float kFewestGears = 4;
constexpr float kMostGears = 100;
constexpr float kFewestTeeth = 10;

// Where the dialog goes on: it starts over at the unit, at the leadscrew or
// at the count, or moves on.
enum class EntryStep { Start, Leadscrew, Count, Wheels, Summary, Done };

bool metricUnit(std::string_view unit) {
    return unit == "m" || unit == "M";
}

// The opening notice and the leadscrew unit.
EntryStep askUnit(Context& ctx) {
    ctx.section(kSectionEntry);
    ctx.console.clearScreen();
    ctx.console.moveCursor(10, 5);
    printSource(ctx, ". . .You can now enter new data. . .");
    printEmptyLines(ctx, 3);
    ctx.state.stock.leadscrewUnit = ctx.console.inputText(kUnitPrompt, false);
    printEmptyLines(ctx, 3);
    return EntryStep::Leadscrew;
}

// The leadscrew in threads per inch, or its pitch in mm turned into threads
// per inch; an unknown unit starts the dialog over.
EntryStep askLeadscrew(Context& ctx) {
    ProgramState& s = ctx.state;
    const std::string& unit = s.stock.leadscrewUnit;
    const bool inch = s.stock.inchLeadscrew();
    if (inch) s.enteredTpi = ctx.console.inputNumber(kTpiPrompt, true);
    if (metricUnit(unit)) {
        s.enteredLeadscrewPitchMm = ctx.console.inputNumber(kPitchMmPrompt, true);
        if (s.enteredLeadscrewPitchMm != 0) {
            ctx.step([&] { s.enteredTpi = mmPerInchOver(s.enteredLeadscrewPitchMm); });
        }
    }
    if (!inch && !metricUnit(unit)) return EntryStep::Start;
    return EntryStep::Count;
}

// The leadscrew must not be zero; then the number of wheels, from 4 to 100.
EntryStep askCount(Context& ctx) {
    ProgramState& s = ctx.state;
    printEmptyLines(ctx, 2);
    const float typed = s.stock.inchLeadscrew() ? s.enteredTpi : s.enteredLeadscrewPitchMm;
    if (typed == 0) {
        printSource(ctx, kZeroPitch);
        return EntryStep::Leadscrew;
    }
    s.stock.setLeadscrewTpi(s.enteredTpi);
    s.stock.wheelCount = ctx.console.inputNumber(kCountPrompt, true);
    if (s.stock.wheelCount < kFewestGears) {
        printEmptyLines(ctx, 1);
        printSource(ctx, kTooFewGears);
        return EntryStep::Count;
    }
    if (s.stock.wheelCount > kMostGears) {
        printEmptyLines(ctx, 1);
        printSource(ctx, kTooManyGears);
        return EntryStep::Count;
    }
    return EntryStep::Wheels;
}

// One wheel's teeth: asks until the count passes its checks.
void askTeeth(Context& ctx, int k) {
    GearStock& stock = ctx.state.stock;
    for (;;) {
        stock.setWheel(k, ctx.console.inputNumber(kTeethPrompt, true));
        if (stock.wheel(k) == 0) {
            printSource(ctx, kNoTeeth);
        } else if (stock.wheel(k) < kFewestTeeth) {
            printSource(ctx, kTooFewTeeth);
        } else {
            return;
        }
    }
}

// The tooth count of every wheel in turn.
EntryStep askWheels(Context& ctx) {
    ctx.section(kSectionEntryTeeth);
    ProgramState& s = ctx.state;
    ctx.console.clearScreen();
    printEmptyLines(ctx, 3);
    printSource(ctx, "If you have two gears with the same number of teeth, then enter both gears ");
    printSource(ctx, "in the list, as you can use both gears in a compound train.");
    printEmptyLines(ctx, 3);
    const float count = s.stock.wheelCount;
    for (s.wheelNumber = 1; s.wheelNumber <= count; s.wheelNumber = num::increment(s.wheelNumber)) {
        printEmptyLines(ctx, 1);
        printSource(ctx, "Input number of teeth for gear number", ItemEnd::Stay);
        ctx.console.printNumber(s.wheelNumber, ItemEnd::NewLine);
        askTeeth(ctx, static_cast<int>(s.wheelNumber));
    }
    return EntryStep::Summary;
}

// The stock as entered, for the user to check.
void showSummary(Context& ctx) {
    ctx.section(kSectionEntryConfirm);
    ctx.console.clearScreen();
    printEmptyLines(ctx, 3);
    printStockListing(ctx, "The leadscrew pitch is:");
    printEmptyLines(ctx, 2);
}

// Is the stock right? Asked until it gets Y or N; Y saves it, N starts over.
EntryStep confirmStock(Context& ctx) {
    if (!askYesOrNo(ctx, kConfirmPrompt)) return EntryStep::Start;
    saveGearStock(ctx);
    return EntryStep::Done;
}

}  // namespace

Next enterGearStock(Context& ctx) {
    // The restarts are steps of this loop, so the dialog can start over any
    // number of times without growing the stack.
    EntryStep at = EntryStep::Start;
    for (;;) {
        switch (at) {
            case EntryStep::Start:
                at = askUnit(ctx);
                break;
            case EntryStep::Leadscrew:
                at = askLeadscrew(ctx);
                break;
            case EntryStep::Count:
                at = askCount(ctx);
                break;
            case EntryStep::Wheels:
                at = askWheels(ctx);
                break;
            case EntryStep::Summary:
                showSummary(ctx);
                at = confirmStock(ctx);
                break;
            case EntryStep::Done:
                return Next::Menu;
        }
    }
}

}  // namespace wheelfit
