// Decimal digits of binary numbers, shared by every number text.
#pragma once

#include <array>
#include <cstdint>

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

}  // namespace wheelfit
