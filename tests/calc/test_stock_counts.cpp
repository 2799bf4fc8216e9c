// The stock's counts as the fit rules' bounds look them up: the least count
// at or above a figure and the greatest at or below one, held against a
// plain scan of the counts over figures at, between and beyond them.
#include <gtest/gtest.h>

#include <cmath>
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

TEST(StockCounts, NoCountsFindNothing) {
    const StockCounts none(std::vector<float>{});
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.leastFrom(20));
    EXPECT_FALSE(none.mostTo(20));
}

}  // namespace
}  // namespace wheelfit::fit
