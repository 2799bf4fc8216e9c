// The text form of a number: a sign position (blank or "-"), then the fixed or
// exponent form with 7 (single) or 16 (double) significant digits.
#pragma once

#include <string>

namespace wheelfit {

std::string numberText(float value);
std::string numberText(double value);

namespace detail {
// The digit-by-digit path without the shortcut for whole numbers; for tests.
std::string numberTextGeneral(float value);
std::string numberTextGeneral(double value);
}  // namespace detail

}  // namespace wheelfit
