// The walk of trains in loop order against every tuple of places written out
// in plain nested loops: the first tuple of each arrangement of counts, in
// loop order, and so the first (and, backwards, the last) train of any set
// of arrangements; its answers to pass over and to stop; and the look for a
// side of a list within a pairing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calc/window_sweep.h"
#include "tests/support/random_cases.h"

namespace wheelfit {
namespace {

using Tuple = std::vector<int>;

std::string show(const std::vector<int>& v) {
    std::ostringstream s;
    for (int x : v) s << x << ' ';
    return s.str();
}

// Every tuple of `slots` different places that no -1 stands in, in loop
// order (the first slot outermost).
std::vector<Tuple> everyTuple(const std::vector<int>& counts, int slots) {
    std::vector<Tuple> out;
    Tuple at;
    auto pick = [&](auto&& self) -> void {
        if (static_cast<int>(at.size()) == slots) {
            out.push_back(at);
            return;
        }
        for (int p = 0; p < static_cast<int>(counts.size()); ++p) {
            if (counts[static_cast<std::size_t>(p)] < 0) continue;
            if (std::find(at.begin(), at.end(), p) != at.end()) continue;
            at.push_back(p);
            self(self);
            at.pop_back();
        }
    };
    pick(pick);
    return out;
}

Tuple countsOf(const std::vector<int>& counts, const Tuple& places) {
    Tuple c;
    for (int p : places) c.push_back(counts[static_cast<std::size_t>(p)]);
    return c;
}

// The first tuple in loop order of each arrangement of counts.
std::vector<Tuple> firstOfEachArrangement(const std::vector<int>& counts, int slots) {
    std::vector<Tuple> out;
    std::set<Tuple> seen;
    for (const Tuple& t : everyTuple(counts, slots))
        if (seen.insert(countsOf(counts, t)).second) out.push_back(t);
    return out;
}

// The tuples of `slots` places the walk reaches, going into every prefix
// unless `pass` says otherwise.
template <class Pass>
std::vector<Tuple> walked(const std::vector<int>& counts, int slots, Pass&& pass) {
    std::vector<Tuple> out;
    sweep::walkLoopOrder(sweep::LoopPlaces(counts), slots,
                         [&](const sweep::WalkedPlaces& at, int filled) {
                             const Tuple prefix(at.begin(), at.begin() + filled);
                             if (pass(prefix)) return sweep::Walk::past;
                             if (filled == slots) out.push_back(prefix);
                             return sweep::Walk::into;
                         });
    return out;
}

std::vector<Tuple> walked(const std::vector<int>& counts, int slots) {
    return walked(counts, slots, [](const Tuple&) { return false; });
}

// Counts with repeats, places no slot takes, and too few places for the slots.
const std::vector<std::vector<int>> kChosenCounts = {
    {0, 1, 2, 3}, {0, 0, 1, 1, 2}, {2, -1, 0, 2, 0, -1, 1}, {5, 5, 5, 5},
    {3, 3},       {-1, -1, 4},     {1, 0, 1, 0, 1, 0},      {},
};

std::vector<std::vector<int>> drawnCounts() {
    std::mt19937 rng(2031);
    std::uniform_int_distribution<int> size(0, 9), count(-1, 3);
    std::vector<std::vector<int>> out = kChosenCounts;
    const int cases = testing::randomCaseCount(300);
    for (int i = 0; i < cases; ++i) {
        std::vector<int> c(static_cast<std::size_t>(size(rng)));
        for (int& x : c) x = count(rng);
        out.push_back(c);
    }
    return out;
}

TEST(LoopOrderWalk, TheFirstTupleOfEachArrangementInLoopOrder) {
    for (const std::vector<int>& counts : drawnCounts())
        for (int slots = 1; slots <= sweep::kMostWalkedSlots; ++slots)
            ASSERT_EQ(walked(counts, slots), firstOfEachArrangement(counts, slots))
                << show(counts) << "slots " << slots;
}

// The property the calculator's search rests on: of any set of
// arrangements, the first train the walk meets is the first in loop order of
// every tuple, and walked backwards it is the last.
TEST(LoopOrderWalk, FirstAndLastTrainOfAnySetOfArrangements) {
    std::mt19937 rng(2032);
    for (const std::vector<int>& counts : drawnCounts()) {
        for (int slots = 1; slots <= sweep::kMostWalkedSlots; ++slots) {
            // A set of arrangements of counts: those whose weighted sum falls
            // on a drawn residue, so that it takes some and leaves some.
            const int modulus = std::uniform_int_distribution<int>(2, 5)(rng);
            const int residue = std::uniform_int_distribution<int>(0, modulus - 1)(rng);
            auto taken = [&](const Tuple& c) {
                int sum = 0;
                for (std::size_t s = 0; s < c.size(); ++s)
                    sum += (c[s] + 1) * static_cast<int>(s + 2);
                return sum % modulus == residue;
            };
            const std::vector<Tuple> every = everyTuple(counts, slots);
            std::optional<Tuple> first, last;
            for (const Tuple& t : every)
                if (taken(countsOf(counts, t))) {
                    if (!first) first = t;
                    last = t;
                }
            std::optional<Tuple> walkedFirst;
            sweep::walkLoopOrder(sweep::LoopPlaces(counts), slots,
                                 [&](const sweep::WalkedPlaces& at, int filled) {
                                     if (filled < slots) return sweep::Walk::into;
                                     const Tuple t(at.begin(), at.begin() + filled);
                                     if (!taken(countsOf(counts, t))) return sweep::Walk::into;
                                     walkedFirst = t;
                                     return sweep::Walk::stop;
                                 });
            EXPECT_EQ(walkedFirst, first) << show(counts) << "slots " << slots;
            // Backwards: place q of the reversed list is place n - 1 - q.
            const std::vector<int> reversed(counts.rbegin(), counts.rend());
            const int n = static_cast<int>(counts.size());
            std::optional<Tuple> walkedLast;
            sweep::walkLoopOrder(sweep::LoopPlaces(reversed), slots,
                                 [&](const sweep::WalkedPlaces& at, int filled) {
                                     if (filled < slots) return sweep::Walk::into;
                                     Tuple t;
                                     for (int s = 0; s < filled; ++s)
                                         t.push_back(n - 1 - at[static_cast<std::size_t>(s)]);
                                     if (!taken(countsOf(counts, t))) return sweep::Walk::into;
                                     walkedLast = t;
                                     return sweep::Walk::stop;
                                 });
            EXPECT_EQ(walkedLast, last) << show(counts) << "slots " << slots;
        }
    }
}

TEST(LoopOrderWalk, PassesOverAPrefixAndStops) {
    const std::vector<int> counts = {2, -1, 0, 2, 0, -1, 1};
    // Passing over every tuple whose first two places hold count 2, then 0.
    auto twoThenZero = [&](const Tuple& prefix) {
        return prefix.size() == 2 && countsOf(counts, prefix) == Tuple{2, 0};
    };
    std::vector<Tuple> expected;
    for (const Tuple& t : firstOfEachArrangement(counts, 3))
        if (countsOf(counts, {t[0], t[1]}) != Tuple{2, 0}) expected.push_back(t);
    EXPECT_EQ(walked(counts, 3, twoThenZero), expected);

    // Stopping at the fifth tuple: the walk says so, and goes no further.
    std::vector<Tuple> seen;
    const bool finished = sweep::walkLoopOrder(
        sweep::LoopPlaces(counts), 3, [&](const sweep::WalkedPlaces& at, int filled) {
            if (filled < 3) return sweep::Walk::into;
            seen.emplace_back(at.begin(), at.end());
            return seen.size() == 5 ? sweep::Walk::stop : sweep::Walk::into;
        });
    EXPECT_FALSE(finished);
    const std::vector<Tuple> all = firstOfEachArrangement(counts, 3);
    EXPECT_EQ(seen, std::vector<Tuple>(all.begin(), all.begin() + 5));
}

// leave(prefix) comes for each prefix the walk went into once the tuples
// that begin with it are walked, before the next prefix no longer than it;
// none for a prefix passed over, nor after a stop.
TEST(LoopOrderWalk, LeavesEachPrefixItWentIntoOnceItsTuplesAreWalked) {
    const std::vector<int> counts = {2, -1, 0, 2, 0, -1, 1};
    for (const std::size_t stopAt : {std::size_t{0}, std::size_t{5}}) {
        std::vector<std::pair<char, Tuple>> trace;
        std::size_t tuples = 0;
        const bool finished = sweep::walkLoopOrder(
            sweep::LoopPlaces(counts), 3,
            [&](const sweep::WalkedPlaces& at, int filled) {
                const Tuple prefix(at.begin(), at.begin() + filled);
                trace.emplace_back('v', prefix);
                if (filled == 2 && countsOf(counts, prefix) == Tuple{2, 0})
                    return sweep::Walk::past;
                if (filled == 3 && ++tuples == stopAt) return sweep::Walk::stop;
                return sweep::Walk::into;
            },
            [&](const sweep::WalkedPlaces& at, int filled) {
                trace.emplace_back('l', Tuple(at.begin(), at.begin() + filled));
            });
        EXPECT_EQ(finished, stopAt == 0);
        // The visits alone, each prefix left where the walk moves on from it.
        std::vector<std::pair<char, Tuple>> expected;
        std::vector<Tuple> open;
        for (const auto& [kind, prefix] : trace) {
            if (kind != 'v') continue;
            while (!open.empty() && open.back().size() >= prefix.size()) {
                expected.emplace_back('l', open.back());
                open.pop_back();
            }
            expected.emplace_back('v', prefix);
            const bool passed = prefix.size() == 2 && countsOf(counts, prefix) == Tuple{2, 0};
            if (prefix.size() < 3 && !passed) open.push_back(prefix);
        }
        for (; finished && !open.empty(); open.pop_back()) expected.emplace_back('l', open.back());
        EXPECT_EQ(trace, expected) << "stop at " << stopAt;
    }
}

TEST(SweepAnyWithin, ASideOfTheListWithinThePairing) {
    struct Side {
        double product;
    };
    const std::vector<Side> sides = {{1}, {2}, {4}, {8}};
    struct Case {
        double product;
        sweep::Pairing pairing;
        bool any;
    };
    const Case cases[] = {
        {2, {1, 1.5}, true},                  // 2 itself, the low end inclusive
        {2, {1.1, 1.9}, false},               // between 2 and 4
        {2, {0.6, 1}, true},                  // 2 at the high end, inclusive
        {4, {2.5, sweep::kInfinity}, false},  // past every side
        {4, {1.5, sweep::kInfinity}, true},   // 8, no upper end
        {1, {0, 0.5}, false},                 // below every side
    };
    for (const Case& c : cases)
        EXPECT_EQ(sweep::anyWithin(sides, c.product, c.pairing), c.any)
            << c.product << " " << c.pairing.low << " " << c.pairing.high;
    EXPECT_FALSE(sweep::anyWithin(std::vector<Side>{}, 1, sweep::Pairing{}));
}

}  // namespace
}  // namespace wheelfit
