#include "calc/meet_search.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace wheelfit {
namespace {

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

FourWheelPairs::FourWheelPairs(const SideTable& table) : table_(table) {
    // The table's pairs by product, whatever their sign; the driver pairs
    // are the same pairs in both orders, so they come out sorted too.
    std::array<std::size_t, 2> bySign{};
    for (const SideTable::Side& side : table.sides(2)) ++bySign[side.sign];
    for (int s = 0; s < 2; ++s) drivenPairs_[s].reserve(bySign[static_cast<std::size_t>(s)]);
    for (const SideTable::Side& side : table.sides(2))
        drivenPairs_[side.sign].push_back(Pair{side.product, side.groups[0], side.groups[1]});
    for (int s = 0; s < 2; ++s) {
        driverPairs_[s].reserve(2 * drivenPairs_[s].size());
        for (const Pair& p : drivenPairs_[s]) {
            driverPairs_[s].push_back(p);
            if (p.first != p.second) driverPairs_[s].push_back(Pair{p.product, p.second, p.first});
        }
        for (int g = 0; g < table.groupCount(); ++g)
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

}  // namespace wheelfit
