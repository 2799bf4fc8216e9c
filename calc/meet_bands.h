// The four-wheel search's inner workings: the trains of one sign of pitch
// with one leadscrew, in the bands of calc/window_sweep.h.
#pragma once

#include <array>
#include <optional>

#include "calc/meet_search.h"
#include "calc/wheel_train.h"
#include "calc/window_sweep.h"

namespace wheelfit::meet {

using sweep::Band;
using sweep::innerHigh;
using sweep::innerLow;
using sweep::kOverflowed;
using sweep::outerHigh;
using sweep::outerLow;

// The trains whose pitch has one sign (0: +0 and above, 1: -0 and below)
// with one leadscrew (finite, not 0).
class PitchSide {
  public:
    using Pair = FourWheelPairs::Pair;

    PitchSide(const FourWheelPairs& table, float leadscrewTpi, int sign);

    bool empty() const;

    // The exact magnitude of the pitch of four groups, kOverflowed when it
    // does not store.
    float magnitude(int driver1, int driver2, int driven1, int driven2) const;

    // Calls f(drivers, driven) for every pair of pairs the stock holds whose
    // real pitch may lie in [rLo, rHi]; f returns false to stop.
    template <class F>
    void sweep(double rLo, double rHi, F&& f) const;
    // How many pairs of pairs a sweep would look at.
    std::size_t count(double rLo, double rHi) const;

    // The largest real pitch at most `below` and the smallest within
    // [aboveFrom, aboveTo], over the trains the stock holds.
    struct Witnesses {
        std::optional<double> below;
        std::optional<double> above;
    };
    Witnesses witnesses(double below, double aboveFrom, double aboveTo) const;

    // The first (or last) train in loop order whose pitch magnitude lies in
    // the band, walked in loop order (sweep::walkLoopOrder) rather than
    // swept by product: for storms of equal errors, where a band holds a
    // large share of all trains, and for the few trains that decide what the
    // loop leaves.
    std::optional<TrainPositions> firstInBand(const Band& band, bool last) const;

  private:
    int driverSign(int drivenSign) const { return sign_ ^ drivenSign ^ leadSign_; }
    // What two drivers leave the driven wheels: the sign of their product,
    // the products that can give a pitch in a band, and those that surely do.
    struct DrivenReach {
        int sign = 0;
        double lo = 0, hi = 0, surelyLo = 0, surelyHi = 0;
    };
    // The first (or last) free position for the last driven wheel of a train
    // of these three groups, beside the positions taken, whose pitch lies in
    // the band: within the sure products without its chain, by the exact
    // chain beyond them; -1 for none.
    int lastDriven(const Band& band, bool last, const DrivenReach& reach,
                   const std::array<int, 3>& groups, const PositionSet& taken) const;
    // Calls f(driven, drivers) for each sign of driven pairs that has both
    // driven and driver pairs; f returns false to stop.
    template <class F>
    bool forEachSign(F&& f) const;
    // Calls f(drivers, from, to, driven) for every driven pair, with the
    // drivers [from, to) whose product may give a real pitch in [rLo, rHi];
    // f returns false to stop.
    template <class F>
    void ranges(double rLo, double rHi, F&& f) const;

    const FourWheelPairs& table_;
    int sign_;
    int leadSign_;
    float leadMagnitude_;
    double lead_;
    // The largest and smallest real pitch any train of this side can have.
    double widest_ = 0;
    double finest_ = 0;
};

using sweep::kDivisionSlack;

template <class F>
bool PitchSide::forEachSign(F&& f) const {
    for (int drivenSign = 0; drivenSign < 2; ++drivenSign) {
        const std::vector<Pair>& driven = table_.drivenPairs(drivenSign);
        const std::vector<Pair>& drivers = table_.driverPairs(driverSign(drivenSign));
        if (driven.empty() || drivers.empty()) continue;
        if (!f(driven, drivers)) return false;
    }
    return true;
}

template <class F>
void PitchSide::ranges(double rLo, double rHi, F&& f) const {
    const sweep::Pairing pairing = sweep::drivingFor(sweep::RealBand{rLo, rHi}, lead_);
    forEachSign([&](const std::vector<Pair>& driven, const std::vector<Pair>& drivers) {
        return sweep::forEachRange(driven, drivers, pairing,
                                   [&](const Pair& dp, std::size_t from, std::size_t to) {
                                       return f(drivers, from, to, dp);
                                   });
    });
}

template <class F>
void PitchSide::sweep(double rLo, double rHi, F&& f) const {
    ranges(rLo, rHi,
           [&](const std::vector<Pair>& drivers, std::size_t from, std::size_t to, const Pair& dp) {
               for (std::size_t k = from; k < to; ++k) {
                   const Pair& ap = drivers[k];
                   if (!table_.holds(ap.first, ap.second, dp.first, dp.second)) continue;
                   if (!f(ap, dp)) return false;
               }
               return true;
           });
}

}  // namespace wheelfit::meet
