// The thread dial: where the half-nut may close again, from the train
// mounted, and how a multi-start thread steps from start to start.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "../support/case_names.h"
#include "../support/random_cases.h"
#include "../support/stock_draw.h"
#include "chart/thread_dial.h"

namespace wheelfit::chart {
namespace {

DialInstruction anywhere() {
    return {DialCall::Anywhere, 0, 0};
}
DialInstruction marks(int gear, int step) {
    return {DialCall::Marks, gear, step};
}
DialInstruction closed() {
    return {};
}

struct DialCase {
    const char* thread;
    std::vector<float> teeth;  // mesh order A B [C D [E F]]
    DialInstruction expected;
};

// An 8 tpi leadscrew with a 16-tooth dial of 8 marks: 2 leadscrew pitches,
// 1/4 in, a mark. For n tpi the train turns the leadscrew r = 8/n turns a
// spindle turn; T/r = 2n and k marks are k·n/4 spindle turns.
class ClassicChart : public ::testing::TestWithParam<DialCase> {};

TEST_P(ClassicChart, GivesTheMarksOfTheTrainMounted) {
    const DialCase& c = GetParam();
    const ThreadDial dial{{16}, 8, false};
    EXPECT_EQ(dialInstruction(leadscrewTurnsPerSpindleTurn(c.teeth), dial), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dial, ClassicChart,
    ::testing::Values(
        // Multiples of 8 tpi: 1/r = n/8 whole.
        DialCase{"8tpi", {40, 40}, anywhere()}, DialCase{"16tpi", {20, 40}, anywhere()},
        DialCase{"32tpi", {20, 40, 30, 60}, anywhere()},
        // Other multiples of 4: n/4 whole at k = 1.
        DialCase{"4tpi", {40, 20}, marks(16, 1)}, DialCase{"12tpi", {40, 60}, marks(16, 1)},
        DialCase{"20tpi", {20, 50}, marks(16, 1)},
        // Other even counts: 2n/4 whole.
        DialCase{"10tpi", {40, 50}, marks(16, 2)}, DialCase{"14tpi", {40, 70}, marks(16, 2)},
        // Odd counts: 4n/4, opposite marks.
        DialCase{"9tpi", {40, 45}, marks(16, 4)}, DialCase{"11tpi", {40, 55}, marks(16, 4)},
        DialCase{"13tpi", {20, 65, 40, 20}, marks(16, 4)},
        // Half counts: T/r = 9 or 23, whole only after a whole dial turn.
        DialCase{"4.5tpi", {64, 36}, marks(16, 8)}, DialCase{"11.5tpi", {32, 46}, marks(16, 8)},
        // Metric through 127: r = 40p/127, T/r = 50.8/p, whole only where p
        // divides the dial's 2 in = 50.8 mm of travel: 0.4 mm does (127), and
        // then k·127/8 is whole at k = 8 alone.
        DialCase{"1mm", {40, 127}, closed()}, DialCase{"1.5mm", {20, 127, 60, 20}, closed()},
        DialCase{"0.7mm", {35, 50, 40, 127}, closed()},
        DialCase{"0.4mm", {20, 127, 40, 50}, marks(16, 8)}),
    testing::NameFrom<&DialCase::thread>());

// A 3 mm leadscrew whose dial takes a 40, 42 or 45 wheel (in that order of
// preference) and has 4 marks. Without a gearbox r = p/3; T/r = 3T/p must
// be whole, then the least k with 4 | k·T and 4 | k·(T/r).
//   1.5 mm  r = 1/2           1/r = 2: anywhere
//   1 mm    r = 1/3           1/r = 3: anywhere
//   0.7 mm  r = 7/30          only 42 (30·42/7 = 180): 42k/4 whole at k = 2, 45k: k = 2
//   1.25 mm r = 5/12          40 (96): 10k and 24k whole, k = 1
//   0.8 mm  r = 4/15          40 (150): 10k, 75k/2: k = 2; 42 and 45 not whole
//   1.75 mm r = 7/12          only 42 (72): 42k/4 needs k = 2, 18k
//   2.5 mm  r = 5/6           40 (48): k = 1
//   0.9 mm  r = 3/10          42 (140) first: k = 2 (45 would give 150, k = 4)
//   2.7 mm  r = 9/10          only 45 (50): 45k/4 needs k = 4, 50k/4 then whole
//   1.1 mm  r = 11/30         none: keep the half-nut closed
class MetricDialGears : public ::testing::TestWithParam<DialCase> {};

TEST_P(MetricDialGears, FitTheFirstWheelThatWorks) {
    const DialCase& c = GetParam();
    const ThreadDial dial{{40, 42, 45}, 4, true};
    EXPECT_EQ(dialInstruction(leadscrewTurnsPerSpindleTurn(c.teeth), dial), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Dial, MetricDialGears,
                         ::testing::Values(DialCase{"1.5mm", {20, 40}, anywhere()},
                                           DialCase{"1mm", {20, 60}, anywhere()},
                                           DialCase{"0.7mm", {35, 50, 20, 60}, marks(42, 2)},
                                           DialCase{"1.25mm", {25, 60}, marks(40, 1)},
                                           DialCase{"0.8mm", {20, 75}, marks(40, 2)},
                                           DialCase{"1.75mm", {35, 60}, marks(42, 2)},
                                           DialCase{"2.5mm", {50, 60}, marks(40, 1)},
                                           DialCase{"0.9mm", {30, 100}, marks(42, 2)},
                                           DialCase{"2.7mm", {45, 50}, marks(45, 4)},
                                           DialCase{"1.1mm", {55, 50, 20, 60}, closed()}),
                         testing::NameFrom<&DialCase::thread>());

// The user lists the wheels in the order of preference: the first that
// works wins, though a later one would allow more marks. 1.25 mm on the
// 3 mm leadscrew, r = 5/12: a 45 gives T/r = 108 and 45k/4 whole at k = 4;
// a 40 would give any mark.
TEST(Dial, FitsTheFirstWheelListedThatWorks) {
    const auto r = leadscrewTurnsPerSpindleTurn(std::vector<float>{25, 60});
    EXPECT_EQ(dialInstruction(r, ThreadDial{{45, 40}, 4, true}), marks(45, 4));
    EXPECT_EQ(dialInstruction(r, ThreadDial{{42, 40}, 4, true}), marks(40, 1));
    EXPECT_EQ(dialInstruction(r, ThreadDial{{42}, 4, true}), closed());
}

// 63/80 stands in for 100/127 on an 8 tpi leadscrew: 0.4 mm through
// 20/50 63/80 20/50 is r = 20·63·20/(50·80·50) = 63/500, near the exact
// 16/127 but with 63 over: T/r = 16·500/63 is not whole, so the half-nut
// stays closed, where the exact 127 train allows the same mark.
TEST(Dial, AnApproximateTrainGetsTheAnswerOfItsOwnRatio) {
    const ThreadDial dial{{16}, 8, false};
    const std::vector<float> exact = {20, 127, 40, 50};
    const std::vector<float> approximate = {20, 50, 63, 80, 20, 50};
    EXPECT_EQ(leadscrewTurnsPerSpindleTurn(approximate), (Fraction{63, 500}));
    EXPECT_EQ(dialInstruction(leadscrewTurnsPerSpindleTurn(exact), dial), marks(16, 8));
    EXPECT_EQ(dialInstruction(leadscrewTurnsPerSpindleTurn(approximate), dial), closed());
    // A dial wheel of 63 teeth sees it whole: T/r = 500, and 63k/8 needs k = 8.
    EXPECT_EQ(
        dialInstruction(leadscrewTurnsPerSpindleTurn(approximate), ThreadDial{{16, 63}, 8, true}),
        marks(63, 8));
}

struct SettingCase {
    const char* text;
    std::optional<Fraction> inches;
};

TEST(Dial, ReadsSettingsExactly) {
    const std::vector<SettingCase> cases = {
        {"8tpi", Fraction{1, 8}},
        {"4.5TPI", Fraction{2, 9}},
        {"1.5mm", Fraction{15, 254}},
        {"0.7MM", Fraction{7, 254}},
        {"25.4mm", Fraction{1, 1}},
        {"3mm", Fraction{15, 127}},
        {"8.tpi", Fraction{1, 8}},
        {".5mm", Fraction{5, 254}},
        {"14/11mm", Fraction{70, 1397}},
        {"9/2tpi", Fraction{2, 9}},
        {"0.9/0.2tpi", Fraction{2, 9}},
        {"9/0tpi", std::nullopt},
        {"9/tpi", std::nullopt},
        {"1/2/3mm", std::nullopt},
        {"0tpi", std::nullopt},
        {"0.0mm", std::nullopt},
        {"8", std::nullopt},
        {"-8tpi", std::nullopt},
        {"1e3mm", std::nullopt},
        {"99999999999999999999tpi", std::nullopt},  // past 64 bits
        {"1.00000000000000000001mm", std::nullopt},
    };
    for (const SettingCase& c : cases) EXPECT_EQ(settingPitchInches(c.text), c.inches) << c.text;
    // A gearbox set to 1.5 mm over an 8 tpi leadscrew: 1.5/25.4 · 8 = 60/127.
    EXPECT_EQ(settingOverLeadscrew("1.5mm", "8tpi"), (Fraction{60, 127}));
    EXPECT_EQ(settingOverLeadscrew("1.5mm", "x"), std::nullopt);
}

TEST(Dial, WorksTheTeethAtTheirExactValueOrKeepsTheHalfNutClosed) {
    const ThreadDial dial{{16}, 8, false};
    // 20.5/41 is exactly 1/2.
    EXPECT_EQ(leadscrewTurnsPerSpindleTurn(std::vector<float>{20.5f, 41}), (Fraction{1, 2}));
    // 0.1 is no binary fraction, but 0.2f is exactly twice 0.1f; 0.3f is not
    // three times it.
    EXPECT_EQ(dialInstruction(leadscrewTurnsPerSpindleTurn(std::vector<float>{0.1f, 0.2f}), dial),
              anywhere());
    EXPECT_EQ(dialInstruction(leadscrewTurnsPerSpindleTurn(std::vector<float>{0.1f, 0.3f}), dial),
              closed());
    // Products past 64 bits: two drivers of about 2^36.5 teeth.
    const std::vector<float> huge = {1e11f, 41, 1e11f, 43};
    EXPECT_EQ(leadscrewTurnsPerSpindleTurn(huge), std::nullopt);
    EXPECT_EQ(dialInstruction(leadscrewTurnsPerSpindleTurn(huge), dial), closed());
    for (float bad : {0.0f, -20.0f, 1e30f, 1e-30f, std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(leadscrewTurnsPerSpindleTurn(std::vector<float>{bad, 40}), std::nullopt) << bad;
    }
    EXPECT_EQ(leadscrewTurnsPerSpindleTurn(std::vector<float>{20, 40, 30}), std::nullopt);
    // A term that passes 64 bits only as a product: T/r kept as its factors.
    EXPECT_EQ(dialInstructionFor(Fraction{1ULL << 62U, 3}, 16, 8), closed());
    EXPECT_EQ(dialInstructionFor(Fraction{2, (1ULL << 63U) + 1}, 16, 8), marks(16, 1));
}

TEST(Dial, NumbersTheMarksFromTheFirstUsed) {
    EXPECT_EQ(marksUsed(marks(16, 2), 8), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(marksUsed(marks(16, 4), 8), (std::vector<int>{1, 5}));
    EXPECT_EQ(marksUsed(marks(16, 8), 8), (std::vector<int>{1}));
    EXPECT_EQ(marksUsed(anywhere(), 8), (std::vector<int>{}));
    EXPECT_EQ(marksUsed(closed(), 8), (std::vector<int>{}));
}

// Two starts of a 10 tpi thread on the classic dial: r = 4/5, T/r = 20, m
// marks on is 20m/8 = 5m/2 spindle turns: half a turn over at m = 1 (but
// 16·1/8 = 2 pitches, whole): a start on. Three starts need 3·5m/2 whole and
// coprime leftovers: m = 2 gives 15/3 = 5 turns, nothing over; no m works.
// Four starts of 4.5 tpi: T/r = 9, 9m/8: m = 2 leaves 9/4, one quarter over.
TEST(Dial, IndexesStartsByTheDialWhereAMarkLandsOnTheNextStart) {
    const auto tenTpi = leadscrewTurnsPerSpindleTurn(std::vector<float>{40, 50});
    EXPECT_EQ(dialIndexing(tenTpi, 16, 8, 2), (DialIndexing{1, 1}));
    EXPECT_EQ(dialIndexing(tenTpi, 16, 8, 3), std::nullopt);
    const auto fourAndAHalf = leadscrewTurnsPerSpindleTurn(std::vector<float>{64, 36});
    EXPECT_EQ(dialIndexing(fourAndAHalf, 16, 8, 4), (DialIndexing{2, 1}));
    EXPECT_EQ(dialIndexing(fourAndAHalf, 16, 8, 8), (DialIndexing{1, 1}));
    const auto oneMm = leadscrewTurnsPerSpindleTurn(std::vector<float>{40, 127});
    EXPECT_EQ(dialIndexing(oneMm, 16, 8, 2), std::nullopt);
    EXPECT_EQ(dialIndexing(tenTpi, 16, 8, 1), std::nullopt);
}

TEST(Dial, IndexesByTheFirstDriverWhenTheStartsDivideItsTeeth) {
    EXPECT_TRUE(firstDriverIndexes(40, 2));
    EXPECT_TRUE(firstDriverIndexes(40, 4));
    EXPECT_FALSE(firstDriverIndexes(40, 3));
    EXPECT_FALSE(firstDriverIndexes(40, 1));
    EXPECT_FALSE(firstDriverIndexes(40.5f, 3));
    EXPECT_FALSE(firstDriverIndexes(0, 2));
    EXPECT_FALSE(firstDriverIndexes(std::numeric_limits<float>::infinity(), 2));
}

// The model needs 128-bit integers of the compiler's own (64-bit CPUs); the
// program's arithmetic it checks is the same on every CPU.
#ifdef __SIZEOF_INT128__
__extension__ typedef __int128 I128;

// Exact rationals of the test's own, wide enough for the draws below.
struct Exact {
    I128 num = 0;
    I128 den = 1;
};

I128 gcd128(I128 a, I128 b) {
    while (b != 0) {
        const I128 t = a % b;
        a = b;
        b = t;
    }
    return a < 0 ? -a : a;
}

Exact exact(I128 num, I128 den) {
    const I128 g = gcd128(num, den);
    return {num / g, den / g};
}

Exact operator*(const Exact& a, const Exact& b) {
    return exact(a.num * b.num, a.den * b.den);
}
Exact operator/(const Exact& a, const Exact& b) {
    return exact(a.num * b.den, a.den * b.num);
}
bool whole(const Exact& a) {
    return a.den == 1;
}
// The fractional part of a positive rational.
Exact fractionalPart(const Exact& a) {
    return exact(a.num % a.den, a.den);
}

struct Setting {
    std::string text;
    Exact inches;
};

// A tpi of 1 to 40 or a pitch of 0.2 to 6 mm in tenths.
Setting drawSetting(testing::Draw& draw) {
    if (draw.chance(0.5)) {
        const int tpi = draw.uniform(1, 40);
        return {std::to_string(tpi) + "tpi", exact(1, tpi)};
    }
    const int tenths = draw.uniform(2, 60);
    return {std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "mm",
            exact(tenths, 254)};
}

TEST(Dial, IsTheLeastSafeStepOfTheExactRatio) {
    testing::Draw draw{std::mt19937_64(20)};
    const int cases = testing::randomCaseCount(20000);
    for (int n = 0; n < cases; ++n) {
        std::vector<float> teeth;
        const int wheels = 2 * draw.uniform(1, 3);
        Exact r{1, 1};
        for (int w = 0; w < wheels; ++w) {
            const int t = draw.uniform(10, 130);
            teeth.push_back(static_cast<float>(t));
            r = w % 2 == 0 ? r * exact(t, 1) : r / exact(t, 1);
        }
        Fraction ratio{};
        if (draw.chance(0.5)) {
            const Setting setting = drawSetting(draw);
            const Setting leadscrew = drawSetting(draw);
            r = r * (setting.inches / leadscrew.inches);
            ratio = *settingOverLeadscrew(setting.text, leadscrew.text);
        }
        const int t = draw.uniform(1, 120);
        const int marksOnDial = draw.uniform(1, 24);
        const int starts = draw.uniform(2, 6);
        const auto got =
            dialInstructionFor(leadscrewTurnsPerSpindleTurn(teeth, ratio), t, marksOnDial);
        const Exact dialTurn = exact(t, 1) / r;
        DialInstruction want = closed();
        if (whole(exact(1, 1) / r)) {
            want = anywhere();
        } else if (whole(dialTurn)) {
            for (int k = 1; k <= marksOnDial; ++k) {
                const Exact pitches = exact(k * t, marksOnDial);
                if (whole(pitches) && whole(pitches / r)) {
                    want = marks(t, k);
                    break;
                }
            }
            ASSERT_EQ(marksOnDial % want.step, 0);
        }
        ASSERT_EQ(got, want) << "case " << n;

        std::optional<DialIndexing> wantIndexing;
        if (whole(dialTurn)) {
            for (int m = 1; m < marksOnDial && !wantIndexing; ++m) {
                const Exact pitches = exact(m * t, marksOnDial);
                if (!whole(pitches)) continue;
                const Exact over = fractionalPart(pitches / r) * exact(starts, 1);
                if (whole(over) && std::gcd(static_cast<int>(over.num), starts) == 1) {
                    wantIndexing = DialIndexing{m, static_cast<int>(over.num)};
                }
            }
        }
        ASSERT_EQ(dialIndexing(leadscrewTurnsPerSpindleTurn(teeth, ratio), t, marksOnDial, starts),
                  wantIndexing)
            << "case " << n;
    }
}

#endif

}  // namespace
}  // namespace wheelfit::chart
