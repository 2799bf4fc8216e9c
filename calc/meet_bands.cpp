#include "calc/meet_bands.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wheelfit {

namespace meet {
namespace {

// The positions of a set in ascending order (or descending).
std::vector<int> listOf(PositionSet set, bool descending) {
    std::vector<int> list;
    while (!set.empty()) {
        const int p = descending ? set.last() : set.first();
        list.push_back(p);
        set.erase(p);
    }
    return list;
}

}  // namespace

PitchSide::PitchSide(const FourWheelPairs& table, float leadscrewTpi, int sign)
    : table_(table),
      sign_(sign),
      leadSign_(leadscrewTpi < 0 ? 1 : 0),
      leadMagnitude_(std::fabs(leadscrewTpi)),
      lead_(std::fabs(leadscrewTpi)) {
    double mostA = 0, leastA = std::numeric_limits<double>::infinity();
    double mostC = 0, leastC = std::numeric_limits<double>::infinity();
    forEachSign([&](const std::vector<Pair>& driven, const std::vector<Pair>& drivers) {
        leastA = std::min(leastA, drivers.front().product);
        mostA = std::max(mostA, drivers.back().product);
        leastC = std::min(leastC, driven.front().product);
        mostC = std::max(mostC, driven.back().product);
        return true;
    });
    if (mostA > 0) {
        widest_ = mostA / (leastC * lead_) * (1 + kDivisionSlack);
        finest_ = leastA / (mostC * lead_) * (1 - kDivisionSlack);
    }
}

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

std::optional<TrainPositions> PitchSide::firstInBand(const Band& band, bool last) const {
    const FourWheelPairs& t = table_;
    const SideTable& stock = t.table();
    const double rOuterLo = outerLow(band.lo), rOuterHi = outerHigh(band.hi);
    const double rInnerLo = innerLow(band.lo), rInnerHi = innerHigh(band.hi);
    // A side without trains would have every pair of drivers tried in vain.
    if (empty() || rOuterLo > widest_ || rOuterHi < finest_) return std::nullopt;
    const std::vector<int> order = listOf(stock.usable(), last);
    auto better = [&](int p, int than) { return than < 0 || (last ? p > than : p < than); };
    for (int a : order) {
        const SideTable::Group& ga = t.group(stock.groupAt(a));
        for (int b : order) {
            if (b == a) continue;
            const SideTable::Group& gb = t.group(stock.groupAt(b));
            const int drivenSign = sign_ ^ leadSign_ ^ ga.sign ^ gb.sign;
            const double product = static_cast<double>(ga.magnitude) * gb.magnitude;
            // The driven products that can give a pitch in the band.
            const double cLo = product / (rOuterHi * lead_) * (1 - kDivisionSlack);
            const double cHi = product / (rOuterLo * lead_) * (1 + kDivisionSlack);
            const auto& driven = t.drivenPairs(drivenSign);
            const auto at = std::lower_bound(
                driven.begin(), driven.end(), cLo,
                [](const FourWheelPairs::Pair& p, double v) { return p.product < v; });
            if (at == driven.end() || at->product > cHi) continue;
            const double cInLo = product / (rInnerHi * lead_) * (1 + kDivisionSlack);
            const double cInHi = product / (rInnerLo * lead_) * (1 - kDivisionSlack);
            for (int c : order) {
                if (c == a || c == b) continue;
                const int gcIndex = stock.groupAt(c);
                const SideTable::Group& gc = t.group(gcIndex);
                const int dSign = drivenSign ^ gc.sign;
                const std::vector<double>& mags = t.magnitudes(dSign);
                const double mc = gc.magnitude;
                auto rankOf = [&](double v, bool after) {
                    const auto it = after ? std::upper_bound(mags.begin(), mags.end(), v)
                                          : std::lower_bound(mags.begin(), mags.end(), v);
                    return static_cast<std::size_t>(it - mags.begin());
                };
                const std::size_t o0 = rankOf(cLo / mc * (1 - kDivisionSlack), false);
                const std::size_t o1 = rankOf(cHi / mc * (1 + kDivisionSlack), true);
                if (o0 >= o1) continue;
                std::size_t i0 = std::max(o0, rankOf(cInLo / mc * (1 + kDivisionSlack), false));
                std::size_t i1 = std::min(o1, rankOf(cInHi / mc * (1 - kDivisionSlack), true));
                if (i1 < i0) i1 = i0;
                PositionSet taken;
                taken.insert(a);
                taken.insert(b);
                taken.insert(c);
                const PositionSet sure =
                    t.positionsUpTo(dSign, i1).minus(t.positionsUpTo(dSign, i0)).minus(taken);
                int best = last ? sure.last() : sure.first();
                auto tryEdge = [&](std::size_t rank) {
                    const int g = t.groupsByMagnitude(dSign)[rank];
                    const PositionSet free = t.group(g).positions.minus(taken);
                    if (free.empty()) return;
                    const int p = last ? free.last() : free.first();
                    if (!better(p, best)) return;
                    if (band.contains(magnitude(stock.groupAt(a), stock.groupAt(b), gcIndex, g)))
                        best = p;
                };
                for (std::size_t r = o0; r < i0; ++r) tryEdge(r);
                for (std::size_t r = i1; r < o1; ++r) tryEdge(r);
                if (best >= 0) return TrainPositions{a, b, c, best};
            }
        }
    }
    return std::nullopt;
}

}  // namespace meet

}  // namespace wheelfit
