// The search screen: wait box, total, progress line, and the values the
// search leaves for the report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/train_search.h"
#include "screens/search_screen.h"
#include "tests/support/calc_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/plain_search.h"

namespace wheelfit {
namespace {

// The plain loop in the search's place, its progress line written for every
// index tuple.
constexpr TrainSearch kPlainLoop = &testing::plainSearchTrains<ScreenHooks>;

using testing::CalcContext;

float tenThreadsPerInch() {
    return 1.0f / 10.0f;
}

TEST(SearchScreen, WaitBoxTotalAndLastProgressLine) {
    CalcContext t;
    t.setExampleStock();
    t.state.targetPitch = tenThreadsPerInch();
    searchWheelTrains(t.ctx);
    EXPECT_EQ(t.screen.rowText(5), "");
    EXPECT_EQ(t.screen.rowText(6),
              "        ╔═════════════════════════════════════════════════════════════╗");
    EXPECT_EQ(t.screen.rowText(7),
              "        ║. . . Please wait whilst the calculation is carried out . . .║");
    EXPECT_EQ(t.screen.rowText(8),
              "        ╚═════════════════════════════════════════════════════════════╝");
    // The exact match is the 404th train; its own progress line is not written.
    EXPECT_EQ(t.screen.rowText(15), "         . . . Combinations searched: 403   out of 5040");
    EXPECT_EQ(t.screen.cursorRow(), 16);
    EXPECT_EQ(t.screen.cursorCol(), 1);
    EXPECT_EQ(t.state.trainsTried, 404);
    EXPECT_EQ(t.state.bestError, 0);
    EXPECT_EQ(t.state.bestTrain, (WheelTrain{20, 60, 30, 50}));
}

TEST(SearchScreen, SixDigitCountWritesOverOutOf) {
    CalcContext t;
    t.setRunOfWheels(20);
    t.state.targetPitch = 1000;  // no train comes within 100 inches
    const WheelTrain previous{25, 30, 35, 40};
    t.state.bestTrain = previous;
    searchWheelTrains(t.ctx);
    EXPECT_EQ(t.screen.rowText(15), "         . . . Combinations searched: 116280 ut of 116280");
    EXPECT_EQ(t.state.trainsTried, 116280);
    EXPECT_EQ(t.state.bestError, 100);
    EXPECT_EQ(t.state.bestTrain, previous);
}

struct SmallStockCase {
    const char* name;
    float wheelCount;
    float trainsTried;
    const char* row15;
};

class SmallStocks : public ::testing::TestWithParam<SmallStockCase> {};

TEST_P(SmallStocks, TotalProgressAndUnchangedBestTrain) {
    const SmallStockCase& c = GetParam();
    CalcContext t;
    t.setStock(8, {20, 25, 30, 35, 40});
    t.state.stock.wheelCount = c.wheelCount;
    t.state.targetPitch = 5;  // 5 inches: every train is nearer than 100
    searchWheelTrains(t.ctx);
    EXPECT_EQ(t.screen.rowText(15), c.row15) << c.name;
    EXPECT_EQ(t.state.trainsTried, c.trainsTried) << c.name;
    EXPECT_EQ(t.screen.cursorRow(), 16);
    if (c.trainsTried == 0) {
        EXPECT_EQ(t.state.bestTrain, WheelTrain{}) << c.name;  // still four zeros
        EXPECT_EQ(t.state.bestError, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, SmallStocks,
    ::testing::Values(
        // The whole part of 4.5 runs the loops; the total multiplies 4.5.
        SmallStockCase{"four and a half", 4.5f, 24,
                       "         . . . Combinations searched: 24    out of 59.0625"},
        SmallStockCase{"four", 4, 24, "         . . . Combinations searched: 24    out of 24"},
        SmallStockCase{"three", 3, 0, "         . . . Combinations searched: 0     out of 0"},
        // No wheels: no pass of any loop, so no progress line at all.
        SmallStockCase{"none", 0, 0, "                                            out of 0"}),
    testing::NamedCase{});

TEST(SearchScreen, ZeroToothWheelKeepsThePreviousPitch) {
    CalcContext t;
    t.setStock(8, {20, 30, 0, 40, 50});
    t.state.targetPitch = tenThreadsPerInch();
    searchWheelTrains(t.ctx);
    EXPECT_EQ(t.state.trainsTried, 120);
    EXPECT_EQ(t.policy.lastAbsorbedKind(), kDivisionByZero);
    EXPECT_FALSE(t.policy.handlingFailure());
    // The last two trains (50 40 / 0 20 and 50 40 / 0 30) fail; the one
    // before them, 50 40 / 30 20, left its pitch.
    EXPECT_EQ(t.state.trialPitch, trainPitch({50, 40, 30, 20}, 8));
    EXPECT_EQ(t.state.bestTrain, (WheelTrain{20, 50, 30, 40}));
}

TEST(SearchScreen, ZeroToothWheelInTheHandlingStateEndsWithTheReport) {
    CalcContext t;
    t.setStock(8, {0, 20, 30, 40, 50});
    t.state.targetPitch = tenThreadsPerInch();
    try {
        t.policy.onFailure(kFileNotFound, SourcePosition::current());
    } catch (const Transfer&) {
    }
    EXPECT_THROW(searchWheelTrains(t.ctx), ProgramEnd);
    EXPECT_EQ(t.policy.section(), 100);
}

// 70 wheels have more trains than a single-precision count can hold.
TEST(SearchScreen, CountStopsAt16777216) {
    CalcContext t;
    t.setRunOfWheels(70);
    t.state.targetPitch = 1000;
    searchWheelTrains(t.ctx);
    EXPECT_EQ(t.state.trainsTried, 16777216);
    EXPECT_EQ(t.screen.rowText(15),
              "         . . . Combinations searched: 1.677722E+07 2.200548E+07");
}

// What the search leaves in the program state, the same on either path.
void expectSameValues(const CalcContext& fast, const CalcContext& plain, const std::string& where) {
    EXPECT_EQ(fast.state.trainsTried, plain.state.trainsTried) << where;
    EXPECT_EQ(fast.state.trialPitch, plain.state.trialPitch) << where;
    EXPECT_EQ(fast.state.trialError, plain.state.trialError) << where;
    EXPECT_EQ(fast.state.bestError, plain.state.bestError) << where;
    EXPECT_EQ(fast.state.bestTrain, plain.state.bestTrain) << where;
}

// Whichever way the search runs, the screen and the values are the same.
TEST(SearchScreen, FastAndPlainPathsLeaveTheSameState) {
    for (float target : {tenThreadsPerInch(), 1.0f / 19.0f, 0.001f, 0.0f, -0.25f, 1000.0f}) {
        CalcContext fast;
        CalcContext plain;
        for (CalcContext* t : {&fast, &plain}) {
            t->setExampleStock();
            t->state.targetPitch = target;
            t->state.trialPitch = 0.75f;
            t->state.bestTrain = WheelTrain{1, 2, 3, 4};
        }
        searchWheelTrains(fast.ctx);
        searchWheelTrains(plain.ctx, kPlainLoop);
        std::string where = "target ";
        where += std::to_string(target);
        testing::expectSameScreen(fast.screen, plain.screen, where);
        expectSameValues(fast, plain, where);
    }
}

// Trains whose pitch or error fails: absorbed, the screen and the values are
// the same on either path; in the handling state both end at the same train
// with the same failure report (text, line and address) after the same
// progress line.
TEST(SearchScreen, FailingTrainsLeaveTheSameScreenOnEitherPath) {
    struct Case {
        const char* what;
        float lead;
        std::vector<float> wheels;
        float target;
        bool fails;
    } const cases[] = {
        {"a blank last line", 8, {20, 25, 30, 35, 40, 45, 0}, 0.1f, true},
        {"a zero wheel first", 8, {0, 25, 30, 35, 40, 45}, 0.05f, true},
        {"a zero leadscrew", 0, {20, 25, 30, 35, 40}, 0.1f, true},
        {"pitches past the single range", 1e-30f, {20, 1e30f, 30, 1e10f, 40}, 0.1f, true},
        {"errors past the single range", -1e-34f, {20, 25, 1e5f, 30, 40}, 3e38f, true},
        {"an exact match before the zero", 8, {20, 60, 30, 50, 0}, 0.1f, false},
    };
    for (const Case& c : cases) {
        for (bool handling : {false, true}) {
            CalcContext fast;
            CalcContext plain;
            bool ended[2] = {false, false};
            int k = 0;
            for (CalcContext* t : {&fast, &plain}) {
                t->setStock(c.lead, {});
                for (std::size_t w = 0; w < c.wheels.size(); ++w)
                    t->state.stock.setWheel(static_cast<int>(w + 1), c.wheels[w]);
                t->state.stock.wheelCount = static_cast<float>(c.wheels.size());
                t->state.targetPitch = c.target;
                t->state.trialPitch = 0.125f;
                if (handling) {
                    try {
                        t->policy.onFailure(kFileNotFound, SourcePosition::current());
                    } catch (const Transfer&) {
                    }
                }
                try {
                    if (t == &fast)
                        searchWheelTrains(t->ctx);
                    else
                        searchWheelTrains(t->ctx, kPlainLoop);
                } catch (const ProgramEnd&) {
                    ended[k] = true;
                }
                ++k;
            }
            const std::string where = std::string(c.what) + (handling ? ", handling" : "");
            testing::expectSameScreen(fast.screen, plain.screen, where);
            EXPECT_EQ(ended[0], ended[1]) << where;
            EXPECT_EQ(ended[1], handling && c.fails) << where;
            EXPECT_EQ(fast.policy.section(), plain.policy.section()) << where;
            if (ended[1]) continue;
            expectSameValues(fast, plain, where);
        }
    }
}

TEST(TrainsToTry, MultipliesInOrder) {
    EXPECT_EQ(trainsToTry(10), 5040);
    EXPECT_EQ(trainsToTry(4.5f), 59.0625f);
    EXPECT_EQ(trainsToTry(100), 94109400);
    EXPECT_EQ(trainsToTry(0), 0);
}

}  // namespace
}  // namespace wheelfit
