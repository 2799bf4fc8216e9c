// The report's figures as values: the required and the achieved thread in
// six measures, the error against the target in parts per million and the
// field that error is shown in.
#pragma once

#include <array>
#include <string>

namespace wheelfit {

// What the figures of the report are worked out from.
struct ReportValues {
    float target;
    float achievedPitch;
    float achievedTpi;
    float piValue;
};

using FigureFormula = float (*)(const ReportValues&);

// The required thread in report order: threads per inch, threads per mm,
// pitch in inches, pitch in mm, diametral pitch, module.
extern const std::array<FigureFormula, 6> kRequiredFigures;
// The achieved thread in report order: pitch in inches, pitch in mm, threads
// per inch, threads per mm, diametral pitch, module.
extern const std::array<FigureFormula, 6> kCalculatedFigures;

// Threads per inch of a pitch in inches: 1 / pitch.
float threadsPerInchOf(float pitch);
// 25.4 / v: the leadscrew's pitch in mm from its threads per inch, or its
// threads per inch from its pitch in mm.
float mmPerInchOver(float v);

// The train cuts exactly the target (their difference is zero).
bool isExactMatch(float achieved, float target);
// Positive when the train cuts a coarser pitch than asked for; relative to
// the achieved pitch. The one double-precision figure.
double partsPerMillion(float achieved, float target);

// The error figure in the field "######.##": six positions before the point
// (a "-" takes one), two after; "%" and the number in full up to ten
// positions; beyond that "%", the sign position, five digits, the point, two
// digits and a "D" exponent. Rounded to 16 significant digits, then to two
// decimals with halves away from zero.
std::string errorField(double figure);

}  // namespace wheelfit
