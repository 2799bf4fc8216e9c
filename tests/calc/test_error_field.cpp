// The error field "######.##" of the report in all its forms.
#include <gtest/gtest.h>

#include "calc/report_figures.h"
#include "tests/support/case_names.h"

namespace wheelfit {
namespace {

struct FieldCase {
    double figure;
    const char* field;
};

class ErrorField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ErrorField, Formats) {
    EXPECT_EQ(errorField(GetParam().figure), GetParam().field) << "figure " << GetParam().figure;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ErrorField,
    ::testing::Values(
        // Padded to nine characters; "-" inside the six positions.
        FieldCase{-3508.75, " -3508.75"}, FieldCase{-3508.754982586208, " -3508.75"},
        FieldCase{937600.0005695224, "937600.00"}, FieldCase{0.06, "     0.06"},
        FieldCase{-0.5, "    -0.50"}, FieldCase{402.28801212068066, "   402.29"},
        FieldCase{123456.78, "123456.78"}, FieldCase{-12345.67, "-12345.67"},
        FieldCase{0.001, "     0.00"}, FieldCase{-0.001, "    -0.00"},
        // "%" and the number in full, seven to ten positions.
        FieldCase{1e6, "%1000000.00"}, FieldCase{-123456.78, "%-123456.78"},
        FieldCase{-99999.996, "%-100000.00"}, FieldCase{999999.995, "%1000000.00"},
        FieldCase{9999999999.99, "%9999999999.99"}, FieldCase{-999999999.99, "%-999999999.99"},
        // The exponent form beyond ten positions.
        FieldCase{12345678901.23, "% 12345.68D+06"}, FieldCase{-1234567890.12, "%-12345.68D+05"},
        FieldCase{9999999999.996, "% 10000.00D+06"}, FieldCase{-12345678901.23, "%-12345.68D+06"},
        FieldCase{1e20, "% 10000.00D+16"}, FieldCase{2.5e89, "% 25000.00D+85"},
        // Sixteen significant digits first, then two decimals, halves away
        // from zero: the binary 2.675 lies just below 2.675.
        FieldCase{2.675, "     2.68"}, FieldCase{1.005, "     1.01"}, FieldCase{0.005, "     0.01"},
        FieldCase{-0.005, "    -0.01"}, FieldCase{0.0049999, "     0.00"},
        FieldCase{0.125, "     0.13"}, FieldCase{-2.345, "    -2.35"}),
    testing::NameFrom<&FieldCase::figure>{});

}  // namespace
}  // namespace wheelfit
