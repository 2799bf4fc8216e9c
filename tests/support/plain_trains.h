// The train engine's reference: every train tried in plain nested loops, the
// settings outermost, then stock positions in loop order (drivers first, then
// driven, every position different), the fit rules as filters, and the K
// nearest found by sorting every train. Slow on purpose; tests and benchmarks
// measure the engine against it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "calc/lathe_geometry.h"
#include "calc/report_figures.h"
#include "calc/train_engine.h"
#include "calc/wheel_train.h"
#include "core/failure.h"
#include "core/numeric.h"
#include "tests/support/plain_geometry.h"

namespace wheelfit::testing {

// The chains as the engine's definition writes them, restated here so that a
// slip in the product's own chains shows.
inline float plainPitch(const std::vector<float>& m, float lead) {
    using namespace num;
    if (m.size() == 2) return store(div(ext(m[0]), mul(ext(m[1]), ext(lead))));
    if (m.size() == 4) return trainPitch(WheelTrain{m[0], m[2], m[1], m[3]}, lead);
    const Ext d = mul(mul(mul(ext(m[1]), ext(m[3])), ext(m[5])), ext(lead));
    return store(mul(mul(div(ext(m[0]), d), ext(m[2])), ext(m[4])));
}

inline bool plainClears(const std::vector<float>& m, float k) {
    using namespace num;
    auto atLeast = [&](float a, float b, float c) {
        return add(ext(a), ext(b)) >= add(ext(c), ext(k));
    };
    if (m.size() < 4) return true;
    if (!atLeast(m[0], m[1], m[2]) || !atLeast(m[2], m[3], m[1])) return false;
    if (m.size() == 6 && (!atLeast(m[2], m[3], m[4]) || !atLeast(m[4], m[5], m[3]))) return false;
    // B and E turn in one plane on neighbouring studs: B + K + E + K <= C + D.
    if (m.size() == 6 &&
        !(add(ext(m[2]), ext(m[3])) >= add(add(ext(m[1]), ext(k)), add(ext(m[4]), ext(k)))))
        return false;
    return true;
}

struct PlainBigGap;

struct PlainTrain {
    ChartTrain train;
    std::vector<int> places;  // positions in loop order; the fixed driver has none
    // With an exact lead, its cut's distance (none where it is not held),
    // worked out when a tie asks.
    mutable std::shared_ptr<const PlainBigGap> gap;
    mutable bool weighedExactly = false;
};

// Unsigned integers of any size, in 32-bit limbs, least first: what the
// reference needs to weigh exact cuts without reducing a fraction.
class PlainBig {
  public:
    explicit PlainBig(std::uint64_t v) {
        for (; v != 0; v >>= 32) limbs_.push_back(static_cast<std::uint32_t>(v));
    }
    bool isZero() const { return limbs_.empty(); }

    friend PlainBig operator*(const PlainBig& a, const PlainBig& b) {
        PlainBig out(0);
        out.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
        for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
                const std::uint64_t t =
                    std::uint64_t{a.limbs_[i]} * b.limbs_[j] + out.limbs_[i + j] + carry;
                out.limbs_[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            out.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        out.trim();
        return out;
    }
    friend bool operator<(const PlainBig& a, const PlainBig& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
        return std::lexicographical_compare(a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(),
                                            b.limbs_.rend());
    }
    friend PlainBig distance(const PlainBig& a, const PlainBig& b) {
        if (a < b) return distance(b, a);
        PlainBig out = a;
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < out.limbs_.size(); ++i) {
            std::int64_t t = std::int64_t{out.limbs_[i]} - borrow -
                             (i < b.limbs_.size() ? std::int64_t{b.limbs_[i]} : 0);
            borrow = t < 0 ? 1 : 0;
            out.limbs_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
        }
        out.trim();
        return out;
    }

  private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

// |cut - lead| as a fraction not reduced.
struct PlainBigGap {
    PlainBig over, under;
};

class PlainTrains {
  public:
    PlainTrains(const std::vector<float>& wheels, std::vector<float> settings, TrainKind kind,
                FitRules rules)
        : settings_(std::move(settings)), kind_(kind), rules_(rules) {
        for (float w : wheels)
            if (w > 0) stock_.push_back(w);
    }

    // With `exact`, ties in error go to the train that cuts nearer its lead
    // exactly. Its tooth counts must then be whole or quarter counts up to
    // 1024 (or counts no 64-bit fraction holds, from 2^64 up or below
    // 2^-64), its settings' pitches held with terms below 2^24: the range
    // in which a train's cut is always held, which the suites draw from.
    std::vector<ChartTrain> nearest(float target, int k,
                                    const std::optional<ExactLead>& exact = std::nullopt) const {
        return nearestOf(trainsFor(target), k, exact);
    }

    // The K nearest without the exact lead and with it, from one pass of the
    // loops.
    std::pair<std::vector<ChartTrain>, std::vector<ChartTrain>> nearestBothWays(
        float target, int k, const ExactLead& exact) const {
        std::vector<PlainTrain> all = trainsFor(target);
        std::vector<ChartTrain> without = nearestOf(all, k, std::nullopt);
        return {std::move(without), nearestOf(std::move(all), k, exact)};
    }

    // The best train alone, kept as the loops go: for stocks whose trains
    // are too many to hold.
    std::optional<ChartTrain> best(float target,
                                   const std::optional<ExactLead>& exact = std::nullopt) const {
        std::optional<PlainTrain> best;
        tryAll(target, [&](PlainTrain&& t) {
            if (!best || ranksBefore(t, *best, exact)) best = std::move(t);
        });
        if (!best) return std::nullopt;
        return best->train;
    }

  private:
    std::vector<PlainTrain> trainsFor(float target) const {
        std::vector<PlainTrain> all;
        tryAll(target, [&](PlainTrain&& t) { all.push_back(std::move(t)); });
        return all;
    }

    static std::vector<ChartTrain> nearestOf(std::vector<PlainTrain> all, int k,
                                             const std::optional<ExactLead>& exact) {
        std::stable_sort(all.begin(), all.end(), [&](const PlainTrain& x, const PlainTrain& y) {
            return ranksBefore(x, y, exact);
        });
        std::vector<ChartTrain> out;
        std::vector<std::tuple<int, std::vector<float>, std::vector<float>>> seen;
        for (const PlainTrain& t : all) {
            if (static_cast<int>(out.size()) == k) break;
            std::vector<float> drivers, driven;
            for (std::size_t i = 0; i < t.train.teeth.size(); ++i)
                (i % 2 == 0 ? drivers : driven).push_back(t.train.teeth[i]);
            std::sort(drivers.begin(), drivers.end());
            std::sort(driven.begin(), driven.end());
            auto key = std::make_tuple(t.train.setting, drivers, driven);
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(key);
            out.push_back(t.train);
        }
        return out;
    }

    // Error; then, with the lead exact, a train whose cut is held before
    // one whose is not, and of two held the nearer the lead; then setting
    // and place.
    static bool ranksBefore(const PlainTrain& x, const PlainTrain& y,
                            const std::optional<ExactLead>& exact) {
        if (x.train.error != y.train.error) return x.train.error < y.train.error;
        if (exact) {
            weighExactly(x, *exact);
            weighExactly(y, *exact);
            if ((x.gap != nullptr) != (y.gap != nullptr)) return x.gap != nullptr;
            if (x.gap) {
                const PlainBig gx = x.gap->over * y.gap->under;
                const PlainBig gy = y.gap->over * x.gap->under;
                if (gx < gy) return true;
                if (gy < gx) return false;
            }
        }
        return std::tie(x.train.setting, x.places) < std::tie(y.train.setting, y.places);
    }

    // A train's cut exactly, not reduced: the drivers' quarter teeth times
    // the setting's numerator over the driven quarter teeth times its
    // denominator (as many drivers as driven, so the quarters cancel).
    struct ExactCut {
        PlainBig over{1}, under{1};
    };
    // |a/b - n/m| = |a m - n b| / (b m).
    static void weighExactly(const PlainTrain& t, const ExactLead& exact) {
        if (t.weighedExactly) return;
        t.weighedExactly = true;
        const std::optional<ExactCut> cut = exactCut(t.train, exact);
        if (!cut) return;
        const PlainBig n(exact.lead.num), m(exact.lead.den);
        t.gap = std::make_shared<const PlainBigGap>(
            PlainBigGap{distance(cut->over * m, n * cut->under), cut->under * m});
    }

    static std::optional<ExactCut> exactCut(const ChartTrain& t, const ExactLead& exact) {
        const auto s = static_cast<std::size_t>(t.setting);
        if (s >= exact.settingPitches.size() || !exact.settingPitches[s]) return std::nullopt;
        const Fraction pitch = *exact.settingPitches[s];
        if (pitch.num >= (1U << 24) || pitch.den >= (1U << 24))
            throw std::domain_error("plain trains: a setting's pitch past the reference's range");
        ExactCut cut{PlainBig(pitch.num), PlainBig(pitch.den)};
        for (std::size_t i = 0; i < t.teeth.size(); ++i) {
            const float w = t.teeth[i];
            if (w >= 0x1p64f || w < 0x1p-64f) return std::nullopt;
            const float quarters = w * 4;
            if (quarters != std::floor(quarters) || quarters > 4096)
                throw std::domain_error("plain trains: a tooth count past the reference's range");
            PlainBig& side = i % 2 == 0 ? cut.over : cut.under;
            side = side * PlainBig(static_cast<std::uint64_t>(quarters));
        }
        return cut;
    }

    template <class Sink>
    void tryAll(float target, Sink&& sink) const {
        // A fixed driver of 0 teeth or fewer is no wheel.
        if (rules_.fixedDriver && !(*rules_.fixedDriver > 0)) return;
        for (int s = 0; s < static_cast<int>(settings_.size()); ++s) trySetting(s, target, sink);
    }

    template <class Sink>
    void trySetting(int setting, float target, Sink& sink) const {
        const int meshes = static_cast<int>(kind_) / 2;
        const int fixed = rules_.fixedDriver ? 1 : 0;
        const int slots = 2 * meshes - fixed;
        std::vector<int> places(static_cast<std::size_t>(slots));
        // Loop slot s: drivers (after a fixed one) first, then driven.
        auto meshIndex = [&](int s) {
            const int driver = s + fixed;
            return driver < meshes ? 2 * driver : 2 * (driver - meshes) + 1;
        };
        auto visit = [&](auto&& self, int s) -> void {
            if (s == slots) {
                weigh(setting, target, places, meshIndex, sink);
                return;
            }
            for (int pos = 0; pos < static_cast<int>(stock_.size()); ++pos) {
                if (std::find(places.begin(), places.begin() + s, pos) != places.begin() + s)
                    continue;
                places[static_cast<std::size_t>(s)] = pos;
                self(self, s + 1);
            }
        };
        visit(visit, 0);
    }

    template <class MeshIndex, class Sink>
    void weigh(int setting, float target, const std::vector<int>& places, MeshIndex meshIndex,
               Sink& sink) const {
        const int meshes = static_cast<int>(kind_) / 2;
        std::vector<float> m(static_cast<std::size_t>(2 * meshes));
        if (rules_.fixedDriver) m[0] = *rules_.fixedDriver;
        bool required = !rules_.requiredWheel;
        for (std::size_t s = 0; s < places.size(); ++s) {
            const float w = stock_[static_cast<std::size_t>(places[s])];
            if (rules_.largestWheel && w > *rules_.largestWheel) return;
            if (rules_.requiredWheel && w == *rules_.requiredWheel) required = true;
            m[static_cast<std::size_t>(meshIndex(static_cast<int>(s)))] = w;
        }
        if (!required) return;
        PlainTrain t;
        t.train.setting = setting;
        t.train.teeth = m;
        t.places = places;
        try {
            // An infinite wheel fails the clearance sums as it fails its pitch.
            if (rules_.clearance && !plainClears(m, *rules_.clearance)) return;
            if (rules_.geometry && !fitsLathe(m, places)) return;
            t.train.pitch = plainPitch(m, settings_[static_cast<std::size_t>(setting)]);
            if (t.train.pitch == 0) return;
            t.train.error = trainError(target, t.train.pitch);
            t.train.ppm = partsPerMillion(t.train.pitch, target);
        } catch (const Failure&) {
            return;
        }
        sink(std::move(t));
    }

    // The geometry written out directly (for 2 wheels any idler the train
    // leaves in the stock, but the required wheel, will do).
    bool fitsLathe(const std::vector<float>& m, const std::vector<int>& places) const {
        std::vector<float> idlers;
        if (m.size() == 2) {
            for (int pos = 0; pos < static_cast<int>(stock_.size()); ++pos) {
                const float w = stock_[static_cast<std::size_t>(pos)];
                if (std::find(places.begin(), places.end(), pos) != places.end()) continue;
                if (rules_.largestWheel && w > *rules_.largestWheel) continue;
                if (rules_.requiredWheel && w == *rules_.requiredWheel) continue;
                idlers.push_back(w);
            }
        }
        if (m.size() == 2) {
            return std::any_of(idlers.begin(), idlers.end(), [&](float idler) {
                return plainTwoWheelsFit(*rules_.geometry, m, idler);
            });
        }
        // A compound train fits or not by its teeth alone, whatever the
        // setting, the target or the positions they came from: each once.
        const auto known = fits_.find(m);
        if (known != fits_.end()) return known->second;
        const bool fits = m.size() == 4 ? plainFourWheelsFit(*rules_.geometry, m)
                                        : plainSixWheelsFit(*rules_.geometry, m);
        fits_.emplace(m, fits);
        return fits;
    }

    std::vector<float> stock_;
    std::vector<float> settings_;
    TrainKind kind_;
    FitRules rules_;
    // The geometry's verdict on each compound train met, kept across calls
    // (so a PlainTrains is asked from one thread at a time).
    mutable std::map<std::vector<float>, bool> fits_;
};

}  // namespace wheelfit::testing
