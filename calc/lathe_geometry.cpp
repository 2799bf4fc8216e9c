#include "calc/lathe_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace wheelfit {
namespace {

constexpr double kNoRoom = -std::numeric_limits<double>::infinity();

// A, B, C, D, E, F in mesh order.
constexpr int A = 0, B = 1, C = 2, D = 3, E = 4, F = 5;

constexpr std::array<ToothRule, 2> kFourWheelRules = {{
    {{A, B}, {C, C}, 1, FitRule::ToothClearance, static_cast<int>(Shaft::Driver)},
    {{C, D}, {B, B}, 1, FitRule::ToothClearance, static_cast<int>(Shaft::Leadscrew)},
}};

constexpr std::array<ToothRule, 5> kSixWheelRules = {{
    {{A, B}, {C, C}, 1, FitRule::ToothClearance, static_cast<int>(Shaft::Driver)},
    {{C, D}, {B, B}, 1, FitRule::ToothClearance, static_cast<int>(Shaft::Stud2)},
    {{C, D}, {E, E}, 1, FitRule::ToothClearance, static_cast<int>(Shaft::Stud1)},
    {{E, F}, {D, D}, 1, FitRule::ToothClearance, static_cast<int>(Shaft::Leadscrew)},
    {{C, D}, {B, E}, 2, FitRule::ToothApart, E},
}};

double distance(Point p, Point q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// A wheel as it stands: where, how far its teeth reach, which shaft it is
// on and which plane it turns in (true: the front).
struct Standing {
    int position;
    Point centre;
    double tip;
    Shaft shaft;
    bool front;
};

struct ShaftAt {
    Shaft shaft;
    Point centre;
    double radius;
};

// The meshes: pairs of positions that turn together; through an idler, A
// and B do not.
bool meshes(int p, int q, bool idler) {
    const auto pair = [&](int x, int y) { return (p == x && q == y) || (p == y && q == x); };
    if (idler) return pair(A, kIdler) || pair(kIdler, B);
    return pair(A, B) || pair(C, D) || pair(E, F);
}

// The two points at distance r1 from c1 and r2 from c2 (left and right of the
// line c1 to c2), or none; `closing` gets how far the distances miss.
std::optional<std::array<Point, 2>> crossings(Point c1, double r1, Point c2, double r2,
                                              double& closing) {
    const double d = distance(c1, c2);
    closing = std::min(r1 + r2 - d, d - std::fabs(r1 - r2));
    if (closing < 0 || d == 0) return std::nullopt;
    const double along = (d * d + r1 * r1 - r2 * r2) / (2 * d);
    const double across = std::sqrt(std::max(0.0, r1 * r1 - along * along));
    const double ux = (c2.x - c1.x) / d, uy = (c2.y - c1.y) / d;
    const Point mid{c1.x + along * ux, c1.y + along * uy};
    return std::array<Point, 2>{Point{mid.x - across * uy, mid.y + across * ux},
                                Point{mid.x + across * uy, mid.y - across * ux}};
}

class Placer {
  public:
    Placer(const LatheGeometry& g, std::span<const float> teeth) : g_(g), teeth_(teeth) {}

    double centreDistance(double n1, double n2) const {
        return (n1 + n2) * g_.toothSize / 2 + g_.backlash;
    }
    double tipRadius(double n) const { return n * g_.toothSize / 2 + g_.toothSize; }

    // Every rule's margin with the studs at `studs`, the idler (if any) `idler`.
    Placement weigh(const std::vector<Point>& studs, std::optional<float> idler) const {
        Placement p;
        p.studs = studs;
        p.idler = idler;
        for (std::size_t s = 0; s < studs.size(); ++s)
            addStudMargins(p, studs[s], static_cast<int>(s));
        const std::vector<Standing> wheels = standing(studs, idler);
        const std::vector<ShaftAt> shafts = shaftsOf(studs, idler.has_value());
        for (const Standing& w : wheels) {
            for (const ShaftAt& s : shafts) {
                if (s.shaft == w.shaft) continue;
                p.margins.push_back({FitRule::TipToShaft, w.position, static_cast<int>(s.shaft),
                                     distance(w.centre, s.centre) - w.tip - s.radius - g_.gap});
            }
        }
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            for (std::size_t j = i + 1; j < wheels.size(); ++j) {
                const Standing& u = wheels[i];
                const Standing& v = wheels[j];
                if (u.front != v.front || meshes(u.position, v.position, idler.has_value()))
                    continue;
                p.margins.push_back({FitRule::TipToTip, u.position, v.position,
                                     distance(u.centre, v.centre) - u.tip - v.tip - g_.gap});
            }
        }
        finish(p);
        return p;
    }

    // A train whose centre distances cannot meet: only how far they miss.
    static Placement unclosed(double closing, std::optional<float> idler) {
        Placement p;
        p.idler = idler;
        p.margins.push_back({FitRule::Closes, -1, -1, closing});
        finish(p);
        return p;
    }

    static void finish(Placement& p) {
        // A margin that cannot be formed (teeth beyond any lathe) is no room.
        p.leastMargin = std::numeric_limits<double>::infinity();
        for (const RuleMargin& m : p.margins)
            p.leastMargin = std::isnan(m.margin) ? kNoRoom : std::min(p.leastMargin, m.margin);
    }

  private:
    void addStudMargins(Placement& p, Point stud, int index) const {
        const double r = std::hypot(stud.x, stud.y);
        p.margins.push_back(
            {FitRule::StudRadius, -1, index, std::min(r - g_.studRadiusMin, g_.studRadiusMax - r)});
        // The angle brought into the arc's turn where it can be; the margin is
        // the arc length to the nearer end, inside or out.
        const double degrees = std::atan2(stud.y, stud.x) * 180 / std::numbers::pi;
        double best = kNoRoom;
        for (int turn = -2; turn <= 2; ++turn) {
            const double a = degrees + 360.0 * turn;
            best = std::max(best, std::min(a - g_.banjoAngleMin, g_.banjoAngleMax - a));
        }
        p.margins.push_back({FitRule::BanjoAngle, -1, index, best * std::numbers::pi / 180 * r});
    }

    std::vector<Standing> standing(const std::vector<Point>& studs,
                                   std::optional<float> idler) const {
        const Point origin{0, 0};
        std::vector<Standing> w;
        auto add = [&](int position, Point c, Shaft s, bool front) {
            const double n =
                position == kIdler ? *idler : teeth_[static_cast<std::size_t>(position)];
            w.push_back({position, c, tipRadius(n), s, front});
        };
        add(A, g_.driverShaft, Shaft::Driver, true);
        if (idler) {
            add(kIdler, studs[0], Shaft::Stud1, true);
            add(B, origin, Shaft::Leadscrew, true);
            return w;
        }
        add(B, studs[0], Shaft::Stud1, true);
        add(C, studs[0], Shaft::Stud1, false);
        if (teeth_.size() == 4) {
            add(D, origin, Shaft::Leadscrew, false);
            return w;
        }
        add(D, studs[1], Shaft::Stud2, false);
        add(E, studs[1], Shaft::Stud2, true);
        add(F, origin, Shaft::Leadscrew, true);
        return w;
    }

    std::vector<ShaftAt> shaftsOf(const std::vector<Point>& studs, bool idler) const {
        std::vector<ShaftAt> s;
        s.push_back({Shaft::Driver, g_.driverShaft, g_.driverShaftDiameter / 2});
        s.push_back({Shaft::Stud1, studs[0], g_.studDiameter / 2});
        if (studs.size() > 1 && !idler) s.push_back({Shaft::Stud2, studs[1], g_.studDiameter / 2});
        s.push_back({Shaft::Leadscrew, Point{0, 0}, g_.leadscrewDiameter / 2});
        return s;
    }

    const LatheGeometry& g_;
    std::span<const float> teeth_;
};

void keepBetter(std::optional<Placement>& best, Placement&& p) {
    if (!best || p.leastMargin > best->leastMargin) best = std::move(p);
}

// One stud between the driving shaft (at distance `fromDriver`) and the
// leadscrew (at `fromLeadscrew`): either mirror position.
void placeOneStud(const Placer& placer, const LatheGeometry& g, double fromDriver,
                  double fromLeadscrew, std::optional<float> idler,
                  std::optional<Placement>& best) {
    double closing = 0;
    const auto at = crossings(g.driverShaft, fromDriver, Point{0, 0}, fromLeadscrew, closing);
    if (!at) {
        keepBetter(best, Placer::unclosed(closing, idler));
        return;
    }
    for (const Point& stud : *at) keepBetter(best, placer.weigh({stud}, idler));
}

// The first stud swings about the driving shaft; the second stands where
// its distances from the first stud and the leadscrew meet (either side).
// The least margin over the swing is found by a fine scan of the whole turn
// and a golden-section search about every local best of the scan.
void placeTwoStuds(const Placer& placer, const LatheGeometry& g, std::span<const float> t,
                   std::optional<Placement>& best) {
    const double ab = placer.centreDistance(t[A], t[B]);
    const double cd = placer.centreDistance(t[C], t[D]);
    const double ef = placer.centreDistance(t[E], t[F]);
    auto at = [&](double angle, int side) {
        const Point s1{g.driverShaft.x + ab * std::cos(angle),
                       g.driverShaft.y + ab * std::sin(angle)};
        double closing = 0;
        const auto s2 = crossings(s1, cd, Point{0, 0}, ef, closing);
        if (!s2) return Placer::unclosed(closing, std::nullopt);
        return placer.weigh({s1, (*s2)[static_cast<std::size_t>(side)]}, std::nullopt);
    };
    constexpr int kSteps = 720;
    constexpr double kTurn = 2 * std::numbers::pi;
    constexpr double kStep = kTurn / kSteps;
    for (int side = 0; side < 2; ++side) {
        std::array<double, kSteps> least{};
        for (int i = 0; i < kSteps; ++i) least[i] = at(i * kStep, side).leastMargin;
        for (int i = 0; i < kSteps; ++i) {
            const double before = least[(i + kSteps - 1) % kSteps];
            const double after = least[(i + 1) % kSteps];
            if (least[i] < before || least[i] < after) continue;
            // Golden-section search for the best angle within a step either side.
            constexpr double kGolden = 0.6180339887498949;
            double lo = (i - 1) * kStep, hi = (i + 1) * kStep;
            double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
            double f1 = at(x1, side).leastMargin, f2 = at(x2, side).leastMargin;
            for (int k = 0; k < 48; ++k) {
                if (f1 < f2) {
                    lo = x1;
                    x1 = x2;
                    f1 = f2;
                    x2 = lo + kGolden * (hi - lo);
                    f2 = at(x2, side).leastMargin;
                } else {
                    hi = x2;
                    x2 = x1;
                    f2 = f1;
                    x1 = hi - kGolden * (hi - lo);
                    f1 = at(x1, side).leastMargin;
                }
            }
            keepBetter(best, at(i * kStep, side));
            keepBetter(best, at((lo + hi) / 2, side));
        }
    }
}

}  // namespace

std::optional<Placement> placeTrain(const LatheGeometry& g, std::span<const float> teeth,
                                    std::span<const float> idlers) {
    const Placer placer(g, teeth);
    std::optional<Placement> best;
    switch (teeth.size()) {
        case 2:
            for (float idler : idlers) {
                placeOneStud(placer, g, placer.centreDistance(teeth[A], idler),
                             placer.centreDistance(idler, teeth[B]), idler, best);
            }
            break;
        case 4:
            placeOneStud(placer, g, placer.centreDistance(teeth[A], teeth[B]),
                         placer.centreDistance(teeth[C], teeth[D]), std::nullopt, best);
            break;
        case 6:
            placeTwoStuds(placer, g, teeth, best);
            break;
        default:
            break;
    }
    return best;
}

std::span<const ToothRule> toothRules(std::size_t wheels) {
    if (wheels == 4) return kFourWheelRules;
    if (wheels == 6) return kSixWheelRules;
    return {};
}

std::vector<RuleMargin> toothMargins(std::span<const float> teeth, double k) {
    std::vector<RuleMargin> out;
    for (const ToothRule& r : toothRules(teeth.size())) {
        const double room = static_cast<double>(teeth[r.plus[0]]) + teeth[r.plus[1]];
        double need = teeth[r.minus[0]] + k;
        if (r.minusCount == 2) need += teeth[r.minus[1]] + k;
        out.push_back({r.rule, r.minus[0], r.other, room - need});
    }
    return out;
}

double impliedClearance(const LatheGeometry& g) {
    // A stud's centre distance from a shaft, in teeth, must exceed the tip
    // circle of the wheel it carries by that shaft's radius and the gap:
    // (N1 + N2) m / 2 + backlash >= (N + 2) m / 2 + d / 2 + gap - margin.
    const double thinnest = std::min({g.driverShaftDiameter, g.studDiameter, g.leadscrewDiameter});
    const double exact = 2 + (thinnest + 2 * g.gap - 2 * g.backlash - 2 * kFitMargin) / g.toothSize;
    // Rounding in the placement and in this division may only lower it.
    return exact - 1e-9 * (std::fabs(exact) + 1);
}

}  // namespace wheelfit
