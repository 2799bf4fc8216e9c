// The side table against sides written out from stock positions: every
// multiset of one to three usable wheels exactly once, with its sign and its
// product, sorted by product (equal products by their counts); and a table
// extended by added wheels the same as one made for the whole stock, side for
// side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "calc/side_table.h"
#include "tests/support/random_cases.h"
#include "tests/support/stock_draw.h"

namespace wheelfit {
namespace {

// Checks SideTable against a slow second reckoning made here from the plain list of wheels. The
// written-out sides are built by recursion over stock positions into a map keyed by tooth counts,
// the table's own sides are turned into the same tuple form, and the two are compared exactly. The
// position checks cover how each wheel is classed and grouped. Both helpers serve a table made in
// one go and one extended by added wheels, and the last test holds the limits on stock and side
// size.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A side as tooth counts, ascending, with its sign and product.
using Written = std::tuple<std::vector<float>, int, double>;

std::string show(const std::vector<float>& teeth) {
    std::ostringstream s;
    for (float t : teeth) s << t << ' ';
    return s.str();
}

// Every multiset of `size` usable wheels, from positions taken in
// ascending order, each counted once.
std::map<std::vector<float>, Written> writtenSides(const std::vector<float>& teeth, int size) {
    std::map<std::vector<float>, Written> out;
    std::vector<int> at(static_cast<std::size_t>(size));
    // The lambda is handed itself as `self`, since a lambda held in an `auto` variable can't name
    // itself in its own body.
    auto pick = [&](auto&& self, int depth, int from) -> void {
        if (depth == size) {
            std::vector<float> counts;
            for (int p : at) counts.push_back(teeth[static_cast<std::size_t>(p)]);
            // Positions ascend but counts need not: wheels 40, 20 taken in stock order become the
            // key {20, 40}.
            std::sort(counts.begin(), counts.end());
            double product = 1;
            int sign = 0;
            // Multiplying in ascending order of counts matters: three floats can need more bits
            // than a double holds, so another order could round differently, and the products are
            // compared without tolerance. The sign is 1 for an odd number of negative counts:
            // {-20, 20, 20} gives 1 and 8000, {-20, -20, 20} gives 0 and 8000.
            for (float c : counts) {
                product *= std::fabs(static_cast<double>(c));
                sign ^= c < 0 ? 1 : 0;
            }
            // emplace keeps the first entry for a key, so the six pairs of positions in {20, 20,
            // 20, 20} leave one side {20, 20}.
            out.emplace(counts, Written{counts, sign, product});
            return;
        }
        for (int p = from; p < static_cast<int>(teeth.size()); ++p) {
            const float t = teeth[static_cast<std::size_t>(p)];
            // Negative zero also equals 0 and is passed over. A NaN let through would break the
            // ordering that both the sort and the map rely on.
            if (!std::isfinite(t) || t == 0) continue;
            at[static_cast<std::size_t>(depth)] = p;
            // Going on from p + 1 keeps a wheel from being used twice; a size beyond the usable
            // wheels never reaches full depth and leaves the map empty.
            self(self, depth + 1, p + 1);
        }
    };
    pick(pick, 0, 0);
    return out;
}

std::vector<Written> tableSides(const SideTable& table, int size) {
    std::vector<Written> out;
    for (const SideTable::Side& s : table.sides(size)) {
        std::vector<float> counts;
        // The counts stay in the table's group order, unsorted, so the lookup in expectWrittenOut
        // succeeds only if each side lists its groups by ascending count.
        for (int i = 0; i < s.size; ++i) counts.push_back(table.group(s.groups[i]).teeth);
        out.emplace_back(counts, s.sign, s.product);
    }
    return out;
}

void expectWrittenOut(const SideTable& table, const std::vector<float>& teeth) {
    for (int size = 1; size <= table.largestSide(); ++size) {
        const std::vector<Written> got = tableSides(table, size);
        const std::map<std::vector<float>, Written> want = writtenSides(teeth, size);
        // Equal sizes, every side found, and strict order among equal products together rule out
        // both a missing side and a repeated one.
        ASSERT_EQ(got.size(), want.size()) << "size " << size << ", wheels " << show(teeth);
        for (std::size_t i = 0; i < got.size(); ++i) {
            const auto& counts = std::get<0>(got[i]);
            const auto at = want.find(counts);
            ASSERT_NE(at, want.end()) << "no such side " << show(counts);
            EXPECT_EQ(got[i], at->second) << "side " << show(counts);
            // By product; of equal products, by their counts: one order
            // however the table was made.
            if (i > 0) {
                EXPECT_LE(std::get<2>(got[i - 1]), std::get<2>(got[i])) << "order at " << i;
                if (std::get<2>(got[i - 1]) == std::get<2>(got[i])) {
                    EXPECT_LT(std::get<0>(got[i - 1]), std::get<0>(got[i])) << "order at " << i;
                }
            }
        }
    }
}

void expectPositions(const SideTable& table, const std::vector<float>& teeth) {
    // Positions count unusable wheels too, so a table position is an index into the stock as
    // given.
    ASSERT_EQ(table.positions(), static_cast<int>(teeth.size()));
    for (int p = 0; p < table.positions(); ++p) {
        const float t = teeth[static_cast<std::size_t>(p)];
        const bool usable = std::isfinite(t) && t != 0;
        EXPECT_EQ(table.usable().contains(p), usable) << p;
        EXPECT_EQ(table.zeros().contains(p), t == 0) << p;
        EXPECT_EQ(table.unusable().contains(p), !std::isfinite(t)) << p;
        if (!usable) {
            EXPECT_EQ(table.groupAt(p), -1) << p;
            continue;
        }
        const SideTable::Group& g = table.group(table.groupAt(p));
        EXPECT_EQ(g.teeth, t) << p;
        EXPECT_TRUE(g.positions.contains(p)) << p;
        EXPECT_TRUE(std::is_sorted(g.places.begin(), g.places.end()));
    }
}

TEST(SideTable, HoldsEverySideOfUsableWheelsOnce) {
    // The third stock leaves only 20, 30, 30 usable. In the fourth, {-20, -20} and {-20, 20} share
    // the product 400 and differ in sign, so their counts decide the order.
    const std::vector<std::vector<float>> stocks = {{20, 30, 40},
                                                    {20, 20, 20, 20},
                                                    {20, 0, -0.0f, kNan, 30, kInf, -kInf, 30},
                                                    {-20, 20, -20, 0.5f, 127.25f, 3e38f, 1e-40f},
                                                    {}};
    for (const auto& teeth : stocks) {
        SCOPED_TRACE(show(teeth));
        const SideTable table(teeth, 3);
        expectPositions(table, teeth);
        expectWrittenOut(table, teeth);
    }
}

TEST(SideTable, ExtendedByAddedWheelsAsIfMadeWhole) {
    testing::Draw draw{std::mt19937_64{18}};
    const std::vector<float> odd = {0, kNan, -kInf, -25, 127.5f, 1e-3f};
    for (int c = 0; c < testing::randomCaseCount(200); ++c) {
        std::vector<float> base, added;
        // The base may be empty, but at least one wheel is added. With whole counts from 18 to 40,
        // larger stocks often repeat a count, so an added wheel may join a group already there.
        const int n = draw.uniform(0, 24), m = draw.uniform(1, 4);
        auto wheel = [&] {
            return draw.chance(0.1) ? draw.pick(odd) : static_cast<float>(draw.uniform(18, 40));
        };
        for (int k = 0; k < n; ++k) base.push_back(wheel());
        for (int k = 0; k < m; ++k) added.push_back(wheel());
        std::vector<float> whole = base;
        whole.insert(whole.end(), added.begin(), added.end());
        const int largest = draw.uniform(1, 3);
        SCOPED_TRACE("base " + show(base) + "added " + show(added));
        // The base table is a temporary, gone after this statement, so the checks below also need
        // the extended table to stand without it.
        const SideTable extended(SideTable(base, largest), added);
        expectPositions(extended, whole);
        expectWrittenOut(extended, whole);
        // Side for side, in the same order.
        const SideTable made(whole, largest);
        // Runs to the size asked for, where expectWrittenOut stops at the table's own
        // largestSide().
        for (int size = 1; size <= largest; ++size)
            EXPECT_EQ(tableSides(extended, size), tableSides(made, size)) << "size " << size;
    }
}

TEST(SideTable, RefusesMoreThanAHundredWheelsOr128WithAddedOnes) {
    EXPECT_NO_THROW(SideTable(std::vector<float>(100, 20), 2));
    EXPECT_THROW(SideTable(std::vector<float>(101, 20), 2), std::invalid_argument);
    // Four wheels are well within the stock limit; it is the side size of 4 that is refused.
    EXPECT_THROW(SideTable(std::vector<float>(4, 20), 4), std::invalid_argument);
    // Wheels added to a full stock (to buy or make) take it up to 128.
    const SideTable full(std::vector<float>(100, 20), 2);
    EXPECT_EQ(SideTable(full, std::vector<float>(28, 30)).positions(), 128);
    EXPECT_THROW(SideTable(full, std::vector<float>(29, 30)), std::invalid_argument);
}

}  // namespace
}  // namespace wheelfit
