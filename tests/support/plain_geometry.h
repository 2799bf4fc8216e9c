// The lathe's geometry written out directly, for the tests to hold the
// product's placement against: for 2 and 4 wheels the stud where its two
// centre distances meet (both mirror positions), for 6 wheels the first
// stud swung about the driving shaft through a whole turn, then every rule
// spelled out for the wheels of the train, one by one.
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

// Where circles about (x1, y1) of radius r1 and about (x2, y2) of radius
// r2 cross, exactly as given (none, or two that may coincide).
inline std::vector<PlainStud> plainCrossings(double x1, double y1, double r1, double x2, double y2,
                                             double r2) {
    const double dx = x2 - x1, dy = y2 - y1, d = std::sqrt(dx * dx + dy * dy);
    if (!(d > 0) || r1 + r2 < d || d < std::fabs(r1 - r2)) return {};
    const double a = (d * d + r1 * r1 - r2 * r2) / (2 * d);
    const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
    const double mx = x1 + a * dx / d, my = y1 + a * dy / d;
    return {{mx - h * dy / d, my + h * dx / d}, {mx + h * dy / d, my - h * dx / d}};
}

// A 6-wheel train A B C D E F: A on the driving shaft, B and C on the first
// stud, D and E on the second, F on the leadscrew at the origin; A B and E
// F in front, C D behind. The first stud stands ab from the driving shaft
// at an angle w about it, the second cd from the first and ef from the
// origin (two places for each w). Every rule at a given w is checked below;
// the w where one of them can start or stop holding are worked out from the
// circles (the first stud at each distance from the origin a rule or the
// banjo names, or on a ray at an end of the arc; the second at each
// distance from the driving shaft a rule names, or at an end of the arc,
// and the first then cd from it), and the train fits if it fits at one of
// those w or halfway between two neighbours, where nothing changes.
inline bool plainSixWheelsFit(const LatheGeometry& g, const std::vector<float>& t) {
    const double m = g.toothSize;
    const double dx = g.driverShaft.x, dy = g.driverShaft.y;
    const double rd = g.driverShaftDiameter / 2, rs = g.studDiameter / 2,
                 rl = g.leadscrewDiameter / 2;
    auto centres = [&](float n1, float n2) { return (n1 + n2) * m / 2 + g.backlash; };
    auto tip = [&](float n) { return n * m / 2 + m; };
    const double ab = centres(t[0], t[1]), cd = centres(t[2], t[3]), ef = centres(t[4], t[5]);
    auto tipsApart = [&](float n1, double x1, double y1, float n2, double x2, double y2) {
        const double apart = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
        return apart - tip(n1) - tip(n2) - g.gap >= -kFitMargin;
    };
    auto fitsWith = [&](PlainStud s1, PlainStud s2) {
        return plainInBanjo(g, s1) && plainInBanjo(g, s2) &&
               // A on the driving shaft
               plainClear(g, t[0], dx, dy, s1.x, s1.y, rs) &&
               plainClear(g, t[0], dx, dy, s2.x, s2.y, rs) &&
               plainClear(g, t[0], dx, dy, 0, 0, rl) &&
               // B and C on the first stud
               plainClear(g, t[1], s1.x, s1.y, dx, dy, rd) &&
               plainClear(g, t[1], s1.x, s1.y, s2.x, s2.y, rs) &&
               plainClear(g, t[1], s1.x, s1.y, 0, 0, rl) &&
               plainClear(g, t[2], s1.x, s1.y, dx, dy, rd) &&
               plainClear(g, t[2], s1.x, s1.y, s2.x, s2.y, rs) &&
               plainClear(g, t[2], s1.x, s1.y, 0, 0, rl) &&
               // D and E on the second
               plainClear(g, t[3], s2.x, s2.y, dx, dy, rd) &&
               plainClear(g, t[3], s2.x, s2.y, s1.x, s1.y, rs) &&
               plainClear(g, t[3], s2.x, s2.y, 0, 0, rl) &&
               plainClear(g, t[4], s2.x, s2.y, dx, dy, rd) &&
               plainClear(g, t[4], s2.x, s2.y, s1.x, s1.y, rs) &&
               plainClear(g, t[4], s2.x, s2.y, 0, 0, rl) &&
               // F on the leadscrew
               plainClear(g, t[5], 0, 0, dx, dy, rd) && plainClear(g, t[5], 0, 0, s1.x, s1.y, rs) &&
               plainClear(g, t[5], 0, 0, s2.x, s2.y, rs) &&
               // the front wheels that do not mesh: A with E and F, B with E and F
               tipsApart(t[0], dx, dy, t[4], s2.x, s2.y) && tipsApart(t[0], dx, dy, t[5], 0, 0) &&
               tipsApart(t[1], s1.x, s1.y, t[4], s2.x, s2.y) &&
               tipsApart(t[1], s1.x, s1.y, t[5], 0, 0);
    };
    const double e = kFitMargin;
    std::vector<double> turns;  // angles w of the first stud about the driving shaft
    auto firstAt = [&](PlainStud s1) { turns.push_back(std::atan2(s1.y - dy, s1.x - dx)); };
    // The first stud at a distance from the origin.
    for (double r : {g.studRadiusMin - e, g.studRadiusMax + e, std::fabs(ef - cd) - e, ef + cd + e,
                     tip(t[1]) + rl + g.gap - e, tip(t[2]) + rl + g.gap - e,
                     tip(t[5]) + rs + g.gap - e, tip(t[1]) + tip(t[5]) + g.gap - e})
        for (const PlainStud s1 : plainCrossings(0, 0, r, dx, dy, ab)) firstAt(s1);
    // The first stud on a ray from the origin at an end of the arc.
    for (double degrees : {g.banjoAngleMin, g.banjoAngleMax}) {
        const double ux = std::cos(degrees * std::numbers::pi / 180),
                     uy = std::sin(degrees * std::numbers::pi / 180);
        // |r u - D| = ab: r^2 - 2 r (u . D) + |D|^2 - ab^2 = 0
        const double b = ux * dx + uy * dy, c = dx * dx + dy * dy - ab * ab;
        if (b * b - c < 0) continue;
        for (double r : {b - std::sqrt(b * b - c), b + std::sqrt(b * b - c)})
            if (r >= 0) firstAt({r * ux, r * uy});
    }
    // The second stud where it stops or starts holding: at a distance from
    // the driving shaft, or at an end of the arc; the first cd from it.
    std::vector<PlainStud> seconds;
    for (double r : {tip(t[3]) + rd + g.gap - e, tip(t[4]) + rd + g.gap - e,
                     tip(t[0]) + rs + g.gap - e, tip(t[0]) + tip(t[4]) + g.gap - e})
        for (const PlainStud s2 : plainCrossings(0, 0, ef, dx, dy, r)) seconds.push_back(s2);
    for (double degrees : {g.banjoAngleMin, g.banjoAngleMax}) {
        const double a = degrees * std::numbers::pi / 180;
        seconds.push_back({ef * std::cos(a), ef * std::sin(a)});
    }
    for (const PlainStud s2 : seconds)
        for (const PlainStud s1 : plainCrossings(s2.x, s2.y, cd, dx, dy, ab)) firstAt(s1);
    std::sort(turns.begin(), turns.end());
    std::vector<double> tried = turns;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const double next = i + 1 < turns.size() ? turns[i + 1] : turns[0] + 2 * std::numbers::pi;
        tried.push_back((turns[i] + next) / 2);
    }
    if (turns.empty()) tried = {0.0};
    for (double w : tried) {
        const PlainStud s1{dx + ab * std::cos(w), dy + ab * std::sin(w)};
        for (const PlainStud s2 : plainCrossings(0, 0, ef, s1.x, s1.y, cd))
            if (fitsWith(s1, s2)) return true;
    }
    return false;
}

}  // namespace wheelfit::testing
