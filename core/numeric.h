// Bit-exact arithmetic. Every stored quantity is single precision; within one
// formula intermediates carry a 64-bit significand (extended), rounding to
// nearest with ties to even, and are rounded to single only when stored. The
// order of the named operations in a formula decides the last bit, and with it
// the ties of the search, so formulas are written as chains of these calls.
//
// This is the one header callers include. The extended type `num::Ext` and
// its primitives (ext, add, sub, mul, div, absolute, store, storeDouble) come
// from the backend chosen at build time; callers use nothing else on
// extended values.
//
// The backend is the x87 hardware where long double is x87 extended, and the
// software type of the same format everywhere else (or anywhere, when
// WHEELFIT_SOFT_EXTENDED is set): both give the same bits for every result.
#pragma once

#include <cfloat>
#include <cstdint>
#include <limits>

#include "core/bit_copy.h"
#include "core/failure.h"

#if !defined(WHEELFIT_SOFT_EXTENDED)
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#define WHEELFIT_SOFT_EXTENDED 0
#else
#define WHEELFIT_SOFT_EXTENDED 1
#endif
#endif

#if WHEELFIT_SOFT_EXTENDED
#include "core/numeric_soft.h"
#else
#include "core/numeric_x87.h"
#endif

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "wheelfit needs IEEE 754 float and double");

namespace wheelfit::num {

#if WHEELFIT_SOFT_EXTENDED
namespace backend = soft;
#else
namespace backend = x87;
#endif

using backend::absolute;
using backend::add;
using backend::arctangentOfOne;
using backend::div;
using backend::Ext;
using backend::ext;
using backend::mul;
using backend::store;
using backend::storeDouble;
using backend::sub;

// 25.4 millimetres to the inch, the single nearest to it.
inline constexpr float kMmPerInch = bitCopy<float>(std::uint32_t{0x41CB3333});
// The reciprocal of 25.4 as a constant of its own (never computed from 25.4).
inline constexpr float kInchPerMm = bitCopy<float>(std::uint32_t{0x3D214285});
// The one double-precision constant: parts per million.
inline constexpr double kMillion = 1000000.0;

// Adds one to a single-precision counter; it stops at 16,777,216.
inline float increment(float counter) {
    return store(add(ext(counter), ext(1.0f)));
}

// pi as four times the arctangent of one, worked out in extended precision and
// stored in single precision.
float piFromArctangent();

}  // namespace wheelfit::num
