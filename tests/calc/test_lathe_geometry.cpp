// Where a train's studs stand and what room each rule leaves, on fixtures
// worked by hand. Lengths in mm, module 1: a pitch radius is N / 2, a tip
// radius N / 2 + 1, a centre distance (N1 + N2) / 2.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calc/lathe_geometry.h"
#include "tests/support/lathe_fixtures.h"
#include "tests/support/plain_geometry.h"
#include "tests/support/random_cases.h"

namespace wheelfit {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

// The driving shaft 100 from the leadscrew, at (-60, 80); shafts of no
// thickness, no gap, the whole circle for the banjo.
LatheGeometry open() {
    LatheGeometry g;
    g.toothSize = 1;
    g.driverShaft = {-60, 80};
    g.studRadiusMin = 0;
    g.studRadiusMax = 200;
    g.banjoAngleMin = 0;
    g.banjoAngleMax = 360;
    return g;
}

// 60/100 50/70: the stud is 80 from the driving shaft and 60 from the
// leadscrew, a 60-80-100 triangle with its right angle at the stud. The two
// mirror positions: (16.8, 57.6), at atan(24/7) = 73.7398 degrees, and
// (-60, 0), at 180 degrees; both 60 from the pivot. With shafts of 10 and a
// gap of 1 the least tip margin is B 100 (tip 51) against the leadscrew:
// 60 - 51 - 5 - 1 = 3; next D 70 (tip 36) against the stud, 60 - 36 - 5 - 1 = 18.
const std::vector<float> kFourWheels = {60, 100, 50, 70};

LatheGeometry tenMillimetreShafts() {
    LatheGeometry g = open();
    g.driverShaftDiameter = g.studDiameter = g.leadscrewDiameter = 10;
    g.gap = 1;
    return g;
}

struct Case {
    std::string name;
    LatheGeometry geometry;
    double least;  // the least margin
    FitRule rule;  // the rule that leaves it
    Point stud;    // where the stud stands
};

std::vector<Case> fourWheelCases() {
    const double firstAngle = std::atan2(24.0, 7.0) / kDegree;  // 73.7398 degrees
    const double hundredthAt60 = 0.01 / 60 / kDegree;           // 0.01 mm of arc at radius 60
    std::vector<Case> cases;
    // Where the arc is not the rule, it holds the first position alone.
    auto add = [&](std::string name, auto change, double least, FitRule rule, Point stud) {
        LatheGeometry g = tenMillimetreShafts();
        g.banjoAngleMax = 90;
        change(g);
        cases.push_back({std::move(name), g, least, rule, stud});
    };
    const Point first{16.8, 57.6}, second{-60, 0};
    // B against the leadscrew: 9 - 1 - d/2; d = 15.98 leaves 0.01, 16.02 fails by 0.01.
    add(
        "LeadscrewCollarJustClear", [](LatheGeometry& g) { g.leadscrewDiameter = 15.98; }, 0.01,
        FitRule::TipToShaft, first);
    add(
        "LeadscrewCollarJustTouched", [](LatheGeometry& g) { g.leadscrewDiameter = 16.02; }, -0.01,
        FitRule::TipToShaft, first);
    // Both studs are 60 from the pivot: a reach of 60.01 leaves 0.01, 59.99 fails by 0.01.
    add(
        "ReachJustEnough", [](LatheGeometry& g) { g.studRadiusMax = 60.01; }, 0.01,
        FitRule::StudRadius, first);
    add(
        "ReachJustShort", [](LatheGeometry& g) { g.studRadiusMax = 59.99; }, -0.01,
        FitRule::StudRadius, first);
    // A reach of 60 exactly fits, though the mirror position's distance
    // worked out from its coordinates comes out a last bit over 60.
    add(
        "ReachExactlyEnough",
        [](LatheGeometry& g) {
            g.studRadiusMax = 60;
            g.banjoAngleMin = 170;
            g.banjoAngleMax = 270;
        },
        0, FitRule::StudRadius, second);
    // An arc ending 0.01 mm (at radius 60) past the first position: only it
    // fits; 0.01 mm short, it fails by that.
    add(
        "ArcEndsJustPastTheFirstPosition",
        [&](LatheGeometry& g) { g.banjoAngleMax = firstAngle + hundredthAt60; }, 0.01,
        FitRule::BanjoAngle, first);
    add(
        "ArcEndsJustShortOfTheFirstPosition",
        [&](LatheGeometry& g) { g.banjoAngleMax = firstAngle - hundredthAt60; }, -0.01,
        FitRule::BanjoAngle, first);
    // An arc from just before 180 degrees: only the mirror position fits.
    add(
        "ArcStartsJustBeforeTheMirrorPosition",
        [&](LatheGeometry& g) {
            g.banjoAngleMin = 180 - hundredthAt60;
            g.banjoAngleMax = 270;
        },
        0.01, FitRule::BanjoAngle, second);
    add(
        "ArcStartsJustAfterTheMirrorPosition",
        [&](LatheGeometry& g) {
            g.banjoAngleMin = 180 + hundredthAt60;
            g.banjoAngleMax = 270;
        },
        -0.01, FitRule::BanjoAngle, second);
    // Measured from the other side: the arc given as [-200, -90] is the same
    // turn, [160, 270].
    add(
        "ArcGivenInNegativeDegrees",
        [&](LatheGeometry& g) {
            g.banjoAngleMin = -180 - hundredthAt60;
            g.banjoAngleMax = -90;
        },
        0.01, FitRule::BanjoAngle, second);
    return cases;
}

TEST(LatheGeometry, FourWheelsFitOrFailByTheRuleThatLeavesLeastRoom) {
    for (const Case& c : fourWheelCases()) {
        const auto p = placeTrain(c.geometry, kFourWheels);
        ASSERT_TRUE(p) << c.name;
        EXPECT_NEAR(p->leastMargin, c.least, 1e-9) << c.name;
        EXPECT_EQ(p->fits(), c.least >= 0) << c.name;
        EXPECT_EQ(trainFits(c.geometry, kFourWheels), c.least >= 0) << c.name;
        ASSERT_EQ(p->studs.size(), 1u) << c.name;
        EXPECT_NEAR(p->studs[0].x, c.stud.x, 1e-9) << c.name;
        EXPECT_NEAR(p->studs[0].y, c.stud.y, 1e-9) << c.name;
        bool ruleFound = false;
        for (const RuleMargin& m : p->margins)
            if (m.rule == c.rule && std::fabs(m.margin - c.least) < 1e-9) ruleFound = true;
        EXPECT_TRUE(ruleFound) << c.name;
    }
}

// Every rule of the 4-wheel fixture at the first position, each by hand.
TEST(LatheGeometry, FourWheelMarginsOneByOne) {
    LatheGeometry g = tenMillimetreShafts();
    g.banjoAngleMax = 90;  // only the first position
    const auto p = placeTrain(g, kFourWheels);
    ASSERT_TRUE(p);
    struct Want {
        FitRule rule;
        int wheel, other;
        double margin;
    } wants[] = {
        {FitRule::StudRadius, -1, 0, 60},  // 60 - 0 (200 - 60 is more)
        {FitRule::BanjoAngle, -1, 0, (90 - std::atan2(24.0, 7.0) / kDegree) * kDegree * 60},
        {FitRule::TipToShaft, 0, int(Shaft::Stud1), 80 - 31 - 5 - 1.0},       // A vs stud
        {FitRule::TipToShaft, 0, int(Shaft::Leadscrew), 100 - 31 - 5 - 1.0},  // A vs leadscrew
        {FitRule::TipToShaft, 1, int(Shaft::Driver), 80 - 51 - 5 - 1.0},      // B vs driver
        {FitRule::TipToShaft, 1, int(Shaft::Leadscrew), 60 - 51 - 5 - 1.0},   // B vs leadscrew
        {FitRule::TipToShaft, 2, int(Shaft::Driver), 80 - 26 - 5 - 1.0},      // C vs driver
        {FitRule::TipToShaft, 2, int(Shaft::Leadscrew), 60 - 26 - 5 - 1.0},   // C vs leadscrew
        {FitRule::TipToShaft, 3, int(Shaft::Driver), 100 - 36 - 5 - 1.0},     // D vs driver
        {FitRule::TipToShaft, 3, int(Shaft::Stud1), 60 - 36 - 5 - 1.0},       // D vs stud
    };
    ASSERT_EQ(p->margins.size(), std::size(wants));
    for (const Want& w : wants) {
        bool found = false;
        for (const RuleMargin& m : p->margins) {
            if (m.rule != w.rule || m.wheel != w.wheel || m.other != w.other) continue;
            EXPECT_NEAR(m.margin, w.margin, 1e-9) << int(w.rule) << " " << w.wheel;
            found = true;
        }
        EXPECT_TRUE(found) << int(w.rule) << " " << w.wheel << " " << w.other;
    }
}

// 60/100 with a stud 80 from the driving shaft needs C + D >= 40 to reach
// the 100 between the shafts: 80 + 19.99 misses by 0.01.
TEST(LatheGeometry, ATrainThatCannotCloseSaysByHowMuch) {
    const auto p = placeTrain(open(), std::vector<float>{60, 100, 19.99f, 20});
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->studs.empty());
    ASSERT_EQ(p->margins.size(), 1u);
    EXPECT_EQ(p->margins[0].rule, FitRule::Closes);
    EXPECT_NEAR(p->leastMargin, (19.99f + 20.0) / 2 + 80 - 100, 1e-9);
    EXPECT_FALSE(p->fits());
}

// A train that closes exactly fits: 100/20 60/20 stands 60 from the driving
// shaft and 40 from the leadscrew, which are 100 apart, so the stud stands on
// the line between them, at (-24, 32). The least room is A 100 (tip 51)
// against the stud, 60 - 51 = 9, and C 60 (tip 31) against the leadscrew,
// 40 - 31 = 9: with a gap of 9 both touch exactly, and it still fits.
TEST(LatheGeometry, ATrainThatClosesExactlyFits) {
    const std::vector<float> train = {100, 20, 60, 20};
    for (const double gap : {0.0, 9.0}) {
        LatheGeometry g = open();
        g.gap = gap;
        const auto p = placeTrain(g, train);
        ASSERT_TRUE(p) << gap;
        EXPECT_TRUE(p->fits()) << gap;
        EXPECT_TRUE(trainFits(g, train)) << gap;
        EXPECT_NEAR(p->leastMargin, 9 - gap, 1e-9) << gap;
        ASSERT_EQ(p->studs.size(), 1u) << gap;
        EXPECT_NEAR(p->studs[0].x, -24, 1e-9) << gap;
        EXPECT_NEAR(p->studs[0].y, 32, 1e-9) << gap;
    }
}

// The backlash is added to every centre distance and the description's
// unit is kept: the same triangle in inches at 20 DP (a tooth 0.05 in) is
// 4 and 3 from the shafts (80 and 60 teeth of 0.05), minus the backlash.
TEST(LatheGeometry, BacklashAndToothSizeScaleTheCentreDistances) {
    LatheGeometry g = open();
    g.toothSize = 0.05;
    g.driverShaft = {-3, 4};
    g.backlash = 0.01;
    g.studRadiusMax = 3.01 + 1e-3;  // the stud stands 3 + 0.01 from the pivot
    const auto p = placeTrain(g, std::vector<float>{60, 100, 50, 70});
    ASSERT_TRUE(p);
    ASSERT_EQ(p->studs.size(), 1u);
    EXPECT_NEAR(std::hypot(p->studs[0].x, p->studs[0].y), 3.01, 1e-12);
    EXPECT_NEAR(std::hypot(p->studs[0].x + 3, p->studs[0].y - 4), 4.01, 1e-12);
    EXPECT_NEAR(p->leastMargin, 1e-3, 1e-12);
}

// 80 (tip 41) and 100 (tip 51) on shafts 100 apart leave 100 - 41 - 51 = 8
// between their tips; the idler of 20 stands 50 from the driving shaft and 60
// from the leadscrew, so A's tip clears the stud by 50 - 41 = 9 and B's by
// 60 - 51 = 9. A gap of 7.99 leaves 0.01 between the tips, 8.01 fails by 0.01.
TEST(LatheGeometry, TwoWheelTipsInOnePlaneKeepTheGap) {
    for (const auto& [gap, least] : {std::pair{7.99, 0.01}, std::pair{8.01, -0.01}}) {
        LatheGeometry g = open();
        g.gap = gap;
        const auto p = placeTrain(g, std::vector<float>{80, 100}, std::vector<float>{20});
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->leastMargin, least, 1e-9) << gap;
        bool tips = false;
        for (const RuleMargin& m : p->margins)
            if (m.rule == FitRule::TipToTip && m.wheel == 0 && m.other == 1)
                tips = std::fabs(m.margin - least) < 1e-9;
        EXPECT_TRUE(tips) << gap;
    }
}

// 60/80 on shafts 100 apart through an idler I: the stud stands (60 + I) / 2
// from the driving shaft and (80 + I) / 2 from the leadscrew. The banjo
// reaches 75. I = 20 cannot close (40 + 50 = 90 < 100); I = 100 stands 90
// out; I = 60 at 70 leaves 5 of reach; I = 40 at 60 leaves 15, its least
// margin (its tips clear everything by 19 or more).
TEST(LatheGeometry, TheIdlerIsTheOneThatLeavesTheMostRoom) {
    LatheGeometry g = open();
    g.studRadiusMax = 75;
    const std::vector<float> idlers = {20, 100, 60, 40};
    const auto p = placeTrain(g, std::vector<float>{60, 80}, idlers);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->idler);
    EXPECT_EQ(*p->idler, 40.0f);
    EXPECT_NEAR(p->leastMargin, 15, 1e-9);
    EXPECT_NEAR(std::hypot(p->studs[0].x, p->studs[0].y), 60, 1e-9);
    EXPECT_TRUE(trainFits(g, std::vector<float>{60, 80}, idlers));
    // Without the one that fits, the best of the rest still fails.
    const auto rest = placeTrain(g, std::vector<float>{60, 80}, std::vector<float>{20, 100});
    ASSERT_TRUE(rest);
    EXPECT_FALSE(rest->fits());
    EXPECT_FALSE(trainFits(g, std::vector<float>{60, 80}, std::vector<float>{20, 100}));
    EXPECT_FALSE(placeTrain(g, std::vector<float>{60, 80}, std::vector<float>{}));
}

// The idlers a 2-wheel train A/B leaves: the stock less one of each of the
// train's wheels (A only where it is not the fixed driver), less wheels
// above the largest and of the required wheel's teeth, and none of 0 or fewer.
TEST(LatheGeometry, TheIdlersAreTheWheelsTheTrainLeaves) {
    struct IdlerCase {
        std::string name;
        std::vector<float> stock, train;
        bool fixedDriver;
        std::optional<float> largest, required;
        std::vector<float> left;
    };
    const IdlerCase cases[] = {
        {"OneOfEachWheelTaken", {20, 20, 40, 80, 80}, {20, 80}, false, {}, {}, {20, 40, 80}},
        {"NoneOfNoTeeth", {0, -5, 30}, {20, 40}, false, {}, {}, {30}},
        {"TheFixedDriverIsNoStockWheel", {20, 40, 80}, {20, 80}, true, {}, {}, {20, 40}},
        {"TheLargestIsStillAWheel", {40, 80, 100}, {20, 30}, false, 80.0f, {}, {40, 80}},
        {"NeverTheRequiredWheel", {40, 60, 127}, {20, 30}, false, {}, 127.0f, {40, 60}},
    };
    for (const IdlerCase& c : cases)
        EXPECT_EQ(idlersLeft(c.stock, c.train, c.fixedDriver, c.largest, c.required), c.left)
            << c.name;
}

// 40/60 90/90 60/40 with the driving shaft at (0, 90): the first stud swings
// 50 about it, the second stands 90 from the first and 50 from the pivot. One
// solution is the parallelogram: stud 2 = v, stud 1 = (0, 90) + v, with
// |v| = 50 at angle t, so stud 2's angle is t and stud 1's is
// atan2(90 + 50 sin t, 50 cos t), 63.5 degrees at t = 10 and rising with t.
// The banjo's arc [10, 64] holds both studs only for t from 10 to about
// 11.4 degrees: a sliver of the swing. There the arc binds: stud 2's margin
// 50 (t - 10) and stud 1's |stud 1| (64 - its angle), in radians; every tip
// is at least 4 clear (D 90, tip 46, 50 from the leadscrew). The best t
// makes the two equal; the other solution (stud 2 mirrored in the line to
// stud 1) stands near 116 degrees, outside.
TEST(LatheGeometry, SixWheelStudsFoundInTheSliverOfTheSwingWhereTheyFit) {
    LatheGeometry g = open();
    g.driverShaft = {0, 90};
    g.banjoAngleMin = 10;
    g.banjoAngleMax = 64;
    const std::vector<float> train = {40, 60, 90, 90, 60, 40};
    auto firstAngle = [](double t) {
        return std::atan2(90 + 50 * std::sin(t), 50 * std::cos(t)) / kDegree;
    };
    auto secondMargin = [](double t) { return 50 * (t / kDegree - 10) * kDegree; };
    auto firstMargin = [&](double t) {
        return std::hypot(50 * std::cos(t), 90 + 50 * std::sin(t)) * (64 - firstAngle(t)) * kDegree;
    };
    double lo = 10 * kDegree, hi = 12 * kDegree;
    for (int i = 0; i < 200; ++i) {
        const double t = (lo + hi) / 2;
        (secondMargin(t) < firstMargin(t) ? lo : hi) = t;
    }
    const double best = secondMargin(lo);
    ASSERT_GT(best, 0.1);
    ASSERT_LT(best, 1.5);

    const auto p = placeTrain(g, train);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->fits());
    EXPECT_TRUE(trainFits(g, train));
    EXPECT_NEAR(p->leastMargin, best, 1e-6);
    ASSERT_EQ(p->studs.size(), 2u);
    EXPECT_NEAR(p->studs[1].x, 50 * std::cos(lo), 1e-4);
    EXPECT_NEAR(p->studs[1].y, 50 * std::sin(lo), 1e-4);
    EXPECT_NEAR(p->studs[0].x - p->studs[1].x, 0, 1e-9);
    EXPECT_NEAR(p->studs[0].y - p->studs[1].y, 90, 1e-9);

    // Stud 1 never stands below 63.5 degrees where stud 2 is in the arc:
    // an arc ending at 63 holds no placement.
    g.banjoAngleMax = 63;
    const auto none = placeTrain(g, train);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->fits());
    EXPECT_FALSE(trainFits(g, train));
}

// The sliver above with the banjo's slot starting just inside the second
// stud, which stands ef = 50 from the pivot wherever it swings (the first
// stands about 110 out): a slot from 49.99 leaves it 0.01, one from 50.01
// leaves it outside.
TEST(LatheGeometry, SixWheelsWithTheSecondStudAtTheInnerEndOfTheSlot) {
    const std::vector<float> train = {40, 60, 90, 90, 60, 40};
    for (const double from : {49.99, 50.01}) {
        LatheGeometry g = open();
        g.driverShaft = {0, 90};
        g.banjoAngleMin = 10;
        g.banjoAngleMax = 64;
        g.studRadiusMin = from;
        const auto p = placeTrain(g, train);
        ASSERT_TRUE(p) << from;
        EXPECT_NEAR(p->leastMargin, 50 - from, 1e-9) << from;
        EXPECT_EQ(p->fits(), from < 50) << from;
        EXPECT_EQ(trainFits(g, train), from < 50) << from;
    }
}

// The sliver above with the arc's end brought down until the best placement
// has just m to spare, or lacks it: stud 2 at t = 10 degrees + m / 50 radians
// (m of arc at radius 50), stud 1 there at angle a and |stud 1| = r, and the
// arc ending m of arc at radius r past a. For m = 0.01: t = 10.011459, a =
// 63.484888, r = 110.293274, the arc [10, 63.490083]; for m = -0.01: t =
// 9.988541, a = 63.478705, r = 110.277200, the arc [10, 63.473509]. Both
// studs then stand m inside (or outside) their ends of the arc: stud 2 a
// little farther in would take stud 1 out. A search that keeps the studs
// 0.02 or more from the arc's edge misses the fit (stud 2 at 10.0229
// degrees puts stud 1 at 63.4911, outside).
TEST(LatheGeometry, SixWheelStudsJustInsideBothEndsOfTheArc) {
    const std::vector<float> train = {40, 60, 90, 90, 60, 40};
    for (const double m : {0.01, -0.01}) {
        const double t = 10 * kDegree + m / 50;
        const Point first{50 * std::cos(t), 90 + 50 * std::sin(t)};
        const double r = std::hypot(first.x, first.y);
        LatheGeometry g = open();
        g.driverShaft = {0, 90};
        g.banjoAngleMin = 10;
        g.banjoAngleMax = std::atan2(first.y, first.x) / kDegree + m / r / kDegree;
        const auto p = placeTrain(g, train);
        ASSERT_TRUE(p) << m;
        EXPECT_EQ(p->fits(), m > 0) << m;
        EXPECT_EQ(trainFits(g, train), m > 0) << m;
        if (m < 0) continue;
        EXPECT_NEAR(p->leastMargin, m, 1e-6);
        ASSERT_EQ(p->studs.size(), 2u);
        EXPECT_NEAR(p->studs[1].x, 50 * std::cos(t), 1e-4);
        EXPECT_NEAR(p->studs[1].y, 50 * std::sin(t), 1e-4);
    }
}

// 50/40 80/30 40/50 with the driving shaft at (0, 144.99): ab = 45, cd = 55,
// ef = 45. The second stud, 45 from the pivot, comes nearest the driving
// shaft straight below it, at (0, 45), 99.99 away: within ab + cd = 100 by
// 0.01, so only about there can the first stud reach both (0.7 off the line
// between them, where the triangle 45, 55, 99.99 closes). Every rule leaves
// 4 or more there, the least C 80 (tip 41) against the driving shaft, ab
// away: 45 - 41 = 4. With the shaft at (0, 145) the three studs stand in a
// line and the train closes exactly, which fits; at (0, 145.01) the second
// stud can come no nearer than 100.01, and no placement closes.
TEST(LatheGeometry, SixWheelsWithTheSecondStudJustWithinReach) {
    const std::vector<float> train = {50, 40, 80, 30, 40, 50};
    for (const double y : {144.99, 145.0, 145.01}) {
        LatheGeometry g = open();
        g.driverShaft = {0, y};
        const bool closes = y <= 145;
        const auto p = placeTrain(g, train);
        ASSERT_TRUE(p) << y;
        EXPECT_EQ(p->fits(), closes) << y;
        EXPECT_EQ(trainFits(g, train), closes) << y;
        if (!closes) {
            EXPECT_TRUE(p->studs.empty()) << y;
            continue;
        }
        EXPECT_NEAR(p->leastMargin, 4, 1e-6);
        ASSERT_EQ(p->studs.size(), 2u);
        // Where the second stud stands, between its nearest and its reach.
        const double reach = std::hypot(p->studs[1].x, p->studs[1].y - y);
        EXPECT_GT(reach, y - 45 - 1e-9);
        EXPECT_LT(reach, 100 + 1e-6);
    }
}

// 6-wheel trains that fit only with the second stud at the start of the arc,
// where one rule has a hundredth or so to spare; a little harsher, they fit
// nowhere. The driving shaft at (-60, 80), 100 from the pivot in the
// direction of 126.87 degrees; the arc [90, 150]. At the arc's start the
// second stud stands at (0, ef), and farther into the arc it comes nearer
// the driving shaft.
struct ArcStartCase {
    std::string name;
    std::vector<float> train;
    LatheGeometry kinder, harsher;
    double spare;     // the binding rule's room at the arc's start, kinder
    Point firstStud;  // where the first stud then stands
};

std::vector<ArcStartCase> arcStartCases() {
    LatheGeometry g = open();
    g.banjoAngleMin = 90;
    g.banjoAngleMax = 150;
    std::vector<ArcStartCase> cases;
    // 80/40 80/60 60/20: ab = 60, cd = 70, ef = 40. The second stud at (0,
    // 40) is sqrt(60^2 + 40^2) = 72.111 from the driving shaft, the first at
    // (-7.790, 109.565), 109.84 from the pivot at 94.07 degrees (the other
    // crossing, at 163 degrees, is outside the arc). A 80 (tip 41) and E 60
    // (tip 31), both in front, leave 72.111 - 72 - gap between their tips,
    // 0.011 with a gap of 0.1 and -0.009 with 0.12; every other rule at
    // least 7.8 (the first stud's arc).
    LatheGeometry tips = g;
    tips.gap = 0.1;
    LatheGeometry tipsHarsher = tips;
    tipsHarsher.gap = 0.12;
    cases.push_back({"ETipJustClearOfA",
                     {80, 40, 80, 60, 60, 20},
                     tips,
                     tipsHarsher,
                     0.011,
                     {-7.790, 109.565}});
    // 40/60 55/105 60/80 on shafts of 12.62, 16 and 14 with a gap of 1: ab =
    // 50, cd = 80, ef = 70. The second stud at (0, 70) is sqrt(60^2 + 10^2) =
    // 60.828 from the driving shaft, the first at (-53.406, 129.563), 140.14
    // from the pivot at 112.40 degrees (the other crossing, at 156 degrees,
    // is outside). D 105 (tip 53.5), behind, clears the driving shaft's
    // collar by 60.828 - 53.5 - 6.31 - 1 = 0.018; with a collar of 12.68,
    // -0.012. Every other rule leaves at least 7.8 (A 40 and E 60's tips:
    // 60.828 - 21 - 31 - 1).
    LatheGeometry collar = g;
    collar.driverShaftDiameter = 12.62;
    collar.studDiameter = 16;
    collar.leadscrewDiameter = 14;
    collar.gap = 1;
    LatheGeometry collarHarsher = collar;
    collarHarsher.driverShaftDiameter = 12.68;
    cases.push_back({"DJustClearOfTheDrivingShaftsCollar",
                     {40, 60, 55, 105, 60, 80},
                     collar,
                     collarHarsher,
                     0.018,
                     {-53.406, 129.563}});
    // The same train on a collar of 12: D clears it by 0.328 at the arc's
    // start and by less farther in (the second stud 69 nearer the shaft per
    // radian), so only within 0.27 degrees of the start; there the first
    // stud stands 140.139 from the pivot, and farther as the second stud
    // moves in (140.405 at 90.5 degrees). A reach of 140.149 leaves 0.01,
    // one of 140.129 none.
    LatheGeometry reach = collar;
    reach.driverShaftDiameter = 12;
    reach.studRadiusMax = 140.149;
    LatheGeometry reachHarsher = reach;
    reachHarsher.studRadiusMax = 140.129;
    cases.push_back({"FirstStudJustWithinReach",
                     {40, 60, 55, 105, 60, 80},
                     reach,
                     reachHarsher,
                     0.01,
                     {-53.406, 129.563}});
    return cases;
}

TEST(LatheGeometry, SixWheelsThatFitOnlyAtTheStartOfTheArc) {
    for (const ArcStartCase& c : arcStartCases()) {
        for (const bool kind : {true, false}) {
            const LatheGeometry& g = kind ? c.kinder : c.harsher;
            const std::string name = c.name + (kind ? "" : ", harsher");
            const auto p = placeTrain(g, c.train);
            ASSERT_TRUE(p) << name;
            EXPECT_EQ(p->fits(), kind) << name;
            EXPECT_EQ(trainFits(g, c.train), kind) << name;
            if (!kind) continue;
            EXPECT_GT(p->leastMargin, 0) << name;
            EXPECT_LT(p->leastMargin, c.spare) << name;
            ASSERT_EQ(p->studs.size(), 2u) << name;
            EXPECT_NEAR(p->studs[1].x, 0, 0.1) << name;
            EXPECT_NEAR(p->studs[0].x, c.firstStud.x, 0.1) << name;
            EXPECT_NEAR(p->studs[0].y, c.firstStud.y, 0.1) << name;
        }
    }
}

// Rules that hold wherever the studs stand, each with 0.01 to spare or 0.01
// short: the driving shaft at (0, 140), the whole circle for the banjo, and
// trains with ab + cd = 100 and ef = 45, so that the second stud swings
// where it stands 95 to 100 from the driving shaft; shafts of no thickness
// but the one named. A wheel's room is then a centre distance less its tip
// and the collar's radius, wherever the studs stand.
TEST(LatheGeometry, SixWheelsWithAWheelJustClearOfACollar) {
    struct CollarCase {
        std::string name;
        std::vector<float> train;
        double LatheGeometry::*diameter;
        double clear;  // the diameter that leaves 0 room
    };
    const CollarCase cases[] = {
        // 50/40 80/30 40/50: C 80 (tip 41) on the first stud, cd = 55 from
        // the second: 55 - 41 = 14 (next A 50 and F 50, tips 26, 45 from
        // their studs: 19).
        {"CAgainstTheSecondStud", {50, 40, 80, 30, 40, 50}, &LatheGeometry::studDiameter, 28},
        // The same train: E 40 (tip 21) on the second stud, ef = 45 from the
        // leadscrew: 45 - 21 = 24 (next D 30, tip 16: 29).
        {"EAgainstTheLeadscrew", {50, 40, 80, 30, 40, 50}, &LatheGeometry::leadscrewDiameter, 48},
        // 50/40 80/30 20/70: F 70 (tip 36) on the leadscrew, ef = 45 from
        // the second stud: 45 - 36 = 9 (next C 80, 14 as above).
        {"FAgainstTheSecondStud", {50, 40, 80, 30, 20, 70}, &LatheGeometry::studDiameter, 18},
        // 20/70 30/80 30/60: B 70 (tip 36) on the first stud, ab = 45 from
        // the driving shaft: 45 - 36 = 9 (next C 30, tip 16: 29); B and E
        // 30 (tip 16), cd = 55 apart, leave 3 between their tips.
        {"BAgainstTheDrivingShaft",
         {20, 70, 30, 80, 30, 60},
         &LatheGeometry::driverShaftDiameter,
         18},
    };
    for (const CollarCase& c : cases) {
        for (const double spare : {0.01, -0.01}) {
            LatheGeometry g = open();
            g.driverShaft = {0, 140};
            g.*c.diameter = c.clear - 2 * spare;
            const std::string name = c.name + " " + std::to_string(spare);
            const auto p = placeTrain(g, c.train);
            ASSERT_TRUE(p) << name;
            EXPECT_NEAR(p->leastMargin, spare, 1e-6) << name;
            EXPECT_EQ(p->fits(), spare > 0) << name;
            EXPECT_EQ(trainFits(g, c.train), spare > 0) << name;
        }
    }
}

// The mini-lathe's banjo: the driving shaft at (-60, 95), 112.4 from the
// leadscrew, a gap of 1. 20/20 30/40 80/45 closes (20, 35 and 62.5 from shaft to shaft
// reach 117.5) only over part of the first stud's swing, and wherever it
// closes some tip meets a collar; at the edge of the swing, where the studs
// cannot be placed at all, the distances miss by next to nothing. That near
// miss is no fit, and the best placement that closes is the one reported.
TEST(LatheGeometry, ANearMissOfTheCentreDistancesIsNoFit) {
    const LatheGeometry g = testing::miniLatheGeometry();
    const auto p = placeTrain(g, std::vector<float>{20, 20, 30, 40, 80, 45});
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->fits());
    EXPECT_FALSE(trainFits(g, std::vector<float>{20, 20, 30, 40, 80, 45}));
    EXPECT_EQ(p->studs.size(), 2u);
    EXPECT_LT(p->leastMargin, -kFitMargin);
}

// The tooth rule, in teeth, K = 3: 20/40 40/30 has A + B = 60 against
// C + K = 43 (17 to spare) and C + D = 70 against B + K = 43 (27). On 6
// wheels 20/40 40/45 60/80: C + D = 85 against B + K + E + K = 106, 21 short.
TEST(LatheGeometry, ToothMarginsInTeeth) {
    const auto four = toothMargins(std::vector<float>{20, 40, 40, 30}, 3);
    ASSERT_EQ(four.size(), 2u);
    EXPECT_EQ(four[0].margin, 17);
    EXPECT_EQ(four[1].margin, 27);
    const auto six = toothMargins(std::vector<float>{20, 40, 40, 45, 60, 80}, 3);
    ASSERT_EQ(six.size(), 5u);
    EXPECT_EQ(six[4].rule, FitRule::ToothApart);
    EXPECT_EQ(six[4].margin, -21);
    EXPECT_TRUE(toothMargins(std::vector<float>{20, 40}, 3).empty());
}

// A geometry's implied clearance: every fitting train clears it at each stud.
// Shafts of 10 and 12, a gap of 1, backlash 0.5, module 2: the thinnest
// shaft's radius 5, so K = 2 + (10 + 2 - 1) / 2 = 7.5, a little under.
TEST(LatheGeometry, ImpliedClearanceIsJustUnderTheExactFigure) {
    LatheGeometry g = open();
    g.toothSize = 2;
    g.driverShaftDiameter = 12;
    g.studDiameter = 10;
    g.leadscrewDiameter = 12;
    g.gap = 1;
    g.backlash = 0.5;
    const double k = impliedClearance(g);
    EXPECT_LT(k, 7.5);
    EXPECT_GT(k, 7.5 - 1e-5);
}

// Six wheels on random lathes, the studs' whole swing against the plain
// geometry (the first stud turned about the driving shaft, every rule written
// out): the same verdict, placeTrain's and trainFits's alike. The lathes are
// sized to the train so that some fit, many only over part of the arc; the
// few trains within a whisker of fitting either way are left out.
TEST(LatheGeometry, SixWheelsFitAsThePlainGeometrySaysOverTheWholeSwing) {
    std::mt19937 rng(31);
    // Wheels of 50 teeth, the middle of the trains' 12 to 90: a tooth 0.5 to
    // 2, the driving shaft 1 to 3.5 wheels out, the banjo's reach from up to
    // 0.8 of that and 0.3 to 2 of it long, swinging 10 to 380 degrees; shafts
    // up to 12 across, a gap up to 2.
    const testing::LatheSpread spread = {{0.5, 2}, {1, 3.5}, 0.8, {0.3, 2}, {10, 380}, 12, 2};
    const int count = testing::randomCaseCount(4000);
    int fits = 0;
    for (int i = 0; i < count; ++i) {
        std::vector<float> train;
        for (int w = 0; w < 6; ++w)
            train.push_back(static_cast<float>(std::uniform_int_distribution<int>(12, 90)(rng)));
        const LatheGeometry g = testing::randomLathe(rng, 50, spread);
        const bool plain = testing::plainSixWheelsFit(g, train);
        // Away from the fit margin: the verdict is the same with every
        // length 1e-4 kinder or harsher.
        LatheGeometry kinder = g, harsher = g;
        kinder.gap -= 1e-4;
        harsher.gap += 1e-4;
        if (testing::plainSixWheelsFit(kinder, train) != testing::plainSixWheelsFit(harsher, train))
            continue;
        const auto placed = placeTrain(g, train);
        ASSERT_TRUE(placed);
        std::string text = "case " + std::to_string(i) + ":";
        for (float t : train) text += " " + std::to_string(static_cast<int>(t));
        EXPECT_EQ(placed->fits(), plain) << text;
        EXPECT_EQ(trainFits(g, train), plain) << text;
        // The same arc written whole turns on, or back, is the same banjo.
        for (double turns : {-3.0, 2.0}) {
            LatheGeometry turned = g;
            turned.banjoAngleMin += 360 * turns;
            turned.banjoAngleMax += 360 * turns;
            EXPECT_EQ(trainFits(turned, train), plain) << text << ", turned " << turns;
        }
        fits += plain ? 1 : 0;
    }
    // Enough of both to mean something.
    EXPECT_GT(fits, count / 20);
    EXPECT_LT(fits, count - count / 20);
}

}  // namespace
}  // namespace wheelfit
