// Where the change wheels of a lathe can stand: the driving shaft, the
// leadscrew and the banjo that carries the studs, and whether a train's
// wheels can be placed there without touching what they must not. Fit only,
// in double precision with a stated margin; pitches stay in the exact chains.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace wheelfit {

struct Point {
    double x = 0;
    double y = 0;
};

// Lengths in one unit (mm or inches, the description's), the leadscrew axis,
// which is also the banjo's pivot, at the origin; seen from the wheels' side.
struct LatheGeometry {
    double toothSize = 1;  // pitch diameter per tooth: the module, or 1 / DP in inches
    Point driverShaft;     // the first driver's shaft (A)
    double studRadiusMin = 0;
    double studRadiusMax = 0;
    double banjoAngleMin = 0;  // degrees counter-clockwise from +x
    double banjoAngleMax = 360;
    double driverShaftDiameter = 0;  // collars included
    double studDiameter = 0;
    double leadscrewDiameter = 0;
    double gap = 0;       // least gap between a tip circle and a shaft or another tip circle
    double backlash = 0;  // added to every centre distance
};

// A train that closes exactly fits: margins down to this (in the unit) count
// as clear, so that rounding in the placement never refuses it.
inline constexpr double kFitMargin = 1e-6;

// The wheels of a train by position: A B C D E F in mesh order, and the idler
// of a 2-wheel train.
inline constexpr int kIdler = 6;

// What a margin is measured against.
enum class FitRule {
    Closes,          // the centre distances can meet at all (how far they miss, < 0)
    StudRadius,      // a stud within the banjo's reach from the pivot
    BanjoAngle,      // a stud within the banjo's arc (the arc length outside or inside)
    TipToShaft,      // a tip circle clear of a shaft (collar) the wheel is not on
    TipToTip,        // two tip circles in one plane that do not mesh
    ToothClearance,  // the tooth-count rule at a stud, in teeth
    ToothApart,      // the tooth-count rule between B and E, in teeth
};

// The shafts and studs, by index in Shaft order.
enum class Shaft { Driver, Stud1, Stud2, Leadscrew };

struct RuleMargin {
    FitRule rule = FitRule::Closes;
    int wheel = -1;     // position (0..5, kIdler), or -1
    int other = -1;     // TipToTip, ToothApart: the other wheel; TipToShaft, ToothClearance: the
                        // Shaft; StudRadius, BanjoAngle: the stud (0 first, 1 second)
    double margin = 0;  // in the unit (teeth for ToothClearance); below 0 it fails
};

// Where a train's studs stand and how much room every rule leaves.
struct Placement {
    std::vector<Point> studs;    // the first stud, the second; a 2-wheel train's idler stud
    std::optional<float> idler;  // a 2-wheel train's idler
    std::vector<RuleMargin> margins;
    double leastMargin = 0;
    // A train whose centre distances cannot meet never fits, however near.
    bool fits() const { return !studs.empty() && leastMargin >= -kFitMargin; }
};

// The placement of a train in mesh order (2, 4 or 6 tooth counts) with the
// largest least margin. A 2-wheel train takes its idler from `idlers` (tooth
// counts the stock can spare); with none it has no placement. Mirror
// positions of a stud and, for 6 wheels, the whole swing of the first stud
// about the driving shaft are weighed.
std::optional<Placement> placeTrain(const LatheGeometry& geometry, std::span<const float> teeth,
                                    std::span<const float> idlers = {});

// The wheels of `stock` a 2-wheel train in mesh order leaves for its idler:
// those of 0 teeth or fewer, above `largest` or of the required wheel's teeth
// are none, and the train's own (A unless it is fixed) are taken.
std::vector<float> idlersLeft(std::span<const float> stock, std::span<const float> train,
                              bool fixedDriver, std::optional<float> largest,
                              std::optional<float> required);

// Whether placeTrain's placement fits, found sooner: rules that hold
// wherever the studs stand first, and the search stopped at the first fit.
bool trainFits(const LatheGeometry& geometry, std::span<const float> teeth,
               std::span<const float> idlers = {});

// The tooth-count rule of compound trains: a wheel's tip circle, two teeth
// beyond its pitch circle, plus one, must not reach the axis of a shaft it is
// not on (plus[0] + plus[1] >= minus[0] + K, the centre distance against the
// wheel), and on 6 wheels B and E, which turn in one plane on neighbouring
// studs, stay apart (C + D >= B + K + E + K). Positions in mesh order.
struct ToothRule {
    int plus[2];
    int minus[2];
    int minusCount;  // 1, or 2 for B and E (then each with its K)
    FitRule rule;    // ToothClearance or ToothApart
    int other;       // the Shaft, or the other wheel
};
std::span<const ToothRule> toothRules(std::size_t wheels);

// Each tooth rule's margin in teeth (double sums).
std::vector<RuleMargin> toothMargins(std::span<const float> teeth, double k);

// A clearance in teeth that every train fitting the geometry also clears
// at each stud (stud against shaft axes), a little under the exact figure:
// the tooth-count bounds a search may prune by.
double impliedClearance(const LatheGeometry& geometry);

}  // namespace wheelfit
