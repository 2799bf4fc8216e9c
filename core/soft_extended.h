// Extended precision in software: the x87 80-bit format (64-bit significand
// with an explicit integer bit, 15-bit exponent biased by 16383) and its
// arithmetic, rounding to nearest with ties to even, so that every result has
// the same ten bytes as the hardware gives. Used where long double is not x87
// extended (aarch64's is binary128, and rounding through it first would round
// twice and differ in the last bit).
//
// What the program's operations can reach decides what must match: values come
// from singles and doubles, and every result that is not finite is a failure
// at once (overflow, or 0/0), so infinities and NaNs arise only from
// converting them. Results far below the normal range are rounded to the
// format's denormals as the hardware does (gradual underflow); pseudo-denormals
// and the other non-canonical encodings are never produced, nor expected.
#pragma once

#include <bit>
#include <cstdint>

#include "core/bit_copy.h"
#include "core/wide_uint.h"

namespace wheelfit::num {

[[noreturn]] void raiseOverflow();
[[noreturn]] void raiseDivisionByZero();

namespace soft {

// How an exact halfway result rounds. Only ToEven is arithmetic the program
// uses; AwayFromZero exists so a test can show the differential check sees a
// wrong rounding rule.
enum class Ties { ToEven, AwayFromZero };

template <Ties kTies = Ties::ToEven>
struct Extended {
    std::uint64_t significand = 0;   // bit 63 is the integer bit
    std::uint16_t signExponent = 0;  // bit 15 the sign, the rest the biased exponent
};

namespace detail {

namespace wide128 = wide::chosen;
using U128 = wide128::U128;

inline constexpr int kBias = 16383;
inline constexpr int kSpecialExponent = 0x7FFF;  // infinities and NaNs
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
// In a word of bits dropped below the last kept bit, this one is half a unit.
inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

template <Ties kTies>
constexpr Extended<kTies> make(bool negative, int exponent, std::uint64_t significand) {
    return {significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent)};
}

template <Ties kTies>
constexpr int exponentOf(Extended<kTies> v) {
    return v.signExponent & 0x7FFF;
}
template <Ties kTies>
constexpr bool negativeOf(Extended<kTies> v) {
    return (v.signExponent >> 15) != 0;
}
template <Ties kTies>
constexpr bool isZero(Extended<kTies> v) {
    return v.significand == 0 && exponentOf(v) == 0;
}
template <Ties kTies>
constexpr bool isNaN(Extended<kTies> v) {
    return exponentOf(v) == kSpecialExponent && (v.significand << 1) != 0;
}
// Exponent field within 1..0x7FFE: a normal number, the fast path of every
// operation.
template <Ties kTies>
constexpr bool isNormal(Extended<kTies> v) {
    return static_cast<unsigned>(exponentOf(v) - 1) < static_cast<unsigned>(kSpecialExponent - 1);
}

// Whether `kept` rounds up given the bits dropped below it (`rest`, its top
// bit worth half a unit of `kept`).
template <Ties kTies>
constexpr bool roundsUp(std::uint64_t kept, std::uint64_t rest) {
    if constexpr (kTies == Ties::ToEven) {
        return (rest > kHalf) | ((rest == kHalf) & ((kept & 1) != 0));
    } else {
        return rest >= kHalf;
    }
}

// Shifts `significand` right by `shift` (1 or more), returning what is kept
// and setting `rest` to the dropped bits, top-aligned, with any nonzero
// `sticky` folded into its lowest bit.
constexpr std::uint64_t shiftOut(std::uint64_t significand, int shift, std::uint64_t sticky,
                                 std::uint64_t& rest) {
    const std::uint64_t stickyBit = sticky != 0 ? 1 : 0;
    if (shift < 64) {
        rest = (significand << (64 - shift)) | stickyBit;
        return significand >> shift;
    }
    rest = (shift == 64 ? significand : (significand != 0 ? 1 : 0)) | stickyBit;
    return 0;
}

// Below the normal range the result is denormalised first and rounded once,
// as the hardware does; a round-up into the integer bit makes it normal.
template <Ties kTies>
Extended<kTies> roundTiny(bool negative, int exponent, std::uint64_t significand,
                          std::uint64_t rest) {
    std::uint64_t dropped = 0;
    std::uint64_t kept = shiftOut(significand, 1 - exponent, rest, dropped);
    kept += roundsUp<kTies>(kept, dropped) ? 1 : 0;
    return make<kTies>(negative, static_cast<int>(kept >> 63), kept);
}

// Rounds a significand with its integer bit set, scaled by the biased
// `exponent` (which may lie outside the format), and the bits below it.
template <Ties kTies>
inline Extended<kTies> roundAndPack(bool negative, int exponent, std::uint64_t significand,
                                    std::uint64_t rest) {
    if (exponent <= 0) [[unlikely]]
        return roundTiny<kTies>(negative, exponent, significand, rest);
    std::uint64_t kept = significand + (roundsUp<kTies>(significand, rest) ? 1 : 0);
    if (kept == 0) [[unlikely]] {  // carried out of the top: 2^64 is 2^63 one exponent up
        kept = kIntegerBit;
        ++exponent;
    }
    if (exponent >= kSpecialExponent) [[unlikely]]
        raiseOverflow();
    return make<kTies>(negative, exponent, kept);
}

// A finite nonzero operand with its integer bit brought to the top; a
// denormal gets an exponent below 1.
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

template <Ties kTies>
constexpr Unpacked unpack(Extended<kTies> v) {
    int exponent = exponentOf(v);
    std::uint64_t significand = v.significand;
    if (exponent == 0) {
        const int shift = std::countl_zero(significand);
        significand <<= shift;
        exponent = 1 - shift;
    }
    return {negativeOf(v), exponent, significand};
}

// The exact sum of two finite nonzero operands, rounded once.
template <Ties kTies>
inline Extended<kTies> addFinite(Unpacked a, Unpacked b) {
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        const Unpacked t = a;
        a = b;
        b = t;
    }
    // Both significands sit at bits 126..63, leaving a carry bit above and 63
    // guard bits below; what the alignment drops survives as a sticky bit.
    const U128 larger = wide128::shiftLeft(wide128::widen(a.significand), 63);
    U128 smaller = wide128::shiftLeft(wide128::widen(b.significand), 63);
    const int gap = a.exponent - b.exponent;
    if (gap >= 127) {
        smaller = wide128::widen(1);
    } else if (gap > 0) {
        const bool lost = !wide128::isZero(wide128::shiftLeft(smaller, 128 - gap));
        smaller = wide128::bitOr(wide128::shiftRight(smaller, gap), wide128::widen(lost ? 1 : 0));
    }
    const U128 sum = a.negative != b.negative ? wide128::subtract(larger, smaller)
                                              : wide128::add(larger, smaller);
    if (wide128::isZero(sum)) return {};  // exact cancellation is +0
    const int lead = wide128::countLeadingZeros(sum);
    const U128 normal = wide128::shiftLeft(sum, lead);
    return roundAndPack<kTies>(a.negative, a.exponent + 1 - lead, wide128::highOf(normal),
                               wide128::lowOf(normal));
}

template <Ties kTies>
[[gnu::noinline]] Extended<kTies> addSpecial(Extended<kTies> a, Extended<kTies> b) {
    if (exponentOf(a) == kSpecialExponent || exponentOf(b) == kSpecialExponent) raiseOverflow();
    if (isZero(a)) {
        if (isZero(b)) return make<kTies>(negativeOf(a) && negativeOf(b), 0, 0);
        return b;
    }
    if (isZero(b)) return a;
    return addFinite<kTies>(unpack(a), unpack(b));
}

template <Ties kTies>
inline Extended<kTies> mulFinite(Unpacked a, Unpacked b) {
    const U128 product = wide128::multiply(a.significand, b.significand);
    const bool carry = (wide128::highOf(product) >> 63) != 0;
    const U128 normal = carry ? product : wide128::shiftLeft(product, 1);
    return roundAndPack<kTies>(a.negative != b.negative,
                               a.exponent + b.exponent - kBias + (carry ? 1 : 0),
                               wide128::highOf(normal), wide128::lowOf(normal));
}

template <Ties kTies>
[[gnu::noinline]] Extended<kTies> mulSpecial(Extended<kTies> a, Extended<kTies> b) {
    // Anything times infinity or NaN is infinite or NaN, 0 * infinity included.
    if (exponentOf(a) == kSpecialExponent || exponentOf(b) == kSpecialExponent) raiseOverflow();
    const bool negative = negativeOf(a) != negativeOf(b);
    if (isZero(a) || isZero(b)) return make<kTies>(negative, 0, 0);
    return mulFinite<kTies>(unpack(a), unpack(b));
}

template <Ties kTies>
inline Extended<kTies> divFinite(Unpacked a, Unpacked b) {
    // The 64-bit quotient of the significands, the larger dividend shifted one
    // less so that it cannot reach 2^64; the remainder decides the rounding.
    const bool atLeast = a.significand >= b.significand;
    const U128 dividend = wide128::shiftLeft(wide128::widen(a.significand), atLeast ? 63 : 64);
    const auto [quotient, remainder] = wide128::divide(dividend, b.significand);
    const std::uint64_t toNext = b.significand - remainder;
    const std::uint64_t rest =
        (remainder >= toNext ? kHalf : 0) | (remainder != 0 && remainder != toNext ? 1 : 0);
    return roundAndPack<kTies>(a.negative != b.negative,
                               a.exponent - b.exponent + kBias - (atLeast ? 0 : 1), quotient, rest);
}

template <Ties kTies>
[[gnu::noinline]] Extended<kTies> divSpecial(Extended<kTies> a, Extended<kTies> b) {
    if (isZero(b)) {
        if (isZero(a)) raiseOverflow();
        raiseDivisionByZero();
    }
    const bool negative = negativeOf(a) != negativeOf(b);
    if (exponentOf(a) == kSpecialExponent || isNaN(b)) raiseOverflow();
    if (exponentOf(b) == kSpecialExponent || isZero(a)) return make<kTies>(negative, 0, 0);
    return divFinite<kTies>(unpack(a), unpack(b));
}

// Magnitude order of canonical encodings: exponent field, then significand.
template <Ties kTies>
constexpr bool smallerMagnitude(Extended<kTies> a, Extended<kTies> b) {
    return exponentOf(a) != exponentOf(b) ? exponentOf(a) < exponentOf(b)
                                          : a.significand < b.significand;
}

// Rounding to an IEEE binary format of `kDigits` significand bits (the
// hidden one included) and `kExponentBits`, giving its bit pattern.
template <int kDigits, int kExponentBits>
struct BinaryFormat {
    static constexpr int kMaxField = (1 << kExponentBits) - 1;
    static constexpr int kBias = kMaxField / 2;
    static constexpr int kDropped = 64 - kDigits;

    // The target's exponent field of a normal result, before any carry.
    template <Ties kTies>
    static constexpr int fieldOf(Extended<kTies> v) {
        return exponentOf(v) - detail::kBias + kBias;
    }
};

// Everything but a normal result: infinities and NaNs, zeros, overflow, and
// subnormals in the target format (an extended denormal lies far below).
template <class Word, int kDigits, int kExponentBits, Ties kTies>
[[gnu::noinline]] Word roundToBinaryOutside(Extended<kTies> v) {
    using Format = BinaryFormat<kDigits, kExponentBits>;
    const Word sign = static_cast<Word>(negativeOf(v) ? 1 : 0) << (kDigits + kExponentBits - 1);
    const int exponent = exponentOf(v);
    if (exponent == kSpecialExponent) raiseOverflow();
    if (v.significand == 0) return sign;
    const int field = Format::fieldOf(v);
    if (field >= Format::kMaxField) raiseOverflow();
    const int shift = exponent == 0 ? 64 + kDigits : Format::kDropped + 1 - field;
    std::uint64_t rest = 0;
    const std::uint64_t kept = shiftOut(v.significand, shift, 0, rest);
    // A round-up out of the largest subnormal makes the smallest normal.
    const auto bits = static_cast<Word>(kept + (roundsUp<kTies>(kept, rest) ? 1 : 0));
    return static_cast<Word>(bits | sign);
}

template <class Word, int kDigits, int kExponentBits, Ties kTies>
inline Word roundToBinary(Extended<kTies> v) {
    using Format = BinaryFormat<kDigits, kExponentBits>;
    const int field = Format::fieldOf(v);
    if (static_cast<unsigned>(field - 1) >= static_cast<unsigned>(Format::kMaxField - 1))
        [[unlikely]] {
        return roundToBinaryOutside<Word, kDigits, kExponentBits>(v);
    }
    const std::uint64_t kept = v.significand >> Format::kDropped;
    const std::uint64_t rest = v.significand << kDigits;
    // The integer bit adds one to the field; a carry from rounding, one more.
    auto bits = static_cast<Word>(static_cast<Word>(field - 1) << (kDigits - 1));
    bits = static_cast<Word>(bits + kept + (roundsUp<kTies>(kept, rest) ? 1 : 0));
    if ((bits >> (kDigits - 1)) == static_cast<Word>(Format::kMaxField)) raiseOverflow();
    const Word sign = static_cast<Word>(negativeOf(v) ? 1 : 0) << (kDigits + kExponentBits - 1);
    return static_cast<Word>(bits | sign);
}

// From an IEEE binary format: exact, with NaNs quietened as the hardware
// loads them.
template <Ties kTies, class Word, int kDigits, int kExponentBits>
constexpr Extended<kTies> fromBinary(Word bits) {
    constexpr int kMaxField = (1 << kExponentBits) - 1;
    constexpr int kFormatBias = kMaxField / 2;
    constexpr int kFraction = kDigits - 1;
    const bool negative = (bits >> (kFraction + kExponentBits)) != 0;
    const int field = static_cast<int>((bits >> kFraction) & static_cast<Word>(kMaxField));
    const std::uint64_t fraction =
        static_cast<std::uint64_t>(bits) & ((std::uint64_t{1} << kFraction) - 1);
    if (field == kMaxField) {
        const std::uint64_t payload = fraction << (63 - kFraction);
        return make<kTies>(negative, kSpecialExponent,
                           kIntegerBit | payload | (fraction != 0 ? kQuietBit : 0));
    }
    if (field != 0) {
        return make<kTies>(negative, field - kFormatBias + kBias,
                           (fraction << (63 - kFraction)) | kIntegerBit);
    }
    if (fraction == 0) return make<kTies>(negative, 0, 0);
    const int shift = std::countl_zero(fraction);
    // fraction * 2^(1 - bias - kFraction), with its top bit moved to bit 63.
    return make<kTies>(negative, 1 - kFormatBias - kFraction + 63 - shift + kBias,
                       fraction << shift);
}

}  // namespace detail

template <Ties kTies>
constexpr Extended<kTies> fromFloat(float v) {
    return detail::fromBinary<kTies, std::uint32_t, 24, 8>(bitCopy<std::uint32_t>(v));
}
template <Ties kTies>
constexpr Extended<kTies> fromDouble(double v) {
    return detail::fromBinary<kTies, std::uint64_t, 53, 11>(bitCopy<std::uint64_t>(v));
}

template <Ties kTies>
inline Extended<kTies> add(Extended<kTies> a, Extended<kTies> b) {
    using namespace detail;
    if (!isNormal(a) || !isNormal(b)) [[unlikely]]
        return addSpecial(a, b);
    return addFinite<kTies>(unpack(a), unpack(b));
}

template <Ties kTies>
inline Extended<kTies> negate(Extended<kTies> a) {
    a.signExponent ^= 0x8000;
    return a;
}

template <Ties kTies>
inline Extended<kTies> sub(Extended<kTies> a, Extended<kTies> b) {
    return add(a, negate(b));
}

template <Ties kTies>
inline Extended<kTies> mul(Extended<kTies> a, Extended<kTies> b) {
    using namespace detail;
    if (!isNormal(a) || !isNormal(b)) [[unlikely]]
        return mulSpecial(a, b);
    return mulFinite<kTies>(unpack(a), unpack(b));
}

// x / 0 is "Division by zero"; 0 / 0 is an invalid operation, "Overflow".
template <Ties kTies>
inline Extended<kTies> div(Extended<kTies> a, Extended<kTies> b) {
    using namespace detail;
    if (!isNormal(a) || !isNormal(b)) [[unlikely]]
        return divSpecial(a, b);
    return divFinite<kTies>(unpack(a), unpack(b));
}

template <Ties kTies>
constexpr Extended<kTies> absolute(Extended<kTies> a) {
    a.signExponent &= 0x7FFF;
    return a;
}

// Rounds to single; out of its range is "Overflow", underflow gives a
// subnormal or zero.
template <Ties kTies>
inline float toFloat(Extended<kTies> v) {
    return bitCopy<float>(detail::roundToBinary<std::uint32_t, 24, 8>(v));
}
template <Ties kTies>
inline double toDouble(Extended<kTies> v) {
    return bitCopy<double>(detail::roundToBinary<std::uint64_t, 53, 11>(v));
}

// IEEE comparison: NaN is unordered, +0 equals -0.
template <Ties kTies>
constexpr bool operator==(Extended<kTies> a, Extended<kTies> b) {
    using namespace detail;
    if (isNaN(a) || isNaN(b)) return false;
    if (isZero(a) && isZero(b)) return true;
    return a.significand == b.significand && a.signExponent == b.signExponent;
}

template <Ties kTies>
constexpr bool operator<(Extended<kTies> a, Extended<kTies> b) {
    using namespace detail;
    if (isNaN(a) || isNaN(b)) return false;
    if (isZero(a) && isZero(b)) return false;
    const bool negativeA = negativeOf(a);
    if (negativeA != negativeOf(b)) return negativeA;
    return negativeA ? smallerMagnitude(b, a) : smallerMagnitude(a, b);
}

template <Ties kTies>
constexpr bool operator>(Extended<kTies> a, Extended<kTies> b) {
    return b < a;
}
template <Ties kTies>
constexpr bool operator<=(Extended<kTies> a, Extended<kTies> b) {
    return a < b || a == b;
}
template <Ties kTies>
constexpr bool operator>=(Extended<kTies> a, Extended<kTies> b) {
    return b < a || a == b;
}

// The arctangent of one, pi / 4, as the hardware's arctangent gives it:
// 0.C90FDAA22168C235 (hex), correctly rounded.
template <Ties kTies>
constexpr Extended<kTies> quarterPi() {
    return {0xC90FDAA22168C235, 0x3FFE};
}

}  // namespace soft
}  // namespace wheelfit::num
