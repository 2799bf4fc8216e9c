// The lathe's geometry for 2- and 4-wheel trains written out directly, for
// the tests to hold the product's placement against: the stud where its two
// centre distances meet (both mirror positions), then every rule spelled out
// for the wheels of the train, one by one.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "calc/lathe_geometry.h"

namespace wheelfit::testing {

struct PlainStud {
    double x, y;
};

// Both points at distance r1 from (x1, y1) and r2 from the origin; none when
// the circles miss by more than the fit margin.
inline std::vector<PlainStud> plainStuds(double x1, double y1, double r1, double r2) {
    const double d = std::sqrt(x1 * x1 + y1 * y1);
    if (r1 + r2 < d - kFitMargin || d < std::fabs(r1 - r2) - kFitMargin) return {};
    // Along the line from (x1, y1) to the origin, then square to it.
    const double a = (d * d + r1 * r1 - r2 * r2) / (2 * d);
    const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
    const double ux = -x1 / d, uy = -y1 / d;
    const double mx = x1 + a * ux, my = y1 + a * uy;
    return {{mx - h * uy, my + h * ux}, {mx + h * uy, my - h * ux}};
}

// Whether the stud's place is within the banjo: its reach and its arc (the
// arc length to the nearer end), both with the fit margin.
inline bool plainInBanjo(const LatheGeometry& g, PlainStud s) {
    const double r = std::sqrt(s.x * s.x + s.y * s.y);
    if (r < g.studRadiusMin - kFitMargin || r > g.studRadiusMax + kFitMargin) return false;
    const double degrees = std::atan2(s.y, s.x) * 180 / std::numbers::pi;
    for (double a : {degrees - 720, degrees - 360, degrees, degrees + 360, degrees + 720}) {
        const double inside = std::min(a - g.banjoAngleMin, g.banjoAngleMax - a);
        if (inside * std::numbers::pi / 180 * r >= -kFitMargin) return true;
    }
    return false;
}

// Tip circle of n teeth at (x, y) against a round of radius `radius` at
// (px, py): clear by the gap, with the fit margin.
inline bool plainClear(const LatheGeometry& g, double n, double x, double y, double px, double py,
                       double radius) {
    const double tip = n * g.toothSize / 2 + g.toothSize;
    const double apart = std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
    return apart - tip - radius - g.gap >= -kFitMargin;
}

// A 4-wheel train A B C D: A on the driving shaft, B and C on the stud, D on
// the leadscrew at the origin; A B in front, C D behind.
inline bool plainFourWheelsFit(const LatheGeometry& g, const std::vector<float>& t) {
    const double m = g.toothSize;
    const double dx = g.driverShaft.x, dy = g.driverShaft.y;
    const double rd = g.driverShaftDiameter / 2, rs = g.studDiameter / 2,
                 rl = g.leadscrewDiameter / 2;
    const double ab = (t[0] + t[1]) * m / 2 + g.backlash, cd = (t[2] + t[3]) * m / 2 + g.backlash;
    for (const PlainStud s : plainStuds(dx, dy, ab, cd)) {
        const bool fits =
            plainInBanjo(g, s) && plainClear(g, t[0], dx, dy, s.x, s.y, rs) &&
            plainClear(g, t[0], dx, dy, 0, 0, rl) && plainClear(g, t[1], s.x, s.y, dx, dy, rd) &&
            plainClear(g, t[1], s.x, s.y, 0, 0, rl) && plainClear(g, t[2], s.x, s.y, dx, dy, rd) &&
            plainClear(g, t[2], s.x, s.y, 0, 0, rl) && plainClear(g, t[3], 0, 0, dx, dy, rd) &&
            plainClear(g, t[3], 0, 0, s.x, s.y, rs);
        if (fits) return true;
    }
    return false;
}

// A 2-wheel train A B through an idler I on the stud, all three in front:
// A and B do not mesh, so their tips keep the gap too.
inline bool plainTwoWheelsFit(const LatheGeometry& g, const std::vector<float>& t, float idler) {
    const double m = g.toothSize;
    const double dx = g.driverShaft.x, dy = g.driverShaft.y;
    const double rd = g.driverShaftDiameter / 2, rs = g.studDiameter / 2,
                 rl = g.leadscrewDiameter / 2;
    const double ai = (t[0] + idler) * m / 2 + g.backlash, ib = (idler + t[1]) * m / 2 + g.backlash;
    const double tipB = t[1] * m / 2 + m;
    for (const PlainStud s : plainStuds(dx, dy, ai, ib)) {
        const bool fits =
            plainInBanjo(g, s) && plainClear(g, t[0], dx, dy, s.x, s.y, rs) &&
            plainClear(g, t[0], dx, dy, 0, 0, rl) && plainClear(g, idler, s.x, s.y, dx, dy, rd) &&
            plainClear(g, idler, s.x, s.y, 0, 0, rl) && plainClear(g, t[1], 0, 0, dx, dy, rd) &&
            plainClear(g, t[1], 0, 0, s.x, s.y, rs) && plainClear(g, t[0], dx, dy, 0, 0, tipB);
        if (fits) return true;
    }
    return false;
}

}  // namespace wheelfit::testing
