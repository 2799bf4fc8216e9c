/*
 * Runs the whole session as one loop over Next values. runProgram holds the state and the failure
 * policy, hands both to each screen through Context, and takes the screen's return value, or a
 * caught exception, as its next move. The menu works from a single table, kMenuRows, which
 * supplies the rows drawn, the letters accepted and the function behind each letter. A menu answer
 * takes two turns of the loop: runMainMenu checks it and leaves it in menuAnswer, then MenuChoice
 * looks it up again and runs the row.
 */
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

// One row of the menu box; a row with a letter offers the screen its runner
// starts.
struct MenuRow {
    // UTF-8 source text; printSource converts it before it reaches the console.
    const char* text;
    char letter;  // upper case; 0 for a row that offers nothing
    // Null on exactly the rows whose letter is 0, so a row must have both or neither.
    Next (*run)(Context&);
};

// Carries the measure as a template argument, so that every menu row can hold a plain function
// pointer of the same signature.
template <Measure measure>
Next calculate(Context& ctx) {
    return runCalculation(ctx, measure);
}

// Takes a Context only to fit MenuRow::run; ending the loop needs nothing from it.
Next quit(Context&) {
    return Next::End;
}

// Every row between the box's top and bottom, blank rows included.
constexpr std::array<MenuRow, 16> kMenuRows = {{
    {"             ║  Choose the calculation type required:            ║", 0, nullptr},
    {kWideBoxBlank, 0, nullptr},
    {kWideBoxBlank, 0, nullptr},
    {"             ║   For threads per inch. . . . . . .  type T       ║", 'T',
     calculate<Measure::ThreadsPerInch>},
    {"             ║   For threads per millimetre. . . .  type M       ║", 'M',
     calculate<Measure::ThreadsPerMm>},
    {kWideBoxBlank, 0, nullptr},
    {"             ║   For thread pitch in inches. . . .  type I       ║", 'I',
     calculate<Measure::PitchInches>},
    {"             ║   For thread pitch in millimetres .  type P       ║", 'P',
     calculate<Measure::PitchMm>},
    {kWideBoxBlank, 0, nullptr},
    {"             ║   For diametral pitch for worms . .  type D       ║", 'D',
     calculate<Measure::DiametralPitch>},
    {"             ║   For module pitch for worms. . . .  type W       ║", 'W',
     calculate<Measure::Module>},
    {kWideBoxBlank, 0, nullptr},
    {kWideBoxBlank, 0, nullptr},
    {"             ║   To change the gears used. . . . .  type C       ║", 'C', reviewGearStock},
    {kWideBoxBlank, 0, nullptr},
    {"             ║   To quit programme . . . . . . . .  type Q       ║", 'Q', quit},
}};

// The row whose letter the answer is, in either case; nullptr for none.
const MenuRow* chosenRow(std::string_view answer) {
    // An empty answer and one of two or more characters, such as "TT", both count as no choice.
    if (answer.size() != 1) return nullptr;
    const char typed = answer.front();
    for (const MenuRow& row : kMenuRows) {
        // The test for 0 must stay: without it a single blank would match a row that offers
        // nothing, since 0 - 'A' + 'a' is 32, the code of a blank, and its null runner would be
        // called. For a real letter the sum gives the lower case: 'T' is 84, and 84 - 65 + 97 is
        // 116, 't'.
        if (row.letter != 0 && (typed == row.letter || typed == row.letter - 'A' + 'a')) {
            return &row;
        }
    }
    return nullptr;
}

// The screen of the row the menu's answer chose.
Next runChosen(Context& ctx) {
    // The lookup is repeated because only the answer's text is kept between turns of the loop. An
    // answer that matches no row leads back to the menu instead of through a null pointer.
    const MenuRow* row = chosenRow(ctx.state.menuAnswer);
    return row == nullptr ? Next::Menu : row->run(ctx);
}

// Has a case for every Next value and no default, so a compiler that warns about unhandled
// enumerators can point here when one is added.
Next runScreen(Context& ctx, Next screen) {
    switch (screen) {
        case Next::Start:
            return startProgram(ctx);
        case Next::Menu:
            return runMainMenu(ctx);
        case Next::MenuChoice:
            return runChosen(ctx);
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

// Resets what a run starts from, shows the title and loads the stock. The wheel count is cleared
// before loadGearStock, so the reset cannot undo what was loaded. If a Transfer is thrown on the
// way, the loop follows that instead of the return to the menu.
Next startProgram(Context& ctx) {
    ctx.section(kSectionStartup);
    ctx.console.clearScreen();
    ctx.policy.arm();
    // Worked out once and kept, because the report's figures read it from the state.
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
    // Only these four results are cleared for a new round. The values entered per letter and the
    // best train stay as they were.
    s.targetPitch = 0;
    s.trialPitch = 0;
    s.achievedPitch = 0;
    s.achievedTpi = 0;
    printEmptyLines(ctx, 3);
    printSource(ctx, kWideBoxTop);
    for (const MenuRow& row : kMenuRows) printSource(ctx, row.text);
    printSource(ctx, kWideBoxBottom);
    printEmptyLines(ctx, 1);
    // The three empty rows, eighteen box rows and one more empty row put this prompt on row 23.
    s.menuAnswer = ctx.console.inputText(kMenuPrompt, true);
    // The chosen screen is not started from here: returning first lets this call end, so the stack
    // stays flat. A bad answer also returns, and the next turn draws the menu afresh.
    if (chosenRow(s.menuAnswer) != nullptr) return Next::MenuChoice;
    showBadChoice(ctx);
    return Next::Menu;
}

// Always leads to stock entry once a key is pressed; the menu is not offered in between.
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
    // The two endings are only noted inside the loop and carried out after it. They may throw
    // InputEnded or ProgramEnd themselves, and an exception thrown inside a handler is not caught
    // by the other handlers of the same try.
    bool breakPending = false;
    // 0 means that no failure is waiting to be reported.
    int strayFailure = 0;
    while (next != Next::End) {
        try {
            next = runScreen(ctx, next);
        } catch (const Transfer& transfer) {
            // The screen was left by an exception, so the assignment from runScreen never took
            // place and next must be set here.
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
    // An InputEnded or ProgramEnd from either report just means there is nothing more to print, so
    // both are swallowed and control still reaches finish.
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
