// Decimal digits of binary numbers, shared by every number text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// A plain decimal (digits with at most one point, at least one digit, no
// sign or exponent) read as the nearest double, ties to even; nullopt for
// anything else, and for a value too large for a double or one that is not
// zero but rounds to zero.
std::optional<double> readPlainDecimal(std::string_view text);

// The value with `places` digits after the point, correctly rounded from
// its exact binary value, ties to even, a minus sign before any negative
// value ("-0.00" included); finite values only.
std::string fixedDecimal(double value, int places);

// printf's text of one number, however long, checked: a format the C
// library cannot form raises std::runtime_error, so that no number text is
// ever cut short or left unwritten.
std::string printedNumber(const char* format, int precision, double value);

// What snprintf returned for a buffer of `room` bytes: std::runtime_error
// when it failed or the text did not fit.
void checkPrinted(int printed, std::size_t room);

}  // namespace wheelfit
