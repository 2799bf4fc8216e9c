// One stock's side table: every multiset of one to three stock wheels that a
// side of a train (its driving wheels, or its driven wheels) can hold, with
// the product of their tooth counts, sorted by that product once per stock.
// The calculator and the train engine both make it of a stock's wheels as
// given and search trains as pairs of its sides; what one of them leaves
// out (the engine's wheels below zero, a largest wheel) filters the table,
// it does not make it again.
//
// Stock positions are counted from 0, everywhere the table is met, and are
// the stock's own.
//
// The products are doubles. A product of at most three counts rounds at
// most twice (2^-53 each); a fixed driver folded in by a client rounds once
// more. The searches divide such products by one another and a leadscrew,
// at most seven roundings in all, which the slack of calc/window_sweep.h
// covers many times over; the exact `num::` chains decide every train.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wheelfit {

// A set of stock positions 0 to 127.
class PositionSet {
  public:
    void insert(int p) { words_[word(p)] |= bit(p); }
    void erase(int p) { words_[word(p)] &= ~bit(p); }
    bool contains(int p) const { return (words_[word(p)] & bit(p)) != 0; }
    bool empty() const { return words_[0] == 0 && words_[1] == 0; }
    // The lowest and the highest position, -1 for an empty set.
    int first() const {
        if (words_[0] != 0) return std::countr_zero(words_[0]);
        if (words_[1] != 0) return 64 + std::countr_zero(words_[1]);
        return -1;
    }
    int last() const {
        if (words_[1] != 0) return 127 - std::countl_zero(words_[1]);
        if (words_[0] != 0) return 63 - std::countl_zero(words_[0]);
        return -1;
    }
    PositionSet minus(const PositionSet& other) const {
        return PositionSet{{words_[0] & ~other.words_[0], words_[1] & ~other.words_[1]}};
    }
    PositionSet with(const PositionSet& other) const {
        return PositionSet{{words_[0] | other.words_[0], words_[1] | other.words_[1]}};
    }

    PositionSet() = default;

  private:
    explicit PositionSet(std::array<std::uint64_t, 2> words) : words_(words) {}
    static std::size_t word(int p) { return static_cast<std::size_t>(p >> 6); }
    static std::uint64_t bit(int p) { return std::uint64_t{1} << (p & 63); }
    std::array<std::uint64_t, 2> words_{};
};

inline constexpr int kMostSideWheels = 3;
// A stock holds at most 100 wheels; wheels added to one (to buy or make)
// may take it up to the 128 positions a PositionSet holds.
inline constexpr int kMostTableWheels = 100;
inline constexpr int kMostExtendedWheels = 128;

class SideTable {
  public:
    // teeth[p] is the wheel at stock position p (at most 100). Wheels of 0,
    // NaN or infinite teeth keep their position, flagged, but stand in no
    // side. Sides of one wheel up to `largestSide` wheels are listed.
    SideTable(std::span<const float> teeth, int largestSide);
    // The base's stock with `added` after it (at most kMostExtendedWheels in
    // all): the base's sides (their groups renumbered, their products the
    // same) merged with the sides the added wheels make, not made and sorted
    // again.
    SideTable(const SideTable& base, std::span<const float> added);

    int positions() const { return static_cast<int>(teeth_.size()); }
    float teeth(int position) const { return teeth_[static_cast<std::size_t>(position)]; }

    // Wheels of equal teeth, finite and other than 0, ascending by teeth.
    // Sign 0 is above zero.
    struct Group {
        float teeth = 0;
        float magnitude = 0;
        PositionSet positions;
        std::vector<int> places;  // the same positions, ascending
        int count = 0;
        int sign = 0;
    };
    int groupCount() const { return static_cast<int>(groups_.size()); }
    const Group& group(int g) const { return groups_[static_cast<std::size_t>(g)]; }
    // The group at a position, -1 for a wheel that stands in no side.
    int groupAt(int position) const { return groupAt_[static_cast<std::size_t>(position)]; }
    // The first group of teeth above zero.
    int firstPositiveGroup() const { return firstPositive_; }

    // A multiset of groups (ascending) and the magnitude of the product of
    // their counts, formed in that order; the sign is that of the product.
    struct Side {
        double product = 1;
        std::array<std::uint8_t, kMostSideWheels> groups{};
        std::uint8_t size = 0;
        std::uint8_t sign = 0;
    };
    int largestSide() const { return largestSide_; }
    // The sides of `size` wheels (1 to the largest) the stock can supply,
    // ascending by product, every sign.
    const std::vector<Side>& sides(int size) const {
        return sides_[static_cast<std::size_t>(size - 1)];
    }

    const PositionSet& usable() const { return usable_; }      // finite, not 0
    const PositionSet& zeros() const { return zeros_; }        // 0 of either sign
    const PositionSet& unusable() const { return unusable_; }  // NaN or infinite
    PositionSet all() const { return usable_.with(zeros_).with(unusable_); }

  private:
    void placeWheels(std::span<const float> teeth, int most);
    std::vector<Side> sidesHolding(int size, const std::vector<int>& fresh,
                                   const std::vector<int>& baseCount) const;
    double productOf(const Side& s) const;
    std::vector<Side> everySide(int size) const;

    std::vector<float> teeth_;
    std::vector<Group> groups_;
    std::vector<int> groupAt_;
    int firstPositive_ = 0;
    int largestSide_ = 0;
    std::array<std::vector<Side>, kMostSideWheels> sides_;
    PositionSet usable_, zeros_, unusable_;
};

}  // namespace wheelfit
