// Lathes the suites share: the example descriptions' banjos, as structs and
// as the description's [geometry] table, and random lathes sized to a stock.
// A LatheGeometry's figures stand in the order a description gives them: the
// tooth size, the driving shaft, the stud's reach and arc, the driver's,
// stud's and leadscrew's shafts across, the gap, the backlash.
#pragma once

#include <cmath>
#include <numbers>
#include <random>

#include "calc/lathe_geometry.h"

namespace wheelfit::testing {

// The 7x mini-lathe's banjo as examples/mini-lathe.toml gives it, in mm,
// module 1: the driving shaft at (-60, 95), 112.4 from the leadscrew; a stud
// 40 to 110 from the pivot, 60 to 150 degrees; shafts of 12, 16 and 14 with
// their collars; a gap of 1, no backlash.
inline LatheGeometry miniLatheGeometry() {
    return {1, {-60, 95}, 40, 110, 60, 150, 12, 16, 14, 1, 0};
}

// The same banjo as a description's table.
inline constexpr const char* kMiniLatheGeometryTable =
    "[geometry]\n"
    "units = \"mm\"\n"
    "module = 1.0\n"
    "driver-shaft = [-60.0, 95.0]\n"
    "stud-radius = [40.0, 110.0]\n"
    "banjo-angle = [60.0, 150.0]\n"
    "shaft-diameter = { driver = 12.0, stud = 16.0, leadscrew = 14.0 }\n"
    "gap = 1.0\n"
    "backlash = 0.0\n";

// The inch lathe's banjo as examples/inch-lathe.toml gives it, in inches,
// 20 DP: the driving shaft at (-3, 5.5); a stud 1.5 to 7.5 from the pivot,
// 45 to 170 degrees; shafts of 0.75, 0.75 and 0.875; a gap of 0.04 and a
// backlash of 0.002.
inline LatheGeometry inchLatheGeometry() {
    return {1.0 / 20, {-3, 5.5}, 1.5, 7.5, 45, 170, 0.75, 0.75, 0.875, 0.04, 0.002};
}

// How far a random lathe's dimensions spread, each drawn uniformly.
struct LatheSpread {
    struct Range {
        double least, most;
    };
    Range toothSize;
    Range distance;        // the driving shaft from the leadscrew, in wheels of the stock's size
    double mostReachFrom;  // the banjo's least reach, in shaft distances
    Range reach;           // from there to its most, in shaft distances
    Range swing;           // the banjo's arc in degrees, from anywhere on the circle
    double mostDiameter;   // of each shaft
    double mostGap;
};

// A lathe sized to wheels of `teeth` so that some trains fit and some do
// not; half of them with no backlash, the rest up to 0.5.
inline LatheGeometry randomLathe(std::mt19937& rng, double teeth, const LatheSpread& s) {
    auto real = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    LatheGeometry g;
    g.toothSize = real(s.toothSize.least, s.toothSize.most);
    const double distance = teeth * g.toothSize * real(s.distance.least, s.distance.most);
    const double angle = real(0, 2 * std::numbers::pi);
    g.driverShaft = {distance * std::cos(angle), distance * std::sin(angle)};
    g.studRadiusMin = distance * real(0, s.mostReachFrom);
    g.studRadiusMax = g.studRadiusMin + distance * real(s.reach.least, s.reach.most);
    g.banjoAngleMin = real(-180, 180);
    g.banjoAngleMax = g.banjoAngleMin + real(s.swing.least, s.swing.most);
    g.driverShaftDiameter = real(0, s.mostDiameter);
    g.studDiameter = real(0, s.mostDiameter);
    g.leadscrewDiameter = real(0, s.mostDiameter);
    g.gap = real(0, s.mostGap);
    g.backlash = real(0, 1) < 0.5 ? 0 : real(0, 0.5);
    return g;
}

}  // namespace wheelfit::testing
