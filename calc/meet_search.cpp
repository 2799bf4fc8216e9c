#include "calc/meet_search.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "calc/meet_bands.h"

namespace wheelfit {
namespace {

bool usableTeeth(float teeth) {
    return std::isfinite(teeth) && teeth != 0;
}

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

// One choice per place, trying at most `tries` of its candidates: when that
// many different wheels here leave the places after it no train, no other
// wheel can (each train of the later places rules out only one wheel here).
template <bool kLast>
std::optional<TrainPositions> distinctFrom(const std::array<const PositionSet*, 4>& places,
                                           TrainPositions& chosen, std::size_t place,
                                           PositionSet taken) {
    PositionSet candidates = places[place]->minus(taken);
    const int tries = static_cast<int>(4 - place);
    for (int t = 0; t < tries && !candidates.empty(); ++t) {
        const int p = kLast ? candidates.last() : candidates.first();
        candidates.erase(p);
        chosen[place] = p;
        if (place == 3) return chosen;
        PositionSet nowTaken = taken;
        nowTaken.insert(p);
        if (auto found = distinctFrom<kLast>(places, chosen, place + 1, nowTaken)) return found;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TrainPositions> firstDistinct(const PositionSet& driver1, const PositionSet& driver2,
                                            const PositionSet& driven1,
                                            const PositionSet& driven2) {
    TrainPositions chosen{};
    return distinctFrom<false>({&driver1, &driver2, &driven1, &driven2}, chosen, 0, {});
}

std::optional<TrainPositions> lastDistinct(const PositionSet& driver1, const PositionSet& driver2,
                                           const PositionSet& driven1, const PositionSet& driven2) {
    TrainPositions chosen{};
    return distinctFrom<true>({&driver1, &driver2, &driven1, &driven2}, chosen, 0, {});
}

FourWheelTable::FourWheelTable(std::span<const float> teeth) : teeth_(teeth.begin(), teeth.end()) {
    if (teeth_.size() > 100) throw std::invalid_argument("a stock holds at most 100 wheels");
    groupAt_.assign(teeth_.size() + 1, -1);
    for (int p = 1; p <= positions(); ++p) {
        const float t = this->teeth(p);
        if (!usableTeeth(t)) {
            (std::isfinite(t) ? zeros_ : unusable_).insert(p);
            continue;
        }
        usable_.insert(p);
        int g = 0;
        while (g < static_cast<int>(groups_.size()) &&
               groups_[static_cast<std::size_t>(g)].teeth != t)
            ++g;
        if (g == static_cast<int>(groups_.size())) {
            Group fresh;
            fresh.teeth = t;
            fresh.magnitude = std::fabs(t);
            fresh.sign = t < 0 ? 1 : 0;
            groups_.push_back(fresh);
        }
        Group& group = groups_[static_cast<std::size_t>(g)];
        ++group.count;
        group.positions.insert(p);
        groupAt_[static_cast<std::size_t>(p)] = g;
    }
    const int count = static_cast<int>(groups_.size());
    // The driven pairs sorted by product; the driver pairs are the same
    // pairs in both orders, so they come out sorted too.
    for (int i = 0; i < count; ++i) {
        for (int j = i; j < count; ++j) {
            if (i == j && group(i).count < 2) continue;
            const double product = static_cast<double>(group(i).magnitude) * group(j).magnitude;
            drivenPairs_[group(i).sign ^ group(j).sign].push_back(Pair{product, i, j});
        }
    }
    for (int s = 0; s < 2; ++s) {
        std::sort(drivenPairs_[s].begin(), drivenPairs_[s].end(),
                  [](const Pair& x, const Pair& y) { return x.product < y.product; });
        driverPairs_[s].reserve(2 * drivenPairs_[s].size());
        for (const Pair& p : drivenPairs_[s]) {
            driverPairs_[s].push_back(p);
            if (p.first != p.second) driverPairs_[s].push_back(Pair{p.product, p.second, p.first});
        }
        for (int g = 0; g < count; ++g)
            if (group(g).sign == s) byMagnitude_[s].push_back(g);
        std::sort(byMagnitude_[s].begin(), byMagnitude_[s].end(),
                  [&](int x, int y) { return group(x).magnitude < group(y).magnitude; });
        prefix_[s].push_back(PositionSet{});
        for (int g : byMagnitude_[s]) {
            magnitudes_[s].push_back(group(g).magnitude);
            prefix_[s].push_back(prefix_[s].back().with(group(g).positions));
        }
    }
}

bool FourWheelTable::holds(int driver1, int driver2, int driven1, int driven2) const {
    const std::array<int, 4> g{driver1, driver2, driven1, driven2};
    for (std::size_t x = 0; x < 4; ++x) {
        int needed = 0;
        for (std::size_t y = 0; y < 4; ++y) needed += g[y] == g[x] ? 1 : 0;
        if (needed > group(g[x]).count) return false;
    }
    return true;
}

namespace meet {

PitchSide::PitchSide(const FourWheelTable& table, float leadscrewTpi, int sign)
    : table_(table),
      sign_(sign),
      leadSign_(leadscrewTpi < 0 ? 1 : 0),
      leadMagnitude_(std::fabs(leadscrewTpi)),
      lead_(std::fabs(leadscrewTpi)) {
    double mostA = 0, leastA = std::numeric_limits<double>::infinity();
    double mostC = 0, leastC = std::numeric_limits<double>::infinity();
    for (int drivenSign = 0; drivenSign < 2; ++drivenSign) {
        const auto& driven = table_.drivenPairs(drivenSign);
        const auto& drivers = table_.driverPairs(driverSign(drivenSign));
        if (driven.empty() || drivers.empty()) continue;
        leastA = std::min(leastA, drivers.front().product);
        mostA = std::max(mostA, drivers.back().product);
        leastC = std::min(leastC, driven.front().product);
        mostC = std::max(mostC, driven.back().product);
    }
    if (mostA > 0) {
        widest_ = mostA / (leastC * lead_) * (1 + kDivisionSlack);
        finest_ = leastA / (mostC * lead_) * (1 - kDivisionSlack);
    }
}

bool PitchSide::empty() const {
    for (int drivenSign = 0; drivenSign < 2; ++drivenSign)
        if (!table_.drivenPairs(drivenSign).empty() &&
            !table_.driverPairs(driverSign(drivenSign)).empty())
            return false;
    return true;
}

float PitchSide::magnitude(int driver1, int driver2, int driven1, int driven2) const {
    const WheelTrain t{table_.group(driver1).magnitude, table_.group(driver2).magnitude,
                       table_.group(driven1).magnitude, table_.group(driven2).magnitude};
    const num::Ext x = unroundedTrainPitch(t, leadMagnitude_);
    if (!(x < num::ext(sweep::kStoreLimit))) return kOverflowed;
    return num::store(x);
}

std::size_t PitchSide::count(double rLo, double rHi) const {
    std::size_t total = 0;
    ranges(rLo, rHi, [&](const std::vector<Pair>&, std::size_t from, std::size_t to, const Pair&) {
        total += to - from;
        return true;
    });
    return total;
}

PitchSide::Witnesses PitchSide::witnesses(double below, double aboveFrom, double aboveTo) const {
    Witnesses w;
    for (int drivenSign = 0; drivenSign < 2; ++drivenSign) {
        const auto& driven = table_.drivenPairs(drivenSign);
        const auto& drivers = table_.driverPairs(driverSign(drivenSign));
        if (driven.empty() || drivers.empty()) continue;
        std::size_t under = 0, over = 0;
        for (const Pair& dp : driven) {
            const double d = dp.product * lead_;
            // Surely below: the drivers before `under`; surely above from `over`.
            const double aBelow = below * d * (1 - kDivisionSlack);
            const double aAbove = aboveFrom * d * (1 + kDivisionSlack);
            const double aTop = aboveTo * d * (1 - kDivisionSlack);
            while (under < drivers.size() && drivers[under].product <= aBelow) ++under;
            while (over < drivers.size() && drivers[over].product < aAbove) ++over;
            for (std::size_t k = under; k-- > 0;) {
                const Pair& ap = drivers[k];
                if (!table_.holds(ap.first, ap.second, dp.first, dp.second)) continue;
                const double r = ap.product / d;
                if (!w.below || r > *w.below) w.below = r;
                break;
            }
            for (std::size_t k = over; k < drivers.size() && drivers[k].product <= aTop; ++k) {
                const Pair& ap = drivers[k];
                if (!table_.holds(ap.first, ap.second, dp.first, dp.second)) continue;
                const double r = ap.product / d;
                if (!w.above || r < *w.above) w.above = r;
                break;
            }
        }
    }
    return w;
}

std::optional<TrainPositions> PitchSide::firstInBand(const Band& band, bool last) const {
    const FourWheelTable& t = table_;
    const double rOuterLo = outerLow(band.lo), rOuterHi = outerHigh(band.hi);
    const double rInnerLo = innerLow(band.lo), rInnerHi = innerHigh(band.hi);
    if (rOuterLo > widest_ || rOuterHi < finest_) return std::nullopt;
    const std::vector<int> order = listOf(t.usable(), last);
    auto better = [&](int p, int than) { return than == 0 || (last ? p > than : p < than); };
    for (int a : order) {
        const FourWheelTable::Group& ga = t.group(t.groupAt(a));
        for (int b : order) {
            if (b == a) continue;
            const FourWheelTable::Group& gb = t.group(t.groupAt(b));
            const int drivenSign = sign_ ^ leadSign_ ^ ga.sign ^ gb.sign;
            const double product = static_cast<double>(ga.magnitude) * gb.magnitude;
            // The driven products that can give a pitch in the band.
            const double cLo = product / (rOuterHi * lead_) * (1 - kDivisionSlack);
            const double cHi = product / (rOuterLo * lead_) * (1 + kDivisionSlack);
            const auto& driven = t.drivenPairs(drivenSign);
            const auto at = std::lower_bound(
                driven.begin(), driven.end(), cLo,
                [](const FourWheelTable::Pair& p, double v) { return p.product < v; });
            if (at == driven.end() || at->product > cHi) continue;
            const double cInLo = product / (rInnerHi * lead_) * (1 + kDivisionSlack);
            const double cInHi = product / (rInnerLo * lead_) * (1 - kDivisionSlack);
            for (int c : order) {
                if (c == a || c == b) continue;
                const int gcIndex = t.groupAt(c);
                const FourWheelTable::Group& gc = t.group(gcIndex);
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
                    if (band.contains(magnitude(t.groupAt(a), t.groupAt(b), gcIndex, g))) best = p;
                };
                for (std::size_t r = o0; r < i0; ++r) tryEdge(r);
                for (std::size_t r = i1; r < o1; ++r) tryEdge(r);
                if (best != 0) return TrainPositions{a, b, c, best};
            }
        }
    }
    return std::nullopt;
}

}  // namespace meet

}  // namespace wheelfit
