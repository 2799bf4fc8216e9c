#include "chart/train_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/number_words.h"
#include "core/decimal.h"
#include "core/soft_double.h"

namespace wheelfit::chart {

namespace {

// Printed millimetres throughout, y down, each sum, difference, product and
// quotient rounded to double alike on every CPU, so the page has the same
// bytes everywhere; the banjo's cosines and sines too. The stud positions
// come from the placement, as the mount column's figures do.
using num::binary64::difference;
using num::binary64::product;
using num::binary64::quotient;
using num::binary64::sum;

constexpr double kPad = 0.4;
// A label's box, wide and tall enough for its text in DejaVu Sans, the
// page's first face (the others it names are narrower): 0.93 em above the
// baseline and 0.24 em below, each character as wide as it is there and
// 6 % more.
constexpr double kAscent = product(0.93, kDrawingLabelMm);
constexpr double kDescent = product(0.24, kDrawingLabelMm);
constexpr double kLabelHeight = sum(kAscent, kDescent);
constexpr double kLabelGap = 0.35;  // between a label and its wheel, or another label
constexpr double kMarkRadius = 0.45;
constexpr char kPositions[] = "ABCDEF";

enum class Mark { Driver, Stud, Leadscrew };

struct Wheel {
    double x = 0, y = 0, pitch = 0, tip = 0;
    std::string label{};
    bool back = false;
    bool anySize = false;  // the idler of a train in a line: any spare wheel
};

struct ShaftMark {
    double x = 0, y = 0, r = 0;
    Mark mark = Mark::Stud;
};

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct Label {
    std::string text{};
    Box box;
};

// The banjo's arc: the ring of stud radii swept through its angles, about the leadscrew.
struct Arc {
    double inner = 0, outer = 0;  // printed radii
    double from = 0, to = 0;      // degrees, counter-clockwise from +x
};

struct Drawing {
    std::vector<Wheel> wheels;  // in the order drawn: A, (idler,) B, C, ...
    std::vector<ShaftMark> shafts;
    std::optional<Arc> banjo;  // about the leadscrew, at the origin
    std::vector<Label> labels;
    bool yDown = false;  // scaled to the page, y turned down
};

double teethOf(float teeth) {
    return std::isfinite(teeth) && teeth > 0 ? static_cast<double>(teeth) : 0;
}

std::string mm(double value) {
    return fixedDecimal(value, 2);
}

std::string teethLabel(std::size_t position, float teeth, bool fixed) {
    std::string label = std::string(1, kPositions[position]) + " " + numberWord(teeth);
    return fixed ? label + " fixed" : label;
}

bool placedOnLathe(const MountedTrain& train, const std::optional<LatheGeometry>& lathe) {
    if (!lathe || !(lathe->toothSize > 0) || !std::isfinite(lathe->toothSize)) return false;
    const std::size_t n = train.teeth.size();
    const std::size_t studs = n == 6 ? 2 : 1;
    if ((n != 2 && n != 4 && n != 6) || train.studs.size() != studs) return false;
    return std::all_of(train.studs.begin(), train.studs.end(),
                       [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// The train on the lathe, in the lathe's unit with y up: what stands where,
// as the placement found it.
Drawing mountedLayout(const MountedTrain& train, const LatheGeometry& g) {
    Drawing d;
    const std::vector<float>& teeth = train.teeth;
    auto wheel = [&](Point at, double n, std::string label, bool back) {
        const double pitch = quotient(product(n, g.toothSize), 2);
        d.wheels.push_back({at.x, at.y, pitch, sum(pitch, g.toothSize), std::move(label), back});
    };
    const Point leadscrew{0, 0};
    const Point first = train.studs[0];
    const Point second = train.studs.back();
    wheel(g.driverShaft, teethOf(teeth[0]), teethLabel(0, teeth[0], train.fixedFirstDriver), false);
    if (teeth.size() == 2) {
        const float idler = train.idler.value_or(0);
        wheel(first, teethOf(idler), train.idler ? "idler " + numberWord(idler) : "idler", false);
        wheel(leadscrew, teethOf(teeth[1]), teethLabel(1, teeth[1], false), false);
    } else {
        wheel(first, teethOf(teeth[1]), teethLabel(1, teeth[1], false), false);
        wheel(first, teethOf(teeth[2]), teethLabel(2, teeth[2], false), true);
        if (teeth.size() == 4) {
            wheel(leadscrew, teethOf(teeth[3]), teethLabel(3, teeth[3], false), true);
        } else {
            wheel(second, teethOf(teeth[3]), teethLabel(3, teeth[3], false), true);
            wheel(second, teethOf(teeth[4]), teethLabel(4, teeth[4], false), false);
            wheel(leadscrew, teethOf(teeth[5]), teethLabel(5, teeth[5], false), false);
        }
    }
    d.shafts.push_back(
        {g.driverShaft.x, g.driverShaft.y, quotient(g.driverShaftDiameter, 2), Mark::Driver});
    for (const Point& s : train.studs)
        d.shafts.push_back({s.x, s.y, quotient(g.studDiameter, 2), Mark::Stud});
    d.shafts.push_back({0, 0, quotient(g.leadscrewDiameter, 2), Mark::Leadscrew});
    d.banjo = Arc{g.studRadiusMin, g.studRadiusMax, g.banjoAngleMin, g.banjoAngleMax};
    return d;
}

// The train in a line, in teeth: each driver's shaft, then its driven wheel
// one pitch-circle radius on from it; a driven wheel and the next driver
// share a stud. A 2-wheel train has an idler between its two wheels, of no
// size the chart knows: drawn as the smaller of them.
Drawing lineLayout(const MountedTrain& train) {
    Drawing d;
    const std::vector<float>& teeth = train.teeth;
    auto wheel = [&](double x, double n, std::string label, bool back, bool anySize = false) {
        const double pitch = quotient(n, 2);
        d.wheels.push_back(
            {x, 0, pitch, anySize ? pitch : sum(pitch, 1), std::move(label), back, anySize});
    };
    auto radius = [&](std::size_t p) { return quotient(teethOf(teeth[p]), 2); };
    d.shafts.push_back({0, 0, 0, Mark::Driver});
    double shaft = 0;
    if (teeth.size() == 2) {
        const double idler = std::min(teethOf(teeth[0]), teethOf(teeth[1]));
        wheel(0, teethOf(teeth[0]), teethLabel(0, teeth[0], train.fixedFirstDriver), false);
        shaft = sum(radius(0), quotient(idler, 2));
        wheel(shaft, idler, "idler", false, true);
        shaft = sum(shaft, sum(quotient(idler, 2), radius(1)));
        wheel(shaft, teethOf(teeth[1]), teethLabel(1, teeth[1], false), false);
    } else {
        for (std::size_t p = 0; p + 1 < teeth.size(); p += 2) {
            const bool back = p == 2;
            wheel(shaft, teethOf(teeth[p]),
                  teethLabel(p, teeth[p], p == 0 && train.fixedFirstDriver), back);
            shaft = sum(shaft, sum(radius(p), radius(p + 1)));
            wheel(shaft, teethOf(teeth[p + 1]), teethLabel(p + 1, teeth[p + 1], false), back);
            if (p + 2 < teeth.size()) d.shafts.push_back({shaft, 0, 0, Mark::Stud});
        }
    }
    d.shafts.push_back({shaft, 0, 0, Mark::Leadscrew});
    return d;
}

// The cosine and sine of an angle in degrees: reduced to within 45 degrees
// of a quarter turn (fmod is exact), then their series to the 14th and 15th
// powers, within a few units of the last place there.
Point turned(double degrees) {
    if (!std::isfinite(degrees)) return {1, 0};
    const double r = std::fmod(degrees, 360);
    const double quarters = std::nearbyint(quotient(r, 90));
    const double x = quotient(product(difference(r, product(quarters, 90)), std::numbers::pi), 180);
    const double xx = product(x, x);
    double c = 1, s = 1;
    for (int n = 14; n >= 2; n -= 2) {
        c = difference(1, quotient(product(c, xx), static_cast<double>(n * (n - 1))));
        s = difference(1, quotient(product(s, xx), static_cast<double>((n + 1) * n)));
    }
    s = product(s, x);
    switch ((static_cast<int>(std::fmod(quarters, 4)) + 4) % 4) {
        case 1:
            return {-s, c};
        case 2:
            return {-c, -s};
        case 3:
            return {s, -c};
        default:
            return {c, s};
    }
}

// The banjo arc's points: its ends at both radii and where it crosses an axis.
std::vector<Point> arcPoints(const Arc& a) {
    std::vector<Point> points;
    auto at = [&](double r, double degrees) {
        const Point u = turned(degrees);
        points.push_back({product(r, u.x), product(r, u.y)});
    };
    const bool whole = !(difference(a.to, a.from) < 360);
    for (double r : {a.inner, a.outer}) {
        at(r, a.from);
        at(r, a.to);
    }
    const Point axes[] = {{a.outer, 0}, {0, a.outer}, {-a.outer, 0}, {0, -a.outer}};
    // Quarter turns counted in double: an angle of any size is no overflow.
    double k = std::ceil(a.from / 90);
    for (int n = 0; n < 5 && (whole || k * 90 <= a.to); ++n, k += 1) {
        const double quarter = std::fmod(std::fmod(k, 4) + 4, 4);
        points.push_back(axes[static_cast<std::size_t>(quarter) % 4]);
    }
    return points;
}

void include(Box& box, double left, double top, double right, double bottom) {
    box.left = std::min(box.left, left);
    box.top = std::min(box.top, top);
    box.right = std::max(box.right, right);
    box.bottom = std::max(box.bottom, bottom);
}

// Everything but the labels, in the layout's own coordinates (y up).
Box extentOf(const Drawing& d) {
    Box box{d.shafts[0].x, d.shafts[0].y, d.shafts[0].x, d.shafts[0].y};
    for (const Wheel& w : d.wheels)
        include(box, difference(w.x, w.tip), difference(w.y, w.tip), sum(w.x, w.tip),
                sum(w.y, w.tip));
    for (const ShaftMark& s : d.shafts)
        include(box, difference(s.x, s.r), difference(s.y, s.r), sum(s.x, s.r), sum(s.y, s.r));
    if (d.banjo)
        for (const Point& p : arcPoints(*d.banjo)) {
            const double y = d.yDown ? -p.y : p.y;
            include(box, p.x, y, p.x, y);
        }
    return box;
}

// From the layout's unit to printed millimetres, y turned down.
void scale(Drawing& d, double s) {
    auto down = [&](double y) { return -product(y, s); };
    for (Wheel& w : d.wheels) {
        w.x = product(w.x, s);
        w.y = down(w.y);
        w.pitch = product(w.pitch, s);
        w.tip = product(w.tip, s);
    }
    for (ShaftMark& m : d.shafts) {
        m.x = product(m.x, s);
        m.y = down(m.y);
        m.r = std::max(kMarkRadius, product(m.r, s));
    }
    d.yDown = true;
    if (d.banjo) {
        d.banjo->inner = product(d.banjo->inner, s);
        d.banjo->outer = product(d.banjo->outer, s);
    }
}

bool overlaps(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Box grown(const Box& b, double by) {
    return {difference(b.left, by), difference(b.top, by), sum(b.right, by), sum(b.bottom, by)};
}

bool touchesDisc(const Box& b, double x, double y, double r) {
    const double dx = difference(x, std::clamp(x, b.left, b.right));
    const double dy = difference(y, std::clamp(y, b.top, b.bottom));
    return sum(product(dx, dx), product(dy, dy)) < product(r, r);
}

// Advance widths in DejaVu Sans, in em: what labels are written with, and
// the widest of its capitals for anything else.
double emWidth(char c) {
    if (c >= '0' && c <= '9') return 0.637;
    switch (c) {
        case ' ':
        case '.':
            return 0.318;
        case 'A':
            return 0.684;
        case 'B':
            return 0.686;
        case 'C':
            return 0.698;
        case 'D':
            return 0.771;
        case 'E':
            return 0.632;
        case 'F':
            return 0.575;
        case 'i':
        case 'l':
            return 0.278;
        case 'd':
            return 0.635;
        case 'e':
            return 0.616;
        case 'r':
            return 0.412;
        case 'f':
            return 0.352;
        case 'x':
            return 0.592;
        default:
            return 1.0;
    }
}

double labelWidth(const std::string& text) {
    double em = 0;
    for (char c : text) em = sum(em, emWidth(c));
    return product(product(em, 1.06), kDrawingLabelMm);
}

bool clearOfLabels(const Drawing& d, const Box& b) {
    const Box room = grown(b, kLabelGap);
    return std::none_of(d.labels.begin(), d.labels.end(),
                        [&](const Label& l) { return overlaps(room, l.box); });
}

bool clearOfShafts(const Drawing& d, const Box& b) {
    return std::none_of(d.shafts.begin(), d.shafts.end(),
                        [&](const ShaftMark& s) { return touchesDisc(b, s.x, s.y, s.r); });
}

bool clearOfOtherWheels(const Drawing& d, const Box& b, std::size_t own) {
    for (std::size_t i = 0; i < d.wheels.size(); ++i)
        if (i != own && touchesDisc(b, d.wheels[i].x, d.wheels[i].y, d.wheels[i].tip)) return false;
    return true;
}

// Below everything drawn and labelled so far: a place that is always free.
Box belowAll(const Drawing& d, double left, double width) {
    double bottom = -std::numeric_limits<double>::infinity();
    for (const Wheel& w : d.wheels) bottom = std::max(bottom, sum(w.y, w.tip));
    for (const ShaftMark& s : d.shafts) bottom = std::max(bottom, sum(s.y, s.r));
    for (const Label& l : d.labels) bottom = std::max(bottom, l.box.bottom);
    const double top = sum(bottom, kLabelGap);
    return {left, top, sum(left, width), sum(top, kLabelHeight)};
}

// In a line: under the wheel, in the first row of labels where it meets no
// other, centred, else just right or left of the label in its way while it
// still stands under its own wheel.
void labelsUnder(Drawing& d) {
    double left = std::numeric_limits<double>::infinity(), right = -left;
    for (const Wheel& w : d.wheels) {
        left = std::min(left, difference(w.x, w.tip));
        right = std::max(right, sum(w.x, w.tip));
    }
    double band = -std::numeric_limits<double>::infinity();
    for (const Wheel& w : d.wheels) band = std::max(band, sum(w.y, w.tip));
    for (const ShaftMark& s : d.shafts) band = std::max(band, sum(s.y, s.r));
    for (const Wheel& w : d.wheels) {
        const double width = labelWidth(w.label);
        const double from = difference(w.x, w.tip), to = sum(w.x, w.tip);
        // Centred, but not past the line's ends where it can stay under its wheel.
        double centred = difference(w.x, quotient(width, 2));
        if (centred < left) centred = std::min(left, to);
        if (sum(centred, width) > right)
            centred = std::max(difference(right, width), difference(from, width));
        std::optional<Box> chosen;
        for (std::size_t row = 0; row <= d.labels.size() && !chosen; ++row) {
            const double top =
                sum(sum(band, kLabelGap),
                    product(static_cast<double>(row), sum(kLabelHeight, product(2, kLabelGap))));
            auto at = [&](double x) { return Box{x, top, sum(x, width), sum(top, kLabelHeight)}; };
            const Box first = at(centred);
            if (clearOfLabels(d, first)) {
                chosen = first;
                break;
            }
            for (const Label& l : d.labels) {
                if (!overlaps(grown(first, kLabelGap), l.box)) continue;
                for (const Box b : {at(sum(l.box.right, kLabelGap)),
                                    at(difference(difference(l.box.left, kLabelGap), width))})
                    if (!chosen && b.left < to && from < b.right && clearOfLabels(d, b)) chosen = b;
            }
        }
        d.labels.push_back({w.label, chosen.value_or(belowAll(d, centred, width))});
    }
}

// Eight directions, clockwise on the page from +x (y down).
constexpr double kDiagonal = 0.70710678118654752;
constexpr std::array<Point, 8> kDirections = {{{1, 0},
                                               {kDiagonal, kDiagonal},
                                               {0, 1},
                                               {-kDiagonal, kDiagonal},
                                               {-1, 0},
                                               {-kDiagonal, -kDiagonal},
                                               {0, -1},
                                               {kDiagonal, -kDiagonal}}};

// The direction nearest to (dx, dy), by comparisons alone; up for none.
std::size_t nearestDirection(double dx, double dy) {
    if (dx == 0 && dy == 0) return 6;
    constexpr double kTan22 = 0.41421356237309505;
    const double ax = std::fabs(dx), ay = std::fabs(dy);
    if (ay <= product(ax, kTan22)) return dx > 0 ? 0 : 4;
    if (ax <= product(ay, kTan22)) return dy > 0 ? 2 : 6;
    if (dx > 0) return dy > 0 ? 1 : 7;
    return dy > 0 ? 3 : 5;
}

// The label's box just clear of the wheel's tip circle (by `off`) in direction u.
Box besideWheel(const Wheel& w, Point u, double width, double off) {
    const double reach = sum(product(std::fabs(u.x), quotient(width, 2)),
                             product(std::fabs(u.y), quotient(kLabelHeight, 2)));
    const double d = sum(sum(w.tip, off), reach);
    const double cx = sum(w.x, product(u.x, d)), cy = sum(w.y, product(u.y, d));
    const double left = difference(cx, quotient(width, 2));
    const double top = difference(cy, quotient(kLabelHeight, 2));
    return {left, top, sum(left, width), sum(top, kLabelHeight)};
}

// On the lathe: beside the wheel, first away from the train's middle, then
// turning either way; first where it covers no other wheel, shaft or label,
// then where it covers no shaft or label, a little further out as it goes.
void labelsBeside(Drawing& d) {
    double mx = 0, my = 0;
    for (const Wheel& w : d.wheels) {
        mx = sum(mx, w.x);
        my = sum(my, w.y);
    }
    const auto count = static_cast<double>(d.wheels.size());
    mx = quotient(mx, count);
    my = quotient(my, count);
    // Rounds: how many label heights further out, and whether the label may cover another wheel.
    constexpr std::pair<int, bool> kRounds[] = {{0, false}, {1, false}, {0, true},
                                                {1, true},  {2, false}, {2, true}};
    for (std::size_t i = 0; i < d.wheels.size(); ++i) {
        const Wheel& w = d.wheels[i];
        const double width = labelWidth(w.label);
        const std::size_t out = nearestDirection(difference(w.x, mx), difference(w.y, my));
        std::optional<Box> chosen;
        for (const auto& [further, coverWheels] : kRounds) {
            const double off = sum(kLabelGap, product(static_cast<double>(further), kLabelHeight));
            for (std::size_t turn = 0; turn < 8 && !chosen; ++turn) {
                const std::size_t k = turn % 2 == 0 ? out + turn / 2 : out + 8 - (turn + 1) / 2;
                const Box b = besideWheel(w, kDirections[k % 8], width, off);
                if (clearOfLabels(d, b) && clearOfShafts(d, b) &&
                    (coverWheels || clearOfOtherWheels(d, b, i)))
                    chosen = b;
            }
            if (chosen) break;
        }
        d.labels.push_back(
            {w.label, chosen.value_or(belowAll(d, difference(w.x, quotient(width, 2)), width))});
    }
}

std::string circle(std::string_view cls, double x, double y, double r) {
    return "<circle class=\"" + std::string(cls) + "\" cx=\"" + mm(x) + "\" cy=\"" + mm(y) +
           "\" r=\"" + mm(r) + "\"/>";
}

std::string point(double x, double y) {
    return mm(x) + " " + mm(y);
}

// The banjo's arc about (cx, cy) as a path: the outer edge counter-clockwise
// on the lathe, back along the inner one; the whole ring where it swings all
// the way round.
std::string banjoPath(const Arc& a, double cx, double cy) {
    auto at = [&](double r, double degrees) {
        const Point u = turned(degrees);
        return point(sum(cx, product(r, u.x)), difference(cy, product(r, u.y)));
    };
    const std::string ro = mm(a.outer), ri = mm(a.inner);
    std::string path;
    if (!(difference(a.to, a.from) < 360)) {
        for (const auto& [r, text] : {std::pair{a.outer, ro}, std::pair{a.inner, ri}})
            path += "M" + at(r, 0) + "A" + text + " " + text + " 0 1 0 " + at(r, 180) + "A" + text +
                    " " + text + " 0 1 0 " + at(r, 0) + "Z";
    } else {
        const char* large = difference(a.to, a.from) > 180 ? " 1 " : " 0 ";
        path = "M" + at(a.outer, a.from) + "A" + ro + " " + ro + " 0" + large + "0 " +
               at(a.outer, a.to) + "L" + at(a.inner, a.to) + "A" + ri + " " + ri + " 0" + large +
               "1 " + at(a.inner, a.from) + "Z";
    }
    return "<path class=\"banjo\" fill-rule=\"evenodd\" d=\"" + path + "\"/>";
}

std::string shaftMark(const ShaftMark& s) {
    switch (s.mark) {
        case Mark::Driver:
            return circle("driver", s.x, s.y, s.r);
        case Mark::Stud:
            return circle("stud", s.x, s.y, s.r);
        case Mark::Leadscrew:
            break;
    }
    return circle("leadscrew", s.x, s.y, s.r) + "<path class=\"cross\" d=\"M" +
           point(difference(s.x, s.r), s.y) + "H" + mm(sum(s.x, s.r)) + "M" +
           point(s.x, difference(s.y, s.r)) + "V" + mm(sum(s.y, s.r)) + "\"/>";
}

std::string wheelCircles(const Wheel& w) {
    if (w.anySize) return circle("idler", w.x, w.y, w.pitch);
    const std::string plane = w.back ? " back" : "";
    return circle("wheel" + plane, w.x, w.y, w.pitch) + circle("tip" + plane, w.x, w.y, w.tip);
}

}  // namespace

PageDrawingsMet::PageDrawingsMet(const std::optional<LatheGeometry>& lathe) {
    page_.lathe = lathe;
}

void PageDrawingsMet::meet(const MountedTrain& train) {
    auto meetWheel = [&](float teeth) {
        const double n = teethOf(teeth);
        if (n > 0 && (smallest_ == 0 || n < smallest_)) smallest_ = n;
    };
    const bool mounted = placedOnLathe(train, page_.lathe);
    DrawingMarks& marks = page_.marks;
    (mounted ? marks.mounted : marks.inLine) = true;
    marks.studs = marks.studs || mounted || train.teeth.size() > 2;
    marks.backPlane = marks.backPlane || train.teeth.size() > 2;
    marks.anyIdler = marks.anyIdler || (!mounted && train.teeth.size() == 2);
    marks.fixed = marks.fixed || train.fixedFirstDriver;
    for (float t : train.teeth) meetWheel(t);
    if (mounted && train.idler) meetWheel(*train.idler);
}

PageDrawings PageDrawingsMet::drawings() const {
    PageDrawings page = page_;
    if (smallest_ > 0) page.mmPerTooth = quotient(kSmallestWheelMm, smallest_);
    return page;
}

PageDrawings pageDrawings(std::span<const MountedTrain* const> trains,
                          const std::optional<LatheGeometry>& lathe) {
    PageDrawingsMet met(lathe);
    for (const MountedTrain* train : trains) met.meet(*train);
    return met.drawings();
}

std::string trainDrawing(const MountedTrain& train, const PageDrawings& page) {
    const bool mounted = placedOnLathe(train, page.lathe);
    Drawing d = mounted ? mountedLayout(train, *page.lathe) : lineLayout(train);
    // The page's scale, unless this drawing would grow past what a row holds.
    double s = mounted ? quotient(page.mmPerTooth, page.lathe->toothSize) : page.mmPerTooth;
    const Box extent = extentOf(d);
    const double across =
        std::max(difference(extent.right, extent.left), difference(extent.bottom, extent.top));
    if (across > 0 && product(across, s) > kLargestDrawingMm)
        s = quotient(kLargestDrawingMm, across);
    scale(d, s);
    if (mounted) {
        labelsBeside(d);
    } else {
        labelsUnder(d);
    }

    Box box = extentOf(d);
    for (const Label& l : d.labels) include(box, l.box.left, l.box.top, l.box.right, l.box.bottom);
    const double dx = difference(kPad, box.left), dy = difference(kPad, box.top);
    const double width = sum(difference(box.right, box.left), product(2, kPad));
    const double height = sum(difference(box.bottom, box.top), product(2, kPad));

    std::string aria;
    for (const Wheel& w : d.wheels) aria += (aria.empty() ? "" : ", ") + w.label;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"train\" width=\"" +
                      mm(width) + "mm\" height=\"" + mm(height) + "mm\" viewBox=\"0 0 " +
                      mm(width) + " " + mm(height) + "\" font-size=\"" + mm(kDrawingLabelMm) +
                      "\" role=\"img\" aria-label=\"" + aria + "\">";
    if (d.banjo) svg += banjoPath(*d.banjo, dx, dy);
    // The back plane first, so that the front plane's wheels stand over it.
    for (bool back : {true, false})
        for (const Wheel& w : d.wheels)
            if (w.back == back)
                svg += wheelCircles(
                    {sum(w.x, dx), sum(w.y, dy), w.pitch, w.tip, {}, w.back, w.anySize});
    for (const ShaftMark& m : d.shafts) svg += shaftMark({sum(m.x, dx), sum(m.y, dy), m.r, m.mark});
    for (const Label& l : d.labels)
        svg += "<text x=\"" + mm(sum(l.box.left, dx)) + "\" y=\"" +
               mm(difference(sum(l.box.bottom, dy), kDescent)) + "\">" + l.text + "</text>";
    return svg + "</svg>";
}

std::string_view drawingStyle() {
    return R"(svg.train { display: block; font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; }
svg .wheel { fill: #000; fill-opacity: .07; stroke: #000; stroke-width: .15; }
svg .tip { fill: none; stroke: #000; stroke-width: .07; }
svg .back { stroke-dasharray: .6 .4; }
svg .wheel.back { fill-opacity: .03; }
svg .idler { fill: none; stroke: #777; stroke-width: .15; stroke-dasharray: .3 .3; }
svg .driver { fill: #000; }
svg .stud, svg .leadscrew { fill: #fff; stroke: #000; stroke-width: .15; }
svg .cross { stroke: #000; stroke-width: .12; }
svg .banjo { fill: #000; fill-opacity: .06; }
svg.key { display: inline-block; vertical-align: middle; margin-right: 1mm; }
.drawing-legend { margin: 0 0 3mm; }
.drawing-legend p { margin: 0; }
.drawing-legend .keys span { display: inline-block; margin-right: 3mm; }
)";
}

std::string drawingLegend(const PageDrawings& page) {
    const DrawingMarks& m = page.marks;
    if (!m.mounted && !m.inLine) return {};
    auto key = [](const std::string& shapes, std::string_view text) {
        return "<span><svg xmlns=\"http://www.w3.org/2000/svg\" class=\"key\" width=\"5mm\" "
               "height=\"4mm\" viewBox=\"0 0 5 4\" aria-hidden=\"true\">" +
               shapes + "</svg>" + std::string(text) + "</span>\n";
    };
    std::string html = "<div class=\"drawing-legend\">\n";
    if (m.mounted)
        html +=
            "<p>Drawings: each train as it is mounted, seen from the wheels' side, to scale: the "
            "shafts where the lathe's description puts them, the studs where the train's "
            "placement puts them.</p>\n";
    if (m.inLine)
        html +=
            "<p>Drawings in a line: the spindle side at the left, the leadscrew at the right, the "
            "wheels to scale and the studs apart by their tooth counts, not by the lathe's "
            "geometry.</p>\n";
    html += "<p class=\"keys\">";
    html += key(circle("driver", 2.5, 2, 0.8),
                "the spindle side: the first driver's shaft (A on the spindle, or on the "
                "gearbox's stud)");
    html += key(shaftMark({2.5, 2, 0.9, Mark::Leadscrew}),
                "the leadscrew: the last driven wheel's shaft");
    if (m.studs) html += key(circle("stud", 2.5, 2, 0.8), "a stud");
    html += key(circle("wheel", 2.5, 2, 1.4) + circle("tip", 2.5, 2, 1.8),
                "the front plane, solid: A, B, E, F and the idler; each wheel its pitch circle, "
                "shaded, inside its tip circle");
    if (m.backPlane)
        html += key(circle("wheel back", 2.5, 2, 1.4) + circle("tip back", 2.5, 2, 1.8),
                    "the back plane, dashed: C and D, behind the front plane");
    if (m.anyIdler)
        html += key(circle("idler", 2.5, 2, 1.5),
                    "an idler: any spare wheel, drawn as the smaller wheel of the train");
    if (m.mounted)
        html += key(banjoPath({1.5, 3.4, 45, 135}, 2.5, 4),
                    "the banjo's arc, faint: where a stud can stand");
    html += std::string("<span>A 40: a wheel's place in the train and its teeth") +
            (m.mounted ? "; idler 80: the idler the train takes" : "") +
            (m.fixed ? "; fixed: A stays on the spindle" : "") + "</span>\n";
    return html + "</p>\n</div>\n";
}

}  // namespace wheelfit::chart
