// Double arithmetic worked in integers against the CPU's own, where the CPU
// rounds every double operation once (x86-64's SSE, every 64-bit CPU the
// project builds for; not i686's x87): sums, differences, products and
// quotients of operand families that aim at exact ties, cancellation,
// alignment past the significand, overflow, and the subnormals, every result
// compared in all eight bytes (a NaN as any NaN).
#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "core/bit_copy.h"
#include "core/soft_double.h"
#include "core/stable_hash.h"
#include "tests/support/random_cases.h"

namespace wheelfit {
namespace {

namespace binary64 = num::binary64;
using Rng = std::mt19937_64;

// Compile-time folding and the run-time functions agree.
static_assert(binary64::product(3.0, 0.1) == 3.0 * 0.1);
static_assert(binary64::quotient(1.0, 3.0) == 1.0 / 3.0);
static_assert(binary64::sum(1.0, 0x1p-53) == 1.0);  // a tie, to even
static_assert(binary64::sum(1.0 + 0x1p-52, 0x1p-53) == 1.0 + 0x1p-51);

#if FLT_EVAL_METHOD == 0

std::uint64_t bitsOf(double v) {
    return bitCopy<std::uint64_t>(v);
}

double withExponent(Rng& rng, int lowest, int highest, int digits) {
    const int exponent =
        lowest + static_cast<int>(rng() % static_cast<unsigned>(highest - lowest + 1));
    const std::uint64_t fraction = (rng() & ((std::uint64_t{1} << 52) - 1)) >> (52 - digits)
                                                                                   << (52 - digits);
    const std::uint64_t sign = rng() % 2 == 0 ? 0 : std::uint64_t{1} << 63;
    return bitCopy<double>(sign | static_cast<std::uint64_t>(exponent + 1023) << 52 | fraction);
}

struct Pair {
    double a, b;
};
using Family = Pair (*)(Rng&);

Pair anyBits(Rng& rng) {
    const std::uint64_t a = rng();
    const std::uint64_t b = rng();
    return {bitCopy<double>(a), bitCopy<double>(b)};
}
Pair programSized(Rng& rng) {
    const double a = withExponent(rng, -40, 40, 52);
    const double b = withExponent(rng, -40, 40, 52);
    return {a, b};
}
// Few significant bits: sums and products land exactly on halfway points.
Pair shortSignificands(Rng& rng) {
    const double a = withExponent(rng, -60, 60, static_cast<int>(rng() % 30));
    const double b = withExponent(rng, -60, 60, static_cast<int>(rng() % 30));
    return {a, b};
}
Pair closeExponents(Rng& rng) {
    const double a = withExponent(rng, 0, 2, 52);
    const double b = withExponent(rng, 0, 2, static_cast<int>(rng() % 53));
    return {a, b};
}
// The smaller far enough below to fall out of the guard bits, the larger
// often a power of two, where the doubles below it are twice as close.
Pair gapped(Rng& rng) {
    const double a = withExponent(rng, -10, 10, rng() % 2 == 0 ? 0 : 52);
    const int gap = 50 + static_cast<int>(rng() % 80);
    const double b = withExponent(rng, -10 - gap, 10 - gap, static_cast<int>(rng() % 53));
    return rng() % 2 == 0 ? Pair{a, b} : Pair{b, a};
}
Pair subnormalRange(Rng& rng) {
    const double a = withExponent(rng, -1022, -960, 52);
    const std::uint64_t tiny = rng() >> (12 + rng() % 52);
    const double b = bitCopy<double>(tiny | (rng() % 2 == 0 ? 0 : std::uint64_t{1} << 63));
    return rng() % 2 == 0 ? Pair{a, b} : Pair{b, a};
}
Pair rangeEdges(Rng& rng) {
    const double a = withExponent(rng, 900, 1023, 52);
    const double b =
        rng() % 2 == 0 ? withExponent(rng, 0, 200, 52) : withExponent(rng, -200, 0, 52);
    return rng() % 2 == 0 ? Pair{a, b} : Pair{b, a};
}
// Zeros, infinities, NaNs, the largest and least values, against anything.
Pair specials(Rng& rng) {
    constexpr std::uint64_t kSpecial[] = {0,
                                          0x8000000000000000,
                                          0x7FF0000000000000,
                                          0xFFF0000000000000,
                                          0x7FF8000000000000,
                                          0x7FF0000000000001,
                                          0x7FEFFFFFFFFFFFFF,
                                          0x0000000000000001,
                                          0x000FFFFFFFFFFFFF,
                                          0x0010000000000000,
                                          0x3FF0000000000000};
    const double a = bitCopy<double>(kSpecial[rng() % std::size(kSpecial)]);
    const double b =
        rng() % 2 == 0 ? bitCopy<double>(kSpecial[rng() % std::size(kSpecial)]) : anyBits(rng).a;
    return rng() % 2 == 0 ? Pair{a, b} : Pair{b, a};
}

struct Operation {
    const char* name;
    double (*soft)(double, double);
    double (*hardware)(double, double);
};

const Operation kOperations[] = {
    {"sum", binary64::sum, [](double a, double b) { return a + b; }},
    {"difference", binary64::difference, [](double a, double b) { return a - b; }},
    {"product", binary64::product, [](double a, double b) { return a * b; }},
    {"quotient", binary64::quotient, [](double a, double b) { return a / b; }},
};

const struct {
    const char* name;
    Family family;
} kFamilies[] = {
    {"any bits", anyBits},
    {"program-sized", programSized},
    {"short significands", shortSignificands},
    {"close exponents", closeExponents},
    {"gapped", gapped},
    {"subnormal range", subnormalRange},
    {"range edges", rangeEdges},
    {"specials", specials},
};

bool same(double a, double b) {
    return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b));
}

std::string hex(double v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, bitsOf(v));
    return text;
}

TEST(SoftDouble, EveryOperationRoundsAsTheHardwareDoes) {
    const int count = testing::randomCaseCount(200000);
    for (const Operation& op : kOperations) {
        for (const auto& f : kFamilies) {
            Rng rng{stableHash(std::string(op.name) + " " + f.name)};
            long wrong = 0;
            std::string first;
            for (int i = 0; i < count; ++i) {
                const Pair p = f.family(rng);
                const double got = op.soft(p.a, p.b);
                const double want = op.hardware(p.a, p.b);
                if (!same(got, want) && wrong++ == 0)
                    first = hex(p.a) + ", " + hex(p.b) + " gives " + hex(got) + ", the hardware " +
                            hex(want);
            }
            EXPECT_EQ(wrong, 0) << op.name << " of " << f.name << ": " << wrong << " of " << count
                                << " wrong; first " << first;
        }
    }
}

#endif

}  // namespace
}  // namespace wheelfit
