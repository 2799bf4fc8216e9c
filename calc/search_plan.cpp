// What the plain loop leaves behind, worked out from the few trains that
// decide it.
//
// The loop's outcome follows from a handful of trains. A train whose pitch or
// error fails keeps the values of the train before it, so after the first
// train of a search it can never improve on the best error, nor match: only
// trains whose pitch and error both store compete, by (error, loop order),
// with a failing first train weighed by what it inherits. The values left at
// the end come from the last train whose pitch stores and the last one whose
// error stores; the count from the matching train's place in loop order. The
// first failing train is run under the failure policy, as the loop would meet
// it, so that in the handling state it ends the run with the same report.
//
// Pitches have the sign of the product of the five signs, and the magnitude
// of the chain on magnitudes (rounding is symmetric), so each sign of pitch is
// searched on its own against the target of that sign.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/meet_bands.h"
#include "calc/train_search.h"

namespace wheelfit {
namespace {

using meet::Band;
using meet::kOverflowed;
using meet::PitchSide;

using sweep::highestWhere;
using sweep::kLargestSingle;
using sweep::lowestWhere;
using sweep::nextSingle;
// The single-precision counter stops here: 2^24 + 1 rounds back to 2^24.
constexpr std::int64_t kCounterCeiling = std::int64_t{1} << 24;
// Ties spread over more arrangements than this are found in loop order.
constexpr std::size_t kTieListLimit = 4096;
constexpr int kTableWheels = kStockSlots - 1;

float savedCount(std::int64_t count) {
    return static_cast<float>(std::min(count, kCounterCeiling));
}

// Where a train stands in loop order among the trains of four different
// positions, counted from 1.
std::int64_t trainOrdinal(const TrainPositions& t, int n) {
    const std::int64_t m = n;
    auto below = [&](std::size_t place) {
        std::int64_t count = t[place];
        for (std::size_t k = 0; k < place; ++k) count -= t[k] < t[place] ? 1 : 0;
        return count;
    };
    return below(0) * (m - 1) * (m - 2) * (m - 3) + below(1) * (m - 2) * (m - 3) +
           below(2) * (m - 3) + below(3) + 1;
}

// The few single evaluations whose failure the search must see.
std::optional<float> pitchIfStored(const WheelTrain& t, float lead) {
    try {
        return trainPitch(t, lead);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

std::optional<float> errorIfStored(float target, float pitch) {
    try {
        return trainError(target, pitch);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// A train and its error, weighed by the loop's rule: the lower error, then
// the earlier train.
struct Weighed {
    TrainPositions at{};
    float error = 0;
};

std::optional<TrainPositions> earlier(std::optional<TrainPositions> x,
                                      std::optional<TrainPositions> y) {
    if (!x) return y;
    if (!y) return x;
    return comesBefore(*y, *x) ? y : x;
}

std::optional<TrainPositions> later(std::optional<TrainPositions> x,
                                    std::optional<TrainPositions> y) {
    if (!x) return y;
    if (!y) return x;
    return comesBefore(*x, *y) ? y : x;
}

std::vector<float> wheelsOf(const GearStock& stock, int n) {
    std::vector<float> wheels;
    for (int k = 1; k <= n; ++k) wheels.push_back(stock.wheel(k));  // at position k - 1
    return wheels;
}

// One search of a stock of four or more wheels for one target.
class StockSearch {
  public:
    StockSearch(const GearStock& stock, int n, float target)
        : table_(wheelsOf(stock, n), 2),
          pairs_(table_),
          lead_(stock.leadscrewTpi()),
          target_(target),
          leadUsable_(std::isfinite(lead_) && lead_ != 0),
          targetFinite_(std::isfinite(target)) {
        if (!leadUsable_) return;
        for (int s = 0; s < 2; ++s) {
            sides_[static_cast<std::size_t>(s)].emplace(pairs_, lead_, s);
            okTop_[static_cast<std::size_t>(s)] = targetFinite_ ? highestWeighable(s) : 0;
        }
    }

    WheelTrain teethAt(const TrainPositions& t) const {
        return WheelTrain{table_.teeth(t[0]), table_.teeth(t[1]), table_.teeth(t[2]),
                          table_.teeth(t[3])};
    }
    float lead() const { return lead_; }

    // The best train among those whose pitch and error both store.
    std::optional<Weighed> bestWeighed() const {
        if (!leadUsable_ || !targetFinite_) return std::nullopt;
        const std::optional<TrainPositions> zeroPitch = firstZeroPitch();
        std::optional<float> least;
        if (zeroPitch) least = trainError(target_, 0);
        for (int s = 0; s < 2; ++s) {
            if (side(s).empty()) continue;
            const std::optional<float> e = nearestError(s);
            if (e && (!least || *e < *least)) least = e;
        }
        if (!least || !(*least < kStartingBestError)) return std::nullopt;
        std::optional<TrainPositions> first;
        if (zeroPitch && trainError(target_, 0) == *least) first = zeroPitch;
        for (int s = 0; s < 2; ++s) {
            if (!side(s).empty()) first = earlier(first, firstWithError(s, *least));
        }
        return Weighed{*first, *least};
    }

    // The first train in loop order whose pitch or error fails.
    std::optional<TrainPositions> firstFailing() const {
        if (!leadUsable_ || !targetFinite_) return TrainPositions{0, 1, 2, 3};
        const PositionSet all = table_.all(), bad = table_.unusable(), zero = table_.zeros();
        std::optional<TrainPositions> first = firstDistinct(bad, all, all, all);
        first = earlier(first, firstDistinct(all, bad, all, all));
        first = earlier(first, firstDistinct(all, all, bad, all));
        first = earlier(first, firstDistinct(all, all, all, bad));
        first = earlier(first, firstDistinct(all, all, zero, all));
        first = earlier(first, firstDistinct(all, all, all, zero));
        for (int s = 0; s < 2; ++s) {
            first = earlier(first, side(s).firstInBand(Band{kOverflowed, kOverflowed}, false));
            const float top = okTop_[static_cast<std::size_t>(s)];
            if (top < kLargestSingle)
                first = earlier(first,
                                side(s).firstInBand(Band{nextSingle(top), kLargestSingle}, false));
        }
        return first;
    }

    // The last train in loop order whose pitch stores, and the last whose
    // pitch and error both store.
    std::optional<TrainPositions> lastPitchStored() const {
        if (!leadUsable_) return std::nullopt;
        std::optional<TrainPositions> last = lastZeroPitch();
        for (int s = 0; s < 2; ++s)
            last = later(last, side(s).firstInBand(Band{0, kLargestSingle}, true));
        return last;
    }

    std::optional<TrainPositions> lastWeighed() const {
        if (!leadUsable_ || !targetFinite_) return std::nullopt;
        std::optional<TrainPositions> last = lastZeroPitch();
        for (int s = 0; s < 2; ++s)
            last = later(last,
                         side(s).firstInBand(Band{0, okTop_[static_cast<std::size_t>(s)]}, true));
        return last;
    }

  private:
    const PitchSide& side(int s) const { return *sides_[static_cast<std::size_t>(s)]; }
    // Negation is exact, so a pitch of sign 1 misses the target by as much as
    // its magnitude misses the negated target.
    float sideTarget(int s) const { return s == 0 ? target_ : -target_; }
    float errorOf(int s, float magnitude) const { return trainError(sideTarget(s), magnitude); }

    // The largest magnitude whose error still stores (the pitch itself stores
    // up to the largest single).
    float highestWeighable(int s) const {
        const float t = sideTarget(s);
        if (t >= 0) return kLargestSingle;
        const num::Ext limit = num::ext(sweep::kStoreLimit);
        return highestWhere(0.0f, kLargestSingle,
                            [&](float m) { return unroundedTrainError(t, m) < limit; });
    }

    // A driver of 0 teeth and driven wheels that are not: the pitch is 0.
    std::optional<TrainPositions> firstZeroPitch() const {
        const PositionSet usable = table_.usable(), zero = table_.zeros();
        return earlier(firstDistinct(zero, usable.with(zero), usable, usable),
                       firstDistinct(usable, zero, usable, usable));
    }
    std::optional<TrainPositions> lastZeroPitch() const {
        const PositionSet usable = table_.usable(), zero = table_.zeros();
        return later(lastDistinct(zero, usable.with(zero), usable, usable),
                     lastDistinct(usable, zero, usable, usable));
    }

    // The magnitude where the error of side s is least: the target, held
    // within the magnitudes whose error stores.
    float peak(int s) const {
        const float t = sideTarget(s);
        if (!(t > 0)) return 0.0f;  // +0: the searches run over the bits of magnitudes
        return std::min(t, okTop_[static_cast<std::size_t>(s)]);
    }

    // The least error on side s. The error falls towards the target and rises
    // beyond it, so it is least at the largest pitch at or below the target or
    // the smallest at or above it. A train surely on each side (a witness)
    // bounds where those can be: only trains next to the witnesses, or too
    // near the target or the top to tell, are weighed exactly.
    std::optional<float> nearestError(int s) const {
        const PitchSide& ps = side(s);
        const float top = okTop_[static_cast<std::size_t>(s)];
        const float p = peak(s);
        const PitchSide::Witnesses w =
            ps.witnesses(meet::innerHigh(p), meet::innerLow(p), meet::innerHigh(top));
        const double from = w.below ? *w.below * (1 - sweep::kWitnessSlack) : 0;
        const double to = w.above ? *w.above * (1 + sweep::kWitnessSlack) : meet::outerHigh(top);
        std::optional<float> least;
        ps.sweep(from, to,
                 [&](const FourWheelPairs::Pair& drivers, const FourWheelPairs::Pair& driven) {
                     const float m =
                         ps.magnitude(drivers.first, drivers.second, driven.first, driven.second);
                     if (m > top) return true;
                     const float e = errorOf(s, m);
                     if (!least || e < *least) least = e;
                     return true;
                 });
        return least;
    }

    // The first train in loop order on side s with error `error` (the least).
    std::optional<TrainPositions> firstWithError(int s, float error) const {
        const float top = okTop_[static_cast<std::size_t>(s)];
        const float p = peak(s);
        auto within = [&](float m) { return errorOf(s, m) <= error; };
        if (!within(p)) return std::nullopt;
        const Band band{lowestWhere(0.0f, p, within), highestWhere(p, top, within)};
        const PitchSide& ps = side(s);
        const double from = meet::outerLow(band.lo), to = meet::outerHigh(band.hi);
        if (ps.count(from, to) > kTieListLimit) return ps.firstInBand(band, false);
        std::optional<TrainPositions> first;
        ps.sweep(from, to,
                 [&](const FourWheelPairs::Pair& drivers, const FourWheelPairs::Pair& driven) {
                     const float m =
                         ps.magnitude(drivers.first, drivers.second, driven.first, driven.second);
                     if (!band.contains(m)) return true;
                     const auto& g = [&](int k) -> const PositionSet& {
                         return table_.group(k).positions;
                     };
                     first = earlier(first, firstDistinct(g(drivers.first), g(drivers.second),
                                                          g(driven.first), g(driven.second)));
                     first = earlier(first, firstDistinct(g(drivers.first), g(drivers.second),
                                                          g(driven.second), g(driven.first)));
                     return true;
                 });
        return first;
    }

    SideTable table_;
    FourWheelPairs pairs_;
    float lead_;
    float target_;
    bool leadUsable_;
    bool targetFinite_;
    std::array<std::optional<PitchSide>, 2> sides_;
    std::array<float, 2> okTop_{};
};

}  // namespace

SearchPlan planSearch(const GearStock& stock, float target, const SearchValues& before) {
    SearchPlan plan;
    SearchOutcome& out = plan.outcome;
    SearchValues& v = out.values;
    v = before;
    v.trainsTried = 0;
    v.bestError = kStartingBestError;
    const float limit = stock.wheelCount;
    if (!(limit >= 1)) return plan;  // no pass at all, no progress line
    out.progressWritten = true;
    // The loop test is index <= limit; the table holds no wheel past 100.
    const int n =
        limit >= static_cast<float>(kTableWheels) ? kTableWheels : static_cast<int>(limit);
    if (n < 4) return plan;  // every tuple repeats an index: progress shows 0

    const StockSearch search(stock, n, target);
    const float lead = search.lead();
    const TrainPositions firstTrain{0, 1, 2, 3};

    // The first train inherits what it fails to work out.
    const std::optional<float> firstPitch = pitchIfStored(search.teethAt(firstTrain), lead);
    const std::optional<float> firstError =
        firstPitch ? errorIfStored(target, *firstPitch) : std::nullopt;
    const bool firstFails = !firstError;
    const float firstInheritedPitch = firstPitch ? *firstPitch : before.trialPitch;
    // What the first train's error step leaves when that train fails.
    float firstInheritedError = before.trialError;
    bool inheritsError = false;
    if (!firstPitch) {
        if (const std::optional<float> e = errorIfStored(target, before.trialPitch)) {
            firstInheritedError = *e;
            inheritsError = true;
        }
    }

    std::optional<Weighed> best = search.bestWeighed();
    if (firstFails && firstInheritedError < kStartingBestError &&
        (!best || !(best->error < firstInheritedError)))
        best = Weighed{firstTrain, firstInheritedError};
    const bool exact = best && best->error == 0;

    const std::optional<TrainPositions> failing = search.firstFailing();
    if (failing && (!exact || !comesBefore(best->at, *failing))) {
        plan.firstFailure =
            FailingTrain{search.teethAt(*failing), savedCount(trainOrdinal(*failing, n) - 1)};
    }

    if (exact) {
        const std::int64_t ordinal = trainOrdinal(best->at, n);
        v.trainsTried = savedCount(ordinal);
        v.bestTrain = search.teethAt(best->at);
        const bool inherited = firstFails && best->at == firstTrain;
        v.trialPitch = inherited ? firstInheritedPitch : trainPitch(v.bestTrain, lead);
        v.trialError = best->error;
        v.bestError = best->error;
        out.exactMatch = true;
        out.progressCount = savedCount(ordinal - 1);
        return plan;
    }
    const std::int64_t m = n;
    v.trainsTried = savedCount(m * (m - 1) * (m - 2) * (m - 3));
    if (const auto last = search.lastPitchStored()) {
        v.trialPitch = trainPitch(search.teethAt(*last), lead);
    }
    if (const auto last = search.lastWeighed()) {
        v.trialError = trainError(target, trainPitch(search.teethAt(*last), lead));
    } else if (inheritsError) {
        v.trialError = firstInheritedError;
    }
    if (best) {
        v.bestError = best->error;
        v.bestTrain = search.teethAt(best->at);
    }
    out.progressCount = v.trainsTried;
    return plan;
}

}  // namespace wheelfit
