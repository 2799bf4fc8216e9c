// The conservative bands every search of trains by meeting in the middle
// uses: which real pitches P / (Q * lead) can give a stored pitch, or an
// error, in a given range; the slack each bound carries, with its proof; and
// the single-step and bit-pattern helpers they are built from; the one
// sweep that pairs the sides of a train within a band; and the walk of
// trains in loop order, for the first (or last) train of a band.
//
// Why a band holds every train it should. A train of usable wheels has the
// real pitch r = P / (Q |lead|) in magnitude, P and Q the products of its
// driving and driven tooth counts. Its chain rounds at most six times in
// extended precision (2^-64 each), so the unrounded value x lies within
// 2^-61 of r; the double estimates of r that the searches sort and divide
// (products of at most three counts and a fixed driver, one lead and one
// division: at most seven double roundings) lie within 2^-50 of r. Rounding
// to single is monotone and symmetric in sign, so every pitch that stores
// into [lo, hi] has x between the midpoints around lo and hi, and every x
// within [lo, hi] stores there. The outer bands widen the first by
// kChainSlack, the inner bands narrow the second by as much: both errors
// together stay far below it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "core/bit_copy.h"

namespace wheelfit::sweep {

// Between a real pitch and its estimate or its chain's unrounded value (see
// above): 2^-50 and 2^-61 at most.
inline constexpr double kChainSlack = 0x1p-40;
// Padding for the double divisions that turn a band of real pitch into the
// products a side may have: a handful of roundings of 2^-53.
inline constexpr double kDivisionSlack = 0x1p-44;
// Around a witness, a train surely on one side of a band: the trains next to
// it in pitch are found whatever way its estimate and theirs err, each by
// up to the chain slack.
inline constexpr double kWitnessSlack = 2 * kChainSlack;
// Around the midpoints between neighbouring singles of an error: the
// extended difference of two singles rounds once (2^-64) before it is
// stored.
inline constexpr double kErrorSlack = 0x1p-50;

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();
inline constexpr float kLargestSingle = std::numeric_limits<float>::max();
// The magnitude of a pitch that does not store: above every single.
inline constexpr float kOverflowed = std::numeric_limits<float>::infinity();
// Extended values from here up round to infinity when stored as single.
inline constexpr double kStoreLimit = 0x1p128 - 0x1p103;

inline float nextSingle(float v) {
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}
inline float previousSingle(float v) {
    return std::nextafter(v, -std::numeric_limits<float>::infinity());
}

// The smallest single at least v (at least the smallest subnormal), or
// infinity past the single range.
inline float singleAtLeast(double v) {
    if (!(v <= kLargestSingle)) return std::numeric_limits<float>::infinity();
    float r = static_cast<float>(v);
    if (static_cast<double>(r) < v) r = nextSingle(r);
    return std::fmax(r, std::numeric_limits<float>::denorm_min());
}

// The largest single at most v (v finite and at least 0).
inline float singleAtMost(double v) {
    if (v >= kLargestSingle) return kLargestSingle;
    float r = static_cast<float>(v);
    if (static_cast<double>(r) > v) r = previousSingle(r);
    return r;
}

// Searches over the bit patterns of non-negative singles, which run in the
// order of their values: the highest in [from, to] for which `holds` is true,
// given that it is true at `from` and turns false at most once.
template <class P>
float highestWhere(float from, float to, P&& holds) {
    std::uint32_t lo = bitCopy<std::uint32_t>(from), hi = bitCopy<std::uint32_t>(to);
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo + 1) / 2;
        if (holds(bitCopy<float>(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return bitCopy<float>(lo);
}

// The lowest in [from, to] for which `holds` is true, given that it is true
// at `to` and turns true at most once.
template <class P>
float lowestWhere(float from, float to, P&& holds) {
    std::uint32_t lo = bitCopy<std::uint32_t>(from), hi = bitCopy<std::uint32_t>(to);
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (holds(bitCopy<float>(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    return bitCopy<float>(lo);
}

// A closed band of stored pitch magnitudes from 0 up to kOverflowed.
struct Band {
    float lo = 0;
    float hi = 0;
    bool contains(float magnitude) const { return lo <= magnitude && magnitude <= hi; }
};

// The real pitches whose chains can store into the band, and those whose
// chains surely do.
double outerLow(float lo);
double outerHigh(float hi);
double innerLow(float lo);
double innerHigh(float hi);

// A band of real pitch (estimates P / (Q * lead)); lo 0 is no lower end,
// hi infinite no upper end.
struct RealBand {
    double lo = 0;
    double hi = kInfinity;
    bool empty() const { return !(hi > 0) || hi < lo; }
};

// The real pitches whose chains can store a pitch from a to b (reals, a
// before b; a at most 0 is no lower end, b infinite no upper end).
RealBand storingWithin(double a, double b);

// The one sweep of trains by meeting in the middle. Sides of a train (its
// driving wheels, its driven wheels) come in lists ascending by product;
// a pitch P / (Q * lead) lies in a band of real pitch for the sides of one
// list whose products lie from the other's product times `low` to times
// `high`, factors worked out once per band. Padded for the roundings of
// those factors and products (a handful of 2^-53, within the division
// slack), they can only let more through.
struct Pairing {
    double low = 0;
    double high = kInfinity;
};

// The driven products for a driving product: Q from P / (lead hi) to
// P / (lead lo).
inline Pairing drivenFor(const RealBand& band, double lead) {
    return Pairing{band.hi == kInfinity ? 0 : (1 - kDivisionSlack) / (lead * band.hi),
                   band.lo > 0 ? (1 + kDivisionSlack) / (lead * band.lo) : kInfinity};
}

// The driving products for a driven product: P from Q lead lo to Q lead hi.
inline Pairing drivingFor(const RealBand& band, double lead) {
    return Pairing{lead * band.lo * (1 - kDivisionSlack),
                   band.hi == kInfinity ? kInfinity : lead * band.hi * (1 + kDivisionSlack)};
}

// For each side of `outer` in order, the ranges [begin, end) of `inner`
// that pair with it under each of N pairings at once: all their ends only
// move up. visit(side, begins, ends) returns false to stop; so does the
// sweep.
template <std::size_t N, class Outer, class Inner, class Visit>
bool forEachRanges(const Outer& outer, const Inner& inner, const std::array<Pairing, N>& pairings,
                   Visit&& visit) {
    std::array<std::size_t, N> begin{}, end{};
    const std::size_t size = inner.size();
    for (const auto& side : outer) {
        for (std::size_t n = 0; n < N; ++n) {
            const double low = side.product * pairings[n].low;
            const double high = side.product * pairings[n].high;
            // Moved in locals: the arrays go to `visit`, so the compiler
            // would keep every step of them in memory.
            std::size_t b = begin[n], e = end[n];
            while (b < size && inner[b].product < low) ++b;
            if (e < b) e = b;
            while (e < size && inner[e].product <= high) ++e;
            begin[n] = b;
            end[n] = e;
        }
        if (!visit(side, begin, end)) return false;
    }
    return true;
}

// The same under one pairing: visit(side, begin, end).
template <class Outer, class Inner, class Visit>
bool forEachRange(const Outer& outer, const Inner& inner, const Pairing& pairing, Visit&& visit) {
    return forEachRanges<1>(
        outer, inner, std::array<Pairing, 1>{pairing},
        [&](const auto& side, const std::array<std::size_t, 1>& begin,
            const std::array<std::size_t, 1>& end) { return visit(side, begin[0], end[0]); });
}

// How many pairs the sweep meets; it stops once past `most`.
template <class Outer, class Inner>
std::size_t pairsWithin(const Outer& outer, const Inner& inner, const Pairing& pairing,
                        std::size_t most = std::numeric_limits<std::size_t>::max()) {
    std::size_t count = 0;
    forEachRange(outer, inner, pairing, [&](const auto&, std::size_t begin, std::size_t end) {
        count += end - begin;
        return count <= most;
    });
    return count;
}

// Whether any side of `inner` (ascending by product) pairs with a side of
// product `product` under the pairing: for sides met out of the order of
// their products, as the walk in loop order meets them.
template <class Inner>
bool anyWithin(const Inner& inner, double product, const Pairing& pairing) {
    const double low = product * pairing.low;
    const auto at = std::lower_bound(inner.begin(), inner.end(), low,
                                     [](const auto& side, double v) { return side.product < v; });
    return at != inner.end() && at->product <= product * pairing.high;
}

// The first train in loop order. The loops run over stock places, one slot
// of a train after another, the driving wheels first. Wheels of one tooth
// count are alike in pitch, so of the place tuples of one arrangement of
// counts the first in loop order gives each slot the lowest free place of
// its count: a train that takes a higher one instead either leaves the
// lower one free, or holds it in a later slot of the same count and can
// swap the two; either way a train of the same pitch stands before it. So a
// search for the first train walks only those tuples, and for the last train
// the same walk runs over the places backwards.
//
// The places in the loop's order, each with its tooth count (any id, -1 for
// a place that no slot takes) and its rank among the places of its count.
class LoopPlaces {
  public:
    LoopPlaces() = default;
    explicit LoopPlaces(std::span<const int> counts);
    int size() const { return static_cast<int>(counts_.size()); }
    int count(int place) const { return counts_[static_cast<std::size_t>(place)]; }
    int rank(int place) const { return ranks_[static_cast<std::size_t>(place)]; }
    std::span<const int> counts() const { return counts_; }
    std::span<const int> ranks() const { return ranks_; }

  private:
    std::vector<int> counts_;
    std::vector<int> ranks_;
};

// What the walk's visitor answers for the first places of a train: go on
// into the next slot (at the last slot, on to the next tuple), pass over
// every tuple that begins so, or stop.
enum class Walk { into, past, stop };

inline constexpr int kMostWalkedSlots = 3;
using WalkedPlaces = std::array<int, kMostWalkedSlots>;

// The first tuples of every arrangement of `slots` (1 to kMostWalkedSlots)
// places, in loop order, depth first: visit(places, filled) for each first
// `filled` places of one, places[0] to places[filled - 1], and, once the
// tuples that begin with a prefix the visitor went into are walked,
// leave(places, filled) for it (what was learnt of it can be kept). Returns
// false when the visitor stopped it.
template <class Visit, class Leave>
bool walkLoopOrder(const LoopPlaces& places, int slots, Visit&& visit, Leave&& leave) {
    WalkedPlaces at{}, counts{};
    // In locals: the visitor writes memory, so the compiler would fetch them
    // from `places` again at every place.
    const int* const countAt = places.counts().data();
    const int* const rankAt = places.ranks().data();
    const int size = places.size();
    // One loop rather than a recursion, so that the visitor is met in one
    // place and compiled into it.
    int slot = 0;  // the slot being filled
    int p = 0;     // the next place it may take
    for (;;) {
        if (p == size) {
            // Every tuple that begins with the first `slot` places is walked.
            if (slot == 0) return true;
            leave(static_cast<const WalkedPlaces&>(at), slot);
            --slot;
            p = at[static_cast<std::size_t>(slot)] + 1;
            continue;
        }
        const int count = countAt[p];
        // The earlier slots of this count hold its lowest places, one each:
        // p is the next free one when they are as many as its rank.
        int before = 0;
        for (int s = 0; s < slot; ++s) before += counts[static_cast<std::size_t>(s)] == count;
        if (count < 0 || rankAt[p] != before) {
            ++p;
            continue;
        }
        at[static_cast<std::size_t>(slot)] = p;
        counts[static_cast<std::size_t>(slot)] = count;
        const Walk next = visit(static_cast<const WalkedPlaces&>(at), slot + 1);
        if (next == Walk::stop) return false;
        if (next == Walk::into && slot + 1 < slots) {
            ++slot;
            p = 0;
        } else {
            ++p;
        }
    }
}

template <class Visit>
bool walkLoopOrder(const LoopPlaces& places, int slots, Visit&& visit) {
    return walkLoopOrder(places, slots, visit, [](const WalkedPlaces&, int) {});
}

// The real pitches where a train's error store(|target - pitch|) can lie
// from `from` to `to` (singles, 0 <= from, to may be infinite): below the
// target and above it. An error is |t - p| rounded twice (to 64 bits, then
// to single), so it is e only for distances between the midpoints beside e.
struct ErrorBands {
    RealBand below;
    RealBand above;
};
ErrorBands erringWithin(float target, float from, float to);

}  // namespace wheelfit::sweep
