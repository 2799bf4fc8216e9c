#include "core/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace wheelfit {

Decimal16 decimal16(double magnitude) {
    Decimal16 out;
    out.digits.fill('0');
    if (!std::isfinite(magnitude) || !(magnitude > 0)) return out;
    // "d.ddddddddddddddde[+-]xx": glibc prints the exact binary value
    // correctly rounded.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15e", magnitude);
    out.digits[0] = buf[0];
    for (std::size_t i = 1; i < out.digits.size(); ++i) out.digits[i] = buf[i + 1];
    out.lead = std::atoi(buf + out.digits.size() + 2);
    return out;
}

std::uint64_t wholeDigits(const Decimal16& d) {
    std::uint64_t v = 0;
    for (char c : d.digits) v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
}

std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

}  // namespace wheelfit
