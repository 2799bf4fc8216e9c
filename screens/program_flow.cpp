#include "screens/program_flow.h"

#include <array>
#include <string_view>

#include "core/numeric.h"
#include "screens/calculation.h"
#include "screens/shared_screens.h"
#include "screens/stock_entry.h"
#include "screens/stock_file.h"
#include "screens/stock_review.h"

namespace wheelfit {
namespace {

constexpr const char* kMenuPrompt = "                 Enter the letter required: ";

struct MenuChoice {
    std::string_view upper;
    std::string_view lower;
    Next next;
};

constexpr std::array<MenuChoice, 8> kMenuChoices = {{
    {"T", "t", Next::CalcThreadsPerInch},
    {"M", "m", Next::CalcThreadsPerMm},
    {"I", "i", Next::CalcPitchInches},
    {"P", "p", Next::CalcPitchMm},
    {"D", "d", Next::CalcDiametralPitch},
    {"W", "w", Next::CalcModule},
    {"C", "c", Next::ReviewStock},
    {"Q", "q", Next::End},
}};

Next runScreen(Context& ctx, Next screen) {
    switch (screen) {
        case Next::Start:
            return startProgram(ctx);
        case Next::Menu:
            return runMainMenu(ctx);
        case Next::CalcThreadsPerInch:
            return runCalculation(ctx, Measure::ThreadsPerInch);
        case Next::CalcThreadsPerMm:
            return runCalculation(ctx, Measure::ThreadsPerMm);
        case Next::CalcPitchInches:
            return runCalculation(ctx, Measure::PitchInches);
        case Next::CalcPitchMm:
            return runCalculation(ctx, Measure::PitchMm);
        case Next::CalcDiametralPitch:
            return runCalculation(ctx, Measure::DiametralPitch);
        case Next::CalcModule:
            return runCalculation(ctx, Measure::Module);
        case Next::ReviewStock:
            return reviewGearStock(ctx);
        case Next::EnterStock:
            return enterGearStock(ctx);
        case Next::FirstRunHelp:
            return showFirstRunHelp(ctx);
        case Next::End:
            break;
    }
    return Next::End;
}

}  // namespace

Next startProgram(Context& ctx) {
    ctx.section(kSectionStartup);
    ctx.console.clearScreen();
    ctx.policy.arm();
    ctx.step([&] { ctx.state.piValue = num::piFromArctangent(); });
    ctx.state.enteredTpi = 0;
    ctx.state.stock.wheelCount = 0;
    ctx.state.trainsTried = 0;
    showTitle(ctx);
    loadGearStock(ctx);
    return Next::Menu;
}

void showTitle(Context& ctx) {
    printEmptyLines(ctx, 3);
    printLines(ctx, {
                        kWideBoxTop,
                        "             ║         Wheelfitting Calculation Programme.       ║",
                        kWideBoxBlank,
                        "             ║  Calculates the best fit for changewheels to cut  ║",
                        "             ║         a thread nearest to that specified.       ║",
                        kWideBoxBlank,
                        "             ║  E&OE                                  April 2000 ║",
                        kWideBoxBottom,
                        "",
                        "                   ╔═══════════════════════════════════════╗",
                        "                   ║       Version 1.0    Release 1.0      ║",
                        "                   ╚═══════════════════════════════════════╝",
                        "",
                    });
    showContinueBox(ctx, kContinueIndentTitle);
}

Next runMainMenu(Context& ctx) {
    ctx.section(kSectionMenu);
    ctx.console.clearScreen();
    ProgramState& s = ctx.state;
    s.targetPitch = 0;
    s.trialPitch = 0;
    s.achievedPitch = 0;
    s.achievedTpi = 0;
    printEmptyLines(ctx, 3);
    printLines(ctx, {
                        kWideBoxTop,
                        "             ║  Choose the calculation type required:            ║",
                        kWideBoxBlank,
                        kWideBoxBlank,
                        "             ║   For threads per inch. . . . . . .  type T       ║",
                        "             ║   For threads per millimetre. . . .  type M       ║",
                        kWideBoxBlank,
                        "             ║   For thread pitch in inches. . . .  type I       ║",
                        "             ║   For thread pitch in millimetres .  type P       ║",
                        kWideBoxBlank,
                        "             ║   For diametral pitch for worms . .  type D       ║",
                        "             ║   For module pitch for worms. . . .  type W       ║",
                        kWideBoxBlank,
                        kWideBoxBlank,
                        "             ║   To change the gears used. . . . .  type C       ║",
                        kWideBoxBlank,
                        "             ║   To quit programme . . . . . . . .  type Q       ║",
                        kWideBoxBottom,
                        "",
                    });
    s.menuAnswer = ctx.console.inputText(kMenuPrompt, true);
    for (const MenuChoice& choice : kMenuChoices) {
        if (s.menuAnswer == choice.upper || s.menuAnswer == choice.lower) return choice.next;
    }
    showBadChoice(ctx);
    return Next::Menu;
}

Next showFirstRunHelp(Context& ctx) {
    ctx.section(kSectionEntry);
    ctx.console.clearScreen();
    printEmptyLines(ctx, 3);
    printLines(ctx, {
                        kWideBoxTop,
                        "             ║  This programme requires you to type in all the   ║",
                        "             ║  gears that you have available, the first time    ║",
                        "             ║  you use it.  Next time you use it, it will read  ║",
                        "             ║  the data from a file.  You will have the option  ║",
                        "             ║  to change the gears if you add some more or      ║",
                        "             ║  run the programme for someone else.  Note that   ║",
                        "             ║  the file GEARS.DAT must be present in the same   ║",
                        "             ║  directory as WHEELFIT.EXE to work properly.      ║",
                        kWideBoxBottom,
                    });
    printEmptyLines(ctx, 6);
    showContinueBox(ctx, kContinueIndentShort);
    return Next::EnterStock;
}

int runProgram(Console& console, bool interactive) {
    ProgramState state;
    FailurePolicy policy(console, interactive);
    Context ctx{console, state, policy};
    Next next = Next::Start;
    bool breakPending = false;
    int strayFailure = 0;
    while (next != Next::End) {
        try {
            next = runScreen(ctx, next);
        } catch (const Transfer& transfer) {
            next = transfer.next;
        } catch (const BreakRequested&) {
            breakPending = true;
            next = Next::End;
        } catch (const InputEnded&) {
            next = Next::End;
        } catch (const ProgramEnd&) {
            next = Next::End;
        } catch (const Failure& failure) {
            // Every fallible operation runs in a step, so this is a slip in
            // the program; it is reported as a failure that cannot be absorbed.
            strayFailure = failure.kind();
            next = Next::End;
        }
    }
    try {
        if (breakPending) policy.breakEnding();
        if (strayFailure != 0) policy.reportAndEnd(strayFailure, SourcePosition::current());
    } catch (const InputEnded&) {
    } catch (const ProgramEnd&) {
    }
    console.finish();
    return 0;
}

}  // namespace wheelfit
