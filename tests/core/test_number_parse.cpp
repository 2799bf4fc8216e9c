#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "core/bit_copy.h"
#include "core/failure.h"
#include "core/number_parse.h"
#include "tests/support/case_names.h"

namespace wheelfit {
namespace {

struct ParseCase {
    std::string_view text;
    float value;
    std::size_t end;
};

std::uint32_t bits(float v) {
    return bitCopy<std::uint32_t>(v);
}

// The answers of the typed-line table first, then the finer rules.
const ParseCase kValues[] = {
    {"12", 12.0f, 2},
    {"", 0.0f, 0},
    {"-3.5", -3.5f, 4},
    {"1 2 . 5", 12.5f, 7},
    {".5", 0.5f, 2},
    {"2.5E3", 2500.0f, 5},
    {"2.5e3", 2500.0f, 5},
    {"2.5D3", 2500.0f, 5},
    {"2.5d3", 2500.0f, 5},
    {"1E", 1.0f, 2},
    {"&H1F", 31.0f, 4},
    {"20#", 20.0f, 3},
    {"12x", 12.0f, 2},
    {"1,2", 1.0f, 1},
    {"1.2.3", 1.2f, 3},
    {"abc", 0.0f, 0},
    // Zero mantissa: +0 whatever the sign and exponent.
    {"-", 0.0f, 1},
    {".", 0.0f, 1},
    {"E5", 0.0f, 2},
    {"-0", 0.0f, 2},
    {"-0.000E-5", 0.0f, 9},
    {"0E99999", 0.0f, 7},
    // Blanks: skipped at the start, ignored inside, not taken at the end.
    {" \t\n12", 12.0f, 5},
    {"\r12", 12.0f, 3},
    {"1\t2\r3\n4", 1234.0f, 7},
    {"- 1 2 E - 1", -1.2f, 11},
    {"12  ", 12.0f, 2},
    {"1 2 x", 12.0f, 3},
    {"+7", 7.0f, 2},
    {"--5", 0.0f, 1},
    {"1e+5", 100000.0f, 4},
    {"1e-2", 0.01f, 4},
    {"5E-", 5.0f, 3},
    // 18 significant digits, then only the point moves. 1 + 2^-24 is a tie
    // between two singles; the digits that put it above the tie are the 26th.
    {"1.0000000596046447753906251", 1.0f, 27},
    {"1.00000005960464478", bitCopy<float>(std::uint32_t{0x3F800001}), 19},
    {"000000000000000000001.00000005960464478", bitCopy<float>(std::uint32_t{0x3F800001}), 39},
    // A tie written in exactly 19 digits: the 18 used put it below the tie,
    // so it rounds down; all 19 would make it a tie, rounded up to even.
    {"1000000018666487808", bitCopy<float>(std::uint32_t{0x5D5E0B6B}), 19},
    {"1234567890123456789012", 1.23456789012345678e21f, 22},
    {"0.000000000000000000001", 1e-21f, 23},
    {"123456789", 123456792.0f, 9},
    {"16777217", 16777216.0f, 8},  // a tie, to even
    {"16777219", 16777220.0f, 8},
    // The single range and below it.
    {"3.4028235E38", std::numeric_limits<float>::max(), 12},
    {"-3.4028235E38", -std::numeric_limits<float>::max(), 13},
    {"1.17549435E-38", std::numeric_limits<float>::min(), 14},
    {"1E-45", std::numeric_limits<float>::denorm_min(), 5},
    {"1E-46", 0.0f, 5},
    {"-1E-46", 0.0f, 6},
    {"1E-99999", 0.0f, 8},
    {"1E-400", 0.0f, 6},
    // Type suffixes directly after the number.
    {"1.5#", 1.5f, 4},
    {"1.5!", 1.5f, 4},
    {"32767%", 32767.0f, 6},
    {"-32768%", -32768.0f, 7},
    {"2147483647&", 2147483648.0f, 11},
    {"-2147483648&", -2147483648.0f, 12},
    {"%", 0.0f, 1},
    {"12 %", 12.0f, 2},
    // Prefixed forms: 16-bit two's complement, blanks end them.
    {"&HFFFF", -1.0f, 6},
    {"&H8000", -32768.0f, 6},
    {"&H7FFF", 32767.0f, 6},
    {"&hff", 255.0f, 4},
    {"&O17", 15.0f, 4},
    {"&o17", 15.0f, 4},
    {"&17", 15.0f, 3},
    {"&177777", -1.0f, 7},
    {"&", 0.0f, 1},
    {"&H", 0.0f, 2},
    {"&8", 0.0f, 1},
    {"&O9", 0.0f, 2},
    {"&H1 F", 1.0f, 3},
    {"&HG", 0.0f, 2},
    {"  &H10", 16.0f, 6},
    {"&H1F%", 31.0f, 5},
    {"&HFFFF&", -1.0f, 7},
};

class ParseValue : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseValue, GivesValueAndEnd) {
    const ParseCase& c = GetParam();
    ParsedNumber r = parseNumber(c.text);
    EXPECT_EQ(bits(r.value), bits(c.value))
        << '"' << c.text << "\" gave " << r.value << ", wanted " << c.value;
    EXPECT_EQ(r.end, c.end) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, ParseValue, ::testing::ValuesIn(kValues),
                         testing::NameFrom<&ParseCase::text>{});

struct FailCase {
    std::string_view text;
    int kind;
};

const FailCase kFailures[] = {
    {"1E39", kOverflow},
    {"-1E39", kOverflow},
    {"3.4028236E38", kOverflow},
    {"1D308", kOverflow},
    {"1E309", kOverflow},
    {"1E99999", kOverflow},
    {"1234567890123456789E30", kOverflow},
    {"&H10000", kOverflow},
    {"&200000", kOverflow},
    {"&HFFFFFFFFFFFFFFFFFFFFFFFF", kOverflow},
    {"1.5%", kTypeMismatch},
    {"32768%", kTypeMismatch},
    {"-32769%", kTypeMismatch},
    {"1E2%", kTypeMismatch},
    {"1E2&", kTypeMismatch},
    {"1.5&", kTypeMismatch},
    {"2147483648&", kTypeMismatch},
    {"-2147483649&", kTypeMismatch},
    {"1234567890123456789%", kTypeMismatch},
    {"12345678901234567890&", kTypeMismatch},
};

class ParseFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(ParseFailure, RaisesTheKind) {
    const FailCase& c = GetParam();
    try {
        ParsedNumber r = parseNumber(c.text);
        ADD_FAILURE() << '"' << c.text << "\" gave " << r.value << " instead of failing";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), c.kind) << '"' << c.text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ParseFailure, ::testing::ValuesIn(kFailures),
                         testing::NameFrom<&FailCase::text>{});

TEST(ParseStart, ReadsFromThePositionGiven) {
    ParsedNumber r = parseNumber("20,25,30", 3);
    EXPECT_EQ(r.value, 25.0f);
    EXPECT_EQ(r.end, 5u);
    r = parseNumber("20,25 30", 3);  // blanks inside a decimal number are passed over
    EXPECT_EQ(r.value, 2530.0f);
    EXPECT_EQ(r.end, 8u);
    r = parseNumber("12", 7);  // past the end: nothing to read
    EXPECT_EQ(r.value, 0.0f);
    EXPECT_EQ(r.end, 2u);
}

TEST(ParseStart, StopsAtTheEndOfTheViewNotTheBuffer) {
    const std::string backing = "123456";
    ParsedNumber r = parseNumber(std::string_view(backing).substr(0, 3));
    EXPECT_EQ(r.value, 123.0f);
    EXPECT_EQ(r.end, 3u);
    r = parseNumber(std::string_view(backing.data(), 1));  // "&H" cut after the "&"
    EXPECT_EQ(r.end, 1u);
}

TEST(ParseLongInput, HandlesAnyLength) {
    std::string digits(200000, '9');
    EXPECT_THROW(parseNumber(digits), Failure);
    std::string fraction = "." + std::string(200000, '0') + "1";
    EXPECT_EQ(parseNumber(fraction).value, 0.0f);
    EXPECT_EQ(parseNumber(fraction).end, fraction.size());
    std::string blanks = std::string(100000, ' ') + "5" + std::string(100000, ' ') + "E1";
    EXPECT_EQ(parseNumber(blanks).value, 50.0f);
    std::string exponent = "1E" + std::string(100000, '9');
    EXPECT_THROW(parseNumber(exponent), Failure);
    std::string negative = "1E-" + std::string(100000, '9');
    EXPECT_EQ(parseNumber(negative).value, 0.0f);
    std::string hex = "&H" + std::string(100000, 'F');
    EXPECT_THROW(parseNumber(hex), Failure);
    std::string longWhole = "1" + std::string(300, '0');  // fine as digits, too large as a value
    EXPECT_THROW(parseNumber(longWhole), Failure);
    EXPECT_EQ(parseNumber(longWhole + "E-300").value, 1.0f);
    EXPECT_EQ(parseNumber(longWhole + "E-400").value, 0.0f);  // 1E-100
}

// Random bytes from the characters the parse cares about: it never reads out
// of range, and its end lies inside the text.
TEST(ParseLongInput, RandomTextNeverEscapesTheText) {
    const std::string alphabet = "0123456789.+-eEdDhHoO&%#! \t\r\nx,";
    std::mt19937 rng(1234);
    for (int round = 0; round < 20000; ++round) {
        std::string s(rng() % 24, ' ');
        for (char& c : s) c = alphabet[rng() % alphabet.size()];
        const std::string heap(s);  // exact-size allocation for the sanitizer
        try {
            ParsedNumber r = parseNumber(heap);
            EXPECT_LE(r.end, heap.size()) << heap;
        } catch (const Failure& f) {
            EXPECT_TRUE(f.kind() == kOverflow || f.kind() == kTypeMismatch) << heap;
        }
    }
}

}  // namespace
}  // namespace wheelfit
