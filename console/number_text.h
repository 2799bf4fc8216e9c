// The text form of a number: a sign position (blank or "-"), then the fixed or
// exponent form with 7 (single) or 16 (double) significant digits.
#pragma once

#include <string>

namespace wheelfit {

std::string numberText(float value);
std::string numberText(double value);

}  // namespace wheelfit
