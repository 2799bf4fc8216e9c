// The software backend of the bit-exact arithmetic: the x87 extended format
// worked out in integer arithmetic (core/soft_extended.h), for CPUs whose long
// double is something else. Included through core/numeric.h only.
#pragma once

#include "core/soft_extended.h"

namespace wheelfit::num::soft {

using Ext = Extended<Ties::ToEven>;

inline Ext ext(float v) {
    return fromFloat<Ties::ToEven>(v);
}
inline Ext ext(double v) {
    return fromDouble<Ties::ToEven>(v);
}

// Rounds to single on store; a value outside the single range is "Overflow".
// An underflow gives a tiny number or 0 without failure.
inline float store(Ext v) {
    return toFloat(v);
}

// Rounds to double, for the parts-per-million figure alone.
inline double storeDouble(Ext v) {
    return toDouble(v);
}

// The arctangent of one as the x87 arctangent gives it, a fixed pattern.
inline Ext arctangentOfOne() {
    return quarterPi<Ties::ToEven>();
}

}  // namespace wheelfit::num::soft
