// The shortest decimal that reads back to the same number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/bit_copy.h"
#include "core/decimal.h"
#include "tests/support/random_cases.h"

namespace wheelfit {
namespace {

std::uint32_t bits(float v) {
    return bitCopy<std::uint32_t>(v);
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
        const float v = bitCopy<float>(static_cast<std::uint32_t>(b));
        expectShortestRoundTrip(v);
        expectShortestRoundTrip(-v);
    }
    for (int e = -125; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        expectShortestRoundTrip(std::nextafter(p, 0.0f));
        expectShortestRoundTrip(std::nextafter(p, INFINITY));
    }
}

// Plain decimals read to the nearest double, ties to even, the values
// written as hexadecimal literals; anything that is not a plain decimal,
// or is out of a double's range, is refused.
TEST(PlainDecimal, ReadsTheNearestDoubleOrRefuses) {
    const std::string tinyDigits = "0." + std::string(322, '0') + "1";  // 1e-323, subnormal
    const std::string belowAll = "0." + std::string(400, '0') + "1";    // rounds to zero
    const std::string tooLarge = "1" + std::string(309, '0');           // 1e309
    const std::string tieUp = "9007199254740993";                       // 2^53 + 1
    const std::string tieUpAbove = "9007199254740993." + std::string(30, '0') + "1";
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1.5", 0x1.8p+0},
        {"0.1", 0x1.999999999999ap-4},
        {"8", 8.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"000.000", 0.0},
        {"25.4", 0x1.9666666666666p+4},
        {tieUp, 0x1p+53},
        {tieUpAbove, 0x1.0000000000001p+53},
        {tinyDigits, 0x0.0000000000002p-1022},
        {belowAll, std::nullopt},
        {tooLarge, std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1e5", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {" 1", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = readPlainDecimal(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(bitCopy<std::uint64_t>(*got), bitCopy<std::uint64_t>(*c.value)) << c.text;
        }
    }
}

// Fixed decimals from the exact binary value: 0.125 is a tie, 2.675 lies
// below its decimal, and a small negative value keeps its sign.
TEST(FixedDecimal, RoundsTheExactValueTiesToEven) {
    struct Case {
        double value;
        int places;
        const char* text;
    };
    const Case cases[] = {
        {0.125, 2, "0.12"},     {0.375, 2, "0.38"},
        {2.675, 2, "2.67"},     {1.005, 2, "1.00"},
        {-0.001, 2, "-0.00"},   {-0.0, 2, "-0.00"},
        {123.455, 2, "123.45"}, {1e20, 2, "100000000000000000000.00"},
        {2.5, 0, "2"},          {3.5, 0, "4"},
        {0x1p-3, 3, "0.125"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixedDecimal(c.value, c.places), c.text) << c.value;
}

// Number text of any length, whole: every digit of the integer part there
// (as many as the value's power of ten says), and read back to the value
// (whole values, which the text holds exactly).
TEST(NumberText, PrintedInFullHoweverLong) {
    for (double v : {1e300, -1.7976931348623157e308, 3.4028234663852886e38, 123456.0, -1e22}) {
        for (int places : {0, 1, 2, 17}) {
            const std::string text = fixedDecimal(v, places);
            const std::size_t whole =
                static_cast<std::size_t>(std::floor(std::log10(std::fabs(v)))) + 1;
            EXPECT_EQ(text.size(), (v < 0 ? 1 : 0) + whole + (places > 0 ? 1 + places : 0)) << v;
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        }
    }
    EXPECT_EQ(printedNumber("%.*e", 5, -3.4028234663852886e38), "-3.40282e+38");
}

TEST(NumberText, ASnprintfThatFailedOrDidNotFitIsRefused) {
    EXPECT_NO_THROW(checkPrinted(9, 10));
    EXPECT_NO_THROW(checkPrinted(0, 1));
    EXPECT_THROW(checkPrinted(10, 10), std::runtime_error);
    EXPECT_THROW(checkPrinted(-1, 10), std::runtime_error);
}

}  // namespace
}  // namespace wheelfit
