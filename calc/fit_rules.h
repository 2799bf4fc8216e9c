// The fit rules a train search applies, behind one seam: each rule decides
// on a whole train in mesh order, and may bound the driven wheels of a
// driving arrangement before any train is formed. The search knows no rule
// by name; it asks the list.
//
// The side-level bound is a filter and only a filter: it must be
// conservative, letting through every driven side that some train the rule
// admits holds with those drivers (it may let more through, the decision
// stays with `admits`). So a rule that refuses most trains lets the search
// pass over most sides unpaired, and costs less than no rule.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "calc/lathe_geometry.h"

namespace wheelfit::fit {

inline constexpr int kMostMeshes = 3;

// Bounds on the driven wheels of one driving arrangement, by mesh (B, D, F):
// every train a rule admits with those drivers has each driven wheel within.
struct DrivenRange {
    std::array<double, kMostMeshes> least{-std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity()};
    std::array<double, kMostMeshes> most{std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::infinity()};
};

// The distinct tooth counts of the stock a driven wheel can be (ascending),
// indexed once, as the bounds ask for the least count at or above a figure
// for every driving arrangement the walk bounds: a table by whole teeth
// gives where to look, and the counts themselves decide.
class StockCounts {
  public:
    explicit StockCounts(std::span<const float> teeth);
    std::span<const float> teeth() const { return teeth_; }
    bool empty() const { return teeth_.empty(); }
    // The least count at least `bound`, and the greatest at most `bound`, if any.
    std::optional<double> leastFrom(double bound) const;
    std::optional<double> mostTo(double bound) const;
    // Whether every count is a whole number of at most 2^20; then
    // leastFromWhole(b) is leastFrom(b) for any whole b.
    bool wholeCounts() const { return whole_; }
    std::optional<double> leastFromWhole(std::int64_t bound) const;

  private:
    template <class Below>
    std::size_t countWhere(double bound, Below below) const;
    std::vector<float> teeth_;
    double low_ = 0;                   // a whole number at or below the least count
    std::vector<std::uint16_t> near_;  // the counts below low_ + i, for each i; empty where
                                       // the counts span too many whole numbers
    bool whole_ = false;
};

class TrainRule {
  public:
    virtual ~TrainRule() = default;
    // Whether a train in mesh order (A B [C D [E F]]) meets the rule: this decides.
    virtual bool admits(std::span<const float> mesh) const = 0;
    // Narrows `range` for the drivers in mesh order (A [C [E]], the fixed
    // driver first where there is one), given the stock's distinct counts
    // (not empty) a driven wheel can be; false when no driven side can meet
    // the rule. Conservative, as above, of the trains whose driven wheels lie
    // within `range` as it is given (a bound may narrow others by it). By
    // default no bound.
    virtual bool boundDriven(std::span<const double> drivers, const StockCounts& stock,
                             DrivenRange& range) const;
    // Whether a train of `meshes` meshes that the rule admits can begin
    // with these drivers in mesh order (fewer than `meshes`: A [C], the
    // fixed driver first where there is one), its other wheels being stock
    // counts (`stock` as above). Conservative: false only when none
    // can. By default true.
    virtual bool roomAfter(std::span<const double> firstDrivers, std::size_t meshes,
                           const StockCounts& stock) const;
    // A quick test that every train the rule admits passes (false only
    // where `admits` is), asked of an arrangement before its chain where the
    // rule is dear. By default true.
    virtual bool mayAdmit(std::span<const float> mesh) const;
    // Whether boundDriven or roomAfter can narrow anything.
    virtual bool bounds() const { return false; }
    // Whether `admits` costs more than a train's chain: then it is asked
    // only of the trains that would be kept, in rank order.
    virtual bool dear() const { return false; }
};

// The rules a search applies, in order.
class TrainRules {
  public:
    void add(std::shared_ptr<const TrainRule> rule);
    bool empty() const { return rules_.empty(); }
    // Whether any rule bounds the driven side.
    bool bounds() const { return !bounding_.empty(); }
    bool admits(std::span<const float> mesh) const;
    // Whether any rule is dear; the cheap rules' verdict (with the dear
    // ones' quick test) and the dear ones'.
    bool dear() const { return !dear_.empty(); }
    bool admitsCheaply(std::span<const float> mesh) const;
    bool admitsDearly(std::span<const float> mesh) const;
    // Every rule's bound on the driven wheels of these drivers; none when a
    // rule leaves no room, or when some least lies above its most. With
    // `oneDriven`, the bound of the trains one of whose driven wheels has
    // that count (a wheel the train must hold that its drivers lack).
    std::optional<DrivenRange> drivenRange(std::span<const double> drivers,
                                           const StockCounts& stock,
                                           std::optional<float> oneDriven = std::nullopt) const;
    // Whether every rule leaves room after these first drivers (roomAfter).
    bool roomAfter(std::span<const double> firstDrivers, std::size_t meshes,
                   const StockCounts& stock) const;

  private:
    std::optional<DrivenRange> narrowed(DrivenRange range, std::span<const double> drivers,
                                        const StockCounts& stock) const;

    // Every rule, and those that bound, are cheap or are dear, each in
    // order: the walk asks them of every arrangement it meets.
    std::vector<std::shared_ptr<const TrainRule>> rules_;
    std::vector<const TrainRule*> bounding_, cheap_, dear_;
};

// The tooth-count rule of compound trains with a clearance of K teeth
// (toothRules in calc/lathe_geometry.h), in extended sums; 2-wheel trains pass.
std::shared_ptr<const TrainRule> toothCountRule(float k);

// The lathe's geometry (trainFits). A 2-wheel train takes its idler from
// `idlerStock` (the wheels the search keeps, in any order) less its own
// wheels (A unless fixed), never one of `required` teeth.
std::shared_ptr<const TrainRule> latheGeometryRule(const LatheGeometry& geometry,
                                                   std::vector<float> idlerStock, bool fixedDriver,
                                                   std::optional<float> required);

}  // namespace wheelfit::fit
