// The train engine: meet in the middle over the two sides of a train, for
// simple, compound and double compound trains alike.
//
// A class of trains, as a machinist tells them apart, is a setting, a multiset
// of driving tooth counts and a multiset of driven tooth counts. All the
// arrangements of a class cut nearly the same pitch: the chains differ only
// in the order of their roundings. So the engine lists, once per stock, every
// multiset a side can take with the product of its tooth counts (in double),
// sorted by that product. For a target t and a radius r (a single value) it
// walks, for every driving multiset, the driven multisets whose approximate
// pitch P / (Q * lead) lies in a window around t. The window holds every
// approximate pitch whose arrangements' stored pitches can have an error of r
// or less (calc/window_sweep.h: the neighbouring singles' midpoints, and the
// slack of the chains and the estimates), so it can only let more classes
// through. Each class found is
// weighed exactly: every arrangement that meets the fit rules through the
// calculator's own chain, its error and its figure; the best (error, then
// place in loop order) stands for the class.
//
// Ties. Of equal errors, with the thread's lead held exactly, the train
// that cuts nearer it in exact fractions ranks first, then the first
// setting and place in loop order (`Ranking`, the one rule). The exact cut
// is worked out only when errors tie, and is one for every arrangement of
// a class.
//
// Why that is exact. The window reaches a little beyond r, so that a class
// it leaves out has |t - p| beyond the reach of an error of r for every
// arrangement: its error is above r. When the K-th best class found has an
// error of r or less, no class left out can enter the K nearest, nor tie with
// one of them. Otherwise the radius grows (to the K-th error found, which
// settles it, or sixteen times while fewer than K classes fit) and the walk
// is repeated; past the single range every class is weighed.
//
// Ties in great numbers. When the pitches are tiny beside the target every
// error may round alike, and a window that settles would hold nearly every
// class; strict fit rules do the same. So a window is first counted (cheaply,
// by the same walk without weighing); one holding too many is not weighed.
// Instead the largest window that holds few enough is weighed, which gives
// every class up to its radius, and the best classes beyond it are found in
// one walk of the driving arrangements in loop order: for each, the driven
// sides whose pitch can give an error from there up to the worst of the best
// K so far are weighed exactly. Trains come in loop order, so of equal errors
// the first met stays, unless a later one cuts nearer an exact lead; once K
// are in hand and no lower error (nor such a tie) can follow, the walk
// stops. Under a clearance rule a driving arrangement whose studs no stock
// wheels could clear is passed over, and driven sides below the least counts
// its studs need are not weighed; once a prefix of driving counts has been
// walked, the driving over driven products its room allows are kept, and a
// later walk whose bands lie outside them passes the prefix over whole.
//
// Places in loop order. The loops run over stock positions, drivers first.
// Wheels of one tooth count are alike in pitch, so of the position tuples of
// one arrangement of counts the first in loop order gives each position, in
// loop order, the lowest free position of its count.
#include "calc/train_engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "calc/fit_rules.h"
#include "calc/report_figures.h"
#include "calc/side_table.h"
#include "calc/train_chains.h"
#include "calc/window_sweep.h"
#include "core/bit_copy.h"
#include "core/failure.h"

namespace wheelfit {
namespace {

constexpr int kMaxMeshes = 3;
constexpr int kMaxSlots = 2 * kMaxMeshes;

using sweep::kInfinity;
using PitchBand = sweep::RealBand;
// The first radius reaches a little beyond the nearest estimates: relative
// 2^-20 and the subnormal spacing, well beyond the slack of a stored pitch.
constexpr double kRelativeSlack = 0x1p-20;
constexpr double kAbsoluteSlack = 0x1p-140;
constexpr double kSingleMax = std::numeric_limits<float>::max();
constexpr double kSingleTiniest = std::numeric_limits<float>::denorm_min();
// The most classes a search window may hold before the engine finds the
// rest by walking the trains in loop order instead (errors that tie in great
// numbers, or rules that refuse nearly every train): 100000, or as many as
// make about 2^17 arrangements to weigh (a 6-wheel class has 36). A walk
// settles a tie at its first train; a window weighs every class it holds.
std::size_t windowClassesFor(TrainKind kind) {
    const std::size_t meshes = static_cast<std::size_t>(kind) / 2;
    const std::size_t orders = meshes == 3 ? 6 : meshes;  // arrangements of one side
    return std::min<std::size_t>(100000, (std::size_t{1} << 17) / (orders * orders));
}
// The most classes a look for a lower error goes through; a look at more
// answers "perhaps", and the walk goes on.
constexpr std::size_t kLookClasses = std::size_t{1} << 18;
// The driving sides the first radius is worked out from, at least, and at
// least so many for each train asked for.
constexpr std::size_t kRadiusSamples = 4096;
constexpr std::size_t kRadiusSamplesPerTrain = 2048;
// The nearest classes the first radius weighs under fit rules, for each
// train asked for.
constexpr std::size_t kDearNearest = 16;
// Driving arrangements the level walk weighs between looks for a lower error.
constexpr int kLookEvery = 4096;

using ValueIndex = std::uint8_t;

// What is known of a prefix of driving counts (Prepared::roomAfter): not
// yet seen, some last count leaves the driven side room, none does.
constexpr std::uint32_t kRoomUnseen = 0, kRoom = 1, kNoRoom = 2;

// One side of a train: a multiset of stock tooth counts, as indexes into the
// distinct counts in ascending order (the table's groups), and the product
// of those counts (times a fixed first driver on the driving side).
using Half = SideTable::Side;

// The least and most tooth counts the driven wheels of a driving
// arrangement may have under the rules' side-level bounds (a required wheel
// the arrangement lacks being one of them), each ascending
// (infinite where there is no bound): a driven multiset, ascending, that
// some arrangement fits within has its i-th count within the i-th of each.
struct DrivenFloor {
    std::array<double, kMaxMeshes> least;
    std::array<double, kMaxMeshes> most;
};

// Stock positions in loop order, drivers first; -1 for the fixed driver.
using Places = std::array<int, kMaxSlots>;

// A class as weighed: its best arrangement and where that stands.
struct Found {
    float error = 0;
    int setting = 0;
    Places places{};
    std::array<float, kMaxSlots> mesh{};  // A B C D E F
    std::array<int, kMaxSlots> kinds{};   // its class, where the level walk needs it
    float pitch = 0;
    double ppm = 0;
    // Its cut held exactly, worked out only when a tie in error asks: 0 not
    // yet, 1 held in `cut`, -1 not held in 64-bit terms.
    mutable std::int8_t cutHeld = 0;
    mutable Fraction cut;
};

// Setting, then place in loop order.
bool placedBefore(const Found& x, const Found& y) {
    if (x.setting != y.setting) return x.setting < y.setting;
    return x.places < y.places;
}

// How trains rank, the one rule: the error from the chain; among equal
// errors, where the lead is held exactly, the train that cuts nearer it
// exactly (an exact train first, one whose cut passes 64-bit terms after
// every one held); then the setting, then the place in loop order.
class Ranking {
  public:
    Ranking(const std::optional<ExactLead>& exact, int meshes) : meshes_(meshes) {
        if (exact) {
            lead_ = exact->lead;
            settingPitches_ = exact->settingPitches;
        }
    }

    bool operator()(const Found& x, const Found& y) const {
        if (x.error != y.error) return x.error < y.error;
        if (lead_) {
            const bool xHeld = held(x), yHeld = held(y);
            if (xHeld != yHeld) return xHeld;
            if (xHeld && x.cut != y.cut) {
                if (nearer(x.cut, y.cut, *lead_)) return true;
                if (nearer(y.cut, x.cut, *lead_)) return false;
            }
        }
        return placedBefore(x, y);
    }

    // Whether a train of the same error could rank before f by cutting
    // nearer exactly.
    bool tieMayBeat(const Found& f) const { return lead_ && !(held(f) && f.cut == *lead_); }

  private:
    bool held(const Found& f) const {
        if (f.cutHeld == 0) {
            f.cutHeld = -1;
            const auto s = static_cast<std::size_t>(f.setting);
            if (s < settingPitches_.size() && settingPitches_[s]) {
                const std::span<const float> teeth(f.mesh.data(),
                                                   static_cast<std::size_t>(2 * meshes_));
                if (const std::optional<Fraction> cut = meshRatio(teeth, *settingPitches_[s])) {
                    f.cut = *cut;
                    f.cutHeld = 1;
                }
            }
        }
        return f.cutHeld > 0;
    }

    int meshes_;
    std::optional<Fraction> lead_;
    std::span<const std::optional<Fraction>> settingPitches_;
};

// The rule without its exact step: for two arrangements of one class,
// whose exact cut is one (the same wheels in another order), the rule
// itself; for sorts that need only the errors in order, cheaper.
bool byError(const Found& x, const Found& y) {
    if (x.error != y.error) return x.error < y.error;
    return placedBefore(x, y);
}

// Sorts the first `count` of a handful of values (insertion; std::sort on a
// few array elements trips GCC 12's array-bounds check).
template <class T, std::size_t N>
void sortFirst(std::array<T, N>& a, int count) {
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && a[j] < a[j - 1]; --j) std::swap(a[j - 1], a[j]);
}

bool finitePositive(float v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

// One stock as every engine over it takes it: the side table of its wheels
// as given, as the calculator makes it, positions and all. An engine takes
// from it the wheels it can use (above 0 teeth, finite, within the largest
// wheel) and leaves the rest where they stand, flagged.
struct engine::Stock {
    Stock(const std::vector<float>& wheels, int largestSide) : table(wheels, largestSide) {}
    // The base's wheels with the added ones after them, its table extended.
    Stock(std::shared_ptr<const Stock> from, const std::vector<float>& more)
        : table(from->table, more), base(std::move(from)) {}

    // The first position of the wheels added to the base (past the end
    // without a base).
    int firstAdded() const { return base ? base->table.positions() : table.positions(); }

    // 1 / product of each side of `size` wheels, for estimates: worked out
    // when an engine first takes the table's sides of that size as they
    // stand (one that leaves counts out has its own).
    const std::vector<double>& inverse(int size) const {
        const auto at = static_cast<std::size_t>(size - 1);
        std::call_once(inverted_[at], [&] {
            inverses_[at].reserve(table.sides(size).size());
            for (const Half& h : table.sides(size)) inverses_[at].push_back(1 / h.product);
        });
        return inverses_[at];
    }

    SideTable table;
    std::shared_ptr<const Stock> base;  // the stock this one extends, if any

  private:
    mutable std::array<std::once_flag, kMostSideWheels> inverted_;
    mutable std::array<std::vector<double>, kMostSideWheels> inverses_;
};

struct engine::Prepared {
    TrainKind kind = TrainKind::Four;
    int meshes = 2;
    int driverStockWheels = 2;
    std::vector<float> settings;
    std::optional<float> fixedDriver;
    std::optional<LatheGeometry> geometry;
    fit::TrainRules fit;  // the fit rules, in the order they are asked
    bool noTrain = false;
    int requiredValue = -1;
    // The stock's wheels this engine takes are those above 0 teeth within
    // the largest wheel, positions as in the table; their counts are the
    // table's groups from `firstGroup` on, the lowest above zero, up to the
    // largest wheel.
    std::shared_ptr<const engine::Stock> stock;
    int firstGroup = 0;
    std::vector<float> teeth;  // distinct tooth counts, ascending (the groups taken)
    fit::StockCounts counts{std::span<const float>{}};  // those counts, indexed for the bounds
    std::vector<std::vector<int>> places;               // stock positions of each count, ascending
    // The count of each stock position, -1 for a wheel not taken, which no
    // slot of the walk in loop order takes; with each one's rank among the
    // wheels of its count.
    sweep::LoopPlaces loopPlaces;
    std::size_t windowClasses = 0;
    // The driving sides the first radius looks at, at least (0: as many as
    // make the search quick; a test's few make small stocks take that path).
    std::size_t radiusSamples = 0;
    // The driven sides, by product, ascending: the table's own, or those of
    // the wheels taken when it holds others; and 1 / product of each.
    // (Spans, not the vectors: a sweep then holds their ends in registers.)
    std::span<const Half> driven() const { return drivenSides; }
    std::span<const double> drivenInverse() const { return drivenInverses; }
    // The driving sides, by product, ascending: the driven sides' list
    // itself, unless a fixed driver stands in for one driving wheel.
    std::span<const Half> drivers() const {
        return fixedDriver ? std::span<const Half>(fixedDrivers) : driven();
    }
    std::span<const Half> drivenSides;
    std::span<const double> drivenInverses;
    std::vector<Half> drivenTaken;     // the sides of the wheels taken, when the table
    std::vector<double> inverseTaken;  // holds others
    std::vector<Half> fixedDrivers;
    // With added wheels: the sides holding the count of one, by product, and
    // whether an added wheel can serve as a 2-wheel train's idler.
    std::vector<Half> driversWithAdded;
    std::vector<Half> drivenWithAdded;
    bool addedIdlers = false;
    // Per prefix of driving counts, what is known of its room: none where
    // the rules' roomAfter refuses it (marked at construction), else what the
    // walk learnt (SettingSearch::roomAfter); empty without bounds or prefixes. Words,
    // not bytes: riscv64 has no byte-wide compare-and-swap without libatomic.
    mutable std::vector<std::atomic<std::uint32_t>> roomAfter;
    // And, where it has room, the span of driving over driven products its
    // arrangements leave (SettingSearch::RatioSpan): two singles' bits each.
    mutable std::vector<std::atomic<std::uint32_t>> spanAfter;
    // How many prefixes the walk can meet, and how many it found without
    // room: when they are all, no train can fit.
    std::size_t prefixes = 0;
    mutable std::atomic<std::size_t> prefixesWithoutRoom{0};
    FitRules rules;  // for an engine over an extended stock
};

namespace {

using engine::Prepared;
using engine::Stock;

void requireFinite(const std::optional<float>& figure, const char* what) {
    if (figure && !std::isfinite(*figure))
        throw std::invalid_argument(std::string("train engine: ") + what + " is not finite");
}

// The sides whose groups all lie from `first` to before `end`, in the
// list's order, their groups counted from `first`: the sides of the
// wheels an engine takes, the table filtered, not made again.
std::vector<Half> sidesTaken(const std::vector<Half>& sides, int size, int first, int end) {
    std::vector<Half> out;
    const auto last = static_cast<std::size_t>(size - 1);
    // No wheel below zero, the usual case, in a loop of its own: the filter
    // is a good part of preparing an engine under a largest wheel.
    if (first == 0) {
        for (const Half& h : sides)
            if (h.groups[last] < end) out.push_back(h);
        return out;
    }
    for (const Half& h : sides)
        if (h.groups[0] >= first && h.groups[last] < end) out.push_back(h);
    for (Half& h : out)
        for (std::size_t i = 0; i <= last; ++i)
            h.groups[i] = static_cast<ValueIndex>(h.groups[i] - first);
    return out;
}

// The sides of a list that hold any of these counts, in the list's order.
std::vector<Half> sidesHolding(std::span<const Half> sides, int size,
                               const std::vector<int>& values) {
    std::vector<Half> out;
    if (values.empty()) return out;
    for (const Half& h : sides) {
        if (std::any_of(h.groups.begin(), h.groups.begin() + size, [&](ValueIndex v) {
                return std::find(values.begin(), values.end(), v) != values.end();
            }))
            out.push_back(h);
    }
    return out;
}

// The stock's wheels the engine takes (above 0 teeth, within the largest
// wheel), each count's positions, the fit rules, and the driven sides; the
// counts of the added wheels taken.
std::vector<int> prepareStock(Prepared& p, const FitRules& rules) {
    const Stock& s = *p.stock;
    const SideTable& table = s.table;
    // The groups ascend by teeth: those taken follow the ones below zero and
    // stop at the largest wheel. (A wheel of 0, NaN or infinite teeth, which
    // would make every train it stands in fail, is in no group.)
    p.firstGroup = table.firstPositiveGroup();
    int within = table.groupCount();
    while (within > p.firstGroup && rules.largestWheel &&
           table.group(within - 1).teeth > *rules.largestWheel)
        --within;
    p.places.resize(static_cast<std::size_t>(within - p.firstGroup));
    for (int g = p.firstGroup; g < within; ++g) p.teeth.push_back(table.group(g).teeth);
    std::vector<float> taken;
    std::vector<int> addedValues;
    std::vector<int> valueAt;
    for (int k = 0; k < table.positions(); ++k) {
        const int g = table.groupAt(k);
        if (g < p.firstGroup || g >= within) {
            valueAt.push_back(-1);
            continue;
        }
        const int v = g - p.firstGroup;
        auto& at = p.places[static_cast<std::size_t>(v)];
        taken.push_back(table.teeth(k));
        valueAt.push_back(v);
        at.push_back(k);
        if (k >= s.firstAdded()) addedValues.push_back(v);
    }
    if (taken.size() > static_cast<std::size_t>(kMaxEngineWheels))
        throw std::invalid_argument("train engine: more than 100 wheels");
    p.counts = fit::StockCounts(p.teeth);
    p.loopPlaces = sweep::LoopPlaces(valueAt);
    if (rules.clearance) p.fit.add(fit::toothCountRule(*rules.clearance));
    // The idlers come from the wheels taken, which leave out those above the largest.
    if (rules.geometry)
        p.fit.add(fit::latheGeometryRule(*rules.geometry, taken, rules.fixedDriver.has_value(),
                                         rules.requiredWheel));
    std::sort(addedValues.begin(), addedValues.end());
    addedValues.erase(std::unique(addedValues.begin(), addedValues.end()), addedValues.end());
    return addedValues;
}

// The groups the engine takes end here.
int groupsTakenEnd(const Prepared& p) {
    return p.firstGroup + static_cast<int>(p.teeth.size());
}

// The driving sides under a fixed first driver: the table's sides of one
// wheel fewer of the wheels taken, the driver's teeth folded into each
// product (a positive factor keeps their order); for a 2-wheel train, one
// side of the driver alone.
std::vector<Half> fixedDriversOf(const Prepared& p, float driver) {
    const double factor = driver;
    const int size = p.driverStockWheels;
    if (size == 0) return {Half{factor, {}, 0, 0}};
    std::vector<Half> out =
        sidesTaken(p.stock->table.sides(size), size, p.firstGroup, groupsTakenEnd(p));
    for (Half& h : out) h.product *= factor;
    return out;
}

// The table's driven sides, or those of the wheels taken when the table
// holds others (below zero, or above the largest wheel).
void takeDrivenSides(Prepared& p) {
    const Stock& s = *p.stock;
    const std::vector<Half>& sides = s.table.sides(p.meshes);
    if (p.firstGroup == 0 && groupsTakenEnd(p) == s.table.groupCount()) {
        p.drivenSides = sides;
        p.drivenInverses = s.inverse(p.meshes);
        return;
    }
    p.drivenTaken = sidesTaken(sides, p.meshes, p.firstGroup, groupsTakenEnd(p));
    for (const Half& h : p.drivenTaken) p.inverseTaken.push_back(1 / h.product);
    p.drivenSides = p.drivenTaken;
    p.drivenInverses = p.inverseTaken;
}

float pitchOf(const Prepared& p, const std::array<float, kMaxSlots>& m, float lead) {
    return meshPitch(std::span<const float>(m.data(), static_cast<std::size_t>(2 * p.meshes)),
                     lead);
}

// The driven products whose pitch with a driving product can lie in a band.
class DrivenBounds {
  public:
    DrivenBounds(const PitchBand& band, double lead) : pairing_(sweep::drivenFor(band, lead)) {}
    double fewest(double product) const { return product * pairing_.low; }
    double most(double product) const { return product * pairing_.high; }

  private:
    sweep::Pairing pairing_;
};

// The first side from `from` on whose product is at least v, all before
// `from` being below it: in steps that double, then by halves, since the
// next one is often near.
template <class Sides>
Sides advancedTo(Sides from, Sides end, double v) {
    std::ptrdiff_t step = 1;
    while (step < end - from && from[step - 1].product < v) {
        from += step;
        step *= 2;
    }
    return std::lower_bound(from, from + std::min(step, end - from), v,
                            [](const Half& h, double x) { return h.product < x; });
}

// Searches one setting.
class SettingSearch {
  public:
    SettingSearch(const Prepared& p, const Ranking& rank, int setting, float target, int k)
        : p_(p),
          rank_(rank),
          setting_(setting),
          lead_(p.settings[static_cast<std::size_t>(setting)]),
          target_(target),
          k_(static_cast<std::size_t>(k)) {}

    // Weighs windows of growing radius while they hold few enough classes;
    // when one holds too many (errors that tie in great numbers, or rules
    // that refuse most trains), weighs the largest window that does not, and
    // finds the rest in one walk in loop order, which settles ties there.
    std::vector<Found> nearest() const {
        if (p_.drivers().empty() || p_.driven().empty()) return {};
        std::vector<Found> known;  // every class with an error below `below`, and some more
        float below = 0;
        std::vector<Weighed> met;  // the classes the first radius weighed
        double radius = startingRadius(met);
        std::sort(met.begin(), met.end());
        met.erase(std::unique(met.begin(), met.end()), met.end());
        for (;;) {
            const float r = std::max(sweep::singleAtLeast(radius), below);
            const Window window = windowWithin(r);
            if (window.classes <= p_.windowClasses) {
                known = weigh(window, met);
                if (!std::isfinite(r) || settled(known, r)) return firstK(known);
                below = sweep::nextSingle(r);
                radius = known.size() >= k_ ? known[k_ - 1].error : radius * 16;
                continue;
            }
            const BelowTie under = belowTie(below, r, [&] { return tieLevel(window, r); });
            if (under.fromFew) {
                const float few =
                    under.window ? under.radius : largestFewWithin(below, under.above);
                known = under.window ? weigh(*under.window, met) : weigh(windowWithin(few), met);
                if (settled(known, few)) return firstK(known);
                below = sweep::nextSingle(few);
            }
            const std::size_t before =
                std::partition(known.begin(), known.end(),
                               [&](const Found& f) { return f.error < below; }) -
                known.begin();
            // The walk weighs errors up to a cap at first, which keeps its
            // bands narrow; the cap grows until K are found below it. (The
            // classes weighed beyond `below` are met again in their place.)
            known.resize(before);
            for (float cap = std::max(r, below);; cap = sweep::singleAtLeast(cap * 256.0)) {
                bool studsCanClear = false;
                std::vector<Found> hits = walkBeyond(below, known, cap, studsCanClear);
                const bool enough = hits.size() == k_ - before && hits.back().error <= cap;
                if (enough || !studsCanClear || !std::isfinite(cap)) {
                    known.insert(known.end(), hits.begin(), hits.end());
                    return firstK(known);
                }
            }
        }
    }

    // A class weighed for the first radius, and what it gave: a window that
    // holds it takes that, weighing a class as often as it is met being the
    // same each time. In the windows' order, by driving and driven side.
    struct Weighed {
        const Half* drivers;
        std::size_t driven;
        std::optional<Found> found;
        bool operator<(const Weighed& other) const {
            return drivers != other.drivers ? drivers < other.drivers : driven < other.driven;
        }
        bool operator==(const Weighed& other) const {
            return drivers == other.drivers && driven == other.driven;
        }
    };

    // A first radius from the nearest approximate pitch of each driving side:
    // those are K different classes, so the K-th of them bounds the K-th best
    // error, up to the slack of the stored pitches. A spread of the driving
    // sides is enough where K of their classes hold (any K classes bound the
    // K-th best error, and the window of that radius is swept once whatever
    // it is, so a radius some steps wider costs only the few more classes it
    // holds); else every driving side is looked at.
    double startingRadius(std::vector<Weighed>& met) const {
        const std::size_t spread = p_.radiusSamples == 0
                                       ? std::max(kRadiusSamples, kRadiusSamplesPerTrain * k_)
                                       : std::max(p_.radiusSamples, k_);
        const std::size_t stride = std::max<std::size_t>(1, p_.drivers().size() / spread);
        if (stride > 1) {
            if (const std::optional<float> r = radiusFromNearest(stride, met)) return *r;
        }
        return radiusFromNearest(1, met, true).value();
    }

    // A driving side's nearest class by approximate pitch.
    struct NearClass {
        double distance;
        const Half* drivers;
        std::size_t driven;
        bool operator<(const NearClass& other) const { return distance < other.distance; }
    };

    // Of every `stride`-th driving side from `i` on, the first whose nearest
    // class comes nearer than `limit` (the class in `near`), or the end; j
    // the driven side at or above the last one met. Few come nearer than
    // the K kept: a function of its own, whose loop calls nothing, so that
    // what it works with stays in registers.
    [[gnu::noinline]] std::size_t nearerFrom(std::size_t i, std::size_t stride, double limit,
                                             std::size_t& j, NearClass& near) const {
        const std::span<const Half> q = p_.driven();
        const std::span<const Half> drivers = p_.drivers();
        const double* const inverse = p_.drivenInverse().data();
        const double t = target_;
        const double perWanted = 1 / (t * static_cast<double>(lead_));
        std::size_t at = j;
        for (; i < drivers.size(); i += stride) {
            const Half& d = drivers[i];
            if (!(t > 0)) {
                const double distance = approxPitch(d, q.back()) - t;
                if (!(distance < limit)) continue;
                near = NearClass{distance, &d, q.size() - 1};
                break;
            }
            // |t - P / (Q lead)| = t |Q - wanted| / Q
            const double wanted = d.product * perWanted;
            if (stride == 1) {
                while (at < q.size() && q[at].product < wanted) ++at;
            } else {
                const auto from = q.begin() + static_cast<std::ptrdiff_t>(at);
                at = static_cast<std::size_t>(advancedTo(from, q.end(), wanted) - q.begin());
            }
            const double above = at < q.size() ? (q[at].product - wanted) * inverse[at] : kInfinity;
            const double below =
                at > 0 ? (wanted - q[at - 1].product) * inverse[at - 1] : kInfinity;
            const bool up = above <= below;
            const double distance = (up ? above : below) * t;
            if (!(distance < limit)) continue;
            near = NearClass{distance, &d, up ? at : at - 1};
            break;
        }
        j = at;
        return i;
    }

    // The K-th error of the classes nearest in approximate pitch for every
    // `stride`-th driving side, when K of them hold; else none, or with
    // `guess` an estimate from their approximate pitches.
    std::optional<double> radiusFromNearest(std::size_t stride, std::vector<Weighed>& met,
                                            bool guess = false) const {
        // Estimates only (any radius is sound): products times reciprocals.
        const std::span<const Half> q = p_.driven();
        const double t = target_;
        // The K nearest, farthest first (a heap); under fit rules, which may
        // refuse them, more of them, weighed nearest first.
        const std::size_t kept = p_.fit.empty() ? k_ : k_ * kDearNearest;
        std::vector<NearClass> nearest;
        nearest.reserve(kept + 1);
        double worstKept = kInfinity;  // while fewer than are wanted are kept
        // From a spread, only classes the stock holds at once are kept.
        auto offer = [&](const NearClass& n) {
            if (!guess && !stockHolds(n.drivers->groups, q[n.driven].groups)) return;
            nearest.push_back(n);
            std::push_heap(nearest.begin(), nearest.end());
            if (nearest.size() > kept) {
                std::pop_heap(nearest.begin(), nearest.end());
                nearest.pop_back();
            }
            if (nearest.size() == kept) worstKept = nearest.front().distance;
        };
        std::size_t j = 0;
        NearClass nearer{};
        for (std::size_t i = nearerFrom(0, stride, worstKept, j, nearer); i < p_.drivers().size();
             i = nearerFrom(i + stride, stride, worstKept, j, nearer))
            offer(nearer);
        // Those classes weighed, nearest first, until K of them hold: then
        // the K-th error bounds the K-th best.
        std::sort_heap(nearest.begin(), nearest.end());
        std::vector<Found> weighed;
        for (const NearClass& n : nearest) {
            if (weighed.size() == k_) break;
            const std::size_t before = weighed.size();
            weighClass(*n.drivers, q[n.driven], weighed);
            met.push_back(
                {n.drivers, n.driven,
                 weighed.size() > before ? std::optional<Found>(weighed.back()) : std::nullopt});
        }
        if (weighed.size() >= k_) {
            std::sort(weighed.begin(), weighed.end(), byError);
            return weighed[k_ - 1].error;
        }
        if (!guess) return std::nullopt;
        if (nearest.empty()) return kInfinity;  // no estimate is finite: any radius is sound
        const double d = nearest[std::min(k_, nearest.size()) - 1].distance;  // the K-th nearest
        return (d + (std::fabs(t) + d) * 0x1p-21) * (1 + kRelativeSlack) + kAbsoluteSlack;
    }

    // The best class holding an added wheel with an error of r or less, the
    // band narrowed to each better one found (ties stay in it, for the place).
    // Each side holding an added wheel is paired with every side of the other
    // kind whose product the band allows; with added idlers every driving side
    // is, since a class of owned wheels may fit only with an added idler.
    std::optional<Found> bestAddedWithin(float r) const {
        std::optional<Found> best;
        if (p_.drivers().empty() || p_.driven().empty()) return best;
        PitchBand band = bandWithin(r);
        std::vector<Found> found;
        auto offer = [&](const Half& d, const Half& n) {
            found.clear();
            weighClass(d, n, found);
            if (found.empty() || found.front().error > r) return;
            if (best && !rank_(found.front(), *best)) return;
            best = found.front();
            band = bandWithin(best->error);
        };
        const double lead = lead_;
        const std::span<const Half> driving =
            p_.addedIdlers ? p_.drivers() : std::span<const Half>(p_.driversWithAdded);
        // The sides are taken by product and the band only narrows, so the
        // first side of the other kind in it only moves up.
        const std::span<const Half> driven = p_.driven(), drivers = p_.drivers();
        auto from = driven.begin();
        for (const Half& d : driving) {
            if (band.empty()) return best;
            const DrivenBounds bounds(band, lead);
            const double most = bounds.most(d.product);
            from = advancedTo(from, driven.end(), bounds.fewest(d.product));
            for (auto n = from; n != driven.end() && n->product <= most; ++n) offer(d, *n);
        }
        if (p_.addedIdlers) return best;
        from = drivers.begin();
        for (const Half& n : p_.drivenWithAdded) {
            if (band.empty()) return best;
            // P / (Q lead) within the band: P from Q lead lo to Q lead hi,
            // padded for the roundings of these products.
            const sweep::Pairing pairing = sweep::drivingFor(band, lead);
            const double fewest = n.product * pairing.low, most = n.product * pairing.high;
            from = advancedTo(from, drivers.end(), fewest);
            for (auto d = from; d != drivers.end() && d->product <= most; ++d) offer(*d, n);
        }
        return best;
    }

  private:
    // Every class with an error of r or less is known: K of them settle it.
    bool settled(const std::vector<Found>& known, float r) const {
        return known.size() >= k_ && known[k_ - 1].error <= r;
    }

    // Ties are ranked exactly only as far as the first K need.
    std::vector<Found> firstK(std::vector<Found> known) const {
        const std::size_t k = std::min(k_, known.size());
        std::partial_sort(known.begin(), known.begin() + static_cast<std::ptrdiff_t>(k),
                          known.end(), rank_);
        known.resize(k);
        return known;
    }

    double approxPitch(const Half& d, const Half& n) const {
        return d.product / (n.product * static_cast<double>(lead_));
    }

    // Where any arrangement with an error of r or less can have its
    // approximate pitch; every pitch when r is infinite.
    PitchBand bandWithin(float r) const {
        if (!std::isfinite(r)) return PitchBand{};
        const sweep::ErrorBands bands = sweep::erringWithin(target_, 0, r);
        return PitchBand{bands.below.empty() ? bands.above.lo : bands.below.lo, bands.above.hi};
    }

    // For every driving side, the range of driven sides in the band (the
    // bounds only move up as the driving product grows); visit returns
    // false to stop.
    template <class Visit>
    void forEachRange(const PitchBand& band, Visit&& visit) const {
        if (band.empty()) return;
        sweep::forEachRange(p_.drivers(), p_.driven(), sweep::drivenFor(band, lead_), visit);
    }

    std::size_t classesWithin(float r) const {
        // Past the limit the count stops: a window that big is not weighed.
        const PitchBand band = bandWithin(r);
        if (band.empty()) return 0;
        return sweep::pairsWithin(p_.drivers(), p_.driven(), sweep::drivenFor(band, lead_),
                                  p_.windowClasses);
    }

    // The driven ranges of the driving sides whose range is not empty, and
    // how many classes they hold: swept once, then counted or weighed. The
    // sweep stops once the window holds more than a window may.
    struct Window {
        struct Range {
            const Half* drivers;
            std::size_t begin, end;
        };
        std::vector<Range> ranges;
        std::size_t classes = 0;
    };

    Window windowWithin(float r) const {
        Window w;
        forEachRange(bandWithin(r), [&](const Half& d, std::size_t b, std::size_t e) {
            if (b == e) return true;
            w.ranges.push_back({&d, b, e});
            w.classes += e - b;
            return w.classes <= p_.windowClasses;
        });
        return w;
    }

    // Where the errors of a window too big to weigh likely tie: the least
    // error among a few of its classes, spread over what the sweep met, or
    // the window's own radius when that is less (the error of a class).
    float tieLevel(const Window& w, float r) const {
        constexpr std::size_t kSamples = 64;
        std::vector<Found> sample;
        const std::size_t stride = std::max<std::size_t>(1, w.classes / kSamples);
        std::size_t next = 0, seen = 0;
        for (const Window::Range& range : w.ranges) {
            for (; next < seen + (range.end - range.begin); next += stride)
                weighClass(*range.drivers, p_.driven()[range.begin + (next - seen)], sample);
            seen += range.end - range.begin;
        }
        for (const Found& f : sample) r = std::min(r, f.error);
        return r;
    }

    // Every class of the window, weighed: every class with an error of r or
    // less, and perhaps some more. Under fit rules, which cost more than a
    // chain, the classes are weighed nearest the target first, and the rest
    // are left once K are in hand and the band of the K-th error holds none
    // of them (their errors lie above it): so every class of the window with
    // an error up to the K-th found is there. By error.
    std::vector<Found> weigh(const Window& w, const std::vector<Weighed>& met) const {
        std::vector<Found> found;
        if (!p_.fit.dear()) {
            auto weighed = met.begin();
            for (const Window::Range& range : w.ranges) {
                // Those met of this driving side, in the order of its driven sides.
                while (weighed != met.end() &&
                       (weighed->drivers < range.drivers ||
                        (weighed->drivers == range.drivers && weighed->driven < range.begin)))
                    ++weighed;
                for (std::size_t i = range.begin;; ++weighed, ++i) {
                    const std::size_t next =
                        weighed != met.end() && weighed->drivers == range.drivers
                            ? std::min(weighed->driven, range.end)
                            : range.end;
                    for (; i < next; ++i) weighClass(*range.drivers, p_.driven()[i], found);
                    if (i == range.end) break;
                    if (weighed->found) found.push_back(*weighed->found);
                }
            }
        } else {
            weighNearestFirst(w, found);
        }
        std::sort(found.begin(), found.end(), byError);
        return found;
    }

    void weighNearestFirst(const Window& w, std::vector<Found>& found) const {
        struct Near {
            double distance;
            const Half* drivers;
            std::size_t driven;
        };
        std::vector<Near> order;
        order.reserve(w.classes);
        const double t = target_;
        for (const Window::Range& range : w.ranges)
            for (std::size_t i = range.begin; i < range.end; ++i)
                order.push_back(
                    {std::fabs(approxPitch(*range.drivers, p_.driven()[i]) - t), range.drivers, i});
        std::sort(order.begin(), order.end(),
                  [](const Near& x, const Near& y) { return x.distance < y.distance; });
        std::vector<float> errors;  // the K lowest errors found, a heap, highest first
        double reach = kInfinity;   // beyond this distance no error is at most the K-th
        for (const Near& n : order) {
            if (n.distance > reach) return;
            const std::size_t before = found.size();
            weighClass(*n.drivers, p_.driven()[n.driven], found);
            if (found.size() == before) continue;
            const float e = found.back().error;
            if (errors.size() == k_ && !(e < errors.front())) continue;
            errors.push_back(e);
            std::push_heap(errors.begin(), errors.end());
            if (errors.size() > k_) {
                std::pop_heap(errors.begin(), errors.end());
                errors.pop_back();
            }
            if (errors.size() == k_) {
                const PitchBand band = bandWithin(errors.front());
                reach = std::max(std::fabs(band.lo - t), std::fabs(band.hi - t));
            }
        }
    }

    // Whether the window of `from` holds few enough classes, and where the
    // largest that does may lie: just below the errors that tie in great
    // numbers, when the tie lies above `from` and not above `above` and the
    // window there holds few (then that window, swept once for its count and
    // its ranges), else below `above`, or below the tie when that window
    // holds too many. The tie is sought only where it is wanted, as it
    // weighs a sample of classes: past `from`'s limit it is not. From 0,
    // whose window holds only the exact trains and seldom too many, the two
    // windows are swept together (each sweep goes over every driving side).
    struct BelowTie {
        bool fromFew = false;
        float above = 0;
        float radius = 0;
        std::optional<Window> window;
    };

    // A function of its own: compiled into its caller, its sweep's loops
    // came out about a tenth dearer.
    template <class TieOf>
    [[gnu::noinline]] BelowTie belowTie(float from, float above, TieOf&& tieOf) const {
        BelowTie out;
        out.above = above;
        if (!(sweep::nextSingle(from) < above)) {
            // No single lies between: the window below a tie there would be
            // `from`'s own, so the tie is not sought (an exact pitch's first
            // radius is the least error above 0, and its window often holds
            // too many) and that window is swept once.
            Window w = windowWithin(from);
            out.fromFew = w.classes <= p_.windowClasses;
            if (out.fromFew) {
                out.radius = from;
                out.window = std::move(w);
            }
            return out;
        }
        std::size_t fromClasses = 0;
        if (from > 0) {
            fromClasses = classesWithin(from);
            if (fromClasses > p_.windowClasses) return out;
        }
        const float tie = tieOf();
        const bool tieAbove = tie > from && tie <= above;
        const float under = tieAbove ? sweep::previousSingle(tie) : from;
        const std::array<PitchBand, 2> bands{bandWithin(from), bandWithin(under)};
        const std::array<bool, 2> swept{from == 0 && !bands[0].empty(),
                                        tieAbove && !bands[1].empty()};
        Window w;
        if (!swept[0] || !swept[1]) {
            if (from == 0) fromClasses = classesWithin(from);
            if (tieAbove && fromClasses <= p_.windowClasses) w = windowWithin(under);
        } else {
            const std::array<sweep::Pairing, 2> pairings{sweep::drivenFor(bands[0], lead_),
                                                         sweep::drivenFor(bands[1], lead_)};
            sweep::forEachRanges<2>(p_.drivers(), p_.driven(), pairings,
                                    [&](const Half& d, const std::array<std::size_t, 2>& begin,
                                        const std::array<std::size_t, 2>& end) {
                                        fromClasses += end[0] - begin[0];
                                        // Past the limit below, nothing of this sweep is wanted.
                                        if (fromClasses > p_.windowClasses) return false;
                                        if (w.classes <= p_.windowClasses && begin[1] != end[1]) {
                                            w.ranges.push_back({&d, begin[1], end[1]});
                                            w.classes += end[1] - begin[1];
                                        }
                                        return true;
                                    });
        }
        out.fromFew = fromClasses <= p_.windowClasses;
        if (!tieAbove) return out;
        if (w.classes <= p_.windowClasses) {
            out.radius = under;
            out.window = std::move(w);
        } else {
            out.above = under;
        }
        return out;
    }

    // The largest radius from `from` below `above` whose window holds few
    // enough classes, given that the window of `from` does and that of
    // `above` does not (the caller has counted them: each count is a sweep
    // of every driving side).
    float largestFewWithin(float from, float above) const {
        // Within a factor of two is near enough: the walk finds the rest.
        // Below a tie the largest such window mostly lies a binade or so
        // under `above`, so the counts go down from there, twice as far each
        // time, and then by halves.
        constexpr std::uint32_t kBinade = std::uint32_t{1} << 23;
        std::uint32_t lo = bitCopy<std::uint32_t>(from);
        std::uint32_t hi = bitCopy<std::uint32_t>(above);
        std::uint64_t down = kBinade;  // 0 once a few window is met
        while (hi - lo > kBinade) {
            const std::uint32_t mid = down != 0 && down < hi - lo
                                          ? hi - static_cast<std::uint32_t>(down)
                                          : lo + (hi - lo) / 2;
            if (classesWithin(bitCopy<float>(mid)) <= p_.windowClasses) {
                lo = mid;
                down = 0;
            } else {
                hi = mid;
                down *= 2;
            }
        }
        return bitCopy<float>(lo);
    }

    // Whether the stock holds all the counts of both sides at once, and the
    // required wheel among them.
    bool stockHolds(const std::array<ValueIndex, kMaxMeshes>& dv,
                    const std::array<ValueIndex, kMaxMeshes>& nv) const {
        const int dc = p_.driverStockWheels;
        const int nc = p_.meshes;
        std::array<ValueIndex, kMaxSlots> all{};
        std::copy_n(dv.begin(), dc, all.begin());
        std::copy_n(nv.begin(), nc, all.begin() + dc);
        const int count = dc + nc;
        sortFirst(all, count);
        bool required = p_.requiredValue < 0;
        for (int i = 0; i < count;) {
            int j = i;
            while (j < count && all[j] == all[i]) ++j;
            if (j - i > static_cast<int>(p_.places[all[i]].size())) return false;
            if (all[i] == p_.requiredValue) required = true;
            i = j;
        }
        return required;
    }

    // Too large a pitch certainly overflows, too small a one rounds to 0.
    static bool cannotStore(double approx) {
        return approx > 2 * kSingleMax || approx < kSingleTiniest / 4;
    }

    // The class of a driving and a driven multiset, if the stock holds both
    // at once: its best arrangement.
    void weighClass(const Half& d, const Half& n, std::vector<Found>& found) const {
        if (!stockHolds(d.groups, n.groups) || cannotStore(approxPitch(d, n))) return;
        Found best;
        if (!bestArrangement(d.groups, true, n.groups, 0, sweep::kOverflowed, best)) return;
        best.kinds = classOf(d.groups, n.groups);
        found.push_back(best);
    }

    // The best arrangement of a driving multiset (in every order, or in this
    // one) and a driven multiset whose error lies from `done` to `reach`,
    // that fits the rules and whose figure holds. Dear rules cost more than a
    // chain, so they are asked only of the arrangements in rank order until
    // one fits; else the cheap rules are asked only of an arrangement that
    // would be the best so far, as most pass where most trains fit.
    bool bestArrangement(const std::array<ValueIndex, kMaxMeshes>& d, bool everyDriverOrder,
                         const std::array<ValueIndex, kMaxMeshes>& n, float done, float reach,
                         Found& best) const {
        const int dc = everyDriverOrder ? p_.driverStockWheels : 0;
        const int nc = p_.meshes;
        const bool rules = p_.fit.dear();
        std::vector<Found>& candidates = candidates_;
        candidates.clear();
        bool any = false;
        std::array<ValueIndex, kMaxMeshes> dv = d;
        do {
            std::array<ValueIndex, kMaxMeshes> nv = n;
            do {
                Found c;
                if (!arrange(dv, nv, rules, c) || c.error < done || c.error > reach) continue;
                if (rules) {
                    candidates.push_back(c);
                } else if ((!any || byError(c, best)) && p_.fit.admitsCheaply(meshOf(c)) &&
                           figured(c)) {
                    best = c;
                    any = true;
                }
            } while (std::next_permutation(nv.begin(), nv.begin() + nc));
        } while (std::next_permutation(dv.begin(), dv.begin() + dc));
        if (!rules) return any;
        std::sort(candidates.begin(), candidates.end(), byError);
        for (Found& c : candidates) {
            if (p_.fit.admitsDearly(meshOf(c)) && figured(c)) {
                best = c;
                return true;
            }
        }
        return false;
    }

    // The best classes with an error from `done` to `cap`, up to K in all
    // with `known` (every class below `done`). The driving arrangements are taken in loop order;
    // for each, the driven sides whose pitch can give an error from `done` up to the cap, or below
    // the worst kept once K are in hand, are weighed. `studsCanClear` tells whether any driving
    // arrangement left room for a train at all.
    std::vector<Found> walkBeyond(float done, const std::vector<Found>& known, float cap,
                                  bool& studsCanClear) const {
        const std::size_t wanted = k_ - known.size();
        // Only classes met in loop order are kept: the walk stops early on
        // the ground that whatever comes later stands later, unless it cuts
        // nearer exactly.
        LevelWalk walk{done, cap, {}, {}, -1, {}, 0};
        std::array<ValueIndex, kMaxMeshes> dv{};
        float looked = -1;         // the worst error a lower one was last looked for under
        std::size_t lookedAt = 0;  // the kept classes' changes by then
        int sinceLooked = 0;
        bool roomy = false;  // whether the last driving slot's arrangements so far had room
        RatioSpan span;      // what the last driving slot's arrangements so far allow
        std::atomic<std::uint32_t>* seen = nullptr;  // what is known of the prefix's room
        std::uint32_t learnt = 0;
        const int slots = p_.driverStockWheels;
        // What follows `n` driving arrangements in a row that leave the kept
        // classes as they are (one just weighed, or those of a prefix passed
        // over): each would ask the same, but for the count since the last
        // look, so they are answered at once. False to stop.
        auto afterArrangements = [&](int n) -> bool {
            // Later driving arrangements come later in loop order: with
            // K in hand, only a lower error could still matter, or an
            // equal one that cuts nearer exactly.
            if (walk.hits.size() < wanted) return true;
            const Found& worstKept = walk.hits.back();
            const float worst = worstKept.error;
            const bool ties = rank_.tieMayBeat(worstKept);
            if (worst == done && !ties) return false;
            // Looking is a sweep of its own: at once when K are first in
            // hand (ties end there), then now and again; of the n, the
            // first whose count since the last look comes to kLookEvery.
            const int lookAt = looked < 0 ? 1 : std::max(1, kLookEvery - sinceLooked);
            if (!(worst != looked || (ties && walk.changes != lookedAt)) || lookAt > n) {
                sinceLooked += n;
                return true;
            }
            looked = worst;
            lookedAt = walk.changes;
            sinceLooked = n - lookAt;
            return unmetClassBefore(done, worstKept, walk.hits);
        };
        // A driving arrangement of the last slot: the weighing is a call of
        // its own, so that the walk stays small enough to be compiled whole.
        auto arrangement = [&]() -> bool {
            if (weighArrangement(dv, known, wanted, walk, span)) {
                studsCanClear = true;
                roomy = true;
            }
            return afterArrangements(1);
        };
        // The prefix before the last driving slot: the arrangements the
        // bounds leave no room, once seen, are passed over whole.
        auto enterLastSlot = [&](int slot) -> sweep::Walk {
            seen = roomAfter(dv, slot);
            learnt = seen ? seen->load(std::memory_order_acquire) : 0;
            if (learnt == kNoRoom) return sweep::Walk::past;
            // A prefix with room, but none of its arrangements a driven side
            // in the bands: they are passed over without being formed.
            if (learnt == kRoom && !spanMeetsBands(learntSpan(dv, slot), wanted, walk)) {
                const int n = lastSlotArrangements(dv, slot);
                studsCanClear = studsCanClear || n > 0;
                return afterArrangements(n) ? sweep::Walk::past : sweep::Walk::stop;
            }
            roomy = false;
            span = RatioSpan{};
            return sweep::Walk::into;
        };
        auto leaveLastSlot = [&](int slot) {
            const bool learning = seen && learnt == kRoomUnseen;
            if (learning && roomy) keepSpan(dv, slot, span);
            std::uint32_t unseen = kRoomUnseen;
            if (learning && seen->compare_exchange_strong(unseen, roomy ? kRoom : kNoRoom) &&
                !roomy)
                ++p_.prefixesWithoutRoom;
        };
        // With no driving slot the walk has one arrangement, and nothing after it.
        if (slots == 0) {
            if (weighArrangement(dv, known, wanted, walk, span)) studsCanClear = true;
            return walk.hits;
        }
        // With one driving slot its prefix is empty, and the walk has no call for it.
        if (slots == 1 && enterLastSlot(0) != sweep::Walk::into) return walk.hits;
        const bool finished = sweep::walkLoopOrder(
            p_.loopPlaces, slots,
            [&](const sweep::WalkedPlaces& at, int filled) {
                dv[static_cast<std::size_t>(filled - 1)] = static_cast<ValueIndex>(
                    p_.loopPlaces.count(at[static_cast<std::size_t>(filled - 1)]));
                if (filled == slots) return arrangement() ? sweep::Walk::into : sweep::Walk::stop;
                return filled == slots - 1 ? enterLastSlot(filled) : sweep::Walk::into;
            },
            [&](const sweep::WalkedPlaces&, int filled) {
                if (filled == slots - 1) leaveLastSlot(filled);
            });
        if (finished && slots == 1) leaveLastSlot(0);
        return walk.hits;
    }

    // How many arrangements the last driving slot has after this prefix:
    // one for each count with a wheel the prefix leaves free (the lowest
    // free one stands for all of them).
    int lastSlotArrangements(const std::array<ValueIndex, kMaxMeshes>& dv, int slot) const {
        int n = static_cast<int>(p_.teeth.size());
        for (int s = 0; s < slot; ++s) {
            int taken = 0;
            bool firstOfItsCount = true;
            for (int e = 0; e < slot; ++e) {
                taken += dv[e] == dv[s] ? 1 : 0;
                firstOfItsCount = firstOfItsCount && (e >= s || dv[e] != dv[s]);
            }
            if (firstOfItsCount && static_cast<int>(p_.places[dv[s]].size()) <= taken) --n;
        }
        return n;
    }

    // What the walk has learnt of a prefix of driving counts (all but the
    // last slot): whether some last count leaves the driven side room under
    // the bounds. The same for every target and setting, so kept in the
    // engine; threads that meet the same prefix store the same answer.
    std::atomic<std::uint32_t>* roomAfter(const std::array<ValueIndex, kMaxMeshes>& dv,
                                          int slot) const {
        if (p_.roomAfter.empty()) return nullptr;
        return &p_.roomAfter[prefixAt(dv, slot)];
    }
    std::size_t prefixAt(const std::array<ValueIndex, kMaxMeshes>& dv, int slot) const {
        std::size_t at = 0;
        for (int s = 0; s < slot; ++s) at = at * p_.teeth.size() + dv[s];
        return at;
    }

    struct LevelWalk {
        float done;
        float cap;                       // the highest error weighed
        std::vector<Found> hits;         // the best classes at or above `done` met so far, ranked
        std::array<PitchBand, 2> bands;  // levelBands(done, bandsReach), kept while it holds
        float bandsReach;
        std::array<std::size_t, 2> from;  // where the last arrangement's driven range began
        std::size_t changes;              // how often `hits` changed
        std::array<sweep::Pairing, 2> pairings{};  // the driven products of each band, by drivenFor
        // The errors later arrangements can still matter with: with K in hand,
        // those below the worst of them (a tie comes later in loop order),
        // and its own where a tie can cut nearer exactly.
        float reach(std::size_t wanted, const Ranking& rank) const {
            if (hits.size() < wanted) return cap;
            const float worst = hits.back().error;
            return std::min(cap,
                            rank.tieMayBeat(hits.back()) ? worst : std::nextafter(worst, 0.0f));
        }
    };

    // The driving product over the driven product, P / Q, from the least to
    // the most that driven sides within the floors allow (in double): of one
    // arrangement, which weighLevel need not weigh where the span misses its
    // bands, and of a prefix's, which are passed over whole. A
    // driven side within a floor has each count from the larger of the
    // stock's least and the floor's least to the smaller of the stock's most
    // and the floor's most (clearsFloor), each positive, so Q lies from the
    // product of those least counts to that of the most: P / Q from P / most
    // to P / least.
    struct RatioSpan {
        double least = kInfinity;
        double most = 0;
        void widen(const RatioSpan& other) {
            least = std::min(least, other.least);
            most = std::max(most, other.most);
        }
    };
    RatioSpan spanOf(const DrivenFloor& floor, double product) const {
        double fewest = 1, most = 1;
        for (int s = 0; s < p_.meshes; ++s) {
            fewest *= std::max(floor.least[s], static_cast<double>(p_.teeth.front()));
            most *= std::min(floor.most[s], static_cast<double>(p_.teeth.back()));
        }
        return RatioSpan{product / most, product / fewest};
    }

    // One driving arrangement of the walk whose prefix is not passed over:
    // whether the bounds leave its driven side room, and where they do, its
    // span kept with the prefix's and its driven sides in the bands weighed.
    bool weighArrangement(const std::array<ValueIndex, kMaxMeshes>& dv,
                          const std::vector<Found>& known, std::size_t wanted, LevelWalk& walk,
                          RatioSpan& span) const {
        const std::optional<DrivenFloor> floor = drivenFloor(dv);
        if (!floor) return false;
        // The driving product as the chains form it, slot by slot after the
        // fixed driver.
        double product = p_.fixedDriver ? static_cast<double>(*p_.fixedDriver) : 1;
        for (int s = 0; s < p_.driverStockWheels; ++s)
            product *= static_cast<double>(p_.teeth[dv[static_cast<std::size_t>(s)]]);
        const RatioSpan own = spanOf(*floor, product);
        span.widen(own);
        if (spanMeetsBands(own, wanted, walk)) weighLevel(dv, product, *floor, known, wanted, walk);
        return true;
    }

    // The span of a prefix's arrangements, kept in singles rounded
    // outwards, so that it only widens. Threads that walk the same prefix
    // keep the same span; it is kept before the prefix is marked as having
    // room, which is read before it.
    RatioSpan learntSpan(const std::array<ValueIndex, kMaxMeshes>& dv, int slot) const {
        const std::size_t at = 2 * prefixAt(dv, slot);
        return RatioSpan{bitCopy<float>(p_.spanAfter[at].load(std::memory_order_relaxed)),
                         bitCopy<float>(p_.spanAfter[at + 1].load(std::memory_order_relaxed))};
    }
    void keepSpan(const std::array<ValueIndex, kMaxMeshes>& dv, int slot,
                  const RatioSpan& span) const {
        const std::size_t at = 2 * prefixAt(dv, slot);
        float least = static_cast<float>(span.least);
        if (static_cast<double>(least) > span.least)
            least = std::nextafter(least, -std::numeric_limits<float>::infinity());
        float most = static_cast<float>(span.most);
        if (static_cast<double>(most) < span.most)
            most = std::nextafter(most, std::numeric_limits<float>::infinity());
        p_.spanAfter[at].store(bitCopy<std::uint32_t>(least), std::memory_order_relaxed);
        p_.spanAfter[at + 1].store(bitCopy<std::uint32_t>(most), std::memory_order_relaxed);
    }

    // Whether a span can pair a driving product with a driven one in the
    // bands weighLevel would weigh now. It weighs the driven products from
    // P low to P high of each band (none when the reach lies below `done`),
    // so P / Q from 1 / high to 1 / low: a span wholly above 1 / low or below
    // 1 / high, by a margin of 2^-30 far beyond the few roundings of these
    // products and reciprocals, gives it none to weigh.
    bool spanMeetsBands(const RatioSpan& span, std::size_t wanted, LevelWalk& walk) const {
        const float reach = walk.reach(wanted, rank_);
        if (reach < walk.done) return false;
        holdBands(walk, reach);
        for (std::size_t which = 0; which < walk.bands.size(); ++which) {
            if (walk.bands[which].empty()) continue;
            const sweep::Pairing& pairing = walk.pairings[which];
            if (!(span.least * pairing.low > 1 + 0x1p-30) &&
                !(span.most * pairing.high < 1 - 0x1p-30))
                return true;
        }
        return false;
    }

    // The walk's bands for this reach, and the driven products of each band
    // (two divisions), worked out only when the reach changes.
    void holdBands(LevelWalk& walk, float reach) const {
        if (reach == walk.bandsReach) return;
        walk.bands = levelBands(walk.done, reach);
        walk.bandsReach = reach;
        for (std::size_t which = 0; which < walk.bands.size(); ++which)
            if (!walk.bands[which].empty())
                walk.pairings[which] = sweep::drivenFor(walk.bands[which], lead_);
    }

    // The bands of approximate pitch where an error from `from` to `to` can be.
    std::array<PitchBand, 2> levelBands(float from, float to) const {
        const sweep::ErrorBands bands = sweep::erringWithin(target_, from, to);
        return {bands.below, bands.above};
    }

    // Whether a class not among `met` could have an error from `from` on and
    // rank before `worst` under the rules: the classes of the bands that the
    // stock holds and whose driven wheels stand within the bounds are weighed
    // exactly, when the bands are narrow enough to hold few classes (as they
    // are near the end); else perhaps.
    bool unmetClassBefore(float from, const Found& worst, const std::vector<Found>& met) const {
        const float to = rank_.tieMayBeat(worst) ? worst.error : std::nextafter(worst.error, 0.0f);
        if (to < from) return false;
        std::size_t looked = 0;
        bool unmet = false;
        for (const PitchBand& band : levelBands(from, to)) {
            forEachRange(band, [&](const Half& d, std::size_t b, std::size_t e) {
                if (b == e) return true;
                looked += e - b;
                if (looked > kLookClasses) {
                    unmet = true;  // too many to tell
                    return false;
                }
                const std::optional<DrivenFloor> floor = multisetFloor(d.groups);
                if (!floor) return true;
                for (std::size_t i = b; i < e && !unmet; ++i) {
                    const Half& n = p_.driven()[i];
                    if (!clearsFloor(n.groups, *floor) || !stockHolds(d.groups, n.groups)) continue;
                    std::array<ValueIndex, kMaxMeshes> dv = d.groups;
                    do {
                        Found c;
                        if (bestAtLevel(dv, n.groups, from, to, c) && rank_(c, worst) &&
                            !isKnown(c, met))
                            unmet = true;
                    } while (!unmet &&
                             std::next_permutation(dv.begin(), dv.begin() + p_.driverStockWheels));
                }
                return !unmet;
            });
            if (unmet) return true;
        }
        return false;
    }

    // The least counts the driven wheels need under any arrangement of a
    // driving multiset (ascending): of each arrangement's least counts, the
    // least in each place; none when no arrangement leaves room.
    std::optional<DrivenFloor> multisetFloor(
        const std::array<ValueIndex, kMaxMeshes>& values) const {
        std::array<ValueIndex, kMaxMeshes> dv = values;
        std::optional<DrivenFloor> least;
        do {
            const std::optional<DrivenFloor> floor = drivenFloor(dv);
            if (!floor) continue;
            if (!least) {
                least = floor;
                continue;
            }
            for (int s = 0; s < p_.meshes; ++s) {
                least->least[s] = std::min(least->least[s], floor->least[s]);
                least->most[s] = std::max(least->most[s], floor->most[s]);
            }
        } while (std::next_permutation(dv.begin(), dv.begin() + p_.driverStockWheels));
        return least;
    }

    // What the rules' side-level bounds leave the driven wheels of these
    // driving counts (in this order); none when no driven side can fit.
    std::optional<DrivenFloor> drivenFloor(const std::array<ValueIndex, kMaxMeshes>& dv) const {
        DrivenFloor floor{};
        floor.least.fill(-kInfinity);
        floor.most.fill(kInfinity);
        if (!p_.fit.bounds()) return floor;
        const int fixed = p_.fixedDriver ? 1 : 0;
        std::array<double, kMaxMeshes> d{};
        for (int s = 0; s < p_.meshes; ++s)
            d[s] = s < fixed ? *p_.fixedDriver : p_.teeth[dv[s - fixed]];
        // A train holds the required wheel: where its drivers lack it, one
        // of its driven wheels is it.
        const auto drivers = dv.begin() + p_.driverStockWheels;
        const std::optional<float> required =
            p_.requiredValue >= 0 && std::find(dv.begin(), drivers, p_.requiredValue) == drivers
                ? std::optional<float>(p_.teeth[static_cast<std::size_t>(p_.requiredValue)])
                : std::nullopt;
        const std::optional<fit::DrivenRange> range = p_.fit.drivenRange(
            std::span<const double>(d.data(), static_cast<std::size_t>(p_.meshes)), p_.counts,
            required);
        if (!range) return std::nullopt;
        floor.least = range->least;
        floor.most = range->most;
        sortFirst(floor.least, p_.meshes);
        sortFirst(floor.most, p_.meshes);
        return floor;
    }

    // Whether a driven multiset (ascending) can stand within the bounds.
    bool clearsFloor(const std::array<ValueIndex, kMaxMeshes>& n, const DrivenFloor& floor) const {
        for (int s = 0; s < p_.meshes; ++s) {
            const double t = p_.teeth[n[s]];
            if (t < floor.least[s] || t > floor.most[s]) return false;
        }
        return true;
    }

    void weighLevel(const std::array<ValueIndex, kMaxMeshes>& dv, double product,
                    const DrivenFloor& floor, const std::vector<Found>& known, std::size_t wanted,
                    LevelWalk& walk) const {
        const std::span<const Half> q = p_.driven();
        // The driven sides are distinct classes here: the best arrangement of
        // each, and of those the best `wanted` by error, then place.
        std::vector<Found> best;
        auto worse = [this](const Found& x, const Found& y) { return rank_(x, y); };
        const float reach = walk.reach(wanted, rank_);
        if (reach < walk.done) return;
        holdBands(walk, reach);
        for (std::size_t which = 0; which < walk.bands.size(); ++which) {
            if (walk.bands[which].empty()) continue;
            const sweep::Pairing& pairing = walk.pairings[which];
            const double most = product * pairing.high;
            // Driving products mostly grow from one arrangement to the next:
            // the search starts where the last one ended.
            const double fewest = product * pairing.low;
            auto begin =
                q.begin() + static_cast<std::ptrdiff_t>(std::min(walk.from[which], q.size()));
            if (begin != q.end() && begin->product < fewest) {
                begin = advancedTo(begin, q.end(), fewest);
            } else if (begin != q.begin() && std::prev(begin)->product >= fewest) {
                begin = std::lower_bound(q.begin(), begin, fewest,
                                         [](const Half& h, double v) { return h.product < v; });
            }
            walk.from[which] = static_cast<std::size_t>(begin - q.begin());
            // With `wanted` kept at the lowest error of the level, a class
            // whose first driven wheel must stand later than the worst kept
            // one's cannot rank before it: no need to weigh it (asked first,
            // as it passes over most sides where every error ties).
            int latestFirst = std::numeric_limits<int>::max();
            auto keepLatest = [&] {
                if (best.size() == wanted && best.front().error == walk.done &&
                    !rank_.tieMayBeat(best.front()))
                    latestFirst = best.front().places[p_.meshes];
            };
            keepLatest();
            for (auto n = begin; n != q.end() && n->product <= most; ++n) {
                if (latestFirst != std::numeric_limits<int>::max() &&
                    firstDrivenPlace(n->groups) > latestFirst)
                    continue;
                if (!clearsFloor(n->groups, floor) || !stockHolds(dv, n->groups)) continue;
                if (cannotStore(product / (n->product * static_cast<double>(lead_)))) continue;
                Found c;
                if (!bestAtLevel(dv, n->groups, walk.done, reach, c) || isKnown(c, known)) continue;
                if (best.size() == wanted && !rank_(c, best.front())) continue;
                if (std::any_of(best.begin(), best.end(),
                                [&](const Found& b) { return sameClass(b, c); }))
                    continue;  // the bands overlap where the error is small
                best.push_back(c);
                std::push_heap(best.begin(), best.end(), worse);
                if (best.size() > wanted) {
                    std::pop_heap(best.begin(), best.end(), worse);
                    best.pop_back();
                }
                keepLatest();
            }
        }
        std::sort(best.begin(), best.end(), rank_);
        for (const Found& c : best) offerHit(c, wanted, walk);
    }

    // The lowest stock position any arrangement of a driven multiset can
    // give its first driven wheel.
    int firstDrivenPlace(const std::array<ValueIndex, kMaxMeshes>& n) const {
        int first = std::numeric_limits<int>::max();
        for (int s = 0; s < p_.meshes; ++s) first = std::min(first, p_.places[n[s]].front());
        return first;
    }

    // The best arrangement of these driving counts (in this order) with a
    // driven multiset whose error lies from `done` to the level met so far.
    bool bestAtLevel(const std::array<ValueIndex, kMaxMeshes>& dv,
                     const std::array<ValueIndex, kMaxMeshes>& n, float done, float reach,
                     Found& best) const {
        if (!bestArrangement(dv, false, n, done, reach, best)) return false;
        best.kinds = classOf(dv, n);
        return true;
    }

    // A class as the level walk tells them apart: the driving counts and the
    // driven counts, each ascending (the fixed driver first, as -1).
    std::array<int, kMaxSlots> classOf(const std::array<ValueIndex, kMaxMeshes>& dv,
                                       const std::array<ValueIndex, kMaxMeshes>& n) const {
        std::array<int, kMaxSlots> kinds{};
        kinds.fill(-1);
        const int fixed = p_.fixedDriver ? 1 : 0;
        for (int s = 0; s < p_.driverStockWheels; ++s) kinds[fixed + s] = dv[s];
        sortFirst(kinds, p_.meshes);
        std::array<int, kMaxMeshes> driven{};
        for (int s = 0; s < p_.meshes; ++s) driven[s] = n[s];
        sortFirst(driven, p_.meshes);
        for (int s = 0; s < p_.meshes; ++s) kinds[p_.meshes + s] = driven[s];
        return kinds;
    }

    // Keeps the best `wanted` classes, each by its best arrangement.
    void offerHit(const Found& c, std::size_t wanted, LevelWalk& walk) const {
        std::vector<Found>& hits = walk.hits;
        for (Found& h : hits) {
            if (!sameClass(h, c)) continue;
            if (rank_(c, h)) {
                h = c;
                std::sort(hits.begin(), hits.end(), rank_);
                ++walk.changes;
            }
            return;
        }
        if (hits.size() == wanted && !rank_(c, hits.back())) return;
        hits.insert(std::upper_bound(hits.begin(), hits.end(), c, rank_), c);
        ++walk.changes;
        if (hits.size() > wanted) hits.pop_back();
    }

    bool sameClass(const Found& x, const Found& y) const { return x.kinds == y.kinds; }

    bool isKnown(const Found& c, const std::vector<Found>& known) const {
        for (const Found& k : known)
            if (sameClass(k, c)) return true;
        return false;
    }

    std::span<const float> meshOf(const Found& c) const {
        return std::span<const float>(c.mesh.data(), static_cast<std::size_t>(2 * p_.meshes));
    }

    // One arrangement of counts: the mesh, its place, and whether it meets
    // the cheap rules (where asked) and its pitch and error hold (the dear
    // rules are asked apart).
    bool arrange(const std::array<ValueIndex, kMaxMeshes>& dv,
                 const std::array<ValueIndex, kMaxMeshes>& nv, bool askCheapRules, Found& c) const {
        const int fixed = p_.fixedDriver ? 1 : 0;
        std::array<int, kMaxSlots> order{};  // value index per loop slot, -1 fixed
        for (int s = 0; s < p_.meshes; ++s) {
            order[s] = s < fixed ? -1 : dv[s - fixed];
            order[p_.meshes + s] = nv[s];
        }
        c.mesh.fill(0);
        for (int s = 0; s < p_.meshes; ++s) {
            c.mesh[2 * s] = order[s] < 0 ? *p_.fixedDriver : p_.teeth[order[s]];
            c.mesh[2 * s + 1] = p_.teeth[order[p_.meshes + s]];
        }
        if (askCheapRules && !p_.fit.admitsCheaply(meshOf(c))) return false;
        c.places.fill(-1);
        for (int s = 0; s < 2 * p_.meshes; ++s) {
            const int v = order[s];
            if (v < 0) continue;
            int rank = 0;
            for (int e = 0; e < s; ++e) rank += order[e] == v ? 1 : 0;
            c.places[s] = p_.places[v][rank];
        }
        c.setting = setting_;
        try {
            c.pitch = pitchOf(p_, c.mesh, lead_);
            if (c.pitch == 0) return false;
            c.error = trainError(target_, c.pitch);
        } catch (const Failure&) {
            return false;
        }
        return true;
    }

    // The report's figure of an arrangement that would be kept: it too must
    // hold, else the arrangement is none. Worked out only for such, since a
    // division costs more than the comparison that passes most over.
    bool figured(Found& c) const {
        try {
            c.ppm = partsPerMillion(c.pitch, target_);
        } catch (const Failure&) {
            return false;
        }
        return true;
    }

    const Prepared& p_;
    const Ranking& rank_;
    int setting_;
    float lead_;
    float target_;
    std::size_t k_;
    // The arrangements bestArrangement weighs under dear rules, kept from
    // one class to the next so that no class makes room for them again.
    mutable std::vector<Found> candidates_;
};

}  // namespace

namespace {

// The prefixes of driving counts that the rules leave no room after, known
// before any walk: the rest the walks learn.
void markPrefixesWithoutRoom(Prepared& p) {
    const std::size_t counts = p.teeth.size();
    const bool pairs = p.driverStockWheels == 3;
    std::array<double, kMaxMeshes> first{};
    std::size_t given = 0;
    if (p.fixedDriver) first[given++] = *p.fixedDriver;
    for (std::size_t at = 0; at < p.roomAfter.size(); ++at) {
        std::size_t n = given;
        if (pairs) {
            const std::size_t v0 = at / counts, v1 = at % counts;
            if (v0 == v1 && p.places[v0].size() < 2) continue;  // never met
            first[n++] = p.teeth[v0];
            first[n++] = p.teeth[v1];
        } else {
            first[n++] = p.teeth[at];
        }
        if (!p.fit.roomAfter(std::span<const double>(first.data(), n),
                             static_cast<std::size_t>(p.meshes), p.counts)) {
            p.roomAfter[at].store(kNoRoom, std::memory_order_relaxed);
            ++p.prefixesWithoutRoom;
        }
    }
}

// The stock of an engine made from its wheels alone: sides of its own
// kind's size.
std::shared_ptr<const Stock> stockOf(const std::vector<float>& wheels, TrainKind kind) {
    return std::make_shared<const Stock>(wheels, static_cast<int>(kind) / 2);
}

// Everything an engine works out before a target is given; over an
// extended stock, the trains that hold its added wheels too.
std::shared_ptr<Prepared> prepared(std::shared_ptr<const Stock> stock,
                                   std::vector<float> settingsTpi, TrainKind kind,
                                   const FitRules& rules, std::size_t windowClasses,
                                   std::size_t radiusSamples) {
    if (settingsTpi.empty()) throw std::invalid_argument("train engine: no leadscrew setting");
    for (float s : settingsTpi)
        if (!finitePositive(s))
            throw std::invalid_argument("train engine: a setting is not finite and positive");
    requireFinite(rules.clearance, "the clearance");
    requireFinite(rules.largestWheel, "the largest wheel");
    requireFinite(rules.fixedDriver, "the fixed driver");
    requireFinite(rules.requiredWheel, "the required wheel");

    auto p = std::make_shared<Prepared>();
    p->kind = kind;
    p->meshes = static_cast<int>(kind) / 2;
    if (p->meshes > stock->table.largestSide())
        throw std::invalid_argument("train engine: the stock's sides are too small for the train");
    p->stock = std::move(stock);
    p->settings = std::move(settingsTpi);
    p->fixedDriver = rules.fixedDriver;
    p->geometry = rules.geometry;
    p->windowClasses = windowClasses;
    p->radiusSamples = radiusSamples;
    p->driverStockWheels = p->meshes - (rules.fixedDriver ? 1 : 0);
    const std::vector<int> addedValues = prepareStock(*p, rules);
    if (rules.fixedDriver && !(*rules.fixedDriver > 0)) p->noTrain = true;
    if (rules.requiredWheel) {
        const auto at = std::find(p->teeth.begin(), p->teeth.end(), *rules.requiredWheel);
        if (at == p->teeth.end())
            p->noTrain = true;
        else
            p->requiredValue = static_cast<int>(at - p->teeth.begin());
    }
    if (!p->noTrain) {
        takeDrivenSides(*p);
        if (rules.fixedDriver) p->fixedDrivers = fixedDriversOf(*p, *rules.fixedDriver);
        p->driversWithAdded = sidesHolding(p->drivers(), p->driverStockWheels, addedValues);
        p->drivenWithAdded = sidesHolding(p->driven(), p->meshes, addedValues);
        if (p->fit.bounds() && p->driverStockWheels >= 2) {
            const std::size_t counts = p->teeth.size();
            const bool pairs = p->driverStockWheels == 3;
            p->roomAfter =
                std::vector<std::atomic<std::uint32_t>>(pairs ? counts * counts : counts);
            p->spanAfter = std::vector<std::atomic<std::uint32_t>>(2 * p->roomAfter.size());
            // A pair of one count needs two wheels of it.
            p->prefixes = counts;
            if (pairs) {
                p->prefixes = counts * counts;
                for (const auto& at : p->places) p->prefixes -= at.size() < 2 ? 1 : 0;
            }
            markPrefixesWithoutRoom(*p);
        }
        p->addedIdlers = !addedValues.empty() && p->geometry && p->meshes == 1;
    }
    p->rules = rules;
    return p;
}

}  // namespace

EngineStock::EngineStock(const std::vector<float>& wheels, const std::vector<TrainKind>& kinds) {
    int largestSide = 1;
    for (TrainKind kind : kinds) largestSide = std::max(largestSide, static_cast<int>(kind) / 2);
    stock_ = std::make_shared<const Stock>(wheels, largestSide);
}

EngineStock::EngineStock(const EngineStock& base, const std::vector<float>& added)
    : stock_(std::make_shared<const Stock>(base.stock_, added)) {}

TrainEngine::TrainEngine(std::vector<float> wheels, std::vector<float> settingsTpi, TrainKind kind,
                         FitRules rules)
    : TrainEngine(std::move(wheels), std::move(settingsTpi), kind, rules, windowClassesFor(kind),
                  0) {}

TrainEngine::TrainEngine(const EngineStock& stock, std::vector<float> settingsTpi, TrainKind kind,
                         FitRules rules)
    : TrainEngine(stock, std::move(settingsTpi), kind, rules, windowClassesFor(kind), 0) {}

TrainEngine::TrainEngine(std::vector<float> wheels, std::vector<float> settingsTpi, TrainKind kind,
                         FitRules rules, std::size_t windowClasses, std::size_t radiusSamples)
    : TrainEngine(EngineStock(stockOf(wheels, kind)), std::move(settingsTpi), kind, rules,
                  windowClasses, radiusSamples) {}

TrainEngine::TrainEngine(const EngineStock& stock, std::vector<float> settingsTpi, TrainKind kind,
                         const FitRules& rules, std::size_t windowClasses,
                         std::size_t radiusSamples)
    : prepared_(prepared(stock.stock_, std::move(settingsTpi), kind, rules, windowClasses,
                         radiusSamples)) {}

TrainEngine::TrainEngine(const TrainEngine& base, const EngineStock& extended) {
    const Prepared& b = *base.prepared_;
    if (extended.stock_->base != b.stock)
        throw std::invalid_argument("train engine: the stock does not extend the engine's");
    prepared_ =
        prepared(extended.stock_, b.settings, b.kind, b.rules, b.windowClasses, b.radiusSamples);
}

TrainEngine::TrainEngine(const TrainEngine& base, const std::vector<float>& added) {
    const Prepared& b = *base.prepared_;
    prepared_ = prepared(std::make_shared<const Stock>(b.stock, added), b.settings, b.kind, b.rules,
                         b.windowClasses, b.radiusSamples);
}

EngineStock TrainEngine::stock() const {
    return EngineStock(prepared_->stock);
}

namespace {

ChartTrain chartTrainOf(const Prepared& p, const Found& f) {
    ChartTrain t;
    t.setting = f.setting;
    t.teeth.assign(f.mesh.begin(), f.mesh.begin() + 2 * p.meshes);
    t.pitch = f.pitch;
    t.error = f.error;
    t.ppm = f.ppm;
    return t;
}

}  // namespace

std::vector<ChartTrain> TrainEngine::nearest(float targetPitch, int k,
                                             const std::optional<ExactLead>& exact) const {
    if (k < 1 || k > kMaxNearestTrains)
        throw std::invalid_argument("train engine: K is not from 1 to 100");
    const Prepared& p = *prepared_;
    // An infinite or NaN target fails every train's error.
    if (p.noTrain || !std::isfinite(targetPitch)) return {};
    // Once walks have found every driving prefix without room under the
    // rules' bounds, no train fits.
    if (p.prefixes > 0 && p.prefixesWithoutRoom.load() == p.prefixes) return {};
    const Ranking rank(exact, p.meshes);
    std::vector<Found> all;
    for (int s = 0; s < static_cast<int>(p.settings.size()); ++s) {
        std::vector<Found> some = SettingSearch(p, rank, s, targetPitch, k).nearest();
        all.insert(all.end(), some.begin(), some.end());
    }
    std::sort(all.begin(), all.end(), rank);
    if (all.size() > static_cast<std::size_t>(k)) all.resize(static_cast<std::size_t>(k));
    std::vector<ChartTrain> out;
    out.reserve(all.size());
    for (const Found& f : all) out.push_back(chartTrainOf(p, f));
    return out;
}

std::optional<ChartTrain> TrainEngine::nearestWithAdded(
    float targetPitch, float below, const std::optional<ExactLead>& exact) const {
    const Prepared& p = *prepared_;
    if (p.noTrain || !std::isfinite(targetPitch) || !(below > 0)) return std::nullopt;
    if (!std::isfinite(below)) {
        std::vector<ChartTrain> first = nearest(targetPitch, 1, exact);
        if (first.empty()) return std::nullopt;
        return std::move(first.front());
    }
    float r = sweep::previousSingle(below);
    const Ranking rank(exact, p.meshes);
    std::optional<Found> best;
    for (int s = 0; s < static_cast<int>(p.settings.size()); ++s) {
        const std::optional<Found> f = SettingSearch(p, rank, s, targetPitch, 1).bestAddedWithin(r);
        if (!f || (best && !rank(*f, *best))) continue;
        best = f;
        r = f->error;
    }
    if (!best) return std::nullopt;
    return chartTrainOf(p, *best);
}

float tpiOfPitchMm(float pitchMm) {
    return mmPerInchOver(pitchMm);
}

}  // namespace wheelfit
