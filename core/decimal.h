// Decimal digits of binary numbers, shared by every number text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace wheelfit {

// A magnitude as sixteen significant decimal digits, rounded to nearest from
// its exact binary value.
struct Decimal16 {
    std::array<char, 16> digits{};  // '0' to '9', the first not '0' unless the magnitude is 0
    int lead = 0;                   // the power of ten of the first digit
};

// For a finite magnitude of zero or more; anything else gives sixteen zeros.
Decimal16 decimal16(double magnitude);

// The sixteen digits as one whole number.
std::uint64_t wholeDigits(const Decimal16& d);

// 10 to the power n, 0 <= n <= 19.
std::uint64_t powerOfTen(int n);

// The shortest decimal that reads back (round to nearest) to the same
// single, or double: digits in positional notation, never an exponent
// ("1.27", "0.00001", "16777216"), a minus sign before a negative value or
// minus zero. Not a number and infinities are "nan", "inf" and "-inf".
std::string shortestDecimal(float value);
std::string shortestDecimal(double value);

}  // namespace wheelfit
