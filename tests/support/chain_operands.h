// Operands that tell two ways of forming one formula apart.
//
// A chain of num:: operations rounds each step to 64 bits and only its last
// to single, so forming it in another order (operands swapped between
// steps, steps grouped otherwise) moves the stored single only where the
// value lies within about 2^-40 of a single's rounding edge: random tooth
// counts almost never get there. The search here tries every tuple of a
// small grid, in order, and gives the first whose two forms store
// different singles. The grids that find one are built from four kinds of
// value: odd numbers of 12 to 13 bits, whose products of two have the 25
// bits of a single's midpoint (a tie that the store rounds to even, and a
// hair either side rounds away); multiples of 3 and 9, which a division by
// 3 leaves exact in one order and not in the other; whole numbers just
// below 2^24 (belowTwoTo24); and 1, which takes a place in the chain
// without changing its value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/bit_copy.h"
#include "core/failure.h"

namespace wheelfit::testing {

template <std::size_t N>
using Operands = std::array<float, N>;

// One list of candidate singles per operand.
template <std::size_t N>
using OperandGrid = std::array<std::vector<float>, N>;

// The first tuple of `grid` (the last operand stepping fastest) at which
// `one` and `other` store singles of other bits; a tuple at which either
// raises is passed over. Empty when none does.
template <std::size_t N, class One, class Other>
std::optional<Operands<N>> operandsTellingApart(const OperandGrid<N>& grid, One one, Other other) {
    std::array<std::size_t, N> at{};
    for (;;) {
        Operands<N> ops;
        for (std::size_t i = 0; i < N; ++i) ops[i] = grid[i][at[i]];
        try {
            if (bitCopy<std::uint32_t>(one(ops)) != bitCopy<std::uint32_t>(other(ops))) return ops;
        } catch (const Failure&) {
        }
        std::size_t i = N;
        while (i > 0 && ++at[i - 1] == grid[i - 1].size()) at[--i] = 0;
        if (i == 0) return std::nullopt;
    }
}

// Odd numbers from `from`, `count` of them, each times `factor`.
inline std::vector<float> oddRun(int from, int count, int factor = 1) {
    std::vector<float> values;
    for (int k = 0; k < count; ++k) values.push_back(static_cast<float>((from + 2 * k) * factor));
    return values;
}

// 2^24 and the `count` - 1 whole numbers below it. Quotients of such numbers
// lie close to a power of two, their offsets from it a series in 2^-24
// whose first term can fall on a single's midpoint and whose second can
// vanish: in A / (B * L), with A = 2^24 - 13, B = 2^24 - 4 and L = 2^24 - 12,
// the quotient is 2^-24 (1 + 2^-24 - 4 * 2^-72 ...), a midpoint to within
// 2^-70, nearer than a 64-bit step.
inline std::vector<float> belowTwoTo24(int count) {
    std::vector<float> values;
    for (int k = 0; k < count; ++k) values.push_back(static_cast<float>((1 << 24) - k));
    return values;
}

// `values` with `more` after them.
inline std::vector<float> with(std::vector<float> values, const std::vector<float>& more) {
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

}  // namespace wheelfit::testing
