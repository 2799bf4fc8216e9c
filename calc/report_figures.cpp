/*
 * Works out the report's figures from plain arguments, with no console or program state. The
 * caller fills ReportValues, achievedTpi included, and picks formulas from the two tables.
 * errorField has decimal16 and wholeDigits supply the digits, rounds them to hundredths as an
 * integer, and chooses plain, widened or exponent form by the width that results.
 */
#include "calc/report_figures.h"

#include <cstdint>

#include "core/decimal.h"
#include "core/numeric.h"

namespace wheelfit {

using num::div;
using num::ext;
using num::kInchPerMm;
using num::kMmPerInch;
using num::mul;
using num::store;

// No label is held here: the index alone says which measure an entry gives, so a change of order
// changes what a caller shows.
const std::array<FigureFormula, 6> kRequiredFigures = {{
    [](const ReportValues& r) { return threadsPerInchOf(r.target); },
    [](const ReportValues& r) { return store(div(ext(kInchPerMm), ext(r.target))); },
    [](const ReportValues& r) { return r.target; },
    [](const ReportValues& r) { return store(mul(ext(r.target), ext(kMmPerInch))); },
    [](const ReportValues& r) { return store(div(ext(r.piValue), ext(r.target))); },
    [](const ReportValues& r) {
        return store(div(mul(ext(r.target), ext(kMmPerInch)), ext(r.piValue)));
    },
}};

// Pitch comes first here, unlike in the required table. Threads per mm divides the achievedTpi
// handed in rather than the pitch, so the two have to agree.
const std::array<FigureFormula, 6> kCalculatedFigures = {{
    [](const ReportValues& r) { return r.achievedPitch; },
    [](const ReportValues& r) { return store(mul(ext(r.achievedPitch), ext(kMmPerInch))); },
    [](const ReportValues& r) { return threadsPerInchOf(r.achievedPitch); },
    [](const ReportValues& r) { return store(div(ext(r.achievedTpi), ext(kMmPerInch))); },
    [](const ReportValues& r) { return store(div(ext(r.piValue), ext(r.achievedPitch))); },
    [](const ReportValues& r) {
        return store(div(mul(ext(r.achievedPitch), ext(kMmPerInch)), ext(r.piValue)));
    },
}};

float threadsPerInchOf(float pitch) {
    return store(div(ext(1.0f), ext(pitch)));
}

// 8 gives 25.4 / 8 = 3.175, and 3.175 gives 8 back.
float mmPerInchOver(float v) {
    return store(div(ext(kMmPerInch), ext(v)));
}

bool isExactMatch(float achieved, float target) {
    // Compares without tolerance; singles next to each other already count as different.
    return num::sub(ext(achieved), ext(target)) == ext(0.0f);
}

double partsPerMillion(float achieved, float target) {
    using namespace num;
    return storeDouble(mul(div(sub(ext(achieved), ext(target)), ext(achieved)), ext(kMillion)));
}

namespace {

// Rounds away the last `drop` digits, a first dropped digit of 5 or more
// rounding up.
std::uint64_t roundDigits(std::uint64_t v, int drop) {
    if (drop <= 0) return v;
    // At most sixteen digits are below half of 10^17, so the result is 0; a figure of 0.00001 asks
    // for 18 dropped digits.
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
    // 99999996 rounds up to 10000000, which has an eighth digit; cutting it back needs lead one
    // higher to keep the value.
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
    const std::uint64_t digits = wholeDigits(d);
    // More than ten integer digits stay too wide whatever the rounding.
    if (d.lead >= 10) return exponentField(negative, digits, d.lead - 15);
    // For 12.345 lead is 1, so 12 digits are dropped: 1234 and a first dropped 5 make 1235, shown
    // as 12.35.
    const std::uint64_t cents = roundDigits(digits, 13 - d.lead);
    const std::string whole = std::to_string(cents / 100);
    const std::string number = (negative ? "-" : "") + whole + "." + twoDigits(cents % 100);
    const std::size_t positions = number.size() - 3;
    if (positions <= kPositions) return std::string(kPositions - positions, ' ') + number;
    if (positions <= kWidePositions) return "%" + number;
    // -1234567890.12 takes eleven positions; its 123456789012 hundredths give "%-12345.68D+05".
    return exponentField(negative, cents, -2);
}

}  // namespace wheelfit
