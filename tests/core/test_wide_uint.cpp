// The two 64-bit halves against the compiler's own 128-bit integers, where
// it has them: every operation on edge operands (zero, one, the top bits,
// all ones, carries across the halves) and on random ones, the same 128 bits
// out. The halves are what 32-bit CPUs run the software number type on.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/stable_hash.h"
#include "core/wide_uint.h"
#include "tests/support/random_cases.h"

namespace wheelfit {
namespace {

#ifdef __SIZEOF_INT128__

namespace portable = num::wide::portable;
namespace native = num::wide::native;
using Rng = std::mt19937_64;

// Both directions go through highOf, lowOf, shiftLeft, add and widen of the native side, so they
// rely on those being right.
portable::U128 halvesOf(native::U128 v) {
    return {native::highOf(v), native::lowOf(v)};
}
native::U128 nativeOf(portable::U128 v) {
    // The shifted high word leaves the lower 64 bits zero, so the add cannot carry and simply
    // joins the halves.
    return native::add(native::shiftLeft(native::widen(v.high), 64), native::widen(v.low));
}

std::string hex(portable::U128 v) {
    char text[48];
    // Each half is padded to 16 digits, so the low half keeps its leading zeros and the text is
    // always 32 digits; with the terminator it takes 33 of the 48 bytes.
    std::snprintf(text, sizeof text, "%016" PRIx64 "%016" PRIx64, v.high, v.low);
    return text;
}

// The words crowd around bits 31, 32 and 63, where a carry or a sign mistake would show:
// 0xFFFFFFFF plus 1 must carry into the upper 32 bits.
const std::vector<std::uint64_t>& edgeWords() {
    static const std::vector<std::uint64_t> words = {0,
                                                     1,
                                                     2,
                                                     3,
                                                     0x7FFFFFFF,
                                                     0x80000000,
                                                     0xFFFFFFFF,
                                                     0x100000000,
                                                     0x1FFFFFFFF,
                                                     0x7FFFFFFFFFFFFFFF,
                                                     0x8000000000000000,
                                                     0x8000000000000001,
                                                     0xFFFFFFFF00000000,
                                                     0xFFFFFFFFFFFFFFFE,
                                                     0xFFFFFFFFFFFFFFFF,
                                                     0x00000000FFFFFFFF,
                                                     0xC90FDAA22168C235};
    return words;
}

// A word of a random length, sometimes with a run of ones or zeros.
std::uint64_t word(Rng& rng) {
    const int bits = static_cast<int>(rng() % 65);
    // A shift by 64 is undefined for a 64-bit word, so the full length takes the draw unmasked. A
    // length of 3 masks with 7, and a length of 0 gives 0.
    std::uint64_t v = bits == 64 ? rng() : rng() & ((std::uint64_t{1} << bits) - 1);
    switch (rng() % 4) {
        case 0:
            // Even a short word gets a full upper half: 5 becomes 0xFFFFFFFF00000005.
            return v | 0xFFFFFFFF00000000u;
        case 1:
            // A word of 32 bits or fewer becomes 0 here, so zero halves turn up often among the
            // random operands.
            return v & 0xFFFFFFFF00000000u;
        default:
            return v;
    }
}

// Operands are kept in native form and split by the test, so both implementations start from the
// same bits.
struct Operands {
    native::U128 a, b;
    int shift;
};

// Every pair of edge words as a value's halves, then random ones.
std::vector<Operands> operands() {
    std::vector<native::U128> values;
    for (std::uint64_t high : edgeWords())
        for (std::uint64_t low : edgeWords()) values.push_back(nativeOf({high, low}));
    std::vector<Operands> out;
    int shift = 0;
    // The 17 edge words give 289 values, and all pairs of those would be 83521. Steps of 7 and 5
    // keep 42 by 58, or 2436. Neither step shares a factor with 17, so the walk still passes
    // through every low word. The shift cycles through 0 to 127, staying below the width, as a
    // built-in shift requires.
    for (std::size_t i = 0; i < values.size(); i += 7)
        for (std::size_t j = 0; j < values.size(); j += 5)
            out.push_back({values[i], values[j], shift++ % 128});
    // The seed comes from a fixed string, not from the clock or a random device.
    Rng rng{stableHash("wide operands")};
    const int count = testing::randomCaseCount(400000);
    for (int i = 0; i < count; ++i) {
        const std::uint64_t ah = word(rng), al = word(rng), bh = word(rng), bl = word(rng);
        out.push_back({nativeOf({ah, al}), nativeOf({bh, bl}), static_cast<int>(rng() % 128)});
    }
    return out;
}

struct Mismatch {
    long count = 0;
    std::string first;
    void check(const char* what, const Operands& o, portable::U128 got, native::U128 want) {
        const portable::U128 w = halvesOf(want);
        if (got.high == w.high && got.low == w.low) return;
        // Only the first mismatch builds its text; later ones just add to the count, so a broken
        // operation does not flood the output.
        if (count++ == 0)
            first = std::string(what) + " of " + hex(halvesOf(o.a)) + ", " + hex(halvesOf(o.b)) +
                    " shift " + std::to_string(o.shift) + ": " + hex(got) + ", want " + hex(w);
    }
};

TEST(WideUint, HalvesGiveTheNativeResultOfEveryOperation) {
    Mismatch m;
    for (const Operands& o : operands()) {
        const portable::U128 a = halvesOf(o.a), b = halvesOf(o.b);
        m.check("shift left", o, portable::shiftLeft(a, o.shift), native::shiftLeft(o.a, o.shift));
        m.check("shift right", o, portable::shiftRight(a, o.shift),
                native::shiftRight(o.a, o.shift));
        m.check("add", o, portable::add(a, b), native::add(o.a, o.b));
        m.check("subtract", o, portable::subtract(a, b), native::subtract(o.a, o.b));
        m.check("or", o, portable::bitOr(a, b), native::bitOr(o.a, o.b));
        // Multiply takes two 64-bit words and yields the full 128-bit product, so one half of each
        // operand is used, the same ones on both sides.
        m.check("multiply", o, portable::multiply(a.low, b.high),
                native::multiply(native::lowOf(o.a), native::highOf(o.b)));
        const int zeros = portable::countLeadingZeros(a);
        // The count is widened only so that check can compare it. The first operand is zero, so
        // the two sides must agree on its count as well.
        m.check("leading zeros", o, portable::widen(static_cast<std::uint64_t>(zeros)),
                native::widen(static_cast<std::uint64_t>(native::countLeadingZeros(o.a))));
        EXPECT_EQ(portable::isZero(a), native::isZero(o.a));
        // A divisor above the dividend's high half, so the quotient fits.
        for (std::uint64_t divisor : {b.low, b.high, b.low | 1, a.high + 1}) {
            // This also drops a zero divisor, including the one a.high + 1 wraps to when a.high is
            // all ones. Otherwise a.high + 1 is the smallest divisor allowed and gives the largest
            // quotients. With a high half of 1, a divisor of 1 would need a 65-bit quotient.
            if (divisor <= a.high) continue;
            const auto got = portable::divide(a, divisor);
            const auto want = native::divide(o.a, divisor);
            // Remainder and quotient each fit 64 bits, so they are packed as one value, and a
            // mismatch prints the remainder's 16 digits before the quotient's.
            m.check("divide", o, {got.remainder, got.quotient},
                    nativeOf({want.remainder, want.quotient}));
        }
    }
    EXPECT_EQ(m.count, 0) << m.count << " wrong; first " << m.first;
}

#endif

}  // namespace
}  // namespace wheelfit
