// Unsigned 128-bit integers for the software number types: the compiler's
// `unsigned __int128` where it has one (GCC and clang on 64-bit CPUs), and
// the same operations on two 64-bit halves where it has none (32-bit ARM,
// i686), so that every CPU builds the same arithmetic. Both sets are always
// compiled where the native type exists, for the tests to hold them against
// each other; `wide::chosen` is the one the number types use.
#pragma once

#include <bit>
#include <cstdint>

namespace wheelfit::num::wide {

namespace portable {

struct U128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

constexpr U128 widen(std::uint64_t v) {
    return {0, v};
}
constexpr std::uint64_t highOf(U128 v) {
    return v.high;
}
constexpr std::uint64_t lowOf(U128 v) {
    return v.low;
}
constexpr bool isZero(U128 v) {
    return (v.high | v.low) == 0;
}

// Shifts by 0 to 127 bits.
constexpr U128 shiftLeft(U128 v, int n) {
    if (n == 0) return v;
    if (n >= 64) return {v.low << (n - 64), 0};
    return {(v.high << n) | (v.low >> (64 - n)), v.low << n};
}
constexpr U128 shiftRight(U128 v, int n) {
    if (n == 0) return v;
    if (n >= 64) return {0, v.high >> (n - 64)};
    return {v.high >> n, (v.low >> n) | (v.high << (64 - n))};
}

// Modulo 2^128, as the native type wraps.
constexpr U128 add(U128 a, U128 b) {
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1 : 0), low};
}
constexpr U128 subtract(U128 a, U128 b) {
    return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

constexpr U128 bitOr(U128 a, U128 b) {
    return {a.high | b.high, a.low | b.low};
}

// 128 for zero.
constexpr int countLeadingZeros(U128 v) {
    return v.high != 0 ? std::countl_zero(v.high) : 64 + std::countl_zero(v.low);
}

// The whole product of two 64-bit numbers, from four of 32 by 32 bits.
constexpr U128 multiply(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kHalf = 0xFFFFFFFFu;
    const std::uint64_t aLow = a & kHalf, aHigh = a >> 32;
    const std::uint64_t bLow = b & kHalf, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t highHigh = aHigh * bHigh;
    // The middle column: at most three 32-bit parts, so no carry is lost.
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kHalf) + (highLow & kHalf);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & kHalf)};
}

struct Division {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// `dividend` by `divisor` where the quotient fits in 64 bits (the dividend's
// high half below the divisor, which is not zero): long division in two
// 32-bit digits on the divisor normalised to its top bit, each digit guessed
// from the top halves and corrected at most twice.
constexpr Division divide(U128 dividend, std::uint64_t divisor) {
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    const int shift = std::countl_zero(divisor);
    const std::uint64_t d = divisor << shift;
    const std::uint64_t dHigh = d >> 32, dLow = d & (kBase - 1);
    const U128 n = shiftLeft(dividend, shift);
    const std::uint64_t top = n.high;
    const std::uint64_t nextHigh = n.low >> 32, nextLow = n.low & (kBase - 1);

    auto digit = [&](std::uint64_t partial, std::uint64_t next) {
        std::uint64_t q = partial / dHigh;
        std::uint64_t rest = partial - q * dHigh;
        while (q >= kBase || q * dLow > ((rest << 32) | next)) {
            --q;
            rest += dHigh;
            if (rest >= kBase) break;
        }
        return q;
    };
    const std::uint64_t q1 = digit(top, nextHigh);
    const std::uint64_t partial = (top << 32) + nextHigh - q1 * d;  // below d, modulo 2^64
    const std::uint64_t q0 = digit(partial, nextLow);
    const std::uint64_t remainder = ((partial << 32) + nextLow - q0 * d) >> shift;
    return {(q1 << 32) | q0, remainder};
}

}  // namespace portable

#ifdef __SIZEOF_INT128__
namespace native {

// A GCC and clang extension on every 64-bit target.
__extension__ typedef unsigned __int128 U128;

constexpr U128 widen(std::uint64_t v) {
    return v;
}
constexpr std::uint64_t highOf(U128 v) {
    return static_cast<std::uint64_t>(v >> 64);
}
constexpr std::uint64_t lowOf(U128 v) {
    return static_cast<std::uint64_t>(v);
}
constexpr bool isZero(U128 v) {
    return v == 0;
}
constexpr U128 shiftLeft(U128 v, int n) {
    return v << n;
}
constexpr U128 shiftRight(U128 v, int n) {
    return v >> n;
}
constexpr U128 add(U128 a, U128 b) {
    return a + b;
}
constexpr U128 subtract(U128 a, U128 b) {
    return a - b;
}
constexpr U128 bitOr(U128 a, U128 b) {
    return a | b;
}
constexpr int countLeadingZeros(U128 v) {
    const auto high = highOf(v);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(lowOf(v));
}
constexpr U128 multiply(std::uint64_t a, std::uint64_t b) {
    return static_cast<U128>(a) * b;
}

using portable::Division;

constexpr Division divide(U128 dividend, std::uint64_t divisor) {
    const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
    return {quotient, lowOf(dividend) - quotient * divisor};
}

}  // namespace native
#endif

#ifdef __SIZEOF_INT128__
namespace chosen = native;
#else
namespace chosen = portable;
#endif

}  // namespace wheelfit::num::wide
