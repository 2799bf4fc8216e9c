#include "calc/exact_fraction.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>

#include "core/bit_copy.h"
#include "core/wide_uint.h"

namespace wheelfit {
namespace {

// 128-bit products, on 32-bit CPUs too.
namespace wide128 = num::wide::chosen;

std::optional<std::uint64_t> product(std::uint64_t a, std::uint64_t b) {
    std::uint64_t p = 0;
    if (__builtin_mul_overflow(a, b, &p)) return std::nullopt;
    return p;
}

bool below(wide128::U128 a, wide128::U128 b) {
    if (wide128::highOf(a) != wide128::highOf(b)) return wide128::highOf(a) < wide128::highOf(b);
    return wide128::lowOf(a) < wide128::lowOf(b);
}

// |a/b - c/d| times b d: |a d - c b|.
wide128::U128 distanceNumerator(const Fraction& x, const Fraction& to) {
    const wide128::U128 left = wide128::multiply(x.num, to.den);
    const wide128::U128 right = wide128::multiply(to.num, x.den);
    return below(left, right) ? wide128::subtract(right, left) : wide128::subtract(left, right);
}

// A 128-bit value times a 64-bit one, in three 64-bit digits, high first.
struct Wide192 {
    std::array<std::uint64_t, 3> digits{};
    bool operator<(const Wide192& other) const { return digits < other.digits; }
};

Wide192 times(wide128::U128 v, std::uint64_t m) {
    const wide128::U128 low = wide128::multiply(wide128::lowOf(v), m);
    const wide128::U128 high = wide128::multiply(wide128::highOf(v), m);
    const wide128::U128 middle =
        wide128::add(wide128::widen(wide128::lowOf(high)), wide128::widen(wide128::highOf(low)));
    return {{wide128::highOf(high) + wide128::highOf(middle), wide128::lowOf(middle),
             wide128::lowOf(low)}};
}

}  // namespace

std::optional<Fraction> exactProduct(const Fraction& a, const Fraction& b) {
    // Cross-reduced first: of two fractions in lowest terms, the product is then too.
    const std::uint64_t g1 = std::gcd(a.num, b.den);
    const std::uint64_t g2 = std::gcd(b.num, a.den);
    const auto num = product(a.num / g1, b.num / g2);
    const auto den = product(a.den / g2, b.den / g1);
    if (!num || !den) return std::nullopt;
    return Fraction{*num, *den};
}

Fraction exactInverse(const Fraction& f) {
    return {f.den, f.num};
}

// M × 2^e with M below 2^24, read from the bits.
std::optional<Fraction> exactValue(float value) {
    if (!std::isfinite(value) || !(value > 0)) return std::nullopt;
    const auto bits = bitCopy<std::uint32_t>(value);
    const auto biased = static_cast<int>(bits >> 23U);
    std::uint64_t whole = bits & 0x7FFFFFU;
    int exponent = -149;  // subnormal
    if (biased != 0) {
        whole |= 0x800000U;
        exponent = biased - 150;
    }
    const int zeros = std::min(std::countr_zero(whole), std::max(0, -exponent));
    whole >>= static_cast<unsigned>(zeros);
    exponent += zeros;
    if (exponent >= 0) {
        if (exponent > 39) return std::nullopt;  // M < 2^24: the shift keeps within 64 bits
        return Fraction{whole << static_cast<unsigned>(exponent), 1};
    }
    if (exponent < -63) return std::nullopt;
    return Fraction{whole, std::uint64_t{1} << static_cast<unsigned>(-exponent)};
}

std::optional<Fraction> meshRatio(std::span<const float> meshTeeth, Fraction factor) {
    constexpr std::size_t kMostWheels = 6;
    if (meshTeeth.empty() || meshTeeth.size() % 2 != 0 || meshTeeth.size() > kMostWheels)
        return std::nullopt;
    std::array<std::uint64_t, kMostWheels + 1> over{}, under{};
    std::size_t n = 0;
    over[n] = factor.num;
    under[n++] = factor.den;
    for (std::size_t i = 0; i < meshTeeth.size(); ++i, ++n) {
        const auto teeth = exactValue(meshTeeth[i]);
        if (!teeth) return std::nullopt;
        const bool driver = i % 2 == 0;
        over[n] = driver ? teeth->num : teeth->den;
        under[n] = driver ? teeth->den : teeth->num;
    }
    // Most often the products fit as they are, and one division by their
    // common factor gives the lowest terms.
    std::optional<std::uint64_t> allOver = 1, allUnder = 1;
    for (std::size_t i = 0; i < n && allOver && allUnder; ++i) {
        allOver = product(*allOver, over[i]);
        allUnder = product(*allUnder, under[i]);
    }
    if (allOver && allUnder) {
        const std::uint64_t g = std::gcd(*allOver, *allUnder);
        return Fraction{*allOver / g, *allUnder / g};
    }
    // Else every numerator reduced against every denominator first: the
    // products are then in lowest terms, so they overflow only where the
    // ratio itself passes 64 bits.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint64_t g = std::gcd(over[i], under[j]);
            over[i] /= g;
            under[j] /= g;
        }
    }
    Fraction r{1, 1};
    for (std::size_t i = 0; i < n; ++i) {
        const auto num = product(r.num, over[i]);
        const auto den = product(r.den, under[i]);
        if (!num || !den) return std::nullopt;
        r = {*num, *den};
    }
    return r;
}

bool nearer(const Fraction& x, const Fraction& y, const Fraction& to) {
    // |x - to| < |y - to| as |xn tn' - tn xd| yd < |yn td - tn yd| xd, the
    // common denominator td left out.
    const Wide192 left = times(distanceNumerator(x, to), y.den);
    const Wide192 right = times(distanceNumerator(y, to), x.den);
    return left < right;
}

}  // namespace wheelfit
