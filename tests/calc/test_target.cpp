// The target formulas in their evaluation order.
#include <gtest/gtest.h>

#include <cstdint>

#include "calc/target.h"
#include "core/bit_copy.h"
#include "core/numeric.h"

namespace wheelfit {
namespace {

TEST(TargetPitchOf, ThreadsPerMmOfOneIsTheReciprocalConstant) {
    const float pi = num::piFromArctangent();
    EXPECT_EQ(bitCopy<std::uint32_t>(targetPitchOf(Measure::ThreadsPerMm, 1, pi)), 0x3D214285u);
    EXPECT_EQ(targetPitchOf(Measure::ThreadsPerMm, 1, pi), num::kInchPerMm);
    // W multiplies before it divides: pi * 3 / 25.4 rounded once.
    EXPECT_EQ(
        targetPitchOf(Measure::Module, 3, pi),
        num::store(num::div(num::mul(num::ext(pi), num::ext(3.0f)), num::ext(num::kMmPerInch))));
}

}  // namespace
}  // namespace wheelfit
