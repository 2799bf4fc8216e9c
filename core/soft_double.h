// IEEE double arithmetic worked in integers: sum, difference, product and
// quotient of two doubles, rounded once to nearest with ties to even, so the
// few figures kept in double outside the extended chains (wheelchart's error
// over a length, its tie units, its drawings) have the same bits on every
// CPU. Plain double arithmetic does not: on i686 GCC works it in the x87's
// extended precision and rounds to double later (or never, where the value
// stays in a register), so the last bit can differ from x86-64's.
// Infinities, NaNs (any NaN in gives the quiet NaN), signed zeros and
// subnormals follow IEEE 754.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "core/bit_copy.h"
#include "core/wide_uint.h"

namespace wheelfit::num::binary64 {

namespace detail {

namespace wide128 = wide::chosen;
using U128 = wide128::U128;

inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kFractionBits = (std::uint64_t{1} << 52) - 1;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
inline constexpr std::uint64_t kInfinity = std::uint64_t{0x7FF} << 52;
inline constexpr int kLowestExponent = -1074;  // of the last bit of a subnormal

// A finite double as significand * 2^exponent, the significand below 2^53.
struct Finite {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

constexpr int fieldOf(std::uint64_t bits) {
    return static_cast<int>((bits >> 52) & 0x7FF);
}
constexpr bool isNaN(std::uint64_t bits) {
    return (bits & ~kSignBit) > kInfinity;
}
constexpr bool isInfinite(std::uint64_t bits) {
    return (bits & ~kSignBit) == kInfinity;
}
constexpr bool isZero(std::uint64_t bits) {
    return (bits & ~kSignBit) == 0;
}
constexpr bool negativeOf(std::uint64_t bits) {
    return (bits & kSignBit) != 0;
}

constexpr Finite unpack(std::uint64_t bits) {
    const int field = fieldOf(bits);
    const std::uint64_t fraction = bits & kFractionBits;
    if (field == 0) return {negativeOf(bits), kLowestExponent, fraction};
    return {negativeOf(bits), field - 1075, fraction | kHiddenBit};
}

constexpr double fromBits(std::uint64_t bits) {
    return bitCopy<double>(bits);
}
constexpr double signedZero(bool negative) {
    return fromBits(negative ? kSignBit : 0);
}
constexpr double signedInfinity(bool negative) {
    return fromBits(kInfinity | (negative ? kSignBit : 0));
}
constexpr double quietNaN() {
    return std::numeric_limits<double>::quiet_NaN();
}

// `value` * 2^exponent (value not zero, below 2^126), with `sticky` standing
// for nonzero bits below it, rounded to the nearest double.
constexpr double roundToDouble(bool negative, int exponent, U128 value, bool sticky) {
    const int lead = 127 - wide128::countLeadingZeros(value);  // the top bit's position
    // Bits dropped: down to 53 significant ones, or to the subnormals' last bit.
    int shift = lead - 52;
    if (exponent + shift < kLowestExponent) shift = kLowestExponent - exponent;
    if (shift > lead + 1) return signedZero(negative);  // below half the least subnormal
    std::uint64_t kept = 0;
    if (shift <= 0) {
        kept = wide128::lowOf(wide128::shiftLeft(value, -shift));
    } else {
        kept = wide128::lowOf(wide128::shiftRight(value, shift));
        // The dropped bits brought to the top: their first is half a unit.
        const U128 rest = wide128::shiftLeft(value, 128 - shift);
        const std::uint64_t top = wide128::highOf(rest);
        const bool below = wide128::lowOf(rest) != 0 || sticky;
        constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
        const bool up = top > kHalf || (top == kHalf && (below || (kept & 1) != 0));
        kept += up ? 1 : 0;
    }
    // A normal significand carries its hidden bit into the exponent field
    // (and a carry out of rounding, one more); a subnormal's field is 0.
    const int field = exponent + shift + 1075;
    const std::uint64_t bits = (static_cast<std::uint64_t>(field - 1) << 52) + kept;
    if (bits >= kInfinity) return signedInfinity(negative);
    return fromBits(bits | (negative ? kSignBit : 0));
}

constexpr double sumOfFinite(Finite a, Finite b) {
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        const Finite t = a;
        a = b;
        b = t;
    }
    // The larger at bits 116..64, 64 guard bits below. What aligning the
    // smaller pushes below them needs no sticky bit: the guard bits then hold
    // neither an exact half nor zero, so what is cut off cannot tip the
    // rounding.
    const U128 larger = wide128::shiftLeft(wide128::widen(a.significand), 64);
    const int gap = a.exponent - b.exponent;
    const U128 smaller =
        gap >= 128
            ? wide128::widen(0)
            : wide128::shiftRight(wide128::shiftLeft(wide128::widen(b.significand), 64), gap);
    const U128 sum = a.negative != b.negative ? wide128::subtract(larger, smaller)
                                              : wide128::add(larger, smaller);
    if (wide128::isZero(sum)) return 0.0;  // exact cancellation is +0
    return roundToDouble(a.negative, a.exponent - 64, sum, false);
}

}  // namespace detail

constexpr double sum(double a, double b) {
    using namespace detail;
    const auto x = bitCopy<std::uint64_t>(a), y = bitCopy<std::uint64_t>(b);
    if (isNaN(x) || isNaN(y)) return quietNaN();
    if (isInfinite(x) || isInfinite(y)) {
        if (isInfinite(x) && isInfinite(y) && negativeOf(x) != negativeOf(y)) return quietNaN();
        return isInfinite(x) ? a : b;
    }
    if (isZero(x) && isZero(y)) return signedZero(negativeOf(x) && negativeOf(y));
    if (isZero(x)) return b;
    if (isZero(y)) return a;
    return sumOfFinite(unpack(x), unpack(y));
}

constexpr double difference(double a, double b) {
    return sum(a, bitCopy<double>(bitCopy<std::uint64_t>(b) ^ detail::kSignBit));
}

constexpr double product(double a, double b) {
    using namespace detail;
    const auto x = bitCopy<std::uint64_t>(a), y = bitCopy<std::uint64_t>(b);
    if (isNaN(x) || isNaN(y)) return quietNaN();
    const bool negative = negativeOf(x) != negativeOf(y);
    if (isInfinite(x) || isInfinite(y)) {
        if (isZero(x) || isZero(y)) return quietNaN();
        return signedInfinity(negative);
    }
    if (isZero(x) || isZero(y)) return signedZero(negative);
    const Finite p = unpack(x), q = unpack(y);
    return roundToDouble(negative, p.exponent + q.exponent,
                         wide128::multiply(p.significand, q.significand), false);
}

constexpr double quotient(double a, double b) {
    using namespace detail;
    const auto x = bitCopy<std::uint64_t>(a), y = bitCopy<std::uint64_t>(b);
    if (isNaN(x) || isNaN(y)) return quietNaN();
    const bool negative = negativeOf(x) != negativeOf(y);
    if (isInfinite(x)) return isInfinite(y) ? quietNaN() : signedInfinity(negative);
    if (isInfinite(y)) return signedZero(negative);
    if (isZero(y)) return isZero(x) ? quietNaN() : signedInfinity(negative);
    if (isZero(x)) return signedZero(negative);
    Finite p = unpack(x), q = unpack(y);
    // Both significands brought to bit 63; the dividend one less where it is
    // the larger, so the 64-bit quotient has its top bit set and the
    // remainder stands for everything below.
    const int pShift = std::countl_zero(p.significand), qShift = std::countl_zero(q.significand);
    const std::uint64_t dividend = p.significand << pShift, divisor = q.significand << qShift;
    const int up = dividend >= divisor ? 63 : 64;
    const auto [whole, remainder] =
        wide128::divide(wide128::shiftLeft(wide128::widen(dividend), up), divisor);
    return roundToDouble(negative, p.exponent - pShift - q.exponent + qShift - up,
                         wide128::widen(whole), remainder != 0);
}

}  // namespace wheelfit::num::binary64
