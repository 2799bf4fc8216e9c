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

// Plain square roots: std::hypot's care for overflow costs five times as
// much, and no lathe's lengths come near it.
double lengthOf(double x, double y) {
    return std::sqrt(x * x + y * y);
}

double distance(Point p, Point q) {
    return lengthOf(p.x - q.x, p.y - q.y);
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
// line c1 to c2), or none; `closing` gets how far the distances miss. Circles
// that miss by no more than the fit margin touch.
std::optional<std::array<Point, 2>> crossings(Point c1, double r1, Point c2, double r2,
                                              double& closing) {
    const double d = distance(c1, c2);
    closing = std::min(r1 + r2 - d, d - std::fabs(r1 - r2));
    if (closing < -kFitMargin || d == 0) return std::nullopt;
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
    Placement weigh(std::span<const Point> studs, std::optional<float> idler) const {
        Placement p;
        p.studs.assign(studs.begin(), studs.end());
        p.idler = idler;
        forEachMargin(studs, idler, [&](const RuleMargin& m) {
            p.margins.push_back(m);
            return true;
        });
        finish(p);
        return p;
    }

    // The least margin alone, as weigh finds it; or, once a margin falls
    // below `enough`, that margin: no less than the least, and already short.
    double least(std::span<const Point> studs, std::optional<float> idler,
                 double enough = kNoRoom) const {
        double least = std::numeric_limits<double>::infinity();
        forEachMargin(studs, idler, [&](const RuleMargin& m) {
            least = std::isnan(m.margin) ? kNoRoom : std::min(least, m.margin);
            return !(least < enough);
        });
        return least;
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
    template <class Sink>
    void forEachMargin(std::span<const Point> studs, std::optional<float> idler,
                       Sink&& sink) const {
        for (std::size_t s = 0; s < studs.size(); ++s)
            if (!studMargins(studs[s], static_cast<int>(s), sink)) return;
        std::array<Standing, 6> wheels{};
        const std::size_t count = standing(studs, idler, wheels);
        std::array<ShaftAt, 4> shafts{};
        const std::size_t shaftCount = shaftsOf(studs, idler.has_value(), shafts);
        for (std::size_t i = 0; i < count; ++i) {
            const Standing& w = wheels[i];
            for (std::size_t k = 0; k < shaftCount; ++k) {
                const ShaftAt& s = shafts[k];
                if (s.shaft == w.shaft) continue;
                if (!sink(RuleMargin{FitRule::TipToShaft, w.position, static_cast<int>(s.shaft),
                                     distance(w.centre, s.centre) - w.tip - s.radius - g_.gap}))
                    return;
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t j = i + 1; j < count; ++j) {
                const Standing& u = wheels[i];
                const Standing& v = wheels[j];
                if (u.front != v.front || meshes(u.position, v.position, idler.has_value()))
                    continue;
                if (!sink(RuleMargin{FitRule::TipToTip, u.position, v.position,
                                     distance(u.centre, v.centre) - u.tip - v.tip - g_.gap}))
                    return;
            }
        }
    }

    template <class Sink>
    bool studMargins(Point stud, int index, Sink& sink) const {
        const double r = lengthOf(stud.x, stud.y);
        if (!sink(RuleMargin{FitRule::StudRadius, -1, index,
                             std::min(r - g_.studRadiusMin, g_.studRadiusMax - r)}))
            return false;
        // The angle brought into the arc's turn where it can be; the margin is
        // the arc length to the nearer end, inside or out. That margin grows
        // and then falls with the turn, so the turn that brings the angle
        // nearest the arc's middle, or one beside it, gives the largest,
        // wherever the arc is written.
        const double degrees = std::atan2(stud.y, stud.x) * 180 / std::numbers::pi;
        const double middle = g_.banjoAngleMin / 2 + g_.banjoAngleMax / 2;
        const double nearest = std::round((middle - degrees) / 360);
        double best = kNoRoom;
        for (double turn : {nearest - 1, nearest, nearest + 1}) {
            const double a = degrees + 360.0 * turn;
            best = std::max(best, std::min(a - g_.banjoAngleMin, g_.banjoAngleMax - a));
        }
        return sink(RuleMargin{FitRule::BanjoAngle, -1, index, best * std::numbers::pi / 180 * r});
    }

    std::size_t standing(std::span<const Point> studs, std::optional<float> idler,
                         std::array<Standing, 6>& w) const {
        const Point origin{0, 0};
        std::size_t n = 0;
        auto add = [&](int position, Point c, Shaft s, bool front) {
            const double teeth =
                position == kIdler ? *idler : teeth_[static_cast<std::size_t>(position)];
            w[n++] = {position, c, tipRadius(teeth), s, front};
        };
        add(A, g_.driverShaft, Shaft::Driver, true);
        if (idler) {
            add(kIdler, studs[0], Shaft::Stud1, true);
            add(B, origin, Shaft::Leadscrew, true);
            return n;
        }
        add(B, studs[0], Shaft::Stud1, true);
        add(C, studs[0], Shaft::Stud1, false);
        if (teeth_.size() == 4) {
            add(D, origin, Shaft::Leadscrew, false);
            return n;
        }
        add(D, studs[1], Shaft::Stud2, false);
        add(E, studs[1], Shaft::Stud2, true);
        add(F, origin, Shaft::Leadscrew, true);
        return n;
    }

    std::size_t shaftsOf(std::span<const Point> studs, bool idler,
                         std::array<ShaftAt, 4>& s) const {
        std::size_t n = 0;
        s[n++] = {Shaft::Driver, g_.driverShaft, g_.driverShaftDiameter / 2};
        s[n++] = {Shaft::Stud1, studs[0], g_.studDiameter / 2};
        if (studs.size() > 1 && !idler) s[n++] = {Shaft::Stud2, studs[1], g_.studDiameter / 2};
        s[n++] = {Shaft::Leadscrew, Point{0, 0}, g_.leadscrewDiameter / 2};
        return n;
    }

    const LatheGeometry& g_;
    std::span<const float> teeth_;
};

// A placement beats one whose train cannot close, then by its least margin.
void keepBetter(std::optional<Placement>& best, Placement&& p) {
    const bool placed = !p.studs.empty(), bestPlaced = best && !best->studs.empty();
    if (!best || (placed && !bestPlaced) ||
        (placed == bestPlaced && p.leastMargin > best->leastMargin))
        best = std::move(p);
}

// The best of the one-stud placements weighed so far, as keepBetter
// chooses, by each one's least margin (the least of weigh's, worked out
// alike); only the one chosen is weighed in full.
struct OneStudBest {
    bool any = false;
    bool placed = false;
    double least = 0;  // the least margin, as Placer::finish forms it
    Point stud;
    double closing = 0;  // unplaced: how far the distances miss
    std::optional<float> idler;

    void offer(bool isPlaced, double margin, Point at, double missing,
               std::optional<float> withIdler) {
        if (any && !(isPlaced && !placed) && !(isPlaced == placed && margin > least)) return;
        *this = {true, isPlaced, margin, at, missing, withIdler};
    }
    std::optional<Placement> placement(const Placer& placer) const {
        if (!any) return std::nullopt;
        if (!placed) return Placer::unclosed(closing, idler);
        return placer.weigh(std::span(&stud, 1), idler);
    }
};

// One stud between the driving shaft (at distance `fromDriver`) and the
// leadscrew (at `fromLeadscrew`): either mirror position.
void placeOneStud(const Placer& placer, const LatheGeometry& g, double fromDriver,
                  double fromLeadscrew, std::optional<float> idler, OneStudBest& best) {
    double closing = 0;
    const auto at = crossings(g.driverShaft, fromDriver, Point{0, 0}, fromLeadscrew, closing);
    if (!at) {
        // An unclosed placement's least margin is how far the distances miss.
        best.offer(false, std::isnan(closing) ? kNoRoom : closing, Point{}, closing, idler);
        return;
    }
    for (const Point& stud : *at)
        best.offer(true, placer.least(std::span(&stud, 1), idler), stud, 0, idler);
}

// Whether either mirror position of one stud fits: placeOneStud's answer
// without the placement, each position's margins weighed until one falls
// short (the least of them decides, as in the placement).
bool oneStudFits(const Placer& placer, const LatheGeometry& g, double fromDriver,
                 double fromLeadscrew, std::optional<float> idler) {
    double closing = 0;
    const auto at = crossings(g.driverShaft, fromDriver, Point{0, 0}, fromLeadscrew, closing);
    if (!at) return false;
    for (const Point& stud : *at)
        if (placer.least(std::span(&stud, 1), idler, -kFitMargin) >= -kFitMargin) return true;
    return false;
}

// The second stud stands on the circle of its distance from the leadscrew,
// within the banjo's arc; at angle `angle` (radians) the first stud stands
// where its distances from the driving shaft and the second stud meet, on
// `side` of the line from the driving shaft to the second stud.
struct Swing {
    const Placer& placer;
    const LatheGeometry& g;
    double ab, cd, ef;

    // The studs, or none with how far the distances miss in `closing`.
    std::optional<std::array<Point, 2>> studs(double angle, int side, double& closing) const {
        const Point s2{ef * std::cos(angle), ef * std::sin(angle)};
        const auto s1 = crossings(g.driverShaft, ab, s2, cd, closing);
        if (!s1) return std::nullopt;
        return std::array<Point, 2>{(*s1)[static_cast<std::size_t>(side)], s2};
    }
    // The least margin there (how far the distances miss where they do), and
    // whether the studs stand.
    double least(double angle, int side, bool& placed) const {
        double closing = 0;
        const auto at = studs(angle, side, closing);
        placed = at.has_value();
        return placed ? placer.least(*at, std::nullopt) : closing;
    }
    Placement placement(double angle, int side) const {
        double closing = 0;
        const auto at = studs(angle, side, closing);
        if (!at) return Placer::unclosed(closing, std::nullopt);
        return placer.weigh(*at, std::nullopt);
    }
    // The angles of the arc, widened by the fit margin's arc length: a second
    // stud outside them is outside the arc.
    std::pair<double, double> range() const {
        const double widen = ef > 0 ? kFitMargin / ef : 0;
        constexpr double kRadian = std::numbers::pi / 180;
        return {g.banjoAngleMin * kRadian - widen, g.banjoAngleMax * kRadian + widen};
    }
};

// The points where circles about c1 of radius r1 and about c2 of radius r2
// cross (none, one where they touch, or two), exactly as given.
int circlesCross(Point c1, double r1, Point c2, double r2, std::array<Point, 2>& at) {
    const double d = distance(c1, c2);
    if (!(d > 0) || r1 + r2 < d || d < std::fabs(r1 - r2) || !(r1 >= 0) || !(r2 >= 0)) return 0;
    const double along = (d * d + r1 * r1 - r2 * r2) / (2 * d);
    const double across = std::sqrt(std::max(0.0, r1 * r1 - along * along));
    const double ux = (c2.x - c1.x) / d, uy = (c2.y - c1.y) / d;
    const Point mid{c1.x + along * ux, c1.y + along * uy};
    at = {Point{mid.x - across * uy, mid.y + across * ux},
          Point{mid.x + across * uy, mid.y - across * ux}};
    return across > 0 ? 2 : 1;
}

// The angles swingAngles works out, at most: six distances of the second
// stud from the driving shaft, two angles each; six of the first stud from
// the pivot and its two rays, two places each, each with two of the second.
constexpr std::size_t kMostRawAngles = 6 * 2 + (6 + 2) * 2 * 2;

// Whether a point's direction from the pivot lies plainly outside an arc of
// angles (radians, from before to, less than nearly a turn): more than half
// the arc from its middle by 1e-7 of a radian, a cosine below that of half
// the arc by 1e-7 (a cosine changes no faster than its angle), far beyond
// the roundings of that cosine and of the point's angle and turns. No turn
// of such a point's angle lies in the arc.
class PlainlyOutside {
  public:
    PlainlyOutside(double from, double to) {
        const double half = (to - from) / 2;
        if (!(half < 3)) return;
        const double middle = (from + to) / 2;
        ux_ = std::cos(middle);
        uy_ = std::sin(middle);
        least_ = std::cos(half) - 1e-7;
        narrow_ = true;
    }
    bool operator()(Point p) const {
        return narrow_ && p.x * ux_ + p.y * uy_ < least_ * lengthOf(p.x, p.y);
    }

  private:
    bool narrow_ = false;
    double ux_ = 0, uy_ = 0, least_ = 0;
};

// The second stud's way along the arc, solved rather than sampled. The
// second stud stands at angle a on its circle (radius ef about the pivot);
// the first where its distances from the driving shaft (ab) and from the
// second stud (cd) meet, on one side or the other. Every margin a
// placement weighs is then fixed by the train, or a function of one of
// four things that move with a: the angle a itself (the second stud in
// the arc); the second stud's distance from the driving shaft, δ (the
// studs can be placed at all, A's tip against the second stud, D's and
// E's against the driving shaft, A's against E's); the first stud's
// distance from the pivot, ρ (its reach, B's and C's tips against the
// leadscrew, F's against the first stud, B's against F's); and the first
// stud's angle (in the arc). Each is continuous in a on either side, so a
// margin can change sign only where its quantity reaches the figure that
// makes it -kFitMargin: where δ has a given value (a from the cosine rule
// about the driving shaft), where ρ has one (the first stud on the circle
// of that radius and on its own about the driving shaft, the second at cd
// from it on its circle), where the first stud's angle is an end of the
// arc (the first stud on that ray, likewise), and at the arc's ends.
// Between two neighbouring such angles every rule holds throughout or
// fails throughout, so a train fits if and only if it fits at one of them
// or at a midpoint between two (up to the arc margin of the first stud,
// whose figure in length depends on ρ: its change is taken at the arc's
// end itself, within the fit margin's arc length of the exact point).
// These angles, within [from, to], ascending, with the midpoints between.
std::vector<double> swingAngles(const Swing& s, const Placer& pl, std::span<const float> t) {
    const LatheGeometry& g = s.g;
    const auto [from, to] = s.range();
    std::vector<double> raw;
    raw.reserve(kMostRawAngles);
    const PlainlyOutside outside(from, to);
    auto second = [&](Point firstStud) {
        // The second stud at cd from the first, on its circle; its angle
        // only where some turn of it can lie in the arc.
        std::array<Point, 2> at{};
        const int n = circlesCross(firstStud, s.cd, Point{0, 0}, s.ef, at);
        for (int i = 0; i < n; ++i)
            if (!outside(at[i])) raw.push_back(std::atan2(at[i].y, at[i].x));
    };
    // The second stud's distance from the driving shaft.
    const double between = lengthOf(g.driverShaft.x, g.driverShaft.y);
    const double towards = std::atan2(g.driverShaft.y, g.driverShaft.x);
    const double rd = g.driverShaftDiameter / 2, rs = g.studDiameter / 2,
                 rl = g.leadscrewDiameter / 2;
    auto tip = [&](int p) { return pl.tipRadius(t[static_cast<std::size_t>(p)]); };
    const double e = kFitMargin;
    for (double delta :
         {std::fabs(s.ab - s.cd) - e, s.ab + s.cd + e, tip(A) + rs + g.gap - e,
          tip(D) + rd + g.gap - e, tip(E) + rd + g.gap - e, tip(A) + tip(E) + g.gap - e}) {
        if (!(s.ef > 0) || !(between > 0)) break;
        const double c = (s.ef * s.ef + between * between - delta * delta) / (2 * s.ef * between);
        if (!(std::fabs(c) <= 1)) continue;
        raw.push_back(towards + std::acos(c));
        raw.push_back(towards - std::acos(c));
    }
    // The first stud's distance from the pivot.
    for (double rho :
         {g.studRadiusMin - e, g.studRadiusMax + e, tip(B) + rl + g.gap - e,
          tip(C) + rl + g.gap - e, tip(F) + rs + g.gap - e, tip(B) + tip(F) + g.gap - e}) {
        std::array<Point, 2> at{};
        const int n = circlesCross(Point{0, 0}, rho, g.driverShaft, s.ab, at);
        for (int i = 0; i < n; ++i) second(at[i]);
    }
    // The first stud on a ray from the pivot at an end of the arc.
    for (double degrees : {g.banjoAngleMin, g.banjoAngleMax}) {
        const double ray = degrees * std::numbers::pi / 180;
        const double ux = std::cos(ray), uy = std::sin(ray);
        const double along = ux * g.driverShaft.x + uy * g.driverShaft.y;
        const double square = along * along - between * between + s.ab * s.ab;
        if (!(square >= 0)) continue;
        for (double r : {along - std::sqrt(square), along + std::sqrt(square)})
            if (r >= 0) second(Point{r * ux, r * uy});
    }
    std::vector<double> angles{from, to};
    angles.reserve(2 + 2 * raw.size());  // an arc of a turn or less holds each once or twice
    constexpr double kTurn = 2 * std::numbers::pi;
    for (double a : raw) {
        if (!std::isfinite(a)) continue;
        // Every turn of it the arc holds.
        for (double v = a + kTurn * std::ceil((from - a) / kTurn); v <= to; v += kTurn)
            angles.push_back(v);
    }
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    std::vector<double> out;
    out.reserve(2 * angles.size());
    for (std::size_t i = 0; i < angles.size(); ++i) {
        if (i > 0) out.push_back((angles[i - 1] + angles[i]) / 2);
        out.push_back(angles[i]);
    }
    return out;
}

Swing swingOf(const Placer& placer, const LatheGeometry& g, std::span<const float> t) {
    return Swing{placer, g, placer.centreDistance(t[A], t[B]), placer.centreDistance(t[C], t[D]),
                 placer.centreDistance(t[E], t[F])};
}

// Rounding between a margin formed from a centre distance and the same
// margin formed from the placed studs' coordinates, allowed for.
double roundingOf(const LatheGeometry& g, std::span<const float> t) {
    double scale = lengthOf(g.driverShaft.x, g.driverShaft.y) + g.studRadiusMax;
    for (float n : t) scale += std::fabs(static_cast<double>(n)) * g.toothSize;
    return 1e-9 * scale;
}

// A golden-section search for the angle of the largest least margin
// between lo and hi, on one side: the angle, whether the studs stand there,
// and that margin.
struct SwingBest {
    double angle;
    bool placed;
    double least;
};
SwingBest bestBetween(const Swing& swing, int side, double lo, double hi) {
    constexpr double kGolden = 0.6180339887498949;
    bool placed = false;
    double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    double f1 = swing.least(x1, side, placed), f2 = swing.least(x2, side, placed);
    for (int k = 0; k < 48; ++k) {
        if (f1 < f2) {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = swing.least(x2, side, placed);
        } else {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = swing.least(x1, side, placed);
        }
    }
    const double mid = (lo + hi) / 2;
    const double f = swing.least(mid, side, placed);
    return {mid, placed, f};
}

// The best placement of two studs over the swing, for the figures shown:
// the best of the swing's angles (swingAngles, which decide whether it
// fits), then a golden-section search about each of the best few on each
// side, within its neighbours, for the angle of the largest least margin.
// A placement found between the angles is kept only where it does not make
// a train fit that fits at none of them, so that whether the placement fits
// is trainFits's answer.
void placeTwoStuds(const Placer& placer, const LatheGeometry& g, std::span<const float> t,
                   std::optional<Placement>& best) {
    const Swing swing = swingOf(placer, g, t);
    struct Best {
        double angle = 0;
        int side = 0;
        bool placed = false;
        double least = kNoRoom;
        bool any = false;
        bool before(const Best& o) const {
            return !o.any || (placed && !o.placed) || (placed == o.placed && least > o.least);
        }
    };
    const std::vector<double> angles = swingAngles(swing, placer, t);
    Best b;
    std::array<std::vector<std::pair<Best, std::size_t>>, 2> at;
    for (int side = 0; side < 2; ++side) {
        for (std::size_t i = 0; i < angles.size(); ++i) {
            Best c{angles[i], side, false, 0, true};
            c.least = swing.least(angles[i], side, c.placed);
            at[side].push_back({c, i});
            if (c.before(b)) b = c;
        }
    }
    const bool fitsAtAngles = b.placed && b.least >= -kFitMargin;
    constexpr std::size_t kSearched = 3;
    for (auto& found : at) {
        const std::size_t searched = std::min(kSearched, found.size());
        std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(searched),
                          found.end(),
                          [](const auto& x, const auto& y) { return x.first.before(y.first); });
        for (std::size_t k = 0; k < searched && angles.size() > 1; ++k) {
            if (!found[k].first.placed) break;
            const std::size_t i = found[k].second;
            const SwingBest r = bestBetween(swing, found[k].first.side, angles[i > 0 ? i - 1 : 0],
                                            angles[std::min(angles.size() - 1, i + 1)]);
            const Best c{r.angle, found[k].first.side, r.placed, r.least, true};
            if (!r.placed || (!fitsAtAngles && r.least >= -kFitMargin)) continue;
            if (c.before(b)) b = c;
        }
    }
    keepBetter(best, swing.placement(b.angle, b.side));
}

// Margins that do not depend on where the studs stand, each from a centre
// distance of the train or the shafts' own distance: the least of them bounds
// every placement's least margin from above. A wheel against a shaft or a
// wheel in its plane that stands a fixed distance away.
double fixedLeast(const Placer& pl, const LatheGeometry& g, std::span<const float> t) {
    const double between = lengthOf(g.driverShaft.x, g.driverShaft.y);
    const double rd = g.driverShaftDiameter / 2, rs = g.studDiameter / 2,
                 rl = g.leadscrewDiameter / 2;
    auto tip = [&](int p) { return pl.tipRadius(t[static_cast<std::size_t>(p)]); };
    const double ab = pl.centreDistance(t[A], t[B]);
    auto reach = [&](double r) { return std::min(r - g.studRadiusMin, g.studRadiusMax - r); };
    double least =
        std::min({between - tip(A) - rl, ab - tip(A) - rs, ab - tip(B) - rd, ab - tip(C) - rd}) -
        g.gap;
    if (t.size() == 4) {
        const double cd = pl.centreDistance(t[C], t[D]);
        return std::min({least, between - tip(D) - rd - g.gap, cd - tip(B) - rl - g.gap,
                         cd - tip(C) - rl - g.gap, cd - tip(D) - rs - g.gap, reach(cd)});
    }
    const double cd = pl.centreDistance(t[C], t[D]);
    const double ef = pl.centreDistance(t[E], t[F]);
    return std::min({least, between - tip(F) - rd - g.gap, between - tip(A) - tip(F) - g.gap,
                     cd - tip(B) - rs - g.gap, cd - tip(C) - rs - g.gap, cd - tip(D) - rs - g.gap,
                     cd - tip(E) - rs - g.gap, cd - tip(B) - tip(E) - g.gap,
                     ef - tip(D) - rl - g.gap, ef - tip(E) - rl - g.gap, ef - tip(F) - rs - g.gap,
                     reach(ef)});
}

// Whether two studs can stand anywhere where the distances meet and the
// banjo reaches: the first stud's distance from the pivot runs from
// |between - ab| to between + ab, and must reach |ef - cd| to ef + cd and the
// banjo's reach; the second stud, on its circle within the arc, must stand
// from |ab - cd| to ab + cd from the driving shaft, and at least
// `leastFromShaft` (below which every angle of the arc fails trainFits's
// first test).
bool swingCanClose(const Swing& s, const LatheGeometry& g, double leastFromShaft) {
    const double between = lengthOf(g.driverShaft.x, g.driverShaft.y);
    const double slack = 2 * kFitMargin + 1e-9 * (between + s.ab + s.cd + s.ef);
    const double nearest = std::fabs(between - s.ab), farthest = between + s.ab;
    if (nearest > s.ef + s.cd + slack || farthest + slack < std::fabs(s.ef - s.cd)) return false;
    if (nearest > g.studRadiusMax + slack || farthest + slack < g.studRadiusMin) return false;
    // The second stud's angle from the driving shaft's direction, over the arc:
    // its distance from the shaft grows with that angle's size up to a half turn.
    const auto [from, to] = s.range();
    const double towards = std::atan2(g.driverShaft.y, g.driverShaft.x);
    double leastCos = 1, mostCos = -1;
    auto take = [&](double angle) {
        leastCos = std::min(leastCos, std::cos(angle - towards));
        mostCos = std::max(mostCos, std::cos(angle - towards));
    };
    take(from);
    take(to);
    // The shaft's own direction and the opposite one, where the arc holds
    // them: an arc of a turn or less holds at most three of them, from the
    // first at or after its start (and one before, for the rounding there).
    const double first = std::ceil((from - towards) / std::numbers::pi) - 1;
    for (int k = 0; k <= 4; ++k) {
        const double d = towards + (first + k) * std::numbers::pi;
        if (d > from && d < to) take(d);
    }
    auto away = [&](double c) {
        return std::sqrt(std::max(0.0, s.ef * s.ef + between * between - 2 * s.ef * between * c));
    };
    const double closest = away(mostCos), widest = away(leastCos);
    return closest <= s.ab + s.cd + slack &&
           widest + slack >= std::max(std::fabs(s.ab - s.cd), leastFromShaft);
}

}  // namespace

std::optional<Placement> placeTrain(const LatheGeometry& g, std::span<const float> teeth,
                                    std::span<const float> idlers) {
    const Placer placer(g, teeth);
    std::optional<Placement> best;
    OneStudBest oneStud;
    switch (teeth.size()) {
        case 2:
            for (float idler : idlers) {
                placeOneStud(placer, g, placer.centreDistance(teeth[A], idler),
                             placer.centreDistance(idler, teeth[B]), idler, oneStud);
            }
            return oneStud.placement(placer);
        case 4:
            placeOneStud(placer, g, placer.centreDistance(teeth[A], teeth[B]),
                         placer.centreDistance(teeth[C], teeth[D]), std::nullopt, oneStud);
            return oneStud.placement(placer);
        case 6:
            placeTwoStuds(placer, g, teeth, best);
            break;
        default:
            break;
    }
    return best;
}

std::vector<float> idlersLeft(std::span<const float> stock, std::span<const float> train,
                              bool fixedDriver, std::optional<float> largest,
                              std::optional<float> required) {
    std::vector<float> left;
    for (float w : stock) {
        if (!(w > 0) || !std::isfinite(w) || (largest && w > *largest)) continue;
        left.push_back(w);
    }
    for (std::size_t i = fixedDriver ? 1 : 0; i < train.size(); ++i) {
        const auto at = std::find(left.begin(), left.end(), train[i]);
        if (at != left.end()) left.erase(at);
    }
    std::erase_if(left, [&](float w) { return required && w == *required; });
    return left;
}

bool trainFits(const LatheGeometry& g, std::span<const float> teeth,
               std::span<const float> idlers) {
    const Placer placer(g, teeth);
    if (teeth.size() == 2) {
        return std::any_of(idlers.begin(), idlers.end(), [&](float idler) {
            return oneStudFits(placer, g, placer.centreDistance(teeth[A], idler),
                               placer.centreDistance(idler, teeth[B]), idler);
        });
    }
    if (teeth.size() == 4) {
        return oneStudFits(placer, g, placer.centreDistance(teeth[A], teeth[B]),
                           placer.centreDistance(teeth[C], teeth[D]), std::nullopt);
    }
    if (teeth.size() != 6) return false;
    // Rules that hold wherever the studs stand refuse most trains at once;
    // else the swing is weighed as placeTrain weighs it, up to the first fit.
    if (!(fixedLeast(placer, g, teeth) >= -kFitMargin - roundingOf(g, teeth))) return false;
    const Swing swing = swingOf(placer, g, teeth);
    // At each angle, first the margins that move with the studs in short
    // (swingAngles): the first stud's distance from the pivot and the second
    // stud's from the driving shaft against the least and most that every
    // rule on them leaves, beyond rounding; only where both pass are all the
    // margins weighed.
    auto tip = [&](int p) { return placer.tipRadius(teeth[static_cast<std::size_t>(p)]); };
    const double rd = g.driverShaftDiameter / 2, rs = g.studDiameter / 2,
                 rl = g.leadscrewDiameter / 2, e = kFitMargin;
    const double slack = roundingOf(g, teeth);
    const double firstLeast =
        std::max({g.studRadiusMin - e, tip(B) + rl + g.gap - e, tip(C) + rl + g.gap - e,
                  tip(F) + rs + g.gap - e, tip(B) + tip(F) + g.gap - e}) -
        slack;
    const double firstMost = g.studRadiusMax + e + slack;
    const double secondLeast = std::max({tip(A) + rs + g.gap - e, tip(D) + rd + g.gap - e,
                                         tip(E) + rd + g.gap - e, tip(A) + tip(E) + g.gap - e}) -
                               slack;
    // Every angle weighed lies in the arc, where the second stud stands no
    // farther from the driving shaft than the swing's widest: below
    // secondLeast there, none passes.
    if (!swingCanClose(swing, g, secondLeast)) return false;
    for (double angle : swingAngles(swing, placer, teeth)) {
        const Point second{swing.ef * std::cos(angle), swing.ef * std::sin(angle)};
        if (!(distance(second, g.driverShaft) >= secondLeast)) continue;
        double closing = 0;
        const auto first = crossings(g.driverShaft, swing.ab, second, swing.cd, closing);
        if (!first) continue;
        for (const Point& stud : *first) {
            const double r = lengthOf(stud.x, stud.y);
            if (!(r >= firstLeast && r <= firstMost)) continue;
            const std::array<Point, 2> studs{stud, second};
            if (placer.least(studs, std::nullopt, -kFitMargin) >= -kFitMargin) return true;
        }
    }
    return false;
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
