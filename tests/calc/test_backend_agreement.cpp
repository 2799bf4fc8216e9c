// The program's own formula chains through both number backends, the x87
// hardware and the software type: every target formula, train pitch and
// error, report figure, the parts-per-million figure, the counters, and the
// searches themselves must give the same bits and the same failures.
#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "core/bit_copy.h"
#include "core/stable_hash.h"
#include "tests/support/backend_probe.h"
#include "tests/support/random_cases.h"

namespace wheelfit {
namespace {

#ifdef WHEELFIT_OTHER_BACKEND

using probe::Backend;
using probe::Figure;
using Rng = std::mt19937_64;

const Backend& mine() {
    return probe::thisBackend();
}
const Backend& other() {
    return *wheelfitOtherBackend();
}

// A result is shown as 16 hex digits, because two values can look alike in decimal and still
// differ in a bit. A failed figure shows its failure number instead.
std::string describe(const Figure& f) {
    char text[48];
    if (f.failure != 0) {
        std::snprintf(text, sizeof text, "failure %d", f.failure);
    } else {
        std::snprintf(text, sizeof text, "%016" PRIx64, f.bits);
    }
    return text;
}

// Operands go into the messages by bit pattern, so a failing case can be rebuilt exactly, down to
// the sign of a zero: 8.0f reads 41000000.
std::string hexOf(float v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08" PRIx32, bitCopy<std::uint32_t>(v));
    return text;
}

// ---- Operands as the program meets them, and a few it should survive ----

int between(Rng& rng, int low, int high) {
    // Both ends are included: 1 to 3 gives a span of 3 and remainders 0 to 2. The high end must
    // not lie below the low one, since high = low - 1 would divide by zero. A plain remainder also
    // gives the same numbers with every standard library, which the standard distributions do not
    // promise.
    return low + static_cast<int>(rng() % static_cast<std::uint64_t>(high - low + 1));
}

// Takes the low 32 bits of a draw as they are, so infinities, NaNs and subnormals can come up
// beside ordinary numbers.
float anySingle(Rng& rng) {
    return bitCopy<float>(static_cast<std::uint32_t>(rng()));
}

// A value someone types: a few digits with a point somewhere, sometimes negative.
float typed(Rng& rng) {
    // Digits 1234567 with four rounds of the loop become about 123.4567. The digits start at 1 and
    // the scale ends at 1e9, so the result is never zero. One value in eight is made negative.
    const float digits = static_cast<float>(between(rng, 1, 9999999));
    float scale = 1;
    for (int k = between(rng, 0, 9); k > 0; --k) scale *= 10;
    const float v = digits / scale;
    return rng() % 8 == 0 ? -v : v;
}

// The range starts at 8, a little below the 10 teeth that the entry dialog demands.
float toothCount(Rng& rng) {
    return static_cast<float>(between(rng, 8, 150));
}

// Mostly what the program sees, with zeros, the range's edges, subnormals,
// infinities and NaNs mixed in.
float operand(Rng& rng) {
    // Of ten draws, on average one is an arbitrary bit pattern, one an edge value, two are tooth
    // counts and six are typed numbers.
    switch (rng() % 10) {
        case 0:
            return anySingle(rng);
        case 1: {
            // Given as bit patterns, which fix the sign of a zero and the payload of a NaN
            // exactly.
            constexpr std::uint32_t kEdges[] = {0x00000000, 0x80000000, 0x00000001, 0x007FFFFF,
                                                0x00800000, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000,
                                                0xFF800000, 0x7FC00000, 0x3F800000, 0x4B800000};
            return bitCopy<float>(kEdges[rng() % std::size(kEdges)]);
        }
        case 2:
        case 3:
            return toothCount(rng);
        default:
            return typed(rng);
    }
}

// A pitch near another: the two differ in their last few bits, or not at all.
float near(Rng& rng, float v) {
    // For an ordinary value, one step in the bits is the next single up or down in magnitude. The
    // offset is added as an unsigned number and may wrap: from +0, a step of -1 gives FFFFFFFF,
    // which is a NaN.
    const auto bits = bitCopy<std::uint32_t>(v);
    return bitCopy<float>(bits + static_cast<std::uint32_t>(between(rng, -3, 3)));
}

// ---- The comparison ----

struct Mismatches {
    long cases = 0;
    long count = 0;
    std::string first;

    // Counts each comparison but keeps the text of the first mismatch only, so a run with many
    // thousands of cases still ends in one short message.
    void check(const std::string& what, const Figure& a, const Figure& b) {
        ++cases;
        if (a == b) return;
        if (count++ == 0)
            first = what + ": " + mine().name + " " + describe(a) + ", " + other().name + " " +
                    describe(b);
    }
};

// Runs one family of random cases. The seed is a hash of the family name, so the draws of a family
// do not depend on which tests ran before it, while renaming the family changes its cases. A draw
// may record several checks, so the cases reported can outnumber the rounds of the loop.
template <class Draw>
Mismatches across(const char* family, int fullCount, Draw&& draw) {
    Rng rng{stableHash(family)};
    Mismatches m;
    const int count = testing::randomCaseCount(fullCount);
    for (int i = 0; i < count; ++i) draw(rng, m);
    return m;
}

// The full count handed to randomCaseCount, which sets the number actually run. The counters take
// a tenth of it, 30000.
constexpr int kCases = 300000;

// As a macro it reports the line of the test that uses it. The argument is written out several
// times, so pass a plain variable and not a call.
#define EXPECT_AGREEMENT(m) \
    EXPECT_EQ((m).count, 0) << (m).count << " of " << (m).cases << "; first " << (m).first

TEST(BackendAgreement, TargetFormulasOfEveryMeasure) {
    const float pi = bitCopy<float>(std::uint32_t{0x40490FDB});
    const Mismatches m = across("targets", kCases, [&](Rng& rng, Mismatches& out) {
        // The cast relies on the six measures being numbered 0 to 5. A seventh would not be drawn
        // until this 6 grows with it.
        const auto measure = static_cast<Measure>(rng() % 6);
        const float entered = operand(rng);
        // One case in sixteen puts another operand in place of pi, so the formulas also meet
        // values of pi that are zero, infinite or NaN.
        const float piValue = rng() % 16 == 0 ? operand(rng) : pi;
        out.check("measure " + std::to_string(static_cast<int>(measure)) + " of " + hexOf(entered),
                  mine().targetPitch(measure, entered, piValue),
                  other().targetPitch(measure, entered, piValue));
    });
    EXPECT_AGREEMENT(m);
}

TEST(BackendAgreement, PiFromTheArctangent) {
    // Under one name on both sides, a backend could be compared with itself, and its agreement
    // would show nothing.
    ASSERT_STRNE(mine().name, other().name);
    EXPECT_EQ(mine().piFromArctangent(), other().piFromArctangent());
    // The value is pinned as well, since two backends could agree on the same wrong bits.
    EXPECT_EQ(mine().piFromArctangent().bits, 0x40490FDBu);
}

TEST(BackendAgreement, TrainPitchesAndErrors) {
    const Mismatches m = across("trains", kCases, [](Rng& rng, Mismatches& out) {
        // Decided once per train, so its four wheels are drawn alike. Three trains in four have
        // plain tooth counts; the fourth kind takes any operand, where the failures have to match
        // too.
        const bool wheels = rng() % 4 != 0;
        auto teeth = [&] { return wheels ? toothCount(rng) : operand(rng); };
        // Braces evaluate the four draws from left to right. In a plain argument list the order
        // would be left to the compiler, and one seed could give different trains.
        const WheelTrain train{teeth(), teeth(), teeth(), teeth()};
        const float lead = rng() % 2 == 0 ? 8.0f : operand(rng);
        const Figure pitch = mine().trainPitch(train, lead);
        out.check("pitch of " + hexOf(train.driver1) + " " + hexOf(train.driver2) + " " +
                      hexOf(train.driven1) + " " + hexOf(train.driven2) + " on " + hexOf(lead),
                  pitch, other().trainPitch(train, lead));
        // A failed pitch leaves no number to measure an error from. Otherwise this side's pitch
        // goes to both backends, so that the error is compared on identical operands.
        if (pitch.failure != 0) return;
        const float p = bitCopy<float>(static_cast<std::uint32_t>(pitch.bits));
        // Half of the targets lie within three bit steps of the pitch, where the two nearly or
        // fully coincide.
        const float target = rng() % 2 == 0 ? near(rng, p) : operand(rng);
        out.check("error of " + hexOf(p) + " against " + hexOf(target),
                  mine().trainError(target, p), other().trainError(target, p));
    });
    EXPECT_AGREEMENT(m);
}

TEST(BackendAgreement, ReportFiguresAndTheErrorInPartsPerMillion) {
    const float pi = bitCopy<float>(std::uint32_t{0x40490FDB});
    const Mismatches m = across("report", kCases, [&](Rng& rng, Mismatches& out) {
        const float target = operand(rng);
        // In half of the cases the achieved pitch is at most three bit steps from the target. One
        // offset in seven is 0 and gives the same bits, so the exact match is tried on equal and
        // on barely different pitches.
        const float achieved = rng() % 2 == 0 ? near(rng, target) : operand(rng);
        const float tpi = rng() % 2 == 0 ? operand(rng) : 8.0f;
        const ReportValues values{target, achieved, tpi, rng() % 16 == 0 ? operand(rng) : pi};
        const std::string of = hexOf(target) + " " + hexOf(achieved) + " " + hexOf(tpi);
        const int line = between(rng, 0, 5);
        out.check("required line " + std::to_string(line) + " of " + of,
                  mine().requiredFigure(line, values), other().requiredFigure(line, values));
        out.check("calculated line " + std::to_string(line) + " of " + of,
                  mine().calculatedFigure(line, values), other().calculatedFigure(line, values));
        out.check("threads per inch of " + of, mine().threadsPerInch(achieved),
                  other().threadsPerInch(achieved));
        out.check("25.4 over " + of, mine().mmPerInchOver(tpi), other().mmPerInchOver(tpi));
        out.check("exact match of " + of, mine().exactMatch(achieved, target),
                  other().exactMatch(achieved, target));
        out.check("parts per million of " + of, mine().partsPerMillion(achieved, target),
                  other().partsPerMillion(achieved, target));
    });
    EXPECT_AGREEMENT(m);
}

TEST(BackendAgreement, CountersAndTheNumberOfTrains) {
    Mismatches m;
    // Every count up to and past where the single-precision counter stops.
    for (float c = 0; c < 16777216.0f; c += 1.0f) {
        // Skips the long middle: after 65536 the next count, 65537, becomes 16777200, and the last
        // sixteen counts up to 16777215 follow. The loop has to stop below 16777216, because
        // adding 1 to that single gives the same single again and the loop would not end.
        if (c > 65536.0f && c < 16777200.0f) c = 16777200.0f;
        m.check("increment of " + hexOf(c), mine().increment(c), other().increment(c));
    }
    m.check("increment at the ceiling", mine().increment(16777216.0f),
            other().increment(16777216.0f));
    const Mismatches random = across("counters", kCases / 10, [](Rng& rng, Mismatches& out) {
        const float c = operand(rng);
        out.check("increment of " + hexOf(c), mine().increment(c), other().increment(c));
        // Half of the wheel counts are whole numbers from -5 to 300, so they reach below zero and
        // past the 100 gears the entry dialog allows.
        const float n = rng() % 2 == 0 ? static_cast<float>(between(rng, -5, 300)) : operand(rng);
        out.check("trains to try of " + hexOf(n), mine().trainsToTry(n), other().trainsToTry(n));
    });
    EXPECT_AGREEMENT(m);
    EXPECT_AGREEMENT(random);
}

// ---- The searches ----

// A workshop's wheels, or with `odd` some wheels and leadscrews no workshop has.
GearStock randomStock(Rng& rng, int wheels, bool odd) {
    GearStock stock;
    stock.leadscrewUnit = "I";
    // Half of the leadscrews have 8 threads per inch. Without odd the rest are typed numbers
    // stripped of their sign, so they stay above zero; with odd they may be zero, negative or not
    // a number.
    stock.setLeadscrewTpi(rng() % 2 == 0 ? 8.0f : (odd ? operand(rng) : std::abs(typed(rng))));
    for (int k = 1; k <= wheels; ++k) {
        // Wheels are numbered from 1, and wheelCount below must match the slots filled here. With
        // odd, one wheel in eight may be any operand; without it, the test for that takes no draw
        // from the generator.
        stock.setWheel(k, odd && rng() % 8 == 0 ? operand(rng) : toothCount(rng));
    }
    stock.wheelCount = static_cast<float>(wheels);
    return stock;
}

std::string describe(const SearchOutcome& o) {
    const SearchValues& v = o.values;
    return "tried " + hexOf(v.trainsTried) + " pitch " + hexOf(v.trialPitch) + " error " +
           hexOf(v.trialError) + " best " + hexOf(v.bestError) + " train " +
           hexOf(v.bestTrain.driver1) + " " + hexOf(v.bestTrain.driver2) + " " +
           hexOf(v.bestTrain.driven1) + " " + hexOf(v.bestTrain.driven2) +
           (o.exactMatch ? " exact" : "") + " progress " + hexOf(o.progressCount);
}

TEST(BackendAgreement, PlainLoopOnSmallStocks) {
    const int count = testing::randomCaseCount(400);
    // A fixed seed, so a case number in a failure message leads to the same case on the next run.
    Rng rng{7};
    for (int i = 0; i < count; ++i) {
        // Sizes from 0 to 9 include stocks too small for a train of four wheels. The stocks with
        // stray values go to the even case numbers.
        GearStock stock = randomStock(rng, between(rng, 0, 9), i % 2 == 0);
        const float target = rng() % 2 == 0 ? typed(rng) : operand(rng);
        const SearchOutcome a = mine().referenceSearch(stock, target, SearchValues{});
        const SearchOutcome b = other().referenceSearch(stock, target, SearchValues{});
        ASSERT_EQ(a, b) << "case " << i << ": " << describe(a) << " against " << describe(b);
    }
}

// On full stocks, with targets a train cuts exactly and targets between trains.
TEST(BackendAgreement, MeetSearchOnFullStocksWithTargetsCutExactly) {
    const int count = testing::randomCaseCount(12);
    Rng rng{11};
    for (int i = 0; i < count; ++i) {
        const GearStock stock = randomStock(rng, between(rng, 90, 100), false);
        const WheelTrain train{stock.wheel(1), stock.wheel(2), stock.wheel(3), stock.wheel(4)};
        const Figure cut = mine().trainPitch(train, stock.leadscrewTpi());
        // In even cases the target is the pitch of the train made of wheels 1 to 4, so the stock
        // holds a train that meets it bit for bit. Odd cases, or a pitch that failed, take a typed
        // number over 100.
        const float target = i % 2 == 0 && cut.failure == 0
                                 ? bitCopy<float>(static_cast<std::uint32_t>(cut.bits))
                                 : typed(rng) / 100;
        const auto a = mine().meetSearch(stock, target, SearchValues{});
        const auto b = other().meetSearch(stock, target, SearchValues{});
        // The search may return no outcome. Without this check, two missing outcomes would pass as
        // agreement, and the dereferences below need both.
        ASSERT_TRUE(a.has_value() && b.has_value()) << "case " << i;
        if (a) {
            EXPECT_EQ(*a, *b) << "case " << i << ": " << describe(*a) << " against "
                              << describe(*b);
        }
    }
}

// The calculator's search on full stocks, with a wheel of 0 teeth last (a
// blank last line), a storm of equal errors and a target past every pitch.
TEST(BackendAgreement, MeetSearchOnFullStocks) {
    const int count = testing::randomCaseCount(12);
    Rng rng{12};
    for (int i = 0; i < count; ++i) {
        GearStock stock = randomStock(rng, between(rng, 90, 100), false);
        const WheelTrain train{stock.wheel(1), stock.wheel(2), stock.wheel(3), stock.wheel(4)};
        const Figure cut = mine().trainPitch(train, stock.leadscrewTpi());
        float target = i % 2 == 0 && cut.failure == 0
                           ? bitCopy<float>(static_cast<std::uint32_t>(cut.bits))
                           : typed(rng) / 100;
        // With at least 90 wheels the last slot is never one of the four used for the train above,
        // so the zero does not touch the pitch already worked out.
        if (i % 4 == 1) stock.setWheel(static_cast<int>(stock.wheelCount), 0);
        if (i % 4 == 3) {
            // A million threads per inch makes every pitch tiny beside a target of -99, so many
            // errors round to the same single. Both backends then have to choose the same train
            // among the tied ones.
            stock.setLeadscrewTpi(1e6f);
            target = -99;
        }
        // Comes last so that it overrides the targets above while their stocks stay: case 5 keeps
        // its wheel of 0 teeth and case 11 its leadscrew of 1e6, and both aim at 1e37.
        if (i % 6 == 5) target = 1e37f;
        const auto a = mine().meetSearch(stock, target, SearchValues{});
        const auto b = other().meetSearch(stock, target, SearchValues{});
        ASSERT_TRUE(a.has_value() && b.has_value()) << "case " << i;
        EXPECT_EQ(*a, *b) << "case " << i << ": " << describe(*a) << " against " << describe(*b);
    }
}

// ---- The train engine ----

TEST(BackendAgreement, TwoAndSixWheelChainsAndMeshOrder) {
    const Mismatches m = across("engine chains", kCases, [](Rng& rng, Mismatches& out) {
        const bool wheels = rng() % 4 != 0;
        auto teeth = [&] { return wheels ? toothCount(rng) : operand(rng); };
        const float lead = rng() % 2 == 0 ? 8.0f : operand(rng);
        // The braces fix the order of the six draws, so a seed gives the same wheels with any
        // compiler.
        const std::array<float, 6> six{teeth(), teeth(), teeth(), teeth(), teeth(), teeth()};
        std::string of;
        for (float t : six) of += hexOf(t) + " ";
        of += "on " + hexOf(lead);
        out.check("2 wheels " + of, mine().simpleTrainPitch(six[0], six[1], lead),
                  other().simpleTrainPitch(six[0], six[1], lead));
        out.check("6 wheels " + of, mine().doubleCompoundPitch(six, lead),
                  other().doubleCompoundPitch(six, lead));
        // Covers the first 2, 4 or 6 of the wheels, always an even number. The span only points
        // into the array, which has to outlive it.
        const std::span<const float> mesh(six.data(),
                                          2 * static_cast<std::size_t>(between(rng, 1, 3)));
        out.check("mesh order " + of, mine().meshPitch(mesh, lead), other().meshPitch(mesh, lead));
        const float mm = rng() % 2 == 0 ? typed(rng) : operand(rng);
        out.check("metric leadscrew " + hexOf(mm), mine().tpiOfPitchMm(mm),
                  other().tpiOfPitchMm(mm));
    });
    EXPECT_AGREEMENT(m);
}

std::string describe(const ChartTrain& t) {
    std::string s = "setting " + std::to_string(t.setting) + " teeth";
    for (float w : t.teeth) s += " " + hexOf(w);
    char ppm[24];
    // The ppm figure is 64 bits wide, so it gets 16 hex digits where the singles get 8.
    std::snprintf(ppm, sizeof ppm, "%016" PRIx64, bitCopy<std::uint64_t>(t.ppm));
    return s + " pitch " + hexOf(t.pitch) + " error " + hexOf(t.error) + " ppm " + ppm;
}

// Each kind of train with and without fit rules, on small stocks and a
// gearbox of several settings, the nearest few trains compared in full.
TEST(BackendAgreement, TrainEngineNearestTrains) {
    const int count = testing::randomCaseCount(60);
    Rng rng{13};
    constexpr TrainKind kKinds[] = {TrainKind::Two, TrainKind::Four, TrainKind::Six};
    std::size_t compared = 0;
    for (int i = 0; i < count; ++i) {
        // The kinds take turns, so a count of 60 gives twenty cases of each.
        const TrainKind kind = kKinds[i % 3];
        std::vector<float> wheels;
        // Six-wheel trains get smaller stocks because the choices multiply fast: 14 wheels already
        // allow 14 x 13 x 12 x 11 x 10 x 9 = 2162160 ordered picks of six.
        const int n = kind == TrainKind::Six ? between(rng, 6, 14) : between(rng, 2, 30);
        for (int k = 0; k < n; ++k) wheels.push_back(toothCount(rng));
        std::vector<float> settings{8.0f};
        // Adding 1 keeps the second gearbox setting at 1 or above, however small the typed number
        // is.
        if (rng() % 2 == 0) settings.push_back(std::abs(typed(rng)) + 1.0f);
        FitRules rules;
        // The two rules are drawn separately, so a case may have both, one or neither. A rule that
        // is not drawn keeps the default from FitRules.
        if (rng() % 3 == 0) rules.clearance = static_cast<float>(between(rng, 0, 20));
        if (rng() % 3 == 0) rules.largestWheel = static_cast<float>(between(rng, 40, 150));
        const float target = std::abs(typed(rng)) / 100;
        const int k = between(rng, 1, 8);
        const auto a = mine().nearestTrains(wheels, settings, kind, rules, target, k);
        const auto b = other().nearestTrains(wheels, settings, kind, rules, target, k);
        ASSERT_TRUE(a.has_value() && b.has_value()) << "case " << i;
        ASSERT_EQ(a->size(), b->size()) << "case " << i;
        compared += a->size();
        for (std::size_t j = 0; j < a->size(); ++j) {
            // The text holds the setting, the teeth, the pitch, the error and the ppm, the figures
            // by their bits, so equal strings mean agreement in all of them, and a mismatch prints
            // both trains.
            EXPECT_EQ(describe((*a)[j]), describe((*b)[j])) << "case " << i << " train " << j;
        }
    }
    // Two empty lists agree as well, so the test also demands at least one compared train per case
    // on average; otherwise it could pass without having compared a train.
    EXPECT_GE(compared, static_cast<std::size_t>(count));
}

// Stocks with huge and fractional wheels, every fit rule, and targets from
// the edges of the single range: the answers, and the trains that tie in
// great numbers beside a huge target, the same on both.
TEST(BackendAgreement, TrainEngineOnOddStocksAndTargets) {
    const int count = testing::randomCaseCount(150);
    Rng rng{14};
    constexpr TrainKind kKinds[] = {TrainKind::Two, TrainKind::Four, TrainKind::Six};
    for (int i = 0; i < count; ++i) {
        const TrainKind kind = kKinds[i % 3];
        std::vector<float> wheels;
        for (int n = between(rng, 1, 40); n > 0; --n)
            wheels.push_back(rng() % 8 == 0 ? typed(rng) : toothCount(rng));
        std::vector<float> settings{8.0f};
        // Quarter steps from 0.5 to 10: a draw of 2 gives 0.5 and a draw of 40 gives 10, both
        // exact in binary.
        if (rng() % 3 == 0) settings.push_back(static_cast<float>(between(rng, 2, 40)) / 4);
        FitRules rules;
        if (rng() % 4 == 0) rules.clearance = static_cast<float>(between(rng, 0, 30));
        // The fixed driver is drawn freely and need not be in the stock, while the required wheel
        // below is picked from it. That pick needs at least one wheel, which the loop above
        // ensures by starting from 1 or more.
        if (rng() % 5 == 0) rules.fixedDriver = toothCount(rng);
        if (rng() % 5 == 0)
            rules.requiredWheel = wheels[static_cast<std::size_t>(rng() % wheels.size())];
        const float target = rng() % 2 == 0 ? typed(rng) / 100 : operand(rng);
        // Half of the cases ask for the single nearest train and the rest for up to 100, where the
        // order among tied trains has to agree too.
        const int k = rng() % 2 == 0 ? 1 : between(rng, 2, 100);
        const auto a = mine().nearestTrains(wheels, settings, kind, rules, target, k);
        const auto b = other().nearestTrains(wheels, settings, kind, rules, target, k);
        // On these stocks and targets a search may give no answer, but then neither side may give
        // one. Such a case has no trains to compare and is passed over.
        ASSERT_EQ(a.has_value(), b.has_value()) << "case " << i;
        if (!a) continue;
        ASSERT_EQ(a->size(), b->size()) << "case " << i << ", target " << hexOf(target);
        for (std::size_t j = 0; j < a->size(); ++j)
            EXPECT_EQ(describe((*a)[j]), describe((*b)[j])) << "case " << i << " train " << j;
    }
}

#else

// Without WHEELFIT_OTHER_BACKEND this one test stands in for the suite, so a run reports it as
// skipped and does not silently leave it out.
TEST(BackendAgreement, TargetFormulasOfEveryMeasure) {
    GTEST_SKIP() << "only one number backend exists on this CPU";
}

#endif

}  // namespace
}  // namespace wheelfit
