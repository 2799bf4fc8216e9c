// The geometry rule's filters on random lathes: whatever fits passes the
// quick test asked before a train's chain, and stands within the bounds on
// the driven wheels of its drivers, those of a required wheel among its
// driven wheels too. A filter that refused one such train would change a
// chart; the engine's suites meet few trains so near a bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calc/fit_rules.h"
#include "calc/lathe_geometry.h"
#include "tests/support/lathe_fixtures.h"
#include "tests/support/random_cases.h"

namespace wheelfit {
namespace {

std::string describe(int i, const std::vector<float>& train) {
    std::string text = "case " + std::to_string(i) + ":";
    for (float t : train) text += " " + std::to_string(static_cast<int>(t));
    return text;
}

bool within(const fit::DrivenRange& range, const std::vector<float>& train) {
    for (std::size_t i = 0; i < train.size() / 2; ++i) {
        const double t = train[2 * i + 1];
        if (t < range.least[i] || t > range.most[i]) return false;
    }
    return true;
}

// A train the rules admit stands within the bounds of its drivers, and
// within those asked with each of its driven wheels as the required one.
void expectWithinItsBounds(const fit::TrainRules& rules, const std::vector<float>& train,
                           std::vector<float> stock, const std::string& text) {
    std::sort(stock.begin(), stock.end());
    stock.erase(std::unique(stock.begin(), stock.end()), stock.end());
    const fit::StockCounts counts(stock);
    std::vector<double> drivers;
    for (std::size_t w = 0; w < train.size(); w += 2) drivers.push_back(train[w]);
    const std::optional<fit::DrivenRange> range = rules.drivenRange(drivers, counts);
    EXPECT_TRUE(range && within(*range, train)) << text;
    for (std::size_t w = 1; w < train.size(); w += 2) {
        const std::optional<fit::DrivenRange> holding =
            rules.drivenRange(drivers, counts, train[w]);
        EXPECT_TRUE(holding && within(*holding, train)) << text << ", holding " << train[w];
    }
}

struct Spread {
    const char* name;
    testing::LatheSpread spread;
};

// Wheels of 50 teeth on each: the whole-swing test's lathes (a tooth 0.5
// to 2, the driving shaft 1 to 3.5 wheels out, a banjo of part of that),
// and the same with shafts up to 30 across on teeth of 0.5 to 1, where a
// thick stud rather than B and E's tips decides how far apart the studs
// must stand.
const Spread kSpreads[] = {
    {"usual shafts", {{0.5, 2}, {1, 3.5}, 0.8, {0.3, 2}, {10, 380}, 12, 2}},
    {"thick shafts", {{0.5, 1}, {1, 3.5}, 0.8, {0.3, 2}, {10, 380}, 30, 2}},
};

TEST(LatheGeometryRule, EveryTrainThatFitsPassesItsFilters) {
    std::mt19937 rng(47);
    const int count = testing::randomCaseCount(20000);
    for (const Spread& spread : kSpreads) {
        int fits = 0, refusedQuickly = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t wheels = i % 3 == 0 ? 4 : 6;
            std::vector<float> train;
            for (std::size_t w = 0; w < wheels; ++w)
                train.push_back(
                    static_cast<float>(std::uniform_int_distribution<int>(12, 90)(rng)));
            const LatheGeometry g = testing::randomLathe(rng, 50, spread.spread);
            std::vector<float> stock = train;
            stock.insert(stock.end(), {12, 30, 90});
            fit::TrainRules rules;
            rules.add(fit::latheGeometryRule(g, stock, false, std::nullopt));
            const std::string text = std::string(spread.name) + ", " + describe(i, train);
            if (!rules.admits(train)) {
                refusedQuickly += rules.admitsCheaply(train) ? 0 : 1;
                continue;
            }
            ++fits;
            EXPECT_TRUE(rules.admitsCheaply(train)) << text;
            expectWithinItsBounds(rules, train, stock, text);
        }
        // Enough fit to mean something, and the quick test spares the
        // placement of many that do not.
        EXPECT_GT(fits, count / 40) << spread.name;
        EXPECT_GT(refusedQuickly, count / 4) << spread.name;
    }
}

// The tooth-count rule's bounds on random stocks of whole counts (looked up
// by whole figures) and with a count of a fraction among them (in double
// with an allowance): every train the rule admits stands within the bounds
// of its drivers, trains that just clear a stud by K among them (the
// bounds' own figures).
TEST(ToothCountRule, EveryTrainItAdmitsStandsWithinItsBounds) {
    struct Case {
        const char* name;
        float clearance;
        std::vector<float> extra;  // counts the stock holds beyond the train's
    };
    const Case cases[] = {
        {"whole counts, K 3", 3, {12, 30, 90}},
        {"whole counts, K 0", 0, {12, 90}},
        {"whole counts, K 1", 1, {20, 21, 22, 23, 24, 25}},
        {"whole counts, K 12 (a bound on each wheel bites)", 12, {12, 90}},
        {"a count of a fraction, K 3", 3, {12, 30.5f, 90}},
        {"whole counts, K 2.5", 2.5f, {12, 30, 90}},
    };
    std::mt19937 rng(53);
    const int count = testing::randomCaseCount(20000);
    for (const Case& c : cases) {
        fit::TrainRules rules;
        rules.add(fit::toothCountRule(c.clearance));
        int admitted = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t wheels = i % 2 == 0 ? 4 : 6;
            std::vector<float> train;
            for (std::size_t w = 0; w < wheels; ++w)
                train.push_back(
                    static_cast<float>(std::uniform_int_distribution<int>(12, 40)(rng)));
            // Every other train with its driven wheels as few as its
            // drivers and the ones before allow, B as drawn or too.
            if (i % 4 >= 2) {
                const float k = c.clearance;
                if (i % 4 == 3) train[1] = std::max(12.0f, train[2] + k - train[0]);
                train[3] = std::max(12.0f, train[1] + k - train[2]);
                if (wheels == 6) {
                    train[3] = std::max({train[3], train[4] + k - train[2],
                                         train[1] + train[4] + 2 * k - train[2]});
                    train[5] = std::max(12.0f, train[3] + k - train[4]);
                }
            }
            if (!rules.admits(train)) continue;
            ++admitted;
            std::vector<float> stock = train;
            stock.insert(stock.end(), c.extra.begin(), c.extra.end());
            expectWithinItsBounds(rules, train, stock,
                                  std::string(c.name) + ", " + describe(i, train));
        }
        EXPECT_GT(admitted, count / 20) << c.name;
    }
}

}  // namespace
}  // namespace wheelfit
