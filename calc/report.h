// The result report: the required and the achieved thread in six measures,
// the wheels of the best train, the error in parts per million or the
// blinking exact-match notice, the trains tried and the leadscrew.
#pragma once

#include <string>

#include "app/context.h"

namespace wheelfit {

// Draws the report and asks "Return to Menu?": Y or y gives the menu, any
// other answer the end of the program.
Next showReport(Context& ctx);

// The error figure in the field "######.##": six positions before the point
// (a "-" takes one), two after; "%" and the number in full up to ten
// positions; beyond that "%", the sign position, five digits, the point, two
// digits and a "D" exponent. Rounded to 16 significant digits, then to two
// decimals with halves away from zero.
std::string errorField(double figure);

}  // namespace wheelfit
