// Exact fractions of trains: a train's ratio in lowest terms whatever the
// order of its wheels and however large its unreduced products, and which of
// two cuts lies nearer a lead, down to distances no double tells apart. The
// expected figures were worked out by hand in whole numbers.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "calc/exact_fraction.h"

namespace wheelfit {
namespace {

TEST(ExactFraction, ARatioIsInLowestTermsOrNoneWhereItPassesSixtyFourBits) {
    constexpr float kBig = 1048576.0f;  // 2^20
    struct Case {
        std::vector<float> mesh;
        Fraction factor;
        std::optional<Fraction> ratio;
    };
    const std::vector<Case> cases = {
        {{20, 40}, {1, 8}, Fraction{1, 16}},
        {{40, 20, 30, 60}, {1, 1}, Fraction{1, 1}},
        {{18.75f, 25}, {1, 1}, Fraction{3, 4}},  // a quarter tooth, held exactly
        {{20, 75, 127, 80}, {15, 127}, Fraction{1, 20}},
        // Products of 127 x 2^60 over 5 x 2^60 before reduction: the ratio fits.
        {{kBig, kBig, kBig, kBig, kBig, kBig}, {127, 5}, Fraction{127, 5}},
        {{kBig, 1, kBig, kBig, kBig, kBig}, {127, 5}, Fraction{127 * 1048576, 5}},
        // 127 x 2^60 over 1 is the ratio itself.
        {{kBig, 1, kBig, 1, kBig, 1}, {127, 1}, std::nullopt},
        {{1e30f, 1e30f}, {1, 1}, std::nullopt},  // a count no 64-bit fraction holds
        {{20, 0}, {1, 1}, std::nullopt},
        {{20, 30, 40}, {1, 1}, std::nullopt},  // not a train
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.mesh));
        EXPECT_EQ(meshRatio(c.mesh, c.factor), c.ratio);
    }
}

TEST(ExactFraction, NearerTellsDistancesApartExactly) {
    const Fraction lead{18446744073709551557u, 9223372036854775837u};
    struct Case {
        Fraction x, y;
        bool xNearer, yNearer;
    };
    const std::vector<Case> cases = {
        // Both below the lead, 1.7e-35 and 2.2e-19 from it.
        {{18446744073709551533u, 9223372036854775825u},
         {18446744073709551599u, 9223372036854775859u},
         true,
         false},
        // On either side, 4.2e-18 from it each, apart by one part in 4e35.
        {{18446744073709551580u, 9223372036854775829u},
         {18446744073709551526u, 9223372036854775841u},
         true,
         false},
        // On either side at the same distance.
        {{18446744073709551558u, 9223372036854775837u},
         {18446744073709551556u, 9223372036854775837u},
         false,
         false},
        // Far below it, where the distances times the other's denominator
        // need 191 bits.
        {{1, 18446744073709551557u}, {3, 9223372036854775837u}, false, true},
        {{1, 18446744073709551556u}, {3, 9223372036854775837u}, false, true},
        {{2, 18446744073709551555u}, {7, 18446744073709551001u}, false, true},
        {lead, {18446744073709551558u, 9223372036854775837u}, true, false},
        {lead, lead, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.x.num) + "/" + ::testing::PrintToString(c.x.den));
        EXPECT_EQ(nearer(c.x, c.y, lead), c.xNearer);
        EXPECT_EQ(nearer(c.y, c.x, lead), c.yNearer);
    }
}

}  // namespace
}  // namespace wheelfit
