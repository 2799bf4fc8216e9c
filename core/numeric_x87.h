// The x87 backend of the bit-exact arithmetic: the extended type is the
// compiler's long double with its 64-bit significand, and each primitive is one
// hardware operation checked for a finite result. Included through
// core/numeric.h, and by the test that holds the software type against it.
#pragma once

#include <cmath>
#include <limits>

#include "core/failure.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "wheelfit needs long double with a 64-bit significand (x86 extended "
              "precision); this compiler or target does not provide it");

namespace wheelfit::num {

[[noreturn]] void raiseOverflow();
[[noreturn]] void raiseDivisionByZero();

namespace x87 {

using Ext = long double;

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

// The arctangent of one in extended precision.
inline Ext arctangentOfOne() {
    return std::atan(static_cast<Ext>(1));
}

}  // namespace x87
}  // namespace wheelfit::num
