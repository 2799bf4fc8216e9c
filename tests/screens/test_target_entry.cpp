// Thread target entry: prompts, conversions in their evaluation order, and
// what a failing conversion leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "screens/target_entry.h"
#include "tests/support/calc_fixture.h"
#include "tests/support/case_names.h"

namespace wheelfit {
namespace {

// Spells out the enumerator for test names. With no default label, a compiler can warn when a new
// measure is added without a name here.
std::string measureName(Measure m) {
    switch (m) {
        case Measure::ThreadsPerInch:
            return "ThreadsPerInch";
        case Measure::ThreadsPerMm:
            return "ThreadsPerMm";
        case Measure::PitchInches:
            return "PitchInches";
        case Measure::PitchMm:
            return "PitchMm";
        case Measure::DiametralPitch:
            return "DiametralPitch";
        case Measure::Module:
            return "Module";
    }
    // Reached only by a value outside the listed enumerators.
    return "Unknown";
}

// Names a case by its measure and what was typed.
struct MeasureAndTyped {
    // A template because both suites below use it with different parameter types; it needs only
    // the measure and typed members. The index goes along with the text, since gtest requires the
    // names in a suite to be unique.
    template <class Info>
    std::string operator()(const Info& c) const {
        return testing::caseName(measureName(c.param.measure) + c.param.typed, c.index);
    }
};

// One entry and its results. The entered member says which field of the state must hold the typed
// number, so one test body can check all the measures.
struct TargetCase {
    Measure measure;
    const char* typed;
    const char* promptRow;  // row 2, after the empty line, as typed
    double target;
    float ProgramState::*entered;
    float enteredValue;
};

class EnterTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(EnterTarget, AsksAndConverts) {
    const TargetCase& c = GetParam();
    testing::CalcContext t;
    t.keys.type(c.typed);
    enterTarget(t.ctx, c.measure);
    EXPECT_EQ(t.screen.rowText(1), "");
    EXPECT_EQ(t.screen.rowText(2), c.promptRow);
    EXPECT_EQ(t.state.targetPitch, static_cast<float>(c.target));
    // The line above rounds the expected value to a single first; this one does not. A table value
    // of 0.1 would pass there and fail here, because the stored single is 0.10000000149, so the
    // table must give the single's own value.
    EXPECT_EQ(static_cast<double>(t.state.targetPitch), c.target);  // the single itself
    // For a pitch in inches the field is targetPitch itself, as no conversion takes place.
    EXPECT_EQ(t.state.*c.entered, c.enteredValue);
}

// All targets are pitches in inches: 10 threads per inch give 1 / 10, 1 thread per mm gives 1 /
// 25.4, and 25.4 mm give 1. Diametral pitch 8 gives pi / 8, about 0.3927, and module 2 gives 2 x
// pi / 25.4, about 0.2474.
INSTANTIATE_TEST_SUITE_P(
    SixMeasures, EnterTarget,
    ::testing::Values(TargetCase{Measure::ThreadsPerInch, "10\r",
                                 "                 Enter required threads per inch: ? 10",
                                 0.100000001490116119384765625,
                                 &ProgramState::enteredThreadsPerInch, 10},
                      TargetCase{Measure::ThreadsPerMm, "1\r",
                                 "                 Enter required threads per mm:  ? 1",
                                 0.03937007859349251, &ProgramState::enteredThreadsPerMm, 1},
                      TargetCase{Measure::PitchInches, "0.0625\r",
                                 "                 Enter required pitch in inches:  ? 0.0625",
                                 0.0625, &ProgramState::targetPitch, 0.0625f},
                      TargetCase{Measure::PitchMm, "25.4\r",
                                 "                 Enter required pitch in millimetres: 25.4", 1.0,
                                 &ProgramState::enteredPitchMm, 25.4f},
                      TargetCase{Measure::DiametralPitch, "8\r",
                                 "                 Enter Diametral pitch of gear :? 8",
                                 0.39269909262657166, &ProgramState::enteredDiametralPitch, 8},
                      TargetCase{Measure::Module, "2\r",
                                 "                 Enter Module for gear :? 2", 0.24736951291561127,
                                 &ProgramState::enteredModule, 2},
                      // Negative entries are taken as they are.
                      TargetCase{Measure::ThreadsPerInch, "-4\r",
                                 "                 Enter required threads per inch: ? -4", -0.25,
                                 &ProgramState::enteredThreadsPerInch, -4}),
    MeasureAndTyped{});

// An entry whose conversion fails, with the kind of failure and the section number the policy must
// hold afterwards.
struct FailingCase {
    Measure measure;
    const char* typed;
    int kind;
    int section;
};

class FailingConversion : public ::testing::TestWithParam<FailingCase> {};

// The conversion is abandoned: the target keeps the menu's 0, the entered
// value is kept, nothing is shown.
TEST_P(FailingConversion, LeavesTheTargetAtZero) {
    const FailingCase& c = GetParam();
    testing::CalcContext t;
    t.keys.type(c.typed);
    enterTarget(t.ctx, c.measure);
    EXPECT_EQ(t.state.targetPitch, 0.0f);
    EXPECT_EQ(t.policy.lastAbsorbedKind(), c.kind);
    EXPECT_EQ(t.policy.section(), c.section);
    // Absorbing a failure does not put the policy into the handling state, so a later failure can
    // be absorbed as well.
    EXPECT_FALSE(t.policy.handlingFailure());
    EXPECT_EQ(t.screen.rowText(3), "");
}

// An empty answer counts as 0. The entry 1E-39 is still above zero as a single, so it is not a
// division by zero: 1 / 1E-39 = 1E39 is past the largest single, about 3.4E38, and overflows. Pi /
// 1E-39 does the same.
INSTANTIATE_TEST_SUITE_P(
    ZeroAndTiny, FailingConversion,
    ::testing::Values(FailingCase{Measure::ThreadsPerInch, "0\r", kDivisionByZero, 20},
                      FailingCase{Measure::ThreadsPerInch, "\r", kDivisionByZero, 20},
                      FailingCase{Measure::ThreadsPerMm, "0\r", kDivisionByZero, 30},
                      FailingCase{Measure::DiametralPitch, "0\r", kDivisionByZero, 60},
                      FailingCase{Measure::ThreadsPerInch, "1E-39\r", kOverflow, 20},
                      FailingCase{Measure::DiametralPitch, "1E-39\r", kOverflow, 60}),
    MeasureAndTyped{});

// These measures never divide by the entry, so a zero simply gives a zero pitch. The absorbed kind
// stays 0, which tells this result from the failures above that also leave 0.
TEST(EnterTarget, ZeroForPitchOrModuleIsNoFailure) {
    for (Measure m : {Measure::PitchInches, Measure::PitchMm, Measure::Module}) {
        testing::CalcContext t;
        t.state.targetPitch = 0.5f;  // shows that the zero is stored
        t.keys.type("0\r");
        enterTarget(t.ctx, m);
        EXPECT_EQ(t.state.targetPitch, 0.0f);
        EXPECT_EQ(t.policy.lastAbsorbedKind(), 0);
    }
}

TEST(EnterTarget, ZeroInTheHandlingStateEndsWithTheReport) {
    testing::CalcContext t;
    try {
        // A first failure puts the policy into the handling state and leaves by throwing Transfer,
        // which is caught so that the test can go on. The assertion below makes sure the state was
        // reached.
        t.policy.onFailure(kFileNotFound, SourcePosition::current());
    } catch (const Transfer&) {
    }
    ASSERT_TRUE(t.policy.handlingFailure());
    t.keys.type("0\r");
    EXPECT_THROW(enterTarget(t.ctx, Measure::ThreadsPerInch), ProgramEnd);
    // The comparison ends at the first letter of "address", 51 characters in, so the address
    // itself is not tested.
    EXPECT_EQ(t.screen.rowText(4).substr(0, 51),
              "Division by zero in line 20 of module WHEELFIT at a");
}

}  // namespace
}  // namespace wheelfit
