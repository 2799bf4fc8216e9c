// The train engine against plain loops over every train (each kind, every fit
// rule, several settings, the K nearest), against the calculator's own loop
// for compound trains, and on the worked examples and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "calc/target.h"
#include "calc/train_chains.h"
#include "calc/train_engine.h"
#include "calc/train_search.h"
#include "tests/support/bit_text.h"
#include "tests/support/engine_window.h"
#include "tests/support/lathe_fixtures.h"
#include "tests/support/plain_search.h"
#include "tests/support/plain_trains.h"
#include "tests/support/random_cases.h"

namespace wheelfit {
namespace {

using testing::PlainTrains;

using testing::bits;
using testing::show;

std::string show(const std::vector<float>& v) {
    std::string out;
    for (float f : v) out += (out.empty() ? "" : " ") + show(f);
    return out;
}

std::string show(const ChartTrain& t) {
    std::ostringstream s;
    s.precision(17);
    s << "[setting " << t.setting << ": " << show(t.teeth) << " pitch " << show(t.pitch)
      << " error " << show(t.error) << " ppm " << t.ppm << "]";
    return s.str();
}

std::string show(const std::vector<ChartTrain>& trains) {
    std::string out;
    for (const ChartTrain& t : trains) out += "\n    " + show(t);
    return out.empty() ? " none" : out;
}

bool same(const ChartTrain& x, const ChartTrain& y) {
    if (x.setting != y.setting || x.teeth.size() != y.teeth.size()) return false;
    for (std::size_t i = 0; i < x.teeth.size(); ++i)
        if (bits(x.teeth[i]) != bits(y.teeth[i])) return false;
    return bits(x.pitch) == bits(y.pitch) && bits(x.error) == bits(y.error) &&
           bits(x.ppm) == bits(y.ppm);
}

::testing::AssertionResult sameTrains(const std::vector<ChartTrain>& engine,
                                      const std::vector<ChartTrain>& plain) {
    bool equal = engine.size() == plain.size();
    for (std::size_t i = 0; equal && i < engine.size(); ++i) equal = same(engine[i], plain[i]);
    if (equal) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\n  engine:" << show(engine) << "\n  plain:" << show(plain);
}

// One random case: a stock, settings, rules, a target and K.
struct Case {
    std::vector<float> wheels;
    std::vector<float> settings;
    TrainKind kind = TrainKind::Four;
    FitRules rules;
    float target = 0;
    int k = 1;
    // Each setting's pitch held exactly, and the lead the target stands for,
    // where the case has them: ties in error then rank by the exact cut.
    std::vector<std::optional<Fraction>> settingPitches;
    std::optional<Fraction> lead;

    std::optional<ExactLead> exact() const {
        if (!lead) return std::nullopt;
        return ExactLead{*lead, settingPitches};
    }

    std::string describe() const {
        std::ostringstream s;
        s << static_cast<int>(kind) << " wheels, wheels " << show(wheels) << "; settings "
          << show(settings) << "; target " << show(target) << "; K " << k;
        if (rules.clearance) s << "; clearance " << show(*rules.clearance);
        if (const auto& g = rules.geometry) {
            s << "; geometry tooth " << g->toothSize << " driver (" << g->driverShaft.x << ", "
              << g->driverShaft.y << ") radius " << g->studRadiusMin << ".." << g->studRadiusMax
              << " angle " << g->banjoAngleMin << ".." << g->banjoAngleMax << " shafts "
              << g->driverShaftDiameter << "/" << g->studDiameter << "/" << g->leadscrewDiameter
              << " gap " << g->gap << " backlash " << g->backlash;
        }
        if (rules.largestWheel) s << "; largest " << show(*rules.largestWheel);
        if (rules.fixedDriver) s << "; fixed " << show(*rules.fixedDriver);
        if (rules.requiredWheel) s << "; required " << show(*rules.requiredWheel);
        if (lead) s << "; exact lead " << lead->num << "/" << lead->den;
        return s.str();
    }
};

class CaseMaker {
  public:
    explicit CaseMaker(unsigned seed) : rng_(seed) {}

    Case make(TrainKind kind, int mostWheels, int leastWheels = 1) {
        Case c;
        c.kind = kind;
        const int n = uniform(leastWheels, mostWheels);
        // Few distinct counts make repeats and ties; some are fractional,
        // some no wheels at all, a few so large or small that trains fail.
        std::vector<float> pool;
        const int distinct = uniform(1, n);
        for (int i = 0; i < distinct; ++i) pool.push_back(toothCount());
        for (int i = 0; i < n; ++i) c.wheels.push_back(pool[pick(pool.size())]);
        if (chance(0.1)) c.wheels.insert(c.wheels.begin() + pick(c.wheels.size() + 1), notAWheel());
        const int settings = chance(0.7) ? 1 : uniform(2, 3);
        for (int i = 0; i < settings; ++i) c.settings.push_back(setting());
        c.rules = rules(c.wheels);
        c.target = target(c);
        c.k = chance(0.4) ? 1 : chance(0.7) ? uniform(2, 12) : uniform(1, 100);
        for (float s : c.settings) c.settingPitches.push_back(pitchOfSetting(s));
        c.lead = leadOfTarget(c);
        return c;
    }

  private:
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::size_t pick(std::size_t n) {
        return static_cast<std::size_t>(uniform(0, static_cast<int>(n) - 1));
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    // The pitch in inches of each usual setting, as a machinist types it.
    static std::optional<Fraction> pitchOfSetting(float tpi) {
        if (tpi == tpiOfPitchMm(3)) return Fraction{15, 127};
        if (tpi == tpiOfPitchMm(1.5f)) return Fraction{15, 254};
        if (tpi == 3.5f) return Fraction{2, 7};
        if (tpi == std::floor(tpi) && tpi >= 1 && tpi <= 16)
            return Fraction{1, static_cast<std::uint64_t>(tpi)};
        return std::nullopt;
    }

    // The lead the target was drawn as: the exact cut of the train it came
    // from (whole or quarter teeth only), or 1/n.
    std::optional<Fraction> leadOfTarget(const Case& c) const {
        if (fromThreads_) return Fraction{1, static_cast<std::uint64_t>(fromThreads_)};
        if (fromTrain_.empty()) return std::nullopt;
        const std::optional<Fraction> pitch = c.settingPitches[fromSetting_];
        if (!pitch) return std::nullopt;
        std::uint64_t over = pitch->num, under = pitch->den;
        for (std::size_t i = 0; i < fromTrain_.size(); ++i) {
            const float quarters = fromTrain_[i] * 4;
            if (!(quarters >= 1 && quarters <= 1024) || quarters != std::floor(quarters))
                return std::nullopt;
            (i % 2 == 0 ? over : under) *= static_cast<std::uint64_t>(quarters);
        }
        const std::uint64_t g = std::gcd(over, under);
        return Fraction{over / g, under / g};
    }

    float toothCount() {
        const double r = std::uniform_real_distribution<double>(0, 1)(rng_);
        if (r < 0.7) return static_cast<float>(uniform(12, 80));
        if (r < 0.85) return static_cast<float>(uniform(24, 160)) / 4;  // fractional
        if (r < 0.9) return 127;
        if (r < 0.95) return chance(0.5) ? 1e30f : 1e-30f;  // trains that overflow or vanish
        return std::numeric_limits<float>::denorm_min() * static_cast<float>(uniform(1, 5));
    }

    float notAWheel() {
        const float kinds[] = {0.0f, -20.0f, std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity()};
        return kinds[pick(4)];
    }

    float setting() {
        const float usual[] = {8, 4, 10, 6, 16, 3.5f, tpiOfPitchMm(3), tpiOfPitchMm(1.5f)};
        if (chance(0.05)) return chance(0.5) ? 1e25f : 1e-25f;
        return usual[pick(std::size(usual))];
    }

    FitRules rules(const std::vector<float>& wheels) {
        FitRules r;
        float anyWheel = wheels[pick(wheels.size())];
        if (!std::isfinite(anyWheel)) anyWheel = 40;
        if (chance(0.25)) {
            const float clearances[] = {0, 5, 10, 20, 40, -3, 2.5f};
            r.clearance = clearances[pick(std::size(clearances))];
        }
        if (chance(0.15)) r.largestWheel = chance(0.8) ? anyWheel : 50.0f;
        if (chance(0.15)) {
            const float fixed[] = {20, 40, 127, 0.5f, 0, -10};
            r.fixedDriver = chance(0.3) ? anyWheel : fixed[pick(std::size(fixed))];
        }
        if (chance(0.15)) r.requiredWheel = chance(0.85) ? anyWheel : 33.0f;
        if (r.requiredWheel && !(*r.requiredWheel > 0)) r.requiredWheel.reset();
        if (geometryChance_ > 0 && chance(geometryChance_)) r.geometry = geometry(anyWheel);
        if (r.largestWheel && std::isnan(*r.largestWheel)) r.largestWheel.reset();
        if (r.fixedDriver && !std::isfinite(*r.fixedDriver)) r.fixedDriver.reset();
        return r;
    }

    // Mostly a pitch some train cuts (an exact match), or a few steps beside
    // one; else threads of a usual range, and the odd ones.
    float target(const Case& c) {
        fromTrain_.clear();
        fromThreads_ = 0;
        const double r = std::uniform_real_distribution<double>(0, 1)(rng_);
        if (r < 0.5) {
            std::vector<float> m;
            const int count = static_cast<int>(c.kind);
            for (int i = 0; i < count; ++i) m.push_back(c.wheels[pick(c.wheels.size())]);
            fromTrain_ = m;
            fromSetting_ = pick(c.settings.size());
            float p = 0;
            try {
                p = meshPitch(m, c.settings[fromSetting_]);
            } catch (const Failure&) {
                p = 0.1f;
            }
            if (!std::isfinite(p)) p = 0.1f;
            for (int steps = uniform(-3, 3) * (chance(0.5) ? 1 : 0); steps != 0;
                 steps += steps > 0 ? -1 : 1)
                p = std::nextafter(p, steps > 0 ? 1e30f : -1e30f);
            return p;
        }
        if (r < 0.85) {
            fromThreads_ = uniform(4, 80);
            return 1.0f / static_cast<float>(fromThreads_);
        }
        const float odd[] = {0, -0.05f, 1e-30f, 1e30f, 3e38f, -3e38f, 2.5f, 1e-44f};
        return odd[pick(std::size(odd))];
    }

    // A lathe of wheels of module 1 to 2, sized to the stock (`teeth` a wheel
    // of it) so that some trains fit and some do not: the driving shaft one to
    // three such wheels from the leadscrew, a banjo that reaches part of that
    // and swings part of a turn, shafts, gaps and backlash of a few millimetres.
    LatheGeometry geometry(float teeth) {
        // A tooth 1 to 2, the banjo's reach from up to 0.6 of the shaft's
        // distance and 0.2 to 1.5 of it long, swinging 20 to 360 degrees.
        const testing::LatheSpread spread = {{1, 2}, {1, 3}, 0.6, {0.2, 1.5}, {20, 360}, 20, 3};
        return testing::randomLathe(rng_, std::clamp(static_cast<double>(teeth), 12.0, 120.0),
                                    spread);
    }

    std::mt19937 rng_;
    std::vector<float> fromTrain_;  // the train the last target came from, if any
    std::size_t fromSetting_ = 0;
    int fromThreads_ = 0;  // n of a target of 1/n, else 0

  public:
    double geometryChance_ = 0;
};

void checkAgainstPlainLoops(TrainKind kind, int mostWheels, int fullCount, unsigned seed,
                            double geometryChance = 0, int leastWheels = 1) {
    const int count = wheelfit::testing::randomCaseCount(fullCount);
    CaseMaker maker(seed);
    maker.geometryChance_ = geometryChance;
    for (int i = 0; i < count; ++i) {
        const Case c = maker.make(kind, mostWheels, leastWheels);
        const PlainTrains plain(c.wheels, c.settings, c.kind, c.rules);
        const std::optional<ExactLead> exact = c.exact();
        std::vector<ChartTrain> expected, nearer;
        if (exact)
            std::tie(expected, nearer) = plain.nearestBothWays(c.target, c.k, *exact);
        else
            expected = plain.nearest(c.target, c.k);
        const TrainEngine engine(c.wheels, c.settings, c.kind, c.rules);
        ASSERT_TRUE(sameTrains(engine.nearest(c.target, c.k), expected))
            << "case " << i << ": " << c.describe();
        // The same with windows of a handful of classes at most, so that the
        // error levels are walked in loop order.
        const std::size_t small = static_cast<std::size_t>(i % 4 == 0 ? 0 : i % 7);
        const TrainEngine walking =
            EngineWindowSeam::withWindows(c.wheels, c.settings, c.kind, c.rules, small);
        ASSERT_TRUE(sameTrains(walking.nearest(c.target, c.k), expected))
            << "case " << i << " walking levels (windows of " << small << "): " << c.describe();
        // Over a stock of every wheel shared with the engines of other kinds,
        // which the rules filter and fold into, not make again.
        // (Every other case with windows of a handful.)
        const EngineStock shared(c.wheels, {TrainKind::Two, TrainKind::Six});
        const TrainEngine overShared =
            i % 2 == 0 ? TrainEngine(shared, c.settings, c.kind, c.rules)
                       : EngineWindowSeam::withWindows(shared, c.settings, c.kind, c.rules, small);
        ASSERT_TRUE(sameTrains(overShared.nearest(c.target, c.k), expected))
            << "case " << i << " over a shared stock" << (i % 2 == 0 ? "" : ", walking levels")
            << ": " << c.describe();
        // Ties in error ranked by the exact cut, in the windows and in the walk.
        if (exact) {
            ASSERT_TRUE(sameTrains(engine.nearest(c.target, c.k, exact), nearer))
                << "case " << i << " with the exact lead: " << c.describe();
            ASSERT_TRUE(sameTrains(walking.nearest(c.target, c.k, exact), nearer))
                << "case " << i << " with the exact lead, walking levels (windows of " << small
                << "): " << c.describe();
        }
        // The engine learns, walk by walk, which driving arrangements leave
        // no room under the rules' bounds: asked again, for another pitch,
        // it still answers as the plain loops do.
        if (i % 3 != 0) continue;
        const float again = maker.make(kind, mostWheels, leastWheels).target;
        ASSERT_TRUE(sameTrains(walking.nearest(again, c.k), plain.nearest(again, c.k)))
            << "case " << i << " asked again for " << show(again) << " (windows of " << small
            << "): " << c.describe();
    }
}

TEST(TrainEngine, SimpleTrainsMatchThePlainLoop) {
    checkAgainstPlainLoops(TrainKind::Two, 24, 3000, 11);
}

TEST(TrainEngine, CompoundTrainsMatchThePlainLoop) {
    checkAgainstPlainLoops(TrainKind::Four, 11, 2500, 12);
}

TEST(TrainEngine, DoubleCompoundTrainsMatchThePlainLoop) {
    checkAgainstPlainLoops(TrainKind::Six, 8, 1200, 13);
}

// Every train the plain loops try under the geometry is placed: few
// wheels, so that the six-wheel loops stay short, and the geometry is
// written out directly in tests/support/plain_geometry.h.
TEST(TrainEngine, TrainsThatFitTheLatheMatchThePlainLoop) {
    checkAgainstPlainLoops(TrainKind::Two, 16, 600, 21, 1.0);
    checkAgainstPlainLoops(TrainKind::Four, 9, 500, 22, 1.0);
    checkAgainstPlainLoops(TrainKind::Six, 4, 60, 23, 1.0);
    // Stocks that hold six wheels, the studs' swing solved by each side its
    // own way: the engine's placement against the plain geometry.
    checkAgainstPlainLoops(TrainKind::Six, 8, 150, 24, 1.0, 6);
}

// With no fit rules, one leadscrew and wheels that make no train fail, the
// best compound train and its error are the calculator's on the first
// calculation of a run, whenever the calculator finds a train at all (its
// search starts from a best error of 100 inches; the engine has no such
// bound, so beyond it the calculator keeps its four zeros and the engine still
// names the nearest train).
TEST(TrainEngine, BestCompoundTrainIsTheCalculators) {
    std::mt19937 rng(14);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const float leads[] = {8, 4, 10, 6, tpiOfPitchMm(3), 0.125f};
    const int count = wheelfit::testing::randomCaseCount(1500);
    for (int i = 0; i < count; ++i) {
        GearStock stock;
        const int n = uniform(1, 12);
        std::vector<float> wheels;
        const int distinct = uniform(1, n);
        std::vector<float> pool;
        for (int v = 0; v < distinct; ++v)
            pool.push_back(static_cast<float>(uniform(40, 500)) / (uniform(0, 1) ? 1 : 4));
        for (int k = 1; k <= n; ++k) {
            wheels.push_back(pool[static_cast<std::size_t>(uniform(0, distinct - 1))]);
            stock.setWheel(k, wheels.back());
        }
        stock.wheelCount = static_cast<float>(n);
        stock.setLeadscrewTpi(leads[uniform(0, 5)]);
        float target = 1.0f / static_cast<float>(uniform(2, 90));
        if (uniform(0, 3) == 0)
            target = trainPitch({wheels[0], wheels[n - 1], wheels[0], 40}, stock.leadscrewTpi());
        if (uniform(0, 9) == 0) target = static_cast<float>(uniform(-300, 300));

        const SearchOutcome calc = testing::referenceSearch(stock, target, SearchValues{});
        const std::vector<ChartTrain> best =
            TrainEngine(wheels, {stock.leadscrewTpi()}, TrainKind::Four, {}).nearest(target, 1);
        const std::string where = "case " + std::to_string(i) + ": lead " +
                                  show(stock.leadscrewTpi()) + ", wheels " + show(wheels) +
                                  ", target " + show(target);
        if (n < 4) {
            EXPECT_TRUE(best.empty()) << where;
            continue;
        }
        ASSERT_EQ(best.size(), 1u) << where;
        const ChartTrain& t = best[0];
        if (!(t.error < kStartingBestError)) {
            EXPECT_EQ(bits(calc.values.bestError), bits(kStartingBestError)) << where;
            EXPECT_EQ(calc.values.bestTrain, WheelTrain{}) << where;
            continue;
        }
        const WheelTrain engineTrain{t.teeth[0], t.teeth[2], t.teeth[1], t.teeth[3]};
        EXPECT_EQ(calc.values.bestTrain, engineTrain) << where;
        EXPECT_EQ(bits(calc.values.bestError), bits(t.error)) << where;
        EXPECT_EQ(calc.exactMatch, t.error == 0) << where;
        EXPECT_EQ(bits(trainPitch(calc.values.bestTrain, stock.leadscrewTpi())), bits(t.pitch))
            << where;
    }
}

const std::vector<float> kExampleWheels = {20, 25, 30, 35, 40, 45, 50, 55, 60, 65};

TEST(TrainEngine, WorkedExamplesOfTheCalculator) {
    const TrainEngine engine(kExampleWheels, {8}, TrainKind::Four, {});
    // 10 tpi: an exact match, 20 and 60 driving, 30 and 50 driven.
    const std::vector<ChartTrain> ten = engine.nearest(trainPitch({20, 60, 30, 50}, 8), 1);
    ASSERT_EQ(ten.size(), 1u);
    EXPECT_EQ(ten[0].teeth, (std::vector<float>{20, 30, 60, 50}));
    EXPECT_EQ(ten[0].error, 0);
    EXPECT_EQ(ten[0].ppm, 0);
    // 1000 tpi: nothing comes close; the finest train the stock cuts.
    const std::vector<ChartTrain> fine = engine.nearest(0.001f, 1);
    ASSERT_EQ(fine.size(), 1u);
    EXPECT_EQ(fine[0].teeth, (std::vector<float>{20, 60, 25, 65}));
    EXPECT_GT(fine[0].ppm, 0);  // the train cuts a longer pitch than asked
}

// The K nearest are distinct as a machinist sees them: swapping the driven
// wheels, or taking the other of two wheels alike, is the same train.
TEST(TrainEngine, NearestTrainsAreDistinctClasses) {
    const std::vector<float> wheels = {40, 40, 30, 60, 50};
    const TrainEngine engine(wheels, {8}, TrainKind::Four, {});
    const std::vector<ChartTrain> trains = engine.nearest(0.1f, 100);
    const std::vector<ChartTrain> plain =
        PlainTrains(wheels, {8}, TrainKind::Four, {}).nearest(0.1f, 100);
    EXPECT_TRUE(sameTrains(trains, plain));
    // 5 wheels: drivers {a, b} and driven {c, d} from 4 of them, counted by
    // tooth counts: far fewer than the 120 arrangements.
    EXPECT_LT(trains.size(), 40u);
    for (std::size_t i = 1; i < trains.size(); ++i) EXPECT_LE(trains[i - 1].error, trains[i].error);
}

// Rules with one of them set.
FitRules rule(std::optional<float> FitRules::*which, float figure) {
    FitRules r;
    r.*which = figure;
    return r;
}

struct RuleCase {
    const char* name;
    TrainKind kind;
    FitRules rules;
    // The train in mesh order; empty: no train; none given: as the plain loop finds.
    std::optional<std::vector<float>> expected;
};

class TrainEngineRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TrainEngineRules, BestTrainUnderTheRule) {
    const RuleCase& c = GetParam();
    // Six-wheel trains on fewer wheels, so that the plain loop stays quick.
    const std::vector<float> wheels =
        c.kind == TrainKind::Six ? std::vector<float>{20, 30, 40, 50, 60, 65, 127}
                                 : std::vector<float>{20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 127};
    const TrainEngine engine(wheels, {8}, c.kind, c.rules);
    const std::vector<ChartTrain> best = engine.nearest(0.0625f, 1);  // 16 tpi
    const std::vector<ChartTrain> plain =
        PlainTrains(wheels, {8}, c.kind, c.rules).nearest(0.0625f, 1);
    EXPECT_TRUE(sameTrains(best, plain));
    if (!c.expected) {
        EXPECT_EQ(best.size(), 1u);
    } else if (c.expected->empty()) {
        EXPECT_TRUE(best.empty()) << show(best);
    } else {
        ASSERT_EQ(best.size(), 1u);
        EXPECT_EQ(best[0].teeth, *c.expected) << show(best[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TrainEngineRules,
    ::testing::Values(RuleCase{"Simple", TrainKind::Two, {}, std::vector<float>{20, 40}},
                      RuleCase{"SimpleIgnoresClearance", TrainKind::Two,
                               rule(&FitRules::clearance, 500.0f), std::vector<float>{20, 40}},
                      RuleCase{"SimpleFixedDriver", TrainKind::Two,
                               rule(&FitRules::fixedDriver, 30.0f), std::vector<float>{30, 60}},
                      RuleCase{"FixedDriverOfNoTeeth", TrainKind::Four,
                               rule(&FitRules::fixedDriver, 0.0f), std::vector<float>{}},
                      RuleCase{"FixedDriverBelowZero", TrainKind::Six,
                               rule(&FitRules::fixedDriver, -40.0f), std::vector<float>{}},
                      RuleCase{"RequiredWheelAbsent", TrainKind::Four,
                               rule(&FitRules::requiredWheel, 33.0f), std::vector<float>{}},
                      RuleCase{"Required127", TrainKind::Four,
                               rule(&FitRules::requiredWheel, 127.0f), std::nullopt},
                      RuleCase{"LargestBelowEveryWheel", TrainKind::Six,
                               rule(&FitRules::largestWheel, 19.0f), std::vector<float>{}},
                      RuleCase{"ClearanceBeyondAnyStud", TrainKind::Four,
                               rule(&FitRules::clearance, 200.0f), std::vector<float>{}},
                      RuleCase{"SixWheelsWithClearance", TrainKind::Six,
                               rule(&FitRules::clearance, 15.0f), std::nullopt},
                      RuleCase{"SixWheelsFixed127", TrainKind::Six,
                               rule(&FitRules::fixedDriver, 127.0f), std::nullopt}),
    [](const ::testing::TestParamInfo<RuleCase>& param) { return std::string(param.param.name); });

TEST(TrainEngine, GearboxSettingsOutermostAndTheBestAcrossThem) {
    // 16 tpi cannot be cut on a 10 tpi leadscrew with these two wheels... but
    // on the second setting (8 tpi) 20/40 gives it exactly.
    const std::vector<float> wheels = {20, 40};
    const TrainEngine engine(wheels, {10, 8}, TrainKind::Two, {});
    const std::vector<ChartTrain> best = engine.nearest(0.0625f, 1);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].setting, 1);
    EXPECT_EQ(best[0].teeth, (std::vector<float>{20, 40}));
    EXPECT_EQ(best[0].error, 0);
    // A tie between settings goes to the first setting given.
    const std::vector<ChartTrain> tie =
        TrainEngine(wheels, {8, 8}, TrainKind::Two, {}).nearest(0.0625f, 2);
    ASSERT_EQ(tie.size(), 2u);
    EXPECT_EQ(tie[0].setting, 0);
    EXPECT_EQ(tie[1].setting, 1);
}

TEST(TrainEngine, WheelsOfNoTeethAreLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const TrainEngine with(std::vector<float>{0, 20, -5, 40, nan}, {8}, TrainKind::Two, {});
    const TrainEngine without(std::vector<float>{20, 40}, {8}, TrainKind::Two, {});
    EXPECT_TRUE(sameTrains(with.nearest(0.07f, 10), without.nearest(0.07f, 10)));
}

// A pitch that rounds to 0 and one past the single range are no trains.
TEST(TrainEngine, TrainsThatFailAreSkipped) {
    const float tiniest = std::numeric_limits<float>::denorm_min();
    const std::vector<float> wheels = {tiniest, 1};
    for (float target : {0.0f, tiniest, 1.0f, 3e38f}) {
        const TrainEngine engine(wheels, {2.5f}, TrainKind::Two, {});
        EXPECT_TRUE(engine.nearest(target, 5).empty()) << show(engine.nearest(target, 5));
        EXPECT_TRUE(PlainTrains(wheels, {2.5f}, TrainKind::Two, {}).nearest(target, 5).empty());
    }
    // A target far below zero: every error is past the single range.
    const TrainEngine far(std::vector<float>{1e30f, 1, 1e-30f}, {1e-8f}, TrainKind::Two, {});
    EXPECT_TRUE(sameTrains(
        far.nearest(-3e38f, 9),
        PlainTrains({1e30f, 1, 1e-30f}, {1e-8f}, TrainKind::Two, {}).nearest(-3e38f, 9)));
}

// Every error rounds alike when the pitches are tiny beside the target: the
// nearest are then the first trains in loop order.
TEST(TrainEngine, TiesInGreatNumbersGoToTheFirstInLoopOrder) {
    const std::vector<float> wheels = {20, 25, 30, 35, 40, 45, 50, 55};
    for (TrainKind kind : {TrainKind::Four, TrainKind::Six}) {
        const TrainEngine engine(wheels, {1e6f}, kind, {});
        const PlainTrains plain(wheels, {1e6f}, kind, {});
        for (float target : {-99.0f, 1e5f}) {
            const std::vector<ChartTrain> trains = engine.nearest(target, 7);
            EXPECT_TRUE(sameTrains(trains, plain.nearest(target, 7))) << target;
        }
    }
}

// 2.31 mm on a 2 mm leadscrew wants drivers over driven of 231/200: of these
// wheels 33/24 42/25 20/40 gives it exactly (27720/24000) and 31/23 59/27
// 20/51 (36580/31671) comes 0.14 ppm short; in single precision both cut the
// same pitch, so their errors tie. Given the lead exactly (231/2540 in, the
// leadscrew 10/127 in), the exact train comes first; without, the first in
// loop order; in the windows and in the walk alike.
TEST(TrainEngine, OfTrainsTiedInErrorTheOneNearerTheLeadExactlyComesFirst) {
    const std::vector<float> wheels = {23, 24, 25, 27, 31, 33, 40, 42, 51, 59, 20};
    const std::vector<float> settings = {tpiOfPitchMm(2)};
    const std::vector<std::optional<Fraction>> pitches = {Fraction{10, 127}};
    const ExactLead exact{Fraction{231, 2540}, pitches};
    const float lead = targetPitchOf(Measure::PitchMm, 2.31f, num::piFromArctangent());
    for (std::size_t window : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        const TrainEngine engine = window == 0 ? TrainEngine(wheels, settings, TrainKind::Six, {})
                                               : EngineWindowSeam::withWindows(
                                                     wheels, settings, TrainKind::Six, {}, window);
        const std::vector<ChartTrain> first = engine.nearest(lead, 2);
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[0].teeth, (std::vector<float>{31, 23, 59, 27, 20, 51})) << window;
        EXPECT_EQ(first[0].error, first[1].error) << window;
        const std::vector<ChartTrain> nearer = engine.nearest(lead, 2, exact);
        ASSERT_EQ(nearer.size(), 2u);
        EXPECT_EQ(nearer[0].teeth, (std::vector<float>{33, 24, 42, 25, 20, 40})) << window;
    }
}

// One engine answers several threads at once, each as it would alone.
TEST(TrainEngine, ThreadsShareOneEngine) {
#ifdef WHEELFIT_SINGLE_THREADED
    GTEST_SKIP() << "this build starts no threads";
#endif
    std::vector<float> wheels;
    for (int t = 20; t < 50; ++t) wheels.push_back(static_cast<float>(t));
    for (TrainKind kind : {TrainKind::Four, TrainKind::Six}) {
        const TrainEngine engine(wheels, {8, 10}, kind, {});
        std::vector<float> targets;
        for (int i = 0; i < 12; ++i)
            targets.push_back(1.0f / (4.0f + 1.7f * static_cast<float>(i)));
        std::vector<std::vector<ChartTrain>> alone, together(targets.size());
        for (float t : targets) alone.push_back(engine.nearest(t, 3));
        std::vector<std::thread> pool;
        for (std::size_t w = 0; w < 3; ++w)
            pool.emplace_back([&, w] {
                for (std::size_t i = w; i < targets.size(); i += 3)
                    together[i] = engine.nearest(targets[i], 3);
            });
        for (std::thread& th : pool) th.join();
        for (std::size_t i = 0; i < targets.size(); ++i)
            EXPECT_TRUE(sameTrains(together[i], alone[i])) << "target " << show(targets[i]);
    }
}

TEST(TrainEngine, TargetsNoErrorCanBeFormedFor) {
    const TrainEngine engine(kExampleWheels, {8}, TrainKind::Four, {});
    EXPECT_TRUE(engine.nearest(std::numeric_limits<float>::quiet_NaN(), 3).empty());
    EXPECT_TRUE(engine.nearest(std::numeric_limits<float>::infinity(), 3).empty());
    EXPECT_TRUE(engine.nearest(-std::numeric_limits<float>::infinity(), 3).empty());
}

TEST(TrainEngine, RefusesWhatTheInterfaceRulesOut) {
    const std::vector<float> wheels = {20, 40};
    const float inf = std::numeric_limits<float>::infinity();
    auto make = [&](std::vector<float> settings, FitRules rules) {
        return TrainEngine(wheels, std::move(settings), TrainKind::Two, rules);
    };
    EXPECT_THROW(make({}, {}), std::invalid_argument);
    EXPECT_THROW(make({0}, {}), std::invalid_argument);
    EXPECT_THROW(make({8, -8}, {}), std::invalid_argument);
    EXPECT_THROW(make({inf}, {}), std::invalid_argument);
    EXPECT_THROW(make({8}, rule(&FitRules::clearance, inf)), std::invalid_argument);
    EXPECT_THROW(make({8}, rule(&FitRules::fixedDriver, std::numeric_limits<float>::quiet_NaN())),
                 std::invalid_argument);
    EXPECT_THROW(TrainEngine(std::vector<float>(101, 20.0f), {8}, TrainKind::Two, {}),
                 std::invalid_argument);
    // A stock whose sides are too small for the train, and one extended
    // from another engine's stock.
    const EngineStock pairs(wheels, {TrainKind::Four});
    EXPECT_THROW(TrainEngine(pairs, {8}, TrainKind::Six, {}), std::invalid_argument);
    EXPECT_NO_THROW(TrainEngine(pairs, {8}, TrainKind::Two, {}));
    EXPECT_THROW(TrainEngine(make({8}, {}), EngineStock(pairs, {30})), std::invalid_argument);
    EXPECT_NO_THROW(
        TrainEngine(TrainEngine(pairs, {8}, TrainKind::Two, {}), EngineStock(pairs, {30})));
    EXPECT_THROW(EngineStock(std::vector<float>(101, 20.0f), {TrainKind::Two}),
                 std::invalid_argument);
    // A stock of 100 wheels takes 28 added at most, and an engine over it no
    // more than 100 wheels in all.
    const EngineStock hundred(std::vector<float>(100, 20.0f), {TrainKind::Two});
    EXPECT_THROW(EngineStock(hundred, std::vector<float>(29, 20.0f)), std::invalid_argument);
    EXPECT_THROW(TrainEngine(EngineStock(hundred, {20}), {8}, TrainKind::Two, {}),
                 std::invalid_argument);
    const TrainEngine engine = make({8}, {});
    EXPECT_THROW(engine.nearest(0.1f, 0), std::invalid_argument);
    EXPECT_THROW(engine.nearest(0.1f, 101), std::invalid_argument);
    EXPECT_NO_THROW(engine.nearest(0.1f, 100));
}

// An engine takes at most 100 wheels, counted among those it takes: wheels
// above the largest, of no teeth or below zero leave room for added ones,
// and trains with them are those of the wheels taken.
TEST(TrainEngine, WheelsNotTakenLeaveRoomForAddedOnes) {
    std::vector<float> wheels;
    for (int t = 20; t < 120; ++t) wheels.push_back(static_cast<float>(t));
    wheels[3] = 0;
    wheels[50] = -wheels[50];
    FitRules rules;
    rules.largestWheel = 100;
    std::vector<float> taken;
    for (float w : wheels)
        if (w > 0 && w <= 100) taken.push_back(w);
    const std::vector<float> added = {23, 20.5f, 70};
    std::vector<float> takenAndAdded = taken;
    takenAndAdded.insert(takenAndAdded.end(), added.begin(), added.end());
    const EngineStock stock(wheels, {TrainKind::Four});
    const TrainEngine base(stock, {8}, TrainKind::Four, rules);
    const TrainEngine extended(base, EngineStock(stock, added));
    const TrainEngine whole(takenAndAdded, {8}, TrainKind::Four, {});
    for (float target : {1.0f / 19.37f, 0.0712345f}) {
        EXPECT_TRUE(sameTrains(extended.nearest(target, 5), whole.nearest(target, 5))) << target;
        EXPECT_TRUE(
            sameTrains(TrainEngine(base, added).nearest(target, 5), whole.nearest(target, 5)))
            << target;
    }
}

TEST(TrainEngine, MillimetreSettingsAsTheCalculatorConvertsALeadscrew) {
    using namespace num;
    for (float mm : {3.0f, 1.5f, 2.0f, 6.0f, 0.75f})
        EXPECT_EQ(bits(tpiOfPitchMm(mm)), bits(store(div(ext(kMmPerInch), ext(mm))))) << mm;
}

TEST(TrainEngine, MeshPitchTakesEachKindInMeshOrder) {
    const std::vector<float> two = {30, 60}, four = {20, 30, 60, 50},
                             six = {20, 30, 40, 50, 60, 70};
    EXPECT_EQ(bits(meshPitch(two, 8)), bits(simpleTrainPitch(30, 60, 8)));
    EXPECT_EQ(bits(meshPitch(four, 8)), bits(trainPitch({20, 60, 30, 50}, 8)));
    EXPECT_EQ(bits(meshPitch(six, 8)), bits(doubleCompoundPitch(20, 40, 60, 30, 50, 70, 8)));
    const std::vector<float> three = {20, 30, 40};
    EXPECT_THROW(meshPitch(three, 8), std::invalid_argument);
}

// Wheels added to the stock: what nearestWithAdded finds below the old
// stock's best error is the best train of the larger stock when that beats
// the old best, and nothing otherwise. An added wheel is often a count the
// stock holds already, so that only trains using one more of it are new.
void checkAddedWheel(TrainKind kind, int mostWheels, int fullCount, unsigned seed,
                     double geometryChance) {
    const int count = wheelfit::testing::randomCaseCount(fullCount);
    CaseMaker maker(seed);
    maker.geometryChance_ = geometryChance;
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        const Case c = maker.make(kind, mostWheels);
        std::vector<float> larger = c.wheels;
        auto draw = [&] {
            return rng() % 2 == 0 ? c.wheels[rng() % c.wheels.size()]
                                  : static_cast<float>(12 + rng() % 70);
        };
        // One wheel, or two (the same count twice now and then).
        std::vector<float> added = {draw()};
        if (rng() % 3 == 0) added.push_back(rng() % 4 == 0 ? added.front() : draw());
        larger.insert(larger.end(), added.begin(), added.end());
        const TrainEngine old(c.wheels, c.settings, c.kind, c.rules);
        const std::vector<ChartTrain> before = old.nearest(c.target, 1);
        const float below =
            before.empty() ? std::numeric_limits<float>::infinity() : before.front().error;
        const TrainEngine whole(larger, c.settings, c.kind, c.rules);
        std::vector<ChartTrain> expected = whole.nearest(c.target, 1);
        if (!expected.empty() && !(expected.front().error < below)) expected.clear();
        const TrainEngine withAdded(old, added);
        const std::optional<ChartTrain> found = withAdded.nearestWithAdded(c.target, below);
        std::vector<ChartTrain> got;
        if (found) got.push_back(*found);
        ASSERT_TRUE(sameTrains(got, expected))
            << "case " << i << ", added " << show(added) << ": " << c.describe();
        // The same over a stock shared by every kind, extended once for them all.
        const EngineStock shared(c.wheels, {TrainKind::Six});
        const TrainEngine sharedAdded(TrainEngine(shared, c.settings, c.kind, c.rules),
                                      EngineStock(shared, added));
        const std::optional<ChartTrain> sharedFound = sharedAdded.nearestWithAdded(c.target, below);
        ASSERT_TRUE(sameTrains(
            sharedFound ? std::vector<ChartTrain>{*sharedFound} : std::vector<ChartTrain>{},
            expected))
            << "case " << i << " over a shared stock, added " << show(added) << ": "
            << c.describe();
        // The engine extended is the engine of the larger stock, with windows
        // of a handful of classes too, so that its lists are walked in loop
        // order.
        ASSERT_TRUE(sameTrains(withAdded.nearest(c.target, c.k), whole.nearest(c.target, c.k)))
            << "case " << i << ", added " << show(added) << ": " << c.describe();
        const std::size_t small = static_cast<std::size_t>(i % 5);
        const TrainEngine walking(
            EngineWindowSeam::withWindows(c.wheels, c.settings, c.kind, c.rules, small), added);
        ASSERT_TRUE(sameTrains(walking.nearest(c.target, c.k), whole.nearest(c.target, c.k)))
            << "case " << i << " walking, added " << show(added) << ": " << c.describe();
    }
}

TEST(TrainEngine, AnAddedWheelGivesTheLargerStocksBestTrainWhereItIsBetter) {
    checkAddedWheel(TrainKind::Two, 20, 2000, 31, 0);
    checkAddedWheel(TrainKind::Four, 11, 2000, 32, 0);
    checkAddedWheel(TrainKind::Six, 7, 600, 33, 0);
    checkAddedWheel(TrainKind::Two, 12, 600, 34, 1.0);
    checkAddedWheel(TrainKind::Four, 8, 300, 35, 1.0);
}

}  // namespace
}  // namespace wheelfit
