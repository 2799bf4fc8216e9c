// The four-wheel search by meeting in the middle: the products of every pair
// of wheels sorted once per stock, each driven pair looking up the driver
// pairs whose pitch can come near the target, and only those few weighed with
// the exact chains. Shared by the calculator and the train engine.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "calc/wheel_train.h"

namespace wheelfit {

// A set of stock positions 1 to 127.
class PositionSet {
  public:
    void insert(int p) { words_[word(p)] |= bit(p); }
    void erase(int p) { words_[word(p)] &= ~bit(p); }
    bool contains(int p) const { return (words_[word(p)] & bit(p)) != 0; }
    bool empty() const { return words_[0] == 0 && words_[1] == 0; }
    // The lowest and the highest position, 0 for an empty set.
    int first() const {
        if (words_[0] != 0) return std::countr_zero(words_[0]);
        if (words_[1] != 0) return 64 + std::countr_zero(words_[1]);
        return 0;
    }
    int last() const {
        if (words_[1] != 0) return 127 - std::countl_zero(words_[1]);
        if (words_[0] != 0) return 63 - std::countl_zero(words_[0]);
        return 0;
    }
    PositionSet minus(const PositionSet& other) const {
        PositionSet s;
        s.words_ = {words_[0] & ~other.words_[0], words_[1] & ~other.words_[1]};
        return s;
    }
    PositionSet with(const PositionSet& other) const {
        PositionSet s;
        s.words_ = {words_[0] | other.words_[0], words_[1] | other.words_[1]};
        return s;
    }

  private:
    static std::size_t word(int p) { return static_cast<std::size_t>(p >> 6); }
    static std::uint64_t bit(int p) { return std::uint64_t{1} << (p & 63); }
    std::array<std::uint64_t, 2> words_{};
};

// Four different stock positions: driver1, driver2, driven1, driven2.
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

// A list of tooth counts arranged once for the four-wheel search: the wheels
// grouped by tooth count, the products of every pair of groups sorted. It
// depends on neither the leadscrew nor the target.
class FourWheelTable {
  public:
    // teeth[k] is the wheel at stock position k + 1 (at most 100). Wheels of
    // 0, NaN or infinity keep their position but take part in no train here.
    explicit FourWheelTable(std::span<const float> teeth);

    int positions() const { return static_cast<int>(teeth_.size()); }
    float teeth(int position) const { return teeth_[static_cast<std::size_t>(position - 1)]; }

    // Wheels of equal teeth, finite and other than 0. Sign 0 is above zero.
    struct Group {
        float teeth = 0;
        float magnitude = 0;
        int sign = 0;
        int count = 0;
        PositionSet positions;
    };
    // Two groups and the magnitude of their product (exact in double).
    struct Pair {
        double product = 0;
        int first = 0;
        int second = 0;
    };

    const Group& group(int g) const { return groups_[static_cast<std::size_t>(g)]; }
    // The group at a position, -1 for a wheel that takes no part.
    int groupAt(int position) const { return groupAt_[static_cast<std::size_t>(position)]; }
    // Driver pairs in order (first, second), both orders; driven pairs with
    // first <= second. Each by the sign of their product, by magnitude.
    const std::vector<Pair>& driverPairs(int sign) const { return driverPairs_[sign]; }
    const std::vector<Pair>& drivenPairs(int sign) const { return drivenPairs_[sign]; }
    // The groups of one sign by magnitude, and the positions of the first
    // `rank` of them.
    const std::vector<int>& groupsByMagnitude(int sign) const { return byMagnitude_[sign]; }
    const std::vector<double>& magnitudes(int sign) const { return magnitudes_[sign]; }
    PositionSet positionsUpTo(int sign, std::size_t rank) const { return prefix_[sign][rank]; }

    const PositionSet& usable() const { return usable_; }      // finite, not 0
    const PositionSet& zeros() const { return zeros_; }        // 0 of either sign
    const PositionSet& unusable() const { return unusable_; }  // NaN or infinite
    PositionSet all() const { return usable_.with(zeros_).with(unusable_); }

    // Whether the stock holds enough wheels of each group for the four.
    bool holds(int driver1, int driver2, int driven1, int driven2) const;

  private:
    std::vector<float> teeth_;
    std::vector<Group> groups_;
    std::vector<int> groupAt_;
    std::array<std::vector<Pair>, 2> driverPairs_;
    std::array<std::vector<Pair>, 2> drivenPairs_;
    std::array<std::vector<int>, 2> byMagnitude_;
    std::array<std::vector<double>, 2> magnitudes_;
    std::array<std::vector<PositionSet>, 2> prefix_;
    PositionSet usable_, zeros_, unusable_;
};

}  // namespace wheelfit
