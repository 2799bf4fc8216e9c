/*
 * Draws the result screen from the program state and turns the keyed answer into what runs next.
 * The achieved pitch and threads per inch are worked out into the state first, because the figure
 * lines and the error line read them back from there. Two tables pair labels with formulas over a
 * small copy of those values. The error figure is split into sixteen decimal digits, rounded as an
 * integer, then fitted to its field.
 */
#include "calc/report.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "app/shared_screens.h"
#include "calc/train_search.h"
#include "console/numeric.h"

namespace wheelfit {
namespace {

// What the figures of the report are worked out from.
struct ReportValues {
    float target;
    float achievedPitch;
    float achievedTpi;
    float piValue;
};

// The formula is a bare function pointer, so the lambdas in the tables can capture nothing and
// must take what they need from ReportValues.
struct FigureLine {
    const char* label;
    float (*figure)(const ReportValues&);
    const char* unit;  // printed after the figure, or nullptr
};

using num::div;
using num::ext;
using num::kInchPerMm;
using num::kMmPerInch;
using num::mul;
using num::store;

const std::array<FigureLine, 6> kRequiredLines = {{
    {"       Required threads/inch are      :",
     [](const ReportValues& r) { return store(div(ext(1.0f), ext(r.target))); }, nullptr},
    {"       Required threads/mm are        :",
     [](const ReportValues& r) { return store(div(ext(kInchPerMm), ext(r.target))); }, nullptr},
    {"       Required pitch in inches is    :", [](const ReportValues& r) { return r.target; },
     "inches"},
    {"       Required pitch in mm is        :",
     [](const ReportValues& r) { return store(mul(ext(r.target), ext(kMmPerInch))); }, "mm"},
    {"       Required diametral pitch is    :",
     [](const ReportValues& r) { return store(div(ext(r.piValue), ext(r.target))); }, nullptr},
    {"       Required Module is             :",
     [](const ReportValues& r) {
         // Module is the pitch in mm over pi: 0.05 inches is 1.27 mm, and 1.27 / 3.1416 is about
         // 0.404.
         return store(div(mul(ext(r.target), ext(kMmPerInch)), ext(r.piValue)));
     },
     nullptr},
}};

// The order differs from the required table, so the rows of the two do not pair up by index.
// Threads per mm starts from the stored achievedTpi, while threads per inch divides the pitch
// afresh.
const std::array<FigureLine, 6> kCalculatedLines = {{
    {"       Calculated pitch in inches is  :",
     [](const ReportValues& r) { return r.achievedPitch; }, nullptr},
    {"       Calculated pitch in mm is      :",
     [](const ReportValues& r) { return store(mul(ext(r.achievedPitch), ext(kMmPerInch))); },
     nullptr},
    {"       Calculated threads per inch are:",
     [](const ReportValues& r) { return store(div(ext(1.0f), ext(r.achievedPitch))); }, nullptr},
    {"       Calculated threads per mm are  :",
     [](const ReportValues& r) { return store(div(ext(r.achievedTpi), ext(kMmPerInch))); },
     nullptr},
    {"       Calculated diametral pitch is  :",
     [](const ReportValues& r) { return store(div(ext(r.piValue), ext(r.achievedPitch))); },
     nullptr},
    {"       Calculated module is           :",
     [](const ReportValues& r) {
         return store(div(mul(ext(r.achievedPitch), ext(kMmPerInch)), ext(r.piValue)));
     },
     nullptr},
}};

constexpr const char* kExactMatch = "                        ***** Exact match *****";
constexpr const char* kErrorLabel = "    Error in pitch=  ";
constexpr const char* kErrorUnit = " parts per million";
constexpr const char* kClosingPrompt = "                 . . .  Return to Menu?  (Y/N)";
constexpr int kBlinkingGrey = 23;
constexpr int kGrey = 7;

ReportValues reportValuesOf(const ProgramState& s) {
    return ReportValues{s.targetPitch, s.achievedPitch, s.achievedTpi, s.piValue};
}

// One report line is one step: a figure that fails leaves its text standing
// without figure or line end.
void printFigureLines(Context& ctx, const std::array<FigureLine, 6>& lines) {
    for (const FigureLine& line : lines) {
        ctx.step([&] {
            ctx.console.printText(line.label, ItemEnd::Stay);
            const float figure = line.figure(reportValuesOf(ctx.state));
            if (line.unit == nullptr) {
                ctx.console.printNumber(figure, ItemEnd::NewLine);
            } else {
                ctx.console.printNumber(figure, ItemEnd::Stay);
                ctx.console.printText(line.unit, ItemEnd::NewLine);
            }
        });
    }
}

// The second step divides by what the first one stored, so the order matters. A failure inside
// trainPitch comes before the assignment, so achievedPitch then keeps its earlier value.
void workOutAchieved(Context& ctx) {
    ProgramState& s = ctx.state;
    ctx.step([&] { s.achievedPitch = trainPitch(s.bestTrain, s.stock.leadscrewTpi()); });
    ctx.step([&] { s.achievedTpi = store(div(ext(1.0f), ext(s.achievedPitch))); });
}

// Each wheel ends by moving to the next print zone, so the right border does not shift between a
// two-digit and a three-digit wheel. Both labels have the same length for the same reason.
void printWheelsBox(Context& ctx) {
    const WheelTrain& t = ctx.state.bestTrain;
    printSource(ctx, "            ╔═══════════════════════════════════════════╗");
    printSource(ctx, "            ║   Driving Wheels are:", ItemEnd::Stay);
    ctx.console.printNumber(t.driver1, ItemEnd::NextZone);
    ctx.console.printNumber(t.driver2, ItemEnd::NextZone);
    printSource(ctx, "║");
    printSource(ctx, "            ║   Driven Wheels are :", ItemEnd::Stay);
    ctx.console.printNumber(t.driven1, ItemEnd::NextZone);
    ctx.console.printNumber(t.driven2, ItemEnd::NextZone);
    printSource(ctx, "║");
    printSource(ctx, "            ╚═══════════════════════════════════════════╝");
}

// Positive when the train cuts a coarser pitch than asked for; relative to
// the achieved pitch. The one double-precision figure.
double partsPerMillion(float achieved, float target) {
    using namespace num;
    // A pitch of 0.125 against a target of 0.1 gives 0.025 / 0.125 = 0.2, shown as 200000.
    return storeDouble(mul(div(sub(ext(achieved), ext(target)), ext(achieved)), ext(kMillion)));
}

void printErrorLine(Context& ctx) {
    const ProgramState& s = ctx.state;
    // No tolerance: two singles differ by zero only when they are equal. Testing this first also
    // keeps an exact match away from the division.
    if (num::sub(ext(s.achievedPitch), ext(s.targetPitch)) == 0) {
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
    ctx.step([&] {
        ctx.console.printText("                                                            mm:",
                              ItemEnd::Stay);
        ctx.console.printNumber(store(div(ext(kMmPerInch), ext(s.stock.leadscrewTpi()))),
                                ItemEnd::Stay);
        ctx.console.printText("mm", ItemEnd::NewLine);
    });
}

// The figure as sixteen significant digits: digits * 10^(exponent - 15).
struct Decimal16 {
    std::uint64_t digits;
    int exponent;
};

Decimal16 decimal16(double magnitude) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15e", magnitude);
    Decimal16 d{0, 0};
    const char* p = buf;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    std::sscanf(p + 1, "%d", &d.exponent);
    return d;
}

std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Rounds away the last `drop` digits, a first dropped digit of 5 or more
// rounding up.
std::uint64_t roundDigits(std::uint64_t v, int drop) {
    if (drop <= 0) return v;
    // A value of at most sixteen digits is less than half of 10^17, so from 17 dropped digits on
    // the result is 0. Returning here keeps the power within 64 bits.
    if (drop > 17) return 0;
    const std::uint64_t unit = powerOfTen(drop);
    return v / unit + (v % unit >= unit / 2 ? 1 : 0);
}

std::string twoDigits(std::uint64_t v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

int digitCount(std::uint64_t v) {
    int n = 1;
    for (; v >= 10; v /= 10) ++n;
    return n;
}

// The exponent form of digits * 10^scale: seven significant digits shown as
// five before the point and two after, then "D" and the exponent.
std::string exponentField(bool negative, std::uint64_t digits, int scale) {
    const int count = digitCount(digits);
    int lead = count - 1 + scale;  // the power of ten of the first digit
    std::uint64_t seven =
        count > 7 ? roundDigits(digits, count - 7) : digits * powerOfTen(7 - count);
    // Rounding 99999996 carries to eight digits; one is taken off again and the power raised, or
    // three digits would follow the point.
    if (seven == 10000000) {
        seven /= 10;
        ++lead;
    }
    const int exponent = lead - 4;
    const std::string m = std::to_string(seven);
    std::string out = "%";
    out += negative ? "-" : " ";
    out += m.substr(0, 5) + "." + m.substr(5) + "D";
    out += exponent < 0 ? "-" : "+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    out += magnitude >= 100 ? std::to_string(magnitude)
                            : twoDigits(static_cast<std::uint64_t>(magnitude));
    return out;
}

}  // namespace

std::string errorField(double figure) {
    constexpr std::size_t kPositions = 6;
    constexpr std::size_t kWidePositions = 10;
    const bool negative = figure < 0;
    const Decimal16 d = decimal16(negative ? -figure : figure);
    if (figure == 0) return "     0.00";
    // More than ten integer digits stay too wide whatever the rounding.
    if (d.exponent >= 10) return exponentField(negative, d.digits, d.exponent - 15);
    // Sixteen digits hold 15 - exponent decimals, so dropping 13 - exponent leaves two. For 1234.5
    // that drops 10 digits, leaving 123450 hundredths and the text 1234.50 after two spaces.
    const std::uint64_t cents = roundDigits(d.digits, 13 - d.exponent);
    const std::string whole = std::to_string(cents / 100);
    const std::string number = (negative ? "-" : "") + whole + "." + twoDigits(cents % 100);
    // Takes off the point and two decimals; a minus sign stays counted.
    const std::size_t positions = number.size() - 3;
    if (positions <= kPositions) return std::string(kPositions - positions, ' ') + number;
    if (positions <= kWidePositions) return "%" + number;
    // Reached with eleven positions: a minus before ten digits, or a carry such as 9999999999.996
    // rounding to 10000000000.00. The hundredths already rounded are passed on, hence scale -2.
    return exponentField(negative, cents, -2);
}

// The calls run in screen order. With no failed line, 2 + 6 + 4 + 6 + 1 + 1 + 1 + 2 = 23 rows come
// before the last empty one, so adding or removing a row upsets the scrolling at row 24.
Next showReport(Context& ctx) {
    ctx.section(kSectionReport);
    ProgramState& s = ctx.state;
    ctx.console.clearScreen();
    printEmptyLines(ctx, 2);
    workOutAchieved(ctx);
    printFigureLines(ctx, kRequiredLines);
    printWheelsBox(ctx);
    printFigureLines(ctx, kCalculatedLines);
    printEmptyLines(ctx, 1);
    printErrorLine(ctx);
    printEmptyLines(ctx, 1);
    printSearchAndLeadscrew(ctx);
    printEmptyLines(ctx, 1);  // row 24: its line end scrolls the report up a row
    s.menuAnswer = ctx.console.inputText(kClosingPrompt, true);
    return s.menuAnswer == "Y" || s.menuAnswer == "y" ? Next::Menu : Next::End;
}

}  // namespace wheelfit
