// Where the change wheels of a lathe can stand: the driving shaft, the
// leadscrew and the banjo that carries the studs, and whether a train's
// wheels can be placed there without touching what they must not. Fit only,
// in double precision with a stated margin; pitches stay in the exact chains.
#pragma once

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

}  // namespace wheelfit
