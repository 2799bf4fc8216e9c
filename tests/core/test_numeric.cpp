// Division's two failures as the failure report names them: 0 / 0 is an
// invalid operation ("Overflow"), anything else over zero "Division by zero";
// a quotient beyond single precision fails only where it is stored.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/failure.h"
#include "core/numeric.h"

namespace wheelfit {
namespace {

struct Quotient {
    const char* name;
    float dividend;
    float divisor;
    int kind;  // the failure kind, 0 for a quotient
    float value = 0;
};

void PrintTo(const Quotient& q, std::ostream* os) {
    *os << q.name;
}

const Quotient kQuotients[] = {
    {"ZeroByZero", 0.0f, 0.0f, kOverflow},
    {"MinusZeroByZero", -0.0f, 0.0f, kOverflow},
    {"ZeroByMinusZero", 0.0f, -0.0f, kOverflow},
    {"OneByZero", 1.0f, 0.0f, kDivisionByZero},
    {"MinusOneByMinusZero", -1.0f, -0.0f, kDivisionByZero},
    {"TinyByZero", std::numeric_limits<float>::denorm_min(), 0.0f, kDivisionByZero},
    {"ZeroByOne", 0.0f, 1.0f, 0, 0.0f},
    {"TenByFour", 10.0f, 4.0f, 0, 2.5f},
    {"TooLargeToStore", std::numeric_limits<float>::max(), 0.5f, kOverflow},
};

class Division : public ::testing::TestWithParam<Quotient> {};

TEST_P(Division, RaisesTheKindTheReportNames) {
    const Quotient& q = GetParam();
    int kind = 0;
    float value = -1;
    try {
        value = num::store(num::div(num::ext(q.dividend), num::ext(q.divisor)));
    } catch (const Failure& f) {
        kind = f.kind();
    }
    EXPECT_EQ(kind, q.kind) << failureText(kind);
    if (q.kind == 0) {
        EXPECT_EQ(value, q.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, Division, ::testing::ValuesIn(kQuotients),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace wheelfit
