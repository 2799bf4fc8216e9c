#include "calc/fit_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/numeric.h"

namespace wheelfit::fit {
namespace {

// Bounds worked in double, each a few roundings from the exact figure: moved
// outwards by 2^-30 of the magnitudes summed and 2^-30, far beyond those
// roundings, so that they can only let more through.
template <class... Terms>
double magnitudes(Terms... terms) {
    return (std::fabs(terms) + ...);
}
template <class... Terms>
double lenient(double bound, Terms... terms) {
    return bound - 0x1p-30 * magnitudes(terms...) - 0x1p-30;
}
template <class... Terms>
double generous(double bound, Terms... terms) {
    return bound + 0x1p-30 * magnitudes(terms...) + 0x1p-30;
}

// The clearance in teeth of each tooth-count rule at the studs (mesh
// order; toothRules): a wheel on one shaft must stand clear of another
// shaft by its own count plus K, the centre distance being the sum of the
// pair that meshes there.
struct StudClearances {
    double driverShaft;  // C against the driving shaft: A + B >= C + K
    double nextStud;     // B against the second stud or, on 4 wheels, the leadscrew: C + D >= B + K
    double firstStud;    // E against the first stud (6 wheels): C + D >= E + K
    double leadscrew;    // D against the leadscrew (6 wheels): E + F >= D + K
    std::optional<double> apart;  // B and E in one plane (6 wheels): C + D >= B + E + J
};

// Whether a figure is a whole number of at most 2^20.
bool wholeFigure(double x) {
    return std::fabs(x) <= 0x1p20 && static_cast<double>(static_cast<std::int32_t>(x)) == x;
}

// The least and most counts of B, D, F in turn from those rules, each
// driven wheel bounded by the one before. Proof of each bound, with d the
// drivers, M the largest stock count and the driven wheels stock counts:
//   B >= C + K - A                          (first rule)
//   B <= C + min(M, most D) - K             (C + D >= B + K, D <= M)
//   B <= C + min(M, most D) - E - J         (B/E rule, D <= M)
//   D >= B + K - C >= least B + K - C       (second rule)
//   D >= E + K - C                          (third rule)
//   D >= least B + E + J - C                (B/E rule)
//   D <= E + M - K                          (E + F >= D + K, F <= M)
//   F >= D + K - E >= least D + K - E       (fourth rule)
// and a least is raised to the least stock count at or above it, since the
// driven wheel is one. None when a least has no stock count or passes its most.
bool boundByStuds(const StudClearances& k, std::span<const double> d, const StockCounts& stock,
                  DrivenRange& r) {
    const std::size_t meshes = d.size();
    if (meshes < 2) return true;
    const double top = stock.teeth().back();
    const bool three = meshes == 3;
    const double topD = std::min(top, r.most[1]);
    r.most[0] = std::min(r.most[0], generous(d[1] + topD - k.nextStud, d[1], topD, k.nextStud));
    if (three && k.apart)
        r.most[0] = std::min(
            r.most[0], generous(d[1] + topD - d[2] - *k.apart, d[1] + topD + d[2] + *k.apart));
    const std::optional<double> b = stock.leastFrom(
        std::max(r.least[0], lenient(d[1] + k.driverShaft - d[0], d[1], d[0], k.driverShaft)));
    if (!b || *b > r.most[0]) return false;
    r.least[0] = *b;
    double needD = std::max(r.least[1], lenient(*b + k.nextStud - d[1], *b, d[1], k.nextStud));
    if (three) {
        needD = std::max(needD, lenient(d[2] + k.firstStud - d[1], d[2], d[1], k.firstStud));
        if (k.apart)
            needD =
                std::max(needD, lenient(*b + d[2] + *k.apart - d[1], *b + d[2] + *k.apart + d[1]));
        r.most[1] = std::min(r.most[1], generous(d[2] + top - k.leadscrew, d[2], top, k.leadscrew));
    }
    const std::optional<double> n2 = stock.leastFrom(needD);
    if (!n2 || *n2 > r.most[1]) return false;
    r.least[1] = *n2;
    if (!three) return true;
    const std::optional<double> n3 = stock.leastFrom(
        std::max(r.least[2], lenient(*n2 + k.leadscrew - d[2], *n2, d[2], k.leadscrew)));
    if (!n3 || *n3 > r.most[2]) return false;
    r.least[2] = *n3;
    return true;
}

// Whether a train in mesh order meets the rules at the studs that
// boundByStuds bounds by (none on 2 wheels), each let through by the
// bounds' allowance for rounding.
bool clearsStuds(const StudClearances& k, std::span<const float> m) {
    const std::size_t meshes = m.size() / 2;
    if (meshes < 2) return true;
    auto meets = [](double room, double need) { return room >= lenient(need, room, need); };
    const double a = m[0], b = m[1], c = m[2], d = m[3];
    if (!meets(a + b, c + k.driverShaft) || !meets(c + d, b + k.nextStud)) return false;
    if (meshes == 2) return true;
    const double e = m[4], f = m[5];
    return meets(c + d, e + k.firstStud) && meets(e + f, d + k.leadscrew) &&
           (!k.apart || meets(c + d, b + e + *k.apart));
}

// Whether the tooth rules (toothRules, each with its count of K) leave any
// train of `meshes` meshes with these first drivers, the other wheels being
// stock counts. Each wheel in mesh order is held as the range its count can
// take in such a train: the given drivers exactly, the others from the least
// stock count to the largest. A rule p + q >= m (+ n) + c K then bounds each
// of its wheels by the others' ranges:
//   p >= m + (n) + c K - most q,      m <= most p + most q - c K - (least n),
// a wheel of the stock rising to the least count at or above its least and
// falling to the largest at or below its most. Every admitted train's counts
// stay within the ranges so narrowed, so a range left empty (or a given
// driver outside its own) leaves no train. Rounds go on while a range
// narrows, to a few.
bool roomByStudsAfter(std::span<const double> first, std::size_t meshes, double k,
                      const StockCounts& stock) {
    const std::span<const float> teeth = stock.teeth();
    const std::size_t wheels = 2 * meshes;
    std::array<double, 2 * kMostMeshes> least{}, most{};
    std::array<bool, 2 * kMostMeshes> given{};
    for (std::size_t w = 0; w < wheels; ++w) {
        given[w] = w % 2 == 0 && w / 2 < first.size();
        least[w] = given[w] ? first[w / 2] : teeth.front();
        most[w] = given[w] ? first[w / 2] : teeth.back();
    }
    // Narrows wheel w to at least `lo` and at most `hi`; false once empty.
    auto narrow = [&](int w, double lo, double hi, bool& changed) {
        if (given[w]) return lo <= least[w] && most[w] <= hi;
        if (lo > least[w]) {
            const std::optional<double> t = stock.leastFrom(lo);
            if (!t) return false;
            changed = changed || *t > least[w];
            least[w] = std::max(least[w], *t);
        }
        if (hi < most[w]) {
            const std::optional<double> t = stock.mostTo(hi);
            if (!t) return false;
            changed = changed || *t < most[w];
            most[w] = std::min(most[w], *t);
        }
        return least[w] <= most[w];
    };
    constexpr double kNone = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        for (const ToothRule& r : toothRules(wheels)) {
            const int p = r.plus[0], q = r.plus[1], m = r.minus[0];
            const int n = r.minusCount == 2 ? r.minus[1] : -1;
            const double ck = r.minusCount * k;
            const double nLeast = n < 0 ? 0.0 : least[n];
            const double need = least[m] + nLeast + ck;
            if (!narrow(p, lenient(need - most[q], least[m], nLeast, ck, most[q]), kNone,
                        changed) ||
                !narrow(q, lenient(need - most[p], least[m], nLeast, ck, most[p]), kNone, changed))
                return false;
            const double room = most[p] + most[q] - ck;
            if (!narrow(m, -kNone, generous(room - nLeast, most[p], most[q], ck, nLeast), changed))
                return false;
            if (n >= 0 &&
                !narrow(n, -kNone, generous(room - least[m], most[p], most[q], ck, least[m]),
                        changed))
                return false;
        }
        if (!changed) break;
    }
    return true;
}

class ToothCountRule final : public TrainRule {
  public:
    explicit ToothCountRule(float k) : k_(k), wholeK_(wholeFigure(k)) {}

    // Each rule in double first: a sum of at most four singles rounds by at
    // most 2^-52 of their magnitudes, so a difference beyond 2^-40 of them
    // (here of all the train's counts and K, which is more) decides as the
    // extended sums would; nearer, those decide. Finite singles make finite
    // double sums; the magnitudes' sum is finite only when every count is.
    bool admits(std::span<const float> m) const override {
        const std::span<const ToothRule> rules = m.size() == 4   ? fourWheels_
                                                 : m.size() == 6 ? sixWheels_
                                                                 : std::span<const ToothRule>();
        if (rules.empty()) return true;
        const double k = k_;
        std::array<double, 6> t{};
        double magnitude = 2 * std::fabs(k);
        for (std::size_t i = 0; i < m.size(); ++i) {
            t[i] = m[i];
            magnitude += std::fabs(t[i]);
        }
        const double near = 0x1p-40 * magnitude;
        const bool decided = std::isfinite(magnitude);
        for (const ToothRule& r : rules) {
            const double room = t[r.plus[0]] + t[r.plus[1]];
            const double need =
                r.minusCount == 2 ? (t[r.minus[0]] + k) + (t[r.minus[1]] + k) : t[r.minus[0]] + k;
            const double margin = room - need;
            if (decided && margin > near) continue;
            if (decided && margin < -near) return false;
            if (!admitsExactly(m, r)) return false;
        }
        return true;
    }

    bool admitsExactly(std::span<const float> m, const ToothRule& r) const {
        using namespace num;
        const Ext k = ext(k_);
        const Ext room = add(ext(m[r.plus[0]]), ext(m[r.plus[1]]));
        Ext need = add(ext(m[r.minus[0]]), k);
        if (r.minusCount == 2) need = add(need, add(ext(m[r.minus[1]]), k));
        return room >= need;
    }

    bool bounds() const override { return true; }

    bool boundDriven(std::span<const double> d, const StockCounts& stock,
                     DrivenRange& r) const override {
        if (const std::optional<bool> room = boundWhole(d, stock, r)) return *room;
        const double k = k_;
        return boundByStuds({k, k, k, k, 2 * k}, d, stock, r);
    }

    // boundByStuds on whole counts, drivers and K of at most 2^20, with no
    // bound given: the same range by fewer operations. Each figure a least
    // is looked up at there is a whole number, and boundByStuds looks up
    // the least count at or above it less an allowance below 1 (its terms
    // sum below 2^23), which for whole counts is the least at or above the
    // figure itself; the mosts are worked as there. None where it does not
    // apply.
    std::optional<bool> boundWhole(std::span<const double> d, const StockCounts& stock,
                                   DrivenRange& r) const {
        const std::size_t meshes = d.size();
        if (!wholeK_ || !stock.wholeCounts() || meshes < 2 || meshes > kMostMeshes ||
            r.least != DrivenRange{}.least || r.most != DrivenRange{}.most)
            return std::nullopt;
        std::array<std::int64_t, kMostMeshes> w{};
        for (std::size_t i = 0; i < meshes; ++i) {
            if (!wholeFigure(d[i])) return std::nullopt;
            w[i] = static_cast<std::int64_t>(d[i]);
        }
        const double k = k_, top = stock.teeth().back();
        const auto wk = static_cast<std::int64_t>(k_);
        const bool three = meshes == 3;
        r.most[0] = generous(d[1] + top - k, d[1], top, k);
        if (three)
            r.most[0] =
                std::min(r.most[0], generous(d[1] + top - d[2] - 2 * k, d[1] + top + d[2] + 2 * k));
        const std::optional<double> b = stock.leastFromWhole(w[1] + wk - w[0]);
        if (!b || *b > r.most[0]) return false;
        r.least[0] = *b;
        const auto wb = static_cast<std::int64_t>(*b);
        std::int64_t needD = wb + wk - w[1];
        if (three) {
            needD = std::max({needD, w[2] + wk - w[1], wb + w[2] + 2 * wk - w[1]});
            r.most[1] = generous(d[2] + top - k, d[2], top, k);
        }
        const std::optional<double> n2 = stock.leastFromWhole(needD);
        if (!n2 || *n2 > r.most[1]) return false;
        r.least[1] = *n2;
        if (!three) return true;
        const std::optional<double> n3 =
            stock.leastFromWhole(static_cast<std::int64_t>(*n2) + wk - w[2]);
        if (!n3) return false;
        r.least[2] = *n3;
        return true;
    }

    // A train the rule admits that begins with these drivers is room
    // enough; the narrowing, which keeps every such train, is asked only
    // where none of a few is one.
    bool roomAfter(std::span<const double> first, std::size_t meshes,
                   const StockCounts& stock) const override {
        return admitsOneAfter(first, meshes, stock) || roomByStudsAfter(first, meshes, k_, stock);
    }

    // Whether the rule admits one of a few trains with these first drivers:
    // the other drivers each the stock's least or largest count, every
    // driven wheel its largest (which most often clear the studs).
    bool admitsOneAfter(std::span<const double> first, std::size_t meshes,
                        const StockCounts& stock) const {
        const std::size_t wheels = 2 * meshes;
        if (stock.empty() || first.size() > meshes || wheels > 2 * kMostMeshes) return false;
        std::array<float, 2 * kMostMeshes> m{};
        for (std::size_t i = 0; i < first.size(); ++i) {
            m[2 * i] = static_cast<float>(first[i]);
            if (static_cast<double>(m[2 * i]) != first[i]) return false;
        }
        const float least = stock.teeth().front(), largest = stock.teeth().back();
        const std::size_t free = meshes - first.size();
        for (std::size_t ends = 0; ends < (std::size_t{1} << free); ++ends) {
            for (std::size_t i = first.size(); i < meshes; ++i)
                m[2 * i] = (ends >> (i - first.size())) & 1 ? largest : least;
            for (std::size_t i = 0; i < meshes; ++i) m[2 * i + 1] = largest;
            if (admits(std::span<const float>(m.data(), wheels))) return true;
        }
        return false;
    }

  private:
    float k_;
    bool wholeK_;
    std::span<const ToothRule> fourWheels_ = toothRules(4), sixWheels_ = toothRules(6);
};

// The geometry's bounds in teeth. Each comes from a margin that every
// placement weighs and that does not depend on where the studs stand: a
// tip circle (N m / 2 + m) against a shaft or tip at a fixed distance, the
// fixed distances being a meshing pair's centre distance (N1 + N2) m / 2 +
// b, the driving shaft's distance from the leadscrew, and a stud's reach
// from the pivot (the centre distance of the pair that meshes with the
// leadscrew wheel). A margin of -kFitMargin still fits, and a placement's
// margins are formed from coordinates, so each length is widened by the
// fit margin and a rounding allowance far beyond a double's over these
// lengths before it is turned into teeth.
class LatheGeometryRule final : public TrainRule {
  public:
    LatheGeometryRule(const LatheGeometry& g, std::vector<float> idlerStock, bool fixedDriver,
                      std::optional<float> required)
        : g_(g), fixedDriver_(fixedDriver), required_(required) {
        std::sort(idlerStock.begin(), idlerStock.end());
        for (float w : idlerStock) {
            if (!idlers_.empty() && idlers_.back().first == w)
                ++idlers_.back().second;
            else
                idlers_.push_back({w, 1});
        }
        const double rd = g.driverShaftDiameter / 2, rs = g.studDiameter / 2,
                     rl = g.leadscrewDiameter / 2;
        between_ = std::sqrt(g.driverShaft.x * g.driverShaft.x + g.driverShaft.y * g.driverShaft.y);
        const double scale = between_ + std::fabs(g.studRadiusMin) + std::fabs(g.studRadiusMax) +
                             rd + rs + rl + std::fabs(g.gap) + std::fabs(g.backlash) + 1;
        const double widen = kFitMargin + 1e-8 * scale;
        usable_ = std::isfinite(scale) && g.toothSize > 0 && std::isfinite(g.toothSize);
        const double m = g.toothSize;
        // N1 + N2 >= N + clear(r): a tip of N teeth clear of a round of radius r
        // at the centre distance of N1 and N2.
        auto clear = [&](double r) { return 2 + 2 * (r + g.gap - g.backlash - widen) / m; };
        clearDriver_ = clear(rd);
        clearStud_ = clear(rs);
        clearLeadscrew_ = clear(rl);
        // B + E + apart <= C + D: two tips in one plane at C and D's distance.
        apart_ = 4 + 2 * (g.gap - g.backlash - widen) / m;
        // N <= fromDriver(r): a tip clear of a round of radius r on the
        // driving shaft, seen from the leadscrew, or the other way round.
        auto across = [&](double r) { return 2 * (between_ - r - g.gap + widen) / m - 2; };
        acrossToDriver_ = across(rd);
        acrossToLeadscrew_ = across(rl);
        // A + F <= tipsAcross: A's tip and F's (or B's on 2 wheels) in front.
        tipsAcross_ = 2 * (between_ - g.gap + widen) / m - 4;
        // The stud the leadscrew wheel meshes from: its pair's sum in reach.
        reachLeast_ = 2 * (g.studRadiusMin - widen - g.backlash) / m;
        reachMost_ = 2 * (g.studRadiusMax + widen - g.backlash) / m;
    }

    bool admits(std::span<const float> m) const override {
        if (m.size() != 2) return trainFits(g_, m);
        for (const auto& [w, count] : idlers_) {
            int left = count - (m[1] == w ? 1 : 0) - (!fixedDriver_ && m[0] == w ? 1 : 0);
            if (left <= 0 || (required_ && w == *required_)) continue;
            if (trainFits(g_, m, std::span(&w, 1))) return true;
        }
        return false;
    }

    bool bounds() const override { return usable_; }
    bool dear() const override { return true; }

    // A train the geometry admits meets the rules its bounds come from at
    // the studs (a wheel's tip clear of the next shafts at the centre
    // distances): one that does not, does not fit, and no placement need
    // be weighed.
    bool mayAdmit(std::span<const float> m) const override {
        return !usable_ || clearsStuds(studClearances(m.size() / 2), m);
    }

    // Drivers A C E, driven B D F, mesh order; proofs at each line, the
    // margin named as lathe_geometry weighs it.
    bool boundDriven(std::span<const double> d, const StockCounts& stock,
                     DrivenRange& r) const override {
        if (!usable_) return true;
        const std::size_t meshes = d.size();
        auto lower = [&](int i, double v, double a, double b) {
            r.least[i] = std::max(r.least[i], lenient(v, a, b));
        };
        auto upper = [&](int i, double v, double a, double b) {
            r.most[i] = std::min(r.most[i], generous(v, a, b));
        };
        // A's tip clear of the leadscrew, across the fixed distance.
        if (!(d[0] <= generous(acrossToLeadscrew_, d[0], acrossToLeadscrew_))) return false;
        if (meshes == 1) {
            // B's tip clear of the driving shaft, and A's and B's tips apart.
            upper(0, acrossToDriver_, acrossToDriver_, 0.0);
            upper(0, tipsAcross_ - d[0], tipsAcross_, d[0]);
            return r.least[0] <= r.most[0];
        }
        // B's tip clear of the driving shaft at A and B's distance: A >= clear;
        // A's tip clear of the first stud: B >= clear.
        if (!(d[0] >= lenient(clearDriver_, clearDriver_))) return false;
        lower(0, clearStud_, clearStud_, 0.0);
        if (meshes == 2) {
            // D's tip clear of the stud: C >= clear; C's clear of the
            // leadscrew: D >= clear; D's clear of the driving shaft; the stud
            // within the banjo's reach, C + D from its least to its most.
            if (!(d[1] >= lenient(clearStud_, clearStud_))) return false;
            lower(1, clearLeadscrew_, clearLeadscrew_, 0.0);
            upper(1, acrossToDriver_, acrossToDriver_, 0.0);
            lower(1, reachLeast_ - d[1], reachLeast_, d[1]);
            upper(1, reachMost_ - d[1], reachMost_, d[1]);
            return boundByStuds(studClearances(meshes), d, stock, r);
        }
        // D's tip clear of the first stud: C >= clear; F's of the second: E >=
        // clear; C's clear of the second stud: D >= clear; E's of the
        // leadscrew: F >= clear; F's clear of the driving shaft and of A's
        // tip; the second stud within reach, E + F from least to most.
        if (!(d[1] >= lenient(clearStud_, clearStud_)) ||
            !(d[2] >= lenient(clearStud_, clearStud_)))
            return false;
        lower(1, clearStud_, clearStud_, 0.0);
        lower(2, clearLeadscrew_, clearLeadscrew_, 0.0);
        upper(2, acrossToDriver_, acrossToDriver_, 0.0);
        upper(2, tipsAcross_ - d[0], tipsAcross_, d[0]);
        lower(2, reachLeast_ - d[2], reachLeast_, d[2]);
        upper(2, reachMost_ - d[2], reachMost_, d[2]);
        return boundByStuds(studClearances(meshes), d, stock, r);
    }

  private:
    // The clearances at the studs: on 4 wheels C against the driving shaft
    // and B against the leadscrew; on 6, B against the second stud, E
    // against the first, D against the leadscrew, and B and E apart.
    StudClearances studClearances(std::size_t meshes) const {
        if (meshes == 3) return {clearDriver_, clearStud_, clearStud_, clearLeadscrew_, apart_};
        return {clearDriver_, clearLeadscrew_, 0, 0, std::nullopt};
    }

    LatheGeometry g_;
    std::vector<std::pair<float, int>> idlers_;  // distinct counts, how many of each
    bool fixedDriver_;
    std::optional<float> required_;
    double between_ = 0;
    bool usable_ = false;
    double clearDriver_ = 0, clearStud_ = 0, clearLeadscrew_ = 0, apart_ = 0;
    double acrossToDriver_ = 0, acrossToLeadscrew_ = 0, tipsAcross_ = 0;
    double reachLeast_ = 0, reachMost_ = 0;
};

}  // namespace

StockCounts::StockCounts(std::span<const float> teeth) : teeth_(teeth.begin(), teeth.end()) {
    // A table by whole teeth where the counts span few of them (as a
    // change wheel's do); its entries only say where to start looking.
    constexpr double kMostWholeNumbers = 4096;
    if (teeth_.empty() || teeth_.size() > 0xffff) return;
    low_ = std::floor(teeth_.front());
    const double span = std::floor(static_cast<double>(teeth_.back()) - low_) + 2;
    if (!(span <= kMostWholeNumbers)) return;
    near_.resize(static_cast<std::size_t>(span));
    std::size_t below = 0;
    for (std::size_t i = 0; i < near_.size(); ++i) {
        while (below < teeth_.size() && teeth_[below] < low_ + static_cast<double>(i)) ++below;
        near_[i] = static_cast<std::uint16_t>(below);
    }
    whole_ = std::all_of(teeth_.begin(), teeth_.end(),
                         [](float t) { return std::fabs(t) <= 0x1p20f && std::floor(t) == t; });
}

// How many counts `below` holds for (counts ascending, so those first).
template <class Below>
std::size_t StockCounts::countWhere(double bound, Below below) const {
    if (near_.empty())
        return static_cast<std::size_t>(std::partition_point(teeth_.begin(), teeth_.end(), below) -
                                        teeth_.begin());
    // From the table's count below the whole number at or below `bound`
    // (or its ends, outside it), the counts themselves move the answer to
    // its place however `bound - low_` rounded.
    const std::size_t n = teeth_.size();
    const double from = bound - low_;
    std::size_t at = !(from >= 0) ? 0
                     : from >= static_cast<double>(near_.size())
                         ? n
                         : near_[static_cast<std::size_t>(from)];
    while (at > 0 && !below(teeth_[at - 1])) --at;
    while (at < n && below(teeth_[at])) ++at;
    return at;
}

std::optional<double> StockCounts::leastFrom(double bound) const {
    const std::size_t at = countWhere(bound, [bound](float t) { return t < bound; });
    if (at == teeth_.size()) return std::nullopt;
    return static_cast<double>(teeth_[at]);
}

// With whole counts low_ is the least, and the table's entry for a whole
// number from it to the largest is the place of the least count at or above.
std::optional<double> StockCounts::leastFromWhole(std::int64_t bound) const {
    const auto least = static_cast<std::int64_t>(teeth_.front());
    if (bound <= least) return static_cast<double>(teeth_.front());
    if (bound > static_cast<std::int64_t>(teeth_.back())) return std::nullopt;
    return static_cast<double>(teeth_[near_[static_cast<std::size_t>(bound - least)]]);
}

std::optional<double> StockCounts::mostTo(double bound) const {
    const std::size_t at = countWhere(bound, [bound](float t) { return !(bound < t); });
    if (at == 0) return std::nullopt;
    return static_cast<double>(teeth_[at - 1]);
}

bool TrainRule::boundDriven(std::span<const double>, const StockCounts&, DrivenRange&) const {
    return true;
}

bool TrainRule::mayAdmit(std::span<const float>) const {
    return true;
}

bool TrainRule::roomAfter(std::span<const double>, std::size_t, const StockCounts&) const {
    return true;
}

void TrainRules::add(std::shared_ptr<const TrainRule> rule) {
    if (rule->bounds()) bounding_.push_back(rule.get());
    (rule->dear() ? dear_ : cheap_).push_back(rule.get());
    rules_.push_back(std::move(rule));
}

bool TrainRules::roomAfter(std::span<const double> firstDrivers, std::size_t meshes,
                           const StockCounts& stock) const {
    if (stock.empty()) return false;
    return std::all_of(bounding_.begin(), bounding_.end(), [&](const TrainRule* r) {
        return r->roomAfter(firstDrivers, meshes, stock);
    });
}

bool TrainRules::admits(std::span<const float> mesh) const {
    return std::all_of(rules_.begin(), rules_.end(),
                       [&](const auto& r) { return r->admits(mesh); });
}

bool TrainRules::admitsCheaply(std::span<const float> mesh) const {
    return std::all_of(cheap_.begin(), cheap_.end(),
                       [&](const TrainRule* r) { return r->admits(mesh); }) &&
           std::all_of(dear_.begin(), dear_.end(),
                       [&](const TrainRule* r) { return r->mayAdmit(mesh); });
}

bool TrainRules::admitsDearly(std::span<const float> mesh) const {
    return std::all_of(dear_.begin(), dear_.end(),
                       [&](const TrainRule* r) { return r->admits(mesh); });
}

// A train one of whose driven wheels has the count holds it at some mesh
// i: with that wheel's range held to the count, every rule's bound keeps
// the train (each is conservative of the trains within the range it is
// given), so the widest of those bounds keeps every such train; none when
// no mesh leaves room.
std::optional<DrivenRange> TrainRules::drivenRange(std::span<const double> drivers,
                                                   const StockCounts& stock,
                                                   std::optional<float> oneDriven) const {
    if (stock.empty()) return std::nullopt;
    if (!oneDriven) return narrowed(DrivenRange{}, drivers, stock);
    std::optional<DrivenRange> widest;
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        DrivenRange held;
        held.least[i] = *oneDriven;
        held.most[i] = *oneDriven;
        const std::optional<DrivenRange> range = narrowed(held, drivers, stock);
        if (!range) continue;
        if (!widest) {
            widest = range;
            continue;
        }
        for (std::size_t j = 0; j < drivers.size(); ++j) {
            widest->least[j] = std::min(widest->least[j], range->least[j]);
            widest->most[j] = std::max(widest->most[j], range->most[j]);
        }
    }
    return widest;
}

std::optional<DrivenRange> TrainRules::narrowed(DrivenRange range, std::span<const double> drivers,
                                                const StockCounts& stock) const {
    for (const TrainRule* r : bounding_)
        if (!r->boundDriven(drivers, stock, range)) return std::nullopt;
    for (std::size_t i = 0; i < drivers.size(); ++i)
        if (range.least[i] > range.most[i]) return std::nullopt;
    return range;
}

std::shared_ptr<const TrainRule> toothCountRule(float k) {
    return std::make_shared<ToothCountRule>(k);
}

std::shared_ptr<const TrainRule> latheGeometryRule(const LatheGeometry& geometry,
                                                   std::vector<float> idlerStock, bool fixedDriver,
                                                   std::optional<float> required) {
    return std::make_shared<LatheGeometryRule>(geometry, std::move(idlerStock), fixedDriver,
                                               required);
}

}  // namespace wheelfit::fit
