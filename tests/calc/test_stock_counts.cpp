// The stock's counts as the fit rules' bounds look them up: the least count
// at or above a figure and the greatest at or below one, held against a
// plain scan of the counts over figures at, between and beyond them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/fit_rules.h"

namespace wheelfit::fit {
namespace {

std::optional<double> plainLeastFrom(const std::vector<float>& teeth, double bound) {
    for (float t : teeth)
        if (t >= bound) return t;
    return std::nullopt;
}

std::optional<double> plainMostTo(const std::vector<float>& teeth, double bound) {
    std::optional<double> most;
    for (float t : teeth)
        if (t <= bound) most = t;
    return most;
}

struct Stock {
    std::string name;
    std::vector<float> teeth;  // distinct, ascending
};

std::vector<Stock> stocks() {
    std::vector<float> workshop;
    for (int t = 20; t <= 120; t += 5) workshop.push_back(static_cast<float>(t));
    workshop.push_back(127);
    return {
        {"whole counts with gaps", workshop},
        {"several counts within one whole number",
         {19.5f, 20, 20.25f, 20.5f, 20.75f, 21.125f, 40, 40.5f, 127}},
        {"one count", {40}},
        {"whole counts side by side", {12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"counts too far apart for a table", {0.5f, 3, 1e6f, 3e7f}},
    };
}

// Figures at each count, a hair and a fraction either side, and across the
// whole stock in eighths.
std::vector<double> figuresFor(const std::vector<float>& teeth) {
    std::vector<double> at;
    for (float t : teeth)
        for (double d : {0.0, 1e-9, -1e-9, 0.125, -0.125, 0.5, -0.5, 1.0, -1.0})
            at.push_back(static_cast<double>(t) + d);
    const double low = teeth.front() - 3.0, high = std::min(teeth.back() + 3.0, low + 4096);
    for (double v = low; v <= high; v += 0.125) at.push_back(v);
    for (double v : {-1e300, -1.0, 0.0, 1e300}) at.push_back(v);
    return at;
}

TEST(StockCounts, LeastFromAndMostToAsAPlainScanFindsThem) {
    for (const Stock& s : stocks()) {
        const StockCounts counts(s.teeth);
        for (double v : figuresFor(s.teeth)) {
            EXPECT_EQ(counts.leastFrom(v), plainLeastFrom(s.teeth, v)) << s.name << " at " << v;
            EXPECT_EQ(counts.mostTo(v), plainMostTo(s.teeth, v)) << s.name << " at " << v;
        }
    }
}

// Where every count is whole the least at or above a whole figure is also
// looked up directly; counts of a fraction, or too far apart, are not whole.
TEST(StockCounts, LeastFromAWholeFigureAsAPlainScanFindsIt) {
    for (const Stock& s : stocks()) {
        const StockCounts counts(s.teeth);
        const bool whole = std::all_of(s.teeth.begin(), s.teeth.end(),
                                       [](float t) { return std::floor(t) == t; }) &&
                           s.teeth.back() - s.teeth.front() < 4096;
        EXPECT_EQ(counts.wholeCounts(), whole) << s.name;
        if (!whole) continue;
        for (std::int64_t v = static_cast<std::int64_t>(s.teeth.front()) - 3;
             v <= static_cast<std::int64_t>(s.teeth.back()) + 3; ++v)
            EXPECT_EQ(counts.leastFromWhole(v), plainLeastFrom(s.teeth, static_cast<double>(v)))
                << s.name << " at " << v;
        for (std::int64_t v : {std::int64_t{-(1LL << 40)}, std::int64_t{1LL << 40}})
            EXPECT_EQ(counts.leastFromWhole(v), plainLeastFrom(s.teeth, static_cast<double>(v)))
                << s.name << " at " << v;
    }
}

TEST(StockCounts, NoCountsFindNothing) {
    const StockCounts none(std::vector<float>{});
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.leastFrom(20));
    EXPECT_FALSE(none.mostTo(20));
}

}  // namespace
}  // namespace wheelfit::fit
