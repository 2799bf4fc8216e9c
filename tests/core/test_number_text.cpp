#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/bit_copy.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "tests/support/case_names.h"
#include "tests/support/random_cases.h"

namespace wheelfit {
namespace {

struct SingleCase {
    float value;
    const char* text;
};

float quotient(float a, float b) {
    return num::store(num::div(num::ext(a), num::ext(b)));
}

// The worked values, then the edges that matter: the 7-digit border, ties
// rounded up, carries through nines, the sign, the whole single range.
const SingleCase kSingleCases[] = {
    {8.0f, " 8"},
    {100.0f, " 100"},
    {1000000.0f, " 1000000"},
    {10000000.0f, " 1E+07"},
    {12345678.0f, " 1.234568E+07"},
    {90345024.0f, " 9.034502E+07"},
    {1234567.5f, " 1234568"},
    {123456.7f, " 123456.7"},
    {25.4f, " 25.4"},
    {quotient(num::kMmPerInch, 8.0f), " 3.175"},
    {3.14159265f, " 3.141593"},
    {0.5f, " .5"},
    {0.125f, " .125"},
    {0.1f, " .1"},
    {quotient(1.0f, 3.0f), " .3333333"},
    {quotient(2.0f, 3.0f), " .6666667"},
    {0.0001f, " .0001"},
    {0.0123456f, " .0123456"},
    {0.01234567f, " 1.234567E-02"},
    {quotient(1.0f, num::kMmPerInch), " 3.937008E-02"},
    {0.0000001f, " .0000001"},
    {0.00000001f, " 1E-08"},
    {1E+38f, " 1E+38"},
    {-0.5f, "-.5"},
    {-1E-20f, "-1E-20"},
    {0.0f, " 0"},
    {-0.0f, " 0"},
    {9999999.0f, " 9999999"},
    {1234566.5f, " 1234567"},
    {-1234567.5f, "-1234568"},
    {-8.0f, "-8"},
    {16777216.0f, " 1.677722E+07"},
    {16777215.0f, " 1.677722E+07"},
    {10000005.0f, " 1.000001E+07"},  // the dropped 5 rounds up
    {99999992.0f, " 9.999999E+07"},
    {99999994.0f, " 9.999999E+07"},
    {999999.96875f, " 1000000"},          // carry through seven nines
    {9.999999747378752e-06f, " .00001"},  // the carry also moves the form
    {1.5f, " 1.5"},
    {-1234.5f, "-1234.5"},
    {8.466666221618652f, " 8.466666"},
    {std::numeric_limits<float>::max(), " 3.402823E+38"},
    {-std::numeric_limits<float>::max(), "-3.402823E+38"},
    {std::numeric_limits<float>::min(), " 1.175494E-38"},
    {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
    {bitCopy<float>(std::uint32_t{0x00400000}), " 5.877472E-39"},
};

class SingleNumberText : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleNumberText, MatchesTheWrittenForm) {
    const SingleCase& c = GetParam();
    EXPECT_EQ(numberText(c.value), c.text)
        << "value bits 0x" << std::hex << bitCopy<std::uint32_t>(c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, SingleNumberText, ::testing::ValuesIn(kSingleCases),
                         testing::NameFrom<&SingleCase::text>{});

TEST(SingleNumberTextLength, NeverLongerThanThirteen) {
    // Sweep the whole exponent range with a few mantissas each.
    for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 0x000F4243u) {
        for (float v : {bitCopy<float>(bits), -bitCopy<float>(bits)}) {
            EXPECT_LE(numberText(v).size(), 13u) << numberText(v);
        }
    }
}

// The step of a sweep of whole numbers that takes `fullStride` at full
// scale: as much wider as the suites are scaled down, and odd, so that
// every last digit still comes round.
std::uint32_t sweepStride(std::uint32_t fullStride) {
    const double wider = std::ceil(fullStride / testing::randomCaseScale());
    return static_cast<std::uint32_t>(std::min(wider, 1e6)) | 1;
}

// The shortcut for whole numbers must give exactly what the digit path
// gives: every number up to 2^20 (scaled down, every one up to 10^4 and a
// stride above), a stride to 2^24, and the edges of the 8-digit rounding.
TEST(SingleNumberTextWhole, ShortcutAgreesWithDigitPath) {
    const std::uint32_t below = sweepStride(1);
    for (std::uint32_t i = 0; i <= (1u << 20); i += i < 10000 ? 1 : below) {
        const auto v = static_cast<float>(i);
        ASSERT_EQ(numberText(v), detail::numberTextGeneral(v)) << i;
    }
    for (std::uint32_t i = (1u << 20); i <= (1u << 24); i += sweepStride(997)) {
        const auto v = static_cast<float>(i);
        ASSERT_EQ(numberText(v), detail::numberTextGeneral(v)) << i;
        ASSERT_EQ(numberText(-v), detail::numberTextGeneral(-v)) << i;
    }
    for (std::uint32_t i = 9999990; i <= 10000010; ++i) {
        const auto v = static_cast<float>(i);
        ASSERT_EQ(numberText(v), detail::numberTextGeneral(v)) << i;
    }
    for (std::uint32_t i = (1u << 24) - 100; i < (1u << 24); ++i) {
        const auto v = static_cast<float>(i);
        ASSERT_EQ(numberText(v), detail::numberTextGeneral(v)) << i;
    }
}

struct DoubleCase {
    double value;
    const char* text;
};

const DoubleCase kDoubleCases[] = {
    {0.0, " 0"},
    {-0.0, " 0"},
    {8.0, " 8"},
    {1.0 / 3.0, " .3333333333333333"},
    {2.0 / 3.0, " .6666666666666666"},  // 16 digits are already the nearest: no second rounding
    {0.1, " .1"},
    {-2.5, "-2.5"},
    {1234567890123456.0, " 1234567890123456"},
    {1e16, " 1D+16"},
    {12345678901234567.0, " 1.234567890123457D+16"},
    {1e-16, " .0000000000000001"},
    {1e-17, " 1D-17"},
    {1e100, " 1D+100"},
    {-1e-300, "-1D-300"},
    {std::numeric_limits<double>::max(), " 1.797693134862316D+308"},
    {std::numeric_limits<double>::denorm_min(), " 4.940656458412465D-324"},
    {16777216.0, " 16777216"},
    {static_cast<double>(bitCopy<float>(std::uint32_t{0x3D214285})),
     " 3.937007859349251D-02"}  // 17 places after the point,
};

class DoubleNumberText : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleNumberText, MatchesTheWrittenForm) {
    EXPECT_EQ(numberText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, DoubleNumberText, ::testing::ValuesIn(kDoubleCases),
                         testing::NameFrom<&DoubleCase::text>{});

TEST(DoubleNumberTextWhole, ShortcutAgreesWithDigitPath) {
    const std::uint32_t stride = sweepStride(61);
    for (std::uint32_t i = 0; i <= (1u << 24); i += stride) {
        const auto v = static_cast<double>(i);
        ASSERT_EQ(numberText(v), detail::numberTextGeneral(v)) << i;
        ASSERT_EQ(numberText(-v), detail::numberTextGeneral(-v)) << i;
    }
}

}  // namespace
}  // namespace wheelfit
