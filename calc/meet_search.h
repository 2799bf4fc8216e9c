// The calculator's four-wheel search by meeting in the middle, its ground
// floor: trains as stock positions in loop order, and the pairs of the side
// table by the sign of their product.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "calc/side_table.h"

namespace wheelfit {

// Four different stock positions (from 0): driver1, driver2, driven1, driven2.
using TrainPositions = std::array<int, 4>;

// Loop order: lowest first driver, then second driver, first driven, second driven.
inline bool comesBefore(const TrainPositions& x, const TrainPositions& y) {
    return x < y;
}

// The first (or last) train in loop order whose four positions come from the
// four sets, all different.
std::optional<TrainPositions> firstDistinct(const PositionSet& driver1, const PositionSet& driver2,
                                            const PositionSet& driven1, const PositionSet& driven2);
std::optional<TrainPositions> lastDistinct(const PositionSet& driver1, const PositionSet& driver2,
                                           const PositionSet& driven1, const PositionSet& driven2);

// The pairs of a side table's groups arranged for the four-wheel search:
// the driving and driven pairs by the sign of their product, and the groups
// of each sign by magnitude. A filter of the table's sides, in their order.
class FourWheelPairs {
  public:
    explicit FourWheelPairs(const SideTable& table);

    const SideTable& table() const { return table_; }
    const SideTable::Group& group(int g) const { return table_.group(g); }

    // Two groups and the magnitude of their product (exact in double).
    struct Pair {
        double product = 0;
        int first = 0;
        int second = 0;
    };
    // Driver pairs in order (first, second), both orders; driven pairs with
    // first <= second. Each by the sign of their product, by magnitude.
    const std::vector<Pair>& driverPairs(int sign) const { return driverPairs_[sign]; }
    const std::vector<Pair>& drivenPairs(int sign) const { return drivenPairs_[sign]; }
    // The groups of one sign by magnitude, and the positions of the first
    // `rank` of them.
    const std::vector<int>& groupsByMagnitude(int sign) const { return byMagnitude_[sign]; }
    const std::vector<double>& magnitudes(int sign) const { return magnitudes_[sign]; }
    PositionSet positionsUpTo(int sign, std::size_t rank) const { return prefix_[sign][rank]; }

    // Whether the stock holds enough wheels of each group for the four.
    bool holds(int driver1, int driver2, int driven1, int driven2) const {
        const std::array<int, 4> g{driver1, driver2, driven1, driven2};
        // Four different groups need a wheel each, and every group has one.
        if (g[0] != g[1] && g[0] != g[2] && g[0] != g[3] && g[1] != g[2] && g[1] != g[3] &&
            g[2] != g[3])
            return true;
        for (std::size_t x = 0; x < 4; ++x) {
            int needed = 0;
            for (std::size_t y = 0; y < 4; ++y) needed += g[y] == g[x] ? 1 : 0;
            if (needed > group(g[x]).count) return false;
        }
        return true;
    }

  private:
    const SideTable& table_;
    std::array<std::vector<Pair>, 2> driverPairs_;
    std::array<std::vector<Pair>, 2> drivenPairs_;
    std::array<std::vector<int>, 2> byMagnitude_;
    std::array<std::vector<double>, 2> magnitudes_;
    std::array<std::vector<PositionSet>, 2> prefix_;
};

}  // namespace wheelfit
