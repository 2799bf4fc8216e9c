/*
 * Turns the finished search into one page of figures and asks whether to go on. The achieved pitch
 * and threads per inch are worked out first and stored in the program state, because the
 * calculated figures and the error line read them from there. The page is then printed strictly
 * from top to bottom, with tables pairing each label with its formula by position. Work that can
 * fail runs inside a step, so a failure is handled for that line and not for the page as a whole.
 */
#include "screens/report_screen.h"

#include <array>
#include <cstddef>

#include "calc/report_figures.h"
#include "calc/wheel_train.h"
#include "screens/shared_screens.h"

namespace wheelfit {
namespace {

struct FigureLine {
    const char* label;
    // When set, it makes the figure stay on its row so that the unit can follow.
    const char* unit;  // printed after the figure, or nullptr
};

// Entry i is the label for kRequiredFigures[i], so the two arrays must keep the same order. The
// shared array size checks only that there are six of each, not that they match.
const std::array<FigureLine, 6> kRequiredLines = {{
    {"       Required threads/inch are      :", nullptr},
    {"       Required threads/mm are        :", nullptr},
    {"       Required pitch in inches is    :", "inches"},
    {"       Required pitch in mm is        :", "mm"},
    {"       Required diametral pitch is    :", nullptr},
    {"       Required Module is             :", nullptr},
}};

// Paired with kCalculatedFigures in the same way. The order is not that of the required lines:
// pitches come before threads here.
const std::array<FigureLine, 6> kCalculatedLines = {{
    {"       Calculated pitch in inches is  :", nullptr},
    {"       Calculated pitch in mm is      :", nullptr},
    {"       Calculated threads per inch are:", nullptr},
    {"       Calculated threads per mm are  :", nullptr},
    {"       Calculated diametral pitch is  :", nullptr},
    {"       Calculated module is           :", nullptr},
}};

constexpr const char* kExactMatch = "                        ***** Exact match *****";
constexpr const char* kErrorLabel = "    Error in pitch=  ";
constexpr const char* kErrorUnit = " parts per million";
constexpr const char* kClosingPrompt = "                 . . .  Return to Menu?  (Y/N)";
// Grey, 7, with 16 added to make it blink.
constexpr int kBlinkingGrey = 23;
constexpr int kGrey = 7;

// Gathered anew for each figure, so the formulas see the state as it stands when their line is
// printed.
ReportValues reportValuesOf(const ProgramState& s) {
    return ReportValues{s.targetPitch, s.achievedPitch, s.achievedTpi, s.piValue};
}

// One report line is one step: a figure that fails leaves its text standing
// without figure or line end.
void printFigureLines(Context& ctx, const std::array<FigureLine, 6>& lines,
                      const std::array<FigureFormula, 6>& figures) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const FigureLine& line = lines[i];
        ctx.step([&] {
            ctx.console.printText(line.label, ItemEnd::Stay);
            const float figure = figures[i](reportValuesOf(ctx.state));
            if (line.unit == nullptr) {
                ctx.console.printNumber(figure, ItemEnd::NewLine);
            } else {
                // printNumber leaves a blank after the number, so the unit needs none of its own
                // in front.
                ctx.console.printNumber(figure, ItemEnd::Stay);
                ctx.console.printText(line.unit, ItemEnd::NewLine);
            }
        });
    }
}

// Two steps, because the second value is derived from the first. If trainPitch fails,
// achievedPitch is not assigned and keeps its earlier value, and threadsPerInchOf works from that.
void workOutAchieved(Context& ctx) {
    ProgramState& s = ctx.state;
    ctx.step([&] { s.achievedPitch = trainPitch(s.bestTrain, s.stock.leadscrewTpi()); });
    ctx.step([&] { s.achievedTpi = threadsPerInchOf(s.achievedPitch); });
}

void printWheelsBox(Context& ctx) {
    const WheelTrain& t = ctx.state.bestTrain;
    printSource(ctx, "            ╔═══════════════════════════════════════════╗");
    printSource(ctx, "            ║   Driving Wheels are:", ItemEnd::Stay);
    // Ending at the next print zone, not after a fixed number of blanks, keeps the second wheel
    // and the right border in the same columns for wheels of two or three digits.
    ctx.console.printNumber(t.driver1, ItemEnd::NextZone);
    ctx.console.printNumber(t.driver2, ItemEnd::NextZone);
    printSource(ctx, "║");
    printSource(ctx, "            ║   Driven Wheels are :", ItemEnd::Stay);
    ctx.console.printNumber(t.driven1, ItemEnd::NextZone);
    ctx.console.printNumber(t.driven2, ItemEnd::NextZone);
    printSource(ctx, "║");
    printSource(ctx, "            ╚═══════════════════════════════════════════╝");
}

void printErrorLine(Context& ctx) {
    const ProgramState& s = ctx.state;
    // Tested first, so the parts per million are worked out only for a pitch that does not count
    // as exact.
    if (isExactMatch(s.achievedPitch, s.targetPitch)) {
        ctx.console.setColour(kBlinkingGrey);
        ctx.console.printText(kExactMatch, ItemEnd::NewLine);
    } else {
        // The figure is formed before any of the line is printed: when it
        // fails (no train found yet) the row stays empty.
        ctx.step([&] {
            const std::string field = errorField(partsPerMillion(s.achievedPitch, s.targetPitch));
            ctx.console.printText(kErrorLabel + field + kErrorUnit, ItemEnd::NewLine);
        });
    }
    // Needed after the exact match, or the rest of the report would blink too.
    ctx.console.setColour(kGrey);
}

void printSearchAndLeadscrew(Context& ctx) {
    const ProgramState& s = ctx.state;
    ctx.step([&] {
        ctx.console.printText("    Combinations searched:", ItemEnd::Stay);
        ctx.console.printNumber(s.trainsTried, ItemEnd::NextZone);
        ctx.console.printText("Leadscrew pitch, tpi:", ItemEnd::Stay);
        ctx.console.printNumber(s.stock.leadscrewTpi(), ItemEnd::NewLine);
    });
    // A step of its own, so a failure in the conversion to millimetres leaves the row above
    // complete.
    ctx.step([&] {
        ctx.console.printText("                                                            mm:",
                              ItemEnd::Stay);
        ctx.console.printNumber(mmPerInchOver(s.stock.leadscrewTpi()), ItemEnd::Stay);
        ctx.console.printText("mm", ItemEnd::NewLine);
    });
}

}  // namespace

Next showReport(Context& ctx) {
    ctx.section(kSectionReport);
    ProgramState& s = ctx.state;
    ctx.console.clearScreen();
    // The rows add up to a full page: 2 empty, 6 required, 4 for the wheels box, 6 calculated, 1
    // empty, 1 for the error, 1 empty, 2 for search and leadscrew and 1 empty make 24.
    printEmptyLines(ctx, 2);
    workOutAchieved(ctx);
    printFigureLines(ctx, kRequiredLines, kRequiredFigures);
    printWheelsBox(ctx);
    printFigureLines(ctx, kCalculatedLines, kCalculatedFigures);
    printEmptyLines(ctx, 1);
    printErrorLine(ctx);
    printEmptyLines(ctx, 1);
    printSearchAndLeadscrew(ctx);
    printEmptyLines(ctx, 1);  // row 24: its line end scrolls the report up a row
    // Shares menuAnswer with the main menu, which asks for a new answer before it reads the field.
    s.menuAnswer = ctx.console.inputText(kClosingPrompt, true);
    return isYes(s.menuAnswer) ? Next::Menu : Next::End;
}

}  // namespace wheelfit
