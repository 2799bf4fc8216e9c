// Bit-exact arithmetic. Every stored quantity is single precision; within one
// formula intermediates carry a 64-bit significand (x87 extended), rounding to
// nearest with ties to even, and are rounded to single only when stored. The
// order of the named operations in a formula decides the last bit, and with it
// the ties of the search, so formulas are written as chains of these calls.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "console/failure.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "wheelfit needs long double with a 64-bit significand (x86 extended "
              "precision); this compiler or target does not provide it");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "wheelfit needs IEEE 754 float and double");

namespace wheelfit::num {

using Ext = long double;

// 25.4 millimetres to the inch, the single nearest to it.
inline constexpr float kMmPerInch = std::bit_cast<float>(std::uint32_t{0x41CB3333});
// The reciprocal of 25.4 as a constant of its own (never computed from 25.4).
inline constexpr float kInchPerMm = std::bit_cast<float>(std::uint32_t{0x3D214285});
// The one double-precision constant: parts per million.
inline constexpr double kMillion = 1000000.0;

[[noreturn]] void raiseOverflow();
[[noreturn]] void raiseDivisionByZero();

inline Ext ext(float v) {
    return static_cast<Ext>(v);
}
inline Ext ext(double v) {
    return static_cast<Ext>(v);
}

inline Ext checked(Ext r) {
    if (!std::isfinite(r)) raiseOverflow();
    return r;
}

inline Ext add(Ext a, Ext b) {
    return checked(a + b);
}
inline Ext sub(Ext a, Ext b) {
    return checked(a - b);
}
inline Ext mul(Ext a, Ext b) {
    return checked(a * b);
}

// x / 0 is "Division by zero"; 0 / 0 is an invalid operation, "Overflow".
inline Ext div(Ext a, Ext b) {
    if (b == 0) {
        if (a == 0) raiseOverflow();
        raiseDivisionByZero();
    }
    return checked(a / b);
}

inline Ext absolute(Ext a) {
    return std::fabs(a);
}

// Rounds to single on store; a value outside the single range is "Overflow".
// An underflow gives a tiny number or 0 without failure.
inline float store(Ext v) {
    float r = static_cast<float>(v);
    if (std::isinf(r) || std::isnan(r)) raiseOverflow();
    return r;
}

// Rounds to double, for the parts-per-million figure alone.
inline double storeDouble(Ext v) {
    double r = static_cast<double>(v);
    if (std::isinf(r) || std::isnan(r)) raiseOverflow();
    return r;
}

// Adds one to a single-precision counter; it stops at 16,777,216.
inline float increment(float counter) {
    return store(add(ext(counter), 1.0L));
}

// pi as four times the arctangent of one, worked out in extended precision and
// stored in single precision.
float piFromArctangent();

}  // namespace wheelfit::num
