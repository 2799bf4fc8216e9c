// The software extended type against the x87 hardware, operation by
// operation: the same operands through both, every result compared in all ten
// bytes (or as the rounded single or double, or the failure raised). The
// operand families aim where a wrong last bit hides: exact ties, cancellation,
// alignment gaps past the significand, the edges of the single and double
// ranges and their subnormals. Where there is no x87 (aarch64), the software
// type must still give the hardware's results as recorded on x86.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "core/bit_copy.h"
#include "core/failure.h"
#include "core/soft_extended.h"
#include "core/stable_hash.h"
#include "tests/support/random_cases.h"

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#define WHEELFIT_HAVE_X87 1
#include "core/numeric_x87.h"
#endif

namespace wheelfit {
namespace {

using num::soft::Ties;
template <Ties kTies>
using Soft = num::soft::Extended<kTies>;

// An extended value as its two fields, the form both sides are built from.
struct Encoding {
    std::uint64_t significand;
    std::uint16_t signExponent;
};

constexpr int kBias = 16383;
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

#ifdef WHEELFIT_HAVE_X87
long double hardwareOf(Encoding e) {
    long double v = 0;
    std::memcpy(&v, &e.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &e.signExponent, 2);
    return v;
}
#endif
template <Ties kTies>
Soft<kTies> softOf(Encoding e) {
    return {e.significand, e.signExponent};
}

// What an operation gave: a value's bits (ten for extended, four or eight for
// single and double, flags for comparisons), or the failure kind it raised.
struct Outcome {
    std::uint64_t low = 0;
    std::uint16_t high = 0;
    int failure = 0;
    bool operator==(const Outcome&) const = default;
};

#ifdef WHEELFIT_HAVE_X87
std::string describe(const Outcome& o) {
    char text[64];
    if (o.failure != 0) {
        std::snprintf(text, sizeof text, "failure %d", o.failure);
    } else {
        std::snprintf(text, sizeof text, "%04x:%016" PRIx64, o.high, o.low);
    }
    return text;
}

std::string describe(Encoding e) {
    return describe(Outcome{e.significand, e.signExponent, 0});
}
#endif

#ifdef WHEELFIT_HAVE_X87
Outcome outcomeOf(long double v) {
    Outcome o;
    std::memcpy(&o.low, &v, 8);
    std::memcpy(&o.high, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    return o;
}
#endif
template <Ties kTies>
Outcome outcomeOf(Soft<kTies> v) {
    return {v.significand, v.signExponent, 0};
}
Outcome outcomeOf(float v) {
    return {bitCopy<std::uint32_t>(v), 0, 0};
}
Outcome outcomeOf(double v) {
    return {bitCopy<std::uint64_t>(v), 0, 0};
}

template <class Operation>
Outcome guarded(Operation&& operation) {
    try {
        return operation();
    } catch (const Failure& f) {
        return Outcome{0, 0, f.kind()};
    }
}

// All six comparisons as one set of flags.
template <class T>
Outcome comparisons(T a, T b) {
    const unsigned flags = (a < b ? 1u : 0u) | (a == b ? 2u : 0u) | (a <= b ? 4u : 0u) |
                           (a > b ? 8u : 0u) | (a >= b ? 16u : 0u) | (a != b ? 32u : 0u);
    return {flags, 0, 0};
}

enum class Binary { Add, Sub, Mul, Div, Compare };
enum class Unary { Store, StoreDouble, Absolute };

#ifdef WHEELFIT_HAVE_X87
Outcome hardware(Binary op, Encoding x, Encoding y) {
    const long double a = hardwareOf(x), b = hardwareOf(y);
    return guarded([&] {
        switch (op) {
            case Binary::Add:
                return outcomeOf(num::x87::add(a, b));
            case Binary::Sub:
                return outcomeOf(num::x87::sub(a, b));
            case Binary::Mul:
                return outcomeOf(num::x87::mul(a, b));
            case Binary::Div:
                return outcomeOf(num::x87::div(a, b));
            case Binary::Compare:
                return comparisons(a, b);
        }
        return Outcome{};
    });
}
#endif

template <Ties kTies>
Outcome software(Binary op, Encoding x, Encoding y) {
    const Soft<kTies> a = softOf<kTies>(x), b = softOf<kTies>(y);
    return guarded([&] {
        switch (op) {
            case Binary::Add:
                return outcomeOf(num::soft::add(a, b));
            case Binary::Sub:
                return outcomeOf(num::soft::sub(a, b));
            case Binary::Mul:
                return outcomeOf(num::soft::mul(a, b));
            case Binary::Div:
                return outcomeOf(num::soft::div(a, b));
            case Binary::Compare:
                return comparisons(a, b);
        }
        return Outcome{};
    });
}

#ifdef WHEELFIT_HAVE_X87
Outcome hardware(Unary op, Encoding x) {
    const long double a = hardwareOf(x);
    return guarded([&] {
        switch (op) {
            case Unary::Store:
                return outcomeOf(num::x87::store(a));
            case Unary::StoreDouble:
                return outcomeOf(num::x87::storeDouble(a));
            case Unary::Absolute:
                return outcomeOf(num::x87::absolute(a));
        }
        return Outcome{};
    });
}
#endif

template <Ties kTies>
Outcome software(Unary op, Encoding x) {
    const Soft<kTies> a = softOf<kTies>(x);
    return guarded([&] {
        switch (op) {
            case Unary::Store:
                return outcomeOf(num::soft::toFloat(a));
            case Unary::StoreDouble:
                return outcomeOf(num::soft::toDouble(a));
            case Unary::Absolute:
                return outcomeOf(num::soft::absolute(a));
        }
        return Outcome{};
    });
}

// ---- Operands ----

using Rng = std::mt19937_64;

// Each draw is a statement of its own: the order in which a call's arguments
// are worked out differs between compilers and CPUs, and every CPU must draw
// the same operands.

std::uint64_t bitsOf(Rng& rng, int count) {
    return count >= 64 ? rng() : rng() & ((std::uint64_t{1} << count) - 1);
}

std::uint16_t signExponent(bool negative, int exponent) {
    return static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent);
}

bool coin(Rng& rng) {
    return (rng() & 1) != 0;
}

int between(Rng& rng, int low, int high) {
    return low + static_cast<int>(rng() % static_cast<std::uint64_t>(high - low + 1));
}

// A normal number near 2^(exponent - bias); exponents outside the format are
// clamped to its normal range.
Encoding normal(Rng& rng, int exponent, std::uint64_t significand) {
    exponent = std::clamp(exponent, 1, 0x7FFE);
    return {significand | kTop, signExponent(coin(rng), exponent)};
}

// Any canonical encoding: mostly normal over the whole range, with zeros,
// denormals, infinities and quiet NaNs mixed in.
Encoding anyEncoding(Rng& rng) {
    const bool negative = coin(rng);
    switch (rng() % 16) {
        case 0:
            return {0, signExponent(negative, 0)};
        case 1: {
            const int shift = between(rng, 1, 63);
            return {rng() >> shift, signExponent(negative, 0)};
        }
        case 2:
            return {kTop, signExponent(negative, 0x7FFF)};
        case 3:
            return {kTop | (std::uint64_t{1} << 62) | bitsOf(rng, 62),
                    signExponent(negative, 0x7FFF)};
        default: {
            const int exponent = between(rng, 1, 0x7FFE);
            return normal(rng, exponent, rng());
        }
    }
}

// Values of the size the program meets: singles and their products and
// quotients, a few hundred binary orders either side of one.
Encoding programSized(Rng& rng) {
    const int exponent = kBias + between(rng, -300, 300);
    return normal(rng, exponent, rng());
}

// Random significands with few set bits or runs of ones, where carries and
// borrows travel furthest.
std::uint64_t patterned(Rng& rng) {
    switch (rng() % 4) {
        case 0:
            return kTop | (std::uint64_t{1} << between(rng, 0, 62));
        case 1:
            return ~std::uint64_t{0} << between(rng, 0, 63);
        case 2:
            return kTop | bitsOf(rng, between(rng, 0, 63));
        default:
            return rng();
    }
}

struct Pair {
    Encoding a, b;
};

using PairFamily = Pair (*)(Rng&);

Pair anyPair(Rng& rng) {
    return {anyEncoding(rng), anyEncoding(rng)};
}

Pair programPair(Rng& rng) {
    return {programSized(rng), programSized(rng)};
}

// Exponents a few apart: sums that cancel many leading bits.
Pair closePair(Rng& rng) {
    const Encoding a = programSized(rng);
    const int e = (a.signExponent & 0x7FFF) + between(rng, -3, 3);
    return {a, normal(rng, e, patterned(rng))};
}

// The same value but for its last bits, opposite signs: massive cancellation.
Pair cancellingPair(Rng& rng) {
    const Encoding a = programSized(rng);
    Encoding b = a;
    b.significand ^= bitsOf(rng, between(rng, 0, 20));
    b.significand |= kTop;
    if (coin(rng)) b.signExponent ^= 0x8000;
    return {a, b};
}

// The smaller operand lies around or entirely below the larger one's last
// bit: alignment shifts past 64 and sticky bits.
Pair gappedPair(Rng& rng) {
    const Encoding a = programSized(rng);
    const int e = (a.signExponent & 0x7FFF) - between(rng, 60, 140);
    const Pair p{a, normal(rng, e, patterned(rng))};
    return coin(rng) ? p : Pair{p.b, p.a};
}

// Exact sums halfway between two neighbours: the smaller operand ends in
// exactly half a unit of the larger's last place.
Pair tiedSumPair(Rng& rng) {
    const int exponent = kBias + between(rng, -100, 100);
    const Encoding a = normal(rng, exponent, patterned(rng));
    const int gap = between(rng, 1, 64);
    const std::uint64_t half = std::uint64_t{1} << (gap - 1);
    const std::uint64_t upper = gap == 64 ? 0 : rng() << gap;
    return {a, normal(rng, (a.signExponent & 0x7FFF) - gap, upper | half)};
}

// Products exactly halfway: odd factors whose product has 65 bits.
Pair tiedProductPair(Rng& rng) {
    for (;;) {
        const int n = between(rng, 2, 63);
        const std::uint64_t x = (std::uint64_t{1} << (n - 1)) | bitsOf(rng, n - 1) | 1;
        const int m = 66 - n;
        const std::uint64_t y =
            (m >= 64 ? kTop : std::uint64_t{1} << (m - 1)) | bitsOf(rng, m - 1) | 1;
        if (m > 64) continue;
        const auto product = num::wide::chosen::multiply(x, y);
        if (num::wide::chosen::highOf(product) != 1) continue;  // 65 bits exactly
        const int e = kBias + between(rng, -200, 200);
        return {normal(rng, e, x << (64 - n)),
                normal(rng, e + between(rng, -50, 50), y << (64 - m))};
    }
}

// Results at the bottom of the extended range, denormals and their rounding:
// products and quotients whose exponent lands near or below the smallest
// normal, and sums of operands down there.
Pair tinyProductPair(Rng& rng) {
    const int e = between(rng, 1, 200);
    const Encoding a = normal(rng, e, patterned(rng));
    const int other = kBias + between(rng, -100, 100) - e;
    return {a, normal(rng, other, rng())};
}

Pair tinyQuotientPair(Rng& rng) {
    const int e = between(rng, 1, 200);
    const Encoding a = normal(rng, e, patterned(rng));
    const int other = kBias + e + between(rng, -50, 100);
    return {a, normal(rng, other, rng())};
}

Encoding tinyOperand(Rng& rng) {
    if (rng() % 4 == 0) {
        const int shift = between(rng, 1, 63);
        const std::uint64_t significand = rng() >> shift;
        return {significand, signExponent(coin(rng), 0)};
    }
    const int exponent = between(rng, 1, 66);
    return normal(rng, exponent, patterned(rng));
}

Pair tinySumPair(Rng& rng) {
    return {tinyOperand(rng), tinyOperand(rng)};
}

// Values the program actually forms: singles, doubles and small integers.
Encoding fromSingle(float v) {
    const Soft<Ties::ToEven> x = num::soft::fromFloat<Ties::ToEven>(v);
    return {x.significand, x.signExponent};
}

Pair wheelPair(Rng& rng) {
    auto wheel = [&] { return fromSingle(static_cast<float>(between(rng, 1, 255))); };
    auto single = [&] { return fromSingle(bitCopy<float>(static_cast<std::uint32_t>(rng()))); };
    return {coin(rng) ? wheel() : single(), coin(rng) ? wheel() : single()};
}

// ---- Single and double rounding ----

using ValueFamily = Encoding (*)(Rng&);

// Around the single range: the extended exponent of 2^k for k in the span.
Encoding spanning(Rng& rng, int lowest, int highest) {
    const int exponent = kBias + between(rng, lowest, highest);
    return normal(rng, exponent, patterned(rng));
}

Encoding aroundSingles(Rng& rng) {
    return spanning(rng, -160, 130);
}
Encoding aroundDoubles(Rng& rng) {
    return spanning(rng, -1090, 1030);
}

// Exactly halfway between two neighbours of the target format, normal or
// subnormal there: the bits dropped are one then zeros.
Encoding tiedFor(Rng& rng, int digits, int minExponent, int lowest) {
    const int k = between(rng, lowest, 127 + (digits > 24 ? 896 : 0));
    const int dropped =
        k >= minExponent ? 64 - digits : std::min(64, 64 - digits + minExponent - k);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    const std::uint64_t upper = dropped == 64 ? 0 : rng() << dropped;
    return normal(rng, kBias + k, upper | half);
}

Encoding tiedForSingle(Rng& rng) {
    return tiedFor(rng, 24, -126, -150);
}
Encoding tiedForDouble(Rng& rng) {
    return tiedFor(rng, 53, -1022, -1075);
}

// Within a few units of the largest finite value, of the smallest normal, of
// the smallest subnormal and of half of it.
Encoding edgeOf(Rng& rng, int maxExponent, int minExponent, int subnormalExponent, int digits) {
    const int exponents[] = {maxExponent,          maxExponent + 1,   minExponent,
                             minExponent - 1,      subnormalExponent, subnormalExponent - 1,
                             subnormalExponent - 2};
    const int k = exponents[rng() % std::size(exponents)];
    const std::uint64_t lastPlace = std::uint64_t{1} << (64 - digits);
    const std::uint64_t nearest = coin(rng) ? ~std::uint64_t{0} << (64 - digits) : kTop;
    const auto wobble = static_cast<std::uint64_t>(between(rng, -8, 8)) * (lastPlace / 4);
    return normal(rng, kBias + k, nearest + wobble);
}

Encoding singleEdges(Rng& rng) {
    return edgeOf(rng, 127, -126, -149, 24);
}
Encoding doubleEdges(Rng& rng) {
    return edgeOf(rng, 1023, -1022, -1074, 53);
}

Encoding anyValue(Rng& rng) {
    return anyEncoding(rng);
}

// ---- Running the checks ----

struct Tally {
    long cases = 0;
    long mismatches = 0;
    std::string first;  // the first mismatch, readable
};

// Each family draws from its own seed, so a failure can be replayed alone.
Rng seeded(const std::string& name) {
    return Rng{stableHash(name)};
}

#ifdef WHEELFIT_HAVE_X87
template <Ties kTies>
Tally checkPairs(Binary op, const char* name, PairFamily family, int fullCount) {
    Rng rng = seeded(name);
    Tally t;
    const int count = testing::randomCaseCount(fullCount);
    for (int i = 0; i < count; ++i) {
        const Pair p = family(rng);
        const Outcome want = hardware(op, p.a, p.b);
        const Outcome got = software<kTies>(op, p.a, p.b);
        ++t.cases;
        if (want == got) continue;
        if (t.mismatches++ == 0) {
            t.first = std::string(name) + ": " + describe(p.a) + " and " + describe(p.b) +
                      " give " + describe(got) + ", the hardware " + describe(want);
        }
    }
    return t;
}

template <Ties kTies>
Tally checkValues(Unary op, const char* name, ValueFamily family, int fullCount) {
    Rng rng = seeded(name);
    Tally t;
    const int count = testing::randomCaseCount(fullCount);
    for (int i = 0; i < count; ++i) {
        const Encoding v = family(rng);
        const Outcome want = hardware(op, v);
        const Outcome got = software<kTies>(op, v);
        ++t.cases;
        if (want == got) continue;
        if (t.mismatches++ == 0) {
            t.first = std::string(name) + ": " + describe(v) + " gives " + describe(got) +
                      ", the hardware " + describe(want);
        }
    }
    return t;
}

#endif

struct PairCase {
    Binary op;
    const char* name;
    PairFamily family;
};

const PairCase kPairCases[] = {
    {Binary::Add, "add any", anyPair},
    {Binary::Add, "add program-sized", programPair},
    {Binary::Add, "add close exponents", closePair},
    {Binary::Add, "add cancelling", cancellingPair},
    {Binary::Add, "add gapped", gappedPair},
    {Binary::Add, "add ties", tiedSumPair},
    {Binary::Add, "add tiny", tinySumPair},
    {Binary::Add, "add wheels and singles", wheelPair},
    {Binary::Sub, "sub any", anyPair},
    {Binary::Sub, "sub close exponents", closePair},
    {Binary::Sub, "sub cancelling", cancellingPair},
    {Binary::Sub, "sub gapped", gappedPair},
    {Binary::Sub, "sub tiny", tinySumPair},
    {Binary::Sub, "sub ties", tiedSumPair},
    {Binary::Sub, "sub wheels and singles", wheelPair},
    {Binary::Mul, "mul any", anyPair},
    {Binary::Mul, "mul program-sized", programPair},
    {Binary::Mul, "mul ties", tiedProductPair},
    {Binary::Mul, "mul tiny", tinyProductPair},
    {Binary::Mul, "mul wheels and singles", wheelPair},
    {Binary::Div, "div any", anyPair},
    {Binary::Div, "div program-sized", programPair},
    {Binary::Div, "div close exponents", closePair},
    {Binary::Div, "div tiny", tinyQuotientPair},
    {Binary::Div, "div wheels and singles", wheelPair},
    {Binary::Compare, "compare any", anyPair},
    {Binary::Compare, "compare close exponents", closePair},
    {Binary::Compare, "compare cancelling", cancellingPair},
    {Binary::Compare, "compare tiny", tinySumPair},
};

struct ValueCase {
    Unary op;
    const char* name;
    ValueFamily family;
};

const ValueCase kValueCases[] = {
    {Unary::Store, "store any", anyValue},
    {Unary::Store, "store around singles", aroundSingles},
    {Unary::Store, "store ties", tiedForSingle},
    {Unary::Store, "store edges", singleEdges},
    {Unary::StoreDouble, "storeDouble any", anyValue},
    {Unary::StoreDouble, "storeDouble around doubles", aroundDoubles},
    {Unary::StoreDouble, "storeDouble ties", tiedForDouble},
    {Unary::StoreDouble, "storeDouble edges", doubleEdges},
    {Unary::Absolute, "absolute any", anyValue},
};

// ---- The record: the same families on a CPU without x87 ----

// The first cases of every family, their outcomes folded into one number
// each (the project's stable hash). Recorded from the x87 hardware; on x86 every run checks the
// record against it, and everywhere the software type must give it.
constexpr int kRecordedCases = 20000;

struct Recorded {
    const char* family;
    std::uint64_t digest;
};

const Recorded kRecord[] = {
    {"add any", 0x2E8A547E1FBC0F18},
    {"add program-sized", 0xCCC90A1DE043D311},
    {"add close exponents", 0x187C047DD9991E23},
    {"add cancelling", 0x3D2AF3BA4C51FB95},
    {"add gapped", 0x9DA587F2E2D8F1E4},
    {"add ties", 0x2F7B0789F59AA069},
    {"add tiny", 0x9FB3C6351228FF67},
    {"add wheels and singles", 0xA5FBACA115C00FEB},
    {"sub any", 0x32B98660BA6F31A4},
    {"sub close exponents", 0x41D296A63160FEFE},
    {"sub cancelling", 0x39ABBBE4E4830FF3},
    {"sub gapped", 0x0AD27B28E040D624},
    {"sub tiny", 0xC26265EEEE2EF13B},
    {"sub ties", 0xF334ED26D9A46B93},
    {"sub wheels and singles", 0x9CE7B3D8E39DBAF6},
    {"mul any", 0x1F119073296F91E2},
    {"mul program-sized", 0x1836CA374DA212C4},
    {"mul ties", 0x132A14CAB5853581},
    {"mul tiny", 0xF4D58C556500A6CE},
    {"mul wheels and singles", 0x385FDC236B7A8424},
    {"div any", 0x8647D710577AB339},
    {"div program-sized", 0xFE6E0785E97124BB},
    {"div close exponents", 0x270E4C3B6D374BD6},
    {"div tiny", 0x9E37E80C87693127},
    {"div wheels and singles", 0x707895A1B8513AD2},
    {"compare any", 0x81E8107BB72014D8},
    {"compare close exponents", 0xFFA170EE4C36B638},
    {"compare cancelling", 0x25F64C6861495CAD},
    {"compare tiny", 0x8301A7B621441DE8},
    {"store any", 0xA490D3AD8CC8B18F},
    {"store around singles", 0x7A4F3FAD415283BE},
    {"store ties", 0xE2D768912A2EB46F},
    {"store edges", 0xE6EA422265E1FE2E},
    {"storeDouble any", 0x38785B70BDB515E3},
    {"storeDouble around doubles", 0xB5AE5667048A94C5},
    {"storeDouble ties", 0x2F95887844DFD35D},
    {"storeDouble edges", 0x455E8F08EE3F86DA},
    {"absolute any", 0xFD9AACB794AE68E8},
    {"conversions", 0x5F2638148219FD6E},
};

void fold(StableHash& h, const Outcome& o) {
    h.addBytesOf(o.low, 8).addBytesOf(o.high, 2).addBytesOf(static_cast<std::uint64_t>(o.failure),
                                                            4);
}

template <class Evaluate>
std::uint64_t pairDigest(const PairCase& c, Evaluate evaluate) {
    Rng rng = seeded(c.name);
    StableHash h;
    for (int i = 0; i < kRecordedCases; ++i) {
        const Pair p = c.family(rng);
        fold(h, evaluate(c.op, p.a, p.b));
    }
    return h.value();
}

template <class Evaluate>
std::uint64_t valueDigest(const ValueCase& c, Evaluate evaluate) {
    Rng rng = seeded(c.name);
    StableHash h;
    for (int i = 0; i < kRecordedCases; ++i) fold(h, evaluate(c.op, c.family(rng)));
    return h.value();
}

// Random singles and doubles, every bit pattern alike, NaNs included.
template <class FromSingle, class FromDouble>
std::uint64_t conversionDigest(FromSingle fromSingleBits, FromDouble fromDoubleBits) {
    Rng rng = seeded("conversions record");
    StableHash h;
    for (int i = 0; i < kRecordedCases; ++i) {
        fold(h, fromSingleBits(static_cast<std::uint32_t>(rng())));
        fold(h, fromDoubleBits(rng()));
    }
    return h.value();
}

std::uint64_t recorded(const std::string& family) {
    for (const Recorded& r : kRecord) {
        if (family == r.family) return r.digest;
    }
    return 0;
}

std::string hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIX64, v);
    return text;
}

TEST(SoftExtended, EveryFamilyGivesTheHardwaresRecordedResults) {
    auto softwarePair = [](Binary op, Encoding a, Encoding b) {
        return software<Ties::ToEven>(op, a, b);
    };
    auto softwareValue = [](Unary op, Encoding a) { return software<Ties::ToEven>(op, a); };
    auto check = [](const std::string& family, std::uint64_t soft, std::uint64_t hard) {
        EXPECT_EQ(hex(soft), hex(recorded(family)))
            << "{\"" << family << "\", " << hex(soft) << "},";
#ifdef WHEELFIT_HAVE_X87
        EXPECT_EQ(hex(hard), hex(recorded(family)))
            << family << ": the record is not the hardware's";
#else
        (void)hard;
#endif
    };
    for (const PairCase& c : kPairCases) {
        std::uint64_t hard = 0;
#ifdef WHEELFIT_HAVE_X87
        hard = pairDigest(c, [](Binary op, Encoding a, Encoding b) { return hardware(op, a, b); });
#endif
        check(c.name, pairDigest(c, softwarePair), hard);
    }
    for (const ValueCase& c : kValueCases) {
        std::uint64_t hard = 0;
#ifdef WHEELFIT_HAVE_X87
        hard = valueDigest(c, [](Unary op, Encoding a) { return hardware(op, a); });
#endif
        check(c.name, valueDigest(c, softwareValue), hard);
    }
    std::uint64_t hard = 0;
#ifdef WHEELFIT_HAVE_X87
    hard = conversionDigest(
        [](std::uint32_t bits) {
            return outcomeOf(static_cast<long double>(bitCopy<float>(bits)));
        },
        [](std::uint64_t bits) {
            return outcomeOf(static_cast<long double>(bitCopy<double>(bits)));
        });
#endif
    check("conversions",
          conversionDigest(
              [](std::uint32_t bits) {
                  return outcomeOf(num::soft::fromFloat<Ties::ToEven>(bitCopy<float>(bits)));
              },
              [](std::uint64_t bits) {
                  return outcomeOf(num::soft::fromDouble<Ties::ToEven>(bitCopy<double>(bits)));
              }),
          hard);
}

#ifdef WHEELFIT_HAVE_X87

constexpr int kPerFamily = 400000;

TEST(SoftExtended, ArithmeticMatchesTheHardwareToTheBit) {
    for (const PairCase& c : kPairCases) {
        const Tally t = checkPairs<Ties::ToEven>(c.op, c.name, c.family, kPerFamily);
        EXPECT_EQ(t.mismatches, 0) << t.mismatches << " of " << t.cases << "; first " << t.first;
    }
}

TEST(SoftExtended, RoundingToSingleAndDoubleMatchesTheHardware) {
    for (const ValueCase& c : kValueCases) {
        const Tally t = checkValues<Ties::ToEven>(c.op, c.name, c.family, kPerFamily);
        EXPECT_EQ(t.mismatches, 0) << t.mismatches << " of " << t.cases << "; first " << t.first;
    }
}

// Every single, and a sweep of doubles, converts exactly; NaNs come out quiet.
TEST(SoftExtended, ConversionsFromSingleAndDoubleMatchTheHardware) {
    const int count = testing::randomCaseCount(2000000);
    Rng rng = seeded("conversions");
    long mismatches = 0;
    std::string first;
    auto compare = [&](auto v) {
        const Outcome want = outcomeOf(static_cast<long double>(v));
        const Outcome got =
            outcomeOf(std::is_same_v<decltype(v), float>
                          ? num::soft::fromFloat<Ties::ToEven>(static_cast<float>(v))
                          : num::soft::fromDouble<Ties::ToEven>(static_cast<double>(v)));
        if (want != got && mismatches++ == 0)
            first = describe(got) + ", the hardware " + describe(want);
    };
    for (int i = 0; i < count; ++i) {
        compare(bitCopy<float>(static_cast<std::uint32_t>(rng())));
        compare(bitCopy<double>(rng()));
    }
    for (std::uint32_t bits : {0u, 1u, 0x007FFFFFu, 0x00800000u, 0x7F7FFFFFu, 0x7F800000u,
                               0x7F800001u, 0x7FC00000u, 0x80000001u, 0xFF800000u}) {
        compare(bitCopy<float>(bits));
    }
    for (std::uint64_t bits :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x000FFFFFFFFFFFFF},
          std::uint64_t{0x7FF0000000000000}, std::uint64_t{0x7FF0000000000001},
          std::uint64_t{0x8000000000000001}}) {
        compare(bitCopy<double>(bits));
    }
    EXPECT_EQ(mismatches, 0) << "first " << first;
}

// The operands the issue was found with: rounding through a 113-bit type
// first gives a different last bit for them.
TEST(SoftExtended, DoubleRoundingExamplesHaveTheHardwareBits) {
    using S = Soft<Ties::ToEven>;
    const Encoding a{0xb1c71c71c71c71c7, 0x3FFF}, b{0xc000000000000009, 0x3FFF};
    EXPECT_EQ(outcomeOf(num::soft::mul(softOf<Ties::ToEven>(a), softOf<Ties::ToEven>(b))),
              outcomeOf(hardwareOf(a) * hardwareOf(b)));
    const S product = num::soft::mul(softOf<Ties::ToEven>(a), softOf<Ties::ToEven>(b));
    EXPECT_EQ(product.significand & 0xFF, 0x5Bu);
    // One plus just under one and a half units of its last place.
    const Encoding one{kTop, 0x3FFF}, underOneAndAHalf{0xBFFFFFFFFFFFFFFF, 0x3FFF - 63};
    const S sum = num::soft::add(softOf<Ties::ToEven>(one), softOf<Ties::ToEven>(underOneAndAHalf));
    EXPECT_EQ(sum.significand, 0x8000000000000001u);
    EXPECT_EQ(outcomeOf(sum), outcomeOf(hardwareOf(one) + hardwareOf(underOneAndAHalf)));
}

TEST(SoftExtended, QuarterPiIsTheHardwareArctangentOfOne) {
    EXPECT_EQ(outcomeOf(num::soft::quarterPi<Ties::ToEven>()),
              outcomeOf(num::x87::arctangentOfOne()));
}

// The check must be able to fail: the same families with ties rounded away
// from zero find mismatches wherever a result can be an exact tie, and none
// where it cannot (a quotient of 64-bit significands never is one).
TEST(SoftExtendedMutant, TiesAwayFromZeroIsCaught) {
    constexpr int kCount = 20000;
    auto isTieFamily = [](const char* name) {
        return std::string(name).find("ties") != std::string::npos;
    };
    for (const PairCase& c : kPairCases) {
        const Tally t = checkPairs<Ties::AwayFromZero>(c.op, c.name, c.family, kCount);
        if (isTieFamily(c.name)) {
            EXPECT_GT(t.mismatches, 0) << c.name;
        } else if (c.op == Binary::Div || c.op == Binary::Compare) {
            EXPECT_EQ(t.mismatches, 0) << t.first;
        }
    }
    for (const ValueCase& c : kValueCases) {
        const Tally t = checkValues<Ties::AwayFromZero>(c.op, c.name, c.family, kCount);
        if (isTieFamily(c.name)) {
            EXPECT_GT(t.mismatches, 0) << c.name;
        }
    }
}

#endif

}  // namespace
}  // namespace wheelfit
