// The shortest decimal that reads back to the same number.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/decimal.h"
#include "tests/support/random_cases.h"

namespace wheelfit {
namespace {

std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

float readSingle(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

// Digits that matter: without sign, leading zeros and the point.
std::size_t significantDigits(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 1;
    digits.erase(0, first);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits.size();
}

// The text reads back to the single, in positional notation, and no decimal
// of fewer significant digits does: every one of them near the value is tried.
void expectShortestRoundTrip(float v) {
    const std::string text = shortestDecimal(v);
    ASSERT_EQ(bits(readSingle(text)), bits(v)) << text;
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    const std::size_t n = significantDigits(text);
    if (n == 1 || v == 0) return;
    // Every decimal of n - 1 digits within a few units of the value.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(n) - 2,
                  static_cast<double>(std::fabs(v)));
    const std::string s(buf);
    const std::size_t e = s.find('e');
    const std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2);
    const long long whole = std::stoll(mantissa);
    const int exponent = std::atoi(s.c_str() + e + 1) - static_cast<int>(n) + 2;
    for (long long k = whole - 2; k <= whole + 2; ++k) {
        const std::string shorter = std::to_string(k) + "e" + std::to_string(exponent);
        ASSERT_NE(bits(std::fabs(readSingle(shorter))), bits(std::fabs(v)))
            << text << " is not the shortest: " << shorter;
    }
}

TEST(ShortestDecimal, WritesTheFewestDigitsThatReadBack) {
    struct Shown {
        float value;
        const char* text;
    };
    for (const Shown& c :
         {Shown{1.27f, "1.27"}, Shown{0.05f, "0.05"}, Shown{20.0f, "20"}, Shown{0.1f, "0.1"},
          Shown{-2.5f, "-2.5"}, Shown{0.0f, "0"}, Shown{-0.0f, "-0"},
          Shown{1.0f / 3.0f, "0.33333334"}, Shown{16777216.0f, "16777216"},
          Shown{1e10f, "10000000000"}, Shown{0.0000123f, "0.0000123"}, Shown{25.4f, "25.4"},
          Shown{0.793749988f, "0.79375"}, Shown{1.25984251f, "1.2598425"},
          Shown{3.4028235e38f, "340282350000000000000000000000000000000"},
          Shown{1.4e-45f, "0.000000000000000000000000000000000000000000001"},
          Shown{INFINITY, "inf"}, Shown{-INFINITY, "-inf"}}) {
        EXPECT_EQ(shortestDecimal(c.value), c.text) << c.text;
    }
    EXPECT_EQ(shortestDecimal(std::nanf("")), "nan");
    EXPECT_EQ(shortestDecimal(0.1), "0.1");
    EXPECT_EQ(shortestDecimal(-3508.75), "-3508.75");
    EXPECT_EQ(shortestDecimal(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(shortestDecimal(static_cast<double>(1.27f)), "1.2699999809265137");
}

TEST(ShortestDecimal, EveryPowerOfTwoAndOfTenReadsBack) {
    for (int e = -149; e <= 127; ++e) expectShortestRoundTrip(std::ldexp(1.0f, e));
    for (int e = -45; e <= 38; ++e) {
        const float ten = std::strtof(("1e" + std::to_string(e)).c_str(), nullptr);
        expectShortestRoundTrip(ten);
        EXPECT_EQ(significantDigits(shortestDecimal(ten)), 1u) << e;
    }
}

// Singles spread over every exponent, subnormals and both signs, with the
// neighbours of each power of two, where reading back is lopsided.
TEST(ShortestDecimal, ADenseSampleOfSinglesReadsBack) {
    const int count = testing::randomCaseCount(200000);
    const std::uint64_t step = (std::uint64_t{0x7f800000} / static_cast<std::uint64_t>(count)) | 1;
    for (std::uint64_t b = 0; b < 0x7f800000; b += step) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(b));
        expectShortestRoundTrip(v);
        expectShortestRoundTrip(-v);
    }
    for (int e = -125; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        expectShortestRoundTrip(std::nextafter(p, 0.0f));
        expectShortestRoundTrip(std::nextafter(p, INFINITY));
    }
}

}  // namespace
}  // namespace wheelfit
