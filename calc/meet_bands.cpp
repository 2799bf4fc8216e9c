/*
 * Searches trains of one pitch sign, taking pitch as driver product over driven product times the
 * leadscrew. Counting and witnesses work on pair products in double precision, widened or narrowed
 * by a slack so that rounding cannot mislead them. The search for the first or last train instead
 * walks stock positions: each pair of drivers sets the driven products still possible, and the
 * last driven wheel is then picked by magnitude rank. The exact chain in magnitude() is run only
 * for wheels near a band's edge, where doubles cannot decide.
 */
#include "calc/meet_bands.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wheelfit {

namespace meet {
namespace {

// The positions of a set in ascending order (or descending).
std::vector<int> listOf(PositionSet set, bool descending) {
    // The set is passed by value, so erasing from it leaves the caller's set whole.
    std::vector<int> list;
    while (!set.empty()) {
        const int p = descending ? set.last() : set.first();
        list.push_back(p);
        set.erase(p);
    }
    return list;
}

}  // namespace

// Keeps a reference to the table, which must therefore outlive this object. The leadscrew is split
// into sign and magnitude, so all later products and divisions work on magnitudes alone.
PitchSide::PitchSide(const FourWheelPairs& table, float leadscrewTpi, int sign)
    : table_(table),
      sign_(sign),
      leadSign_(leadscrewTpi < 0 ? 1 : 0),
      leadMagnitude_(std::fabs(leadscrewTpi)),
      lead_(std::fabs(leadscrewTpi)) {
    double mostA = 0, leastA = std::numeric_limits<double>::infinity();
    double mostC = 0, leastC = std::numeric_limits<double>::infinity();
    forEachSign([&](const std::vector<Pair>& driven, const std::vector<Pair>& drivers) {
        // Pair lists ascend by product, so front and back are the extremes. They are gathered over
        // both driven signs independently, so the bounds may be wider than any real train reaches,
        // which is harmless for ruling bands out.
        leastA = std::min(leastA, drivers.front().product);
        mostA = std::max(mostA, drivers.back().product);
        leastC = std::min(leastC, driven.front().product);
        mostC = std::max(mostC, driven.back().product);
        return true;
    });
    // Without any pairs mostA stays 0 and leastC infinite, so both bounds keep their 0 and callers
    // must ask empty() first.
    if (mostA > 0) {
        widest_ = mostA / (leastC * lead_) * (1 + kDivisionSlack);
        finest_ = leastA / (mostC * lead_) * (1 - kDivisionSlack);
    }
}

// The callback refuses at once, so forEachSign returns true only when no sign has both driven and
// driver pairs. Whether the stock holds enough wheels for a train is not asked here.
bool PitchSide::empty() const {
    return forEachSign([](const std::vector<Pair>&, const std::vector<Pair>&) { return false; });
}

float PitchSide::magnitude(int driver1, int driver2, int driven1, int driven2) const {
    const WheelTrain t{table_.group(driver1).magnitude, table_.group(driver2).magnitude,
                       table_.group(driven1).magnitude, table_.group(driven2).magnitude};
    const num::Ext x = unroundedTrainPitch(t, leadMagnitude_);
    if (!(x < num::ext(sweep::kStoreLimit))) return kOverflowed;
    return num::store(x);
}

std::size_t PitchSide::count(double rLo, double rHi) const {
    const sweep::Pairing pairing = sweep::drivingFor(sweep::RealBand{rLo, rHi}, lead_);
    std::size_t total = 0;
    forEachSign([&](const std::vector<Pair>& driven, const std::vector<Pair>& drivers) {
        // No holds() test is made, so the total can exceed the number of trains the stock can
        // build.
        total += sweep::pairsWithin(driven, drivers, pairing);
        return true;
    });
    return total;
}

PitchSide::Witnesses PitchSide::witnesses(double below, double aboveFrom, double aboveTo) const {
    // The drivers surely below `below`, and those surely from `aboveFrom` to
    // `aboveTo`: the inner bands, narrowed by the division slack.
    const sweep::Pairing under{0, lead_ * below * (1 - kDivisionSlack)};
    const sweep::Pairing over{lead_ * aboveFrom * (1 + kDivisionSlack),
                              lead_ * aboveTo * (1 - kDivisionSlack)};
    Witnesses w;
    forEachSign([&](const std::vector<Pair>& driven, const std::vector<Pair>& drivers) {
        auto pitchIfHeld = [&](const Pair& dp, std::size_t k) -> std::optional<double> {
            const Pair& ap = drivers[k];
            if (!table_.holds(ap.first, ap.second, dp.first, dp.second)) return std::nullopt;
            return ap.product / (dp.product * lead_);
        };
        // One sweep for both: the drivers surely below end at the first
        // range's end, those surely above start at the second's begin.
        sweep::forEachRanges<2>(driven, drivers, std::array<sweep::Pairing, 2>{under, over},
                                [&](const Pair& dp, const std::array<std::size_t, 2>& begin,
                                    const std::array<std::size_t, 2>& end) {
                                    // Walks down from the largest product, so the first pair the
                                    // stock holds is the best for this driven pair and the rest
                                    // can be skipped. The test decrements k before use, which
                                    // keeps the unsigned index from wrapping inside the loop.
                                    for (std::size_t k = end[0]; k-- > 0;) {
                                        const std::optional<double> r = pitchIfHeld(dp, k);
                                        if (!r) continue;
                                        if (!w.below || *r > *w.below) w.below = r;
                                        break;
                                    }
                                    for (std::size_t k = begin[1]; k < end[1]; ++k) {
                                        const std::optional<double> r = pitchIfHeld(dp, k);
                                        if (!r) continue;
                                        if (!w.above || *r < *w.above) w.above = r;
                                        break;
                                    }
                                    return true;
                                });
        return true;
    });
    return w;
}

int PitchSide::lastDriven(const Band& band, bool last, const DrivenReach& reach,
                          const std::array<int, 3>& groups, const PositionSet& taken) const {
    const FourWheelPairs& t = table_;
    const SideTable::Group& gc = t.group(groups[2]);
    // The last driven wheel must bring the sign that, with the third wheel's, gives the driven
    // product the sign the drivers call for.
    const int sign = reach.sign ^ gc.sign;
    const std::vector<double>& mags = t.magnitudes(sign);
    const double mc = gc.magnitude;
    auto rankOf = [&](double v, bool after) {
        const auto it = after ? std::upper_bound(mags.begin(), mags.end(), v)
                              : std::lower_bound(mags.begin(), mags.end(), v);
        return static_cast<std::size_t>(it - mags.begin());
    };
    // Dividing by the third wheel's magnitude turns product limits into limits for one wheel:
    // products 1200 to 1300 with a wheel of 40 leave 30 to 32.5. The slack widens this range, and
    // narrows the sure one below.
    const std::size_t o0 = rankOf(reach.lo / mc * (1 - kDivisionSlack), false);
    const std::size_t o1 = rankOf(reach.hi / mc * (1 + kDivisionSlack), true);
    if (o0 >= o1) return -1;
    std::size_t i0 = std::max(o0, rankOf(reach.surelyLo / mc * (1 + kDivisionSlack), false));
    std::size_t i1 = std::min(o1, rankOf(reach.surelyHi / mc * (1 - kDivisionSlack), true));
    // A narrow band can leave no sure ranks. Closing the range at i0 lets the two edge loops below
    // cover every rank from o0 up to o1.
    if (i1 < i0) i1 = i0;
    // Subtracting two prefix sets yields the positions of ranks i0 to i1 - 1 without visiting the
    // groups.
    const PositionSet sure =
        t.positionsUpTo(sign, i1).minus(t.positionsUpTo(sign, i0)).minus(taken);
    int best = last ? sure.last() : sure.first();
    auto better = [&](int p) { return best < 0 || (last ? p > best : p < best); };
    auto tryEdge = [&](std::size_t rank) {
        const int g = t.groupsByMagnitude(sign)[rank];
        // Wheels of a group share one magnitude, so its first (or last) free position speaks for
        // the whole group.
        const PositionSet free = t.group(g).positions.minus(taken);
        if (free.empty()) return;
        const int p = last ? free.last() : free.first();
        // The cheap position test comes first, so the exact chain runs only for a wheel that would
        // improve the result.
        if (better(p) && band.contains(magnitude(groups[0], groups[1], groups[2], g))) best = p;
    };
    for (std::size_t r = o0; r < i0; ++r) tryEdge(r);
    for (std::size_t r = i1; r < o1; ++r) tryEdge(r);
    return best;
}

std::optional<TrainPositions> PitchSide::firstInBand(const Band& band, bool last) const {
    const FourWheelPairs& t = table_;
    const SideTable& stock = t.table();
    const double rOuterLo = outerLow(band.lo), rOuterHi = outerHigh(band.hi);
    const double rInnerLo = innerLow(band.lo), rInnerHi = innerHigh(band.hi);
    // A side without trains would have every pair of drivers tried in vain.
    if (empty() || rOuterLo > widest_ || rOuterHi < finest_) return std::nullopt;
    // The usable wheels in the loop's order (backwards for the last train),
    // each of its group.
    const std::vector<int> order = listOf(stock.usable(), last);
    std::vector<int> groups;
    groups.reserve(order.size());
    for (int p : order) groups.push_back(stock.groupAt(p));
    // Limits on driven product per unit of driver product; the highest pitch gives the lowest
    // driven product.
    const sweep::Pairing outer = sweep::drivenFor(sweep::RealBand{rOuterLo, rOuterHi}, lead_);
    std::optional<TrainPositions> found;
    DrivenReach reach;  // of the two drivers the walk is in
    // The drivers and the first driven wheel walked in loop order, passing
    // over drivers that no driven pair can meet in the band; then the last
    // driven wheel.
    auto visit = [&](const sweep::WalkedPlaces& at, int filled) {
        if (filled == 1) return sweep::Walk::into;
        const int ga = groups[static_cast<std::size_t>(at[0])];
        const int gb = groups[static_cast<std::size_t>(at[1])];
        if (filled == 2) {
            // This branch fills `reach` for the pair of drivers; the visits with three places
            // filled read it, so it must be complete before walking on.
            reach.sign = sign_ ^ leadSign_ ^ t.group(ga).sign ^ t.group(gb).sign;
            const double product =
                static_cast<double>(t.group(ga).magnitude) * t.group(gb).magnitude;
            if (!sweep::anyWithin(t.drivenPairs(reach.sign), product, outer))
                return sweep::Walk::past;
            reach.lo = product * outer.low;
            reach.hi = product * outer.high;
            // Inner limits swap ends for the same reason: driver product 2400, leadscrew 8 and
            // pitches 0.2 to 0.25 give driven products 1200 to 1500, each end drawn inwards by the
            // slack.
            reach.surelyLo = product / (rInnerHi * lead_) * (1 + kDivisionSlack);
            reach.surelyHi = product / (rInnerLo * lead_) * (1 - kDivisionSlack);
            return sweep::Walk::into;
        }
        // The walk's places index `order`, not the stock, so they are translated here. The -1
        // holds the fourth place and is kept out of `taken`.
        const TrainPositions train{order[static_cast<std::size_t>(at[0])],
                                   order[static_cast<std::size_t>(at[1])],
                                   order[static_cast<std::size_t>(at[2])], -1};
        PositionSet taken;
        for (std::size_t k = 0; k < 3; ++k) taken.insert(train[k]);
        const int d =
            lastDriven(band, last, reach, {ga, gb, groups[static_cast<std::size_t>(at[2])]}, taken);
        if (d < 0) return sweep::Walk::into;
        found = TrainPositions{train[0], train[1], train[2], d};
        // Stopping at the first hit is enough: the walk follows loop order, reversed for the last
        // train, and lastDriven returns the lowest or highest fitting position to match.
        return sweep::Walk::stop;
    };
    sweep::walkLoopOrder(sweep::LoopPlaces(groups), 3, visit);
    return found;
}

}  // namespace meet

}  // namespace wheelfit
