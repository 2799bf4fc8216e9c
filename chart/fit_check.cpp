/*
 * Reports in text whether the requested trains fit, with a line for each margin and a verdict.
 * fitChecksText loads the stock wheels if they are needed and calls fitCheckText for each train,
 * which goes by the fit mode: none, tooth counts or the lathe's geometry. The margins come from
 * toothMargins or placeTrain; toothLine and geometryLine put them into words, with wheel and shaft
 * names from shared helpers. A margin's sign usually picks the wording, and its size is what is
 * printed.
 */
#include "chart/fit_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "calc/lathe_geometry.h"
#include "chart/lathe.h"
#include "chart/number_words.h"
#include "core/decimal.h"

namespace wheelfit::chart {
namespace {

// Indexed by wheel position, 0 for A to 5 for F, so a train can have no more than six wheels here.
constexpr const char* kLetters = "ABCDEF";

struct Units {
    const char* word;  // "mm", "in"
    int decimals;
};

std::string figure(double value, int decimals) {
    // No minus sign before nothing but zeros.
    std::string s = fixedDecimal(value, decimals);
    // At two decimals -0.004 comes out as "-0.00" and loses its sign, while "-0.01" keeps it
    // because of the 1.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string length(double value, const Units& u) {
    return figure(value, u.decimals) + " " + u.word;
}

std::string wheelName(const CutsTrain& train, std::optional<float> idler, int position) {
    // kIdler stands for the idler and not for a place in the train, so it must be caught before
    // position is used as an index.
    if (position == kIdler) return "the idler " + numberWord(idler.value_or(0));
    return std::string(1, kLetters[position]) + " " +
           numberWord(train.teeth[static_cast<std::size_t>(position)]);
}

// studs is the number of studs in the train and decides whether the first one needs a number. A
// value outside the first three cases reads as the leadscrew.
std::string shaftName(int shaft, std::size_t studs) {
    switch (static_cast<Shaft>(shaft)) {
        case Shaft::Driver:
            return "the driver shaft";
        case Shaft::Stud1:
            return studs > 1 ? "the first stud" : "the stud";
        case Shaft::Stud2:
            return "the second stud";
        case Shaft::Leadscrew:
            break;
    }
    return "the leadscrew";
}

std::string studName(int stud, std::size_t studs) {
    return studs > 1 ? (stud == 0 ? "the first stud" : "the second stud") : "the stud";
}

// A tip against a collar or another tip: clear beyond the gap, within it,
// or into it.
std::string clearance(const std::string& who, bool plural, const std::string& what, double margin,
                      double gap, const Units& u) {
    // The margin counts from the far side of the gap, so margin + gap is the bare distance. With a
    // gap of 1 mm, a margin of 0.5 clears by 0.50 mm beyond the gap, -0.4 is 0.40 mm inside it,
    // and -1.5 comes 0.50 mm into the other part.
    if (margin >= 0) {
        return who + (plural ? " clear " : " clears ") + what + " by " + length(margin, u) +
               " beyond the gap";
    }
    // The allowance of kFitMargin keeps a bare touch, where rounding may leave the distance just
    // below zero, from being worded as a collision.
    if (margin + gap >= -kFitMargin) {
        return who + (plural ? " are " : " is ") + length(-margin, u) + " inside the gap to " +
               what;
    }
    return who + (plural ? " come " : " comes ") + length(-(margin + gap), u) + " into " + what;
}

double degreesOf(Point p) {
    // atan2 answers from -180 to 180 degrees; adding 360 to the negative ones turns -90 into 270.
    double a = std::atan2(p.y, p.x) * 180 / std::numbers::pi;
    return a < 0 ? a + 360 : a;
}

// What m.other means depends on the rule: a stud index for StudRadius and BanjoAngle, a shaft for
// TipToShaft, a wheel position for TipToTip. The two tooth rules are worded by toothLine and give
// an empty string here.
std::string geometryLine(const RuleMargin& m, const Placement& p, const CutsTrain& train,
                         const LatheGeometry& g, const Units& u) {
    const std::size_t studs = p.studs.size();
    switch (m.rule) {
        case FitRule::Closes:
            return "the centre distances miss by " + length(-m.margin, u) +
                   ": the train cannot close";
        case FitRule::StudRadius: {
            const Point s = p.studs[static_cast<std::size_t>(m.other)];
            return studName(m.other, studs) + " stands " + length(std::hypot(s.x, s.y), u) +
                   " from the pivot, " + length(std::fabs(m.margin), u) +
                   (m.margin >= 0 ? " inside" : " beyond") + " the banjo's reach (" +
                   figure(g.studRadiusMin, u.decimals) + " to " +
                   figure(g.studRadiusMax, u.decimals) + ")";
        }
        case FitRule::BanjoAngle: {
            const Point s = p.studs[static_cast<std::size_t>(m.other)];
            // The margin here is a length along the arc and takes the length unit, while the
            // stud's angle and the swing's limits are in degrees with one decimal.
            return studName(m.other, studs) + " stands at " + figure(degreesOf(s), 1) +
                   " degrees, " + length(std::fabs(m.margin), u) + " of arc" +
                   (m.margin >= 0 ? " inside" : " outside") + " the banjo's swing (" +
                   figure(g.banjoAngleMin, 1) + " to " + figure(g.banjoAngleMax, 1) + ")";
        }
        case FitRule::TipToShaft:
            return clearance(wheelName(train, p.idler, m.wheel), false,
                             "the collar of " + shaftName(m.other, studs), m.margin, g.gap, u);
        case FitRule::TipToTip:
            return clearance(
                wheelName(train, p.idler, m.wheel) + " and " + wheelName(train, p.idler, m.other),
                true, "each other", m.margin, g.gap, u);
        case FitRule::ToothClearance:
        case FitRule::ToothApart:
            break;
    }
    return {};
}

// No idler is handed to wheelName, so the wheels in m must be positions in the train. For
// ToothApart m.other is a second wheel; otherwise it is the shaft whose axis has to be cleared.
std::string toothLine(const RuleMargin& m, const CutsTrain& train, float k) {
    const std::string teeth = numberWord(static_cast<float>(std::fabs(m.margin))) + " teeth";
    const std::string who = wheelName(train, std::nullopt, m.wheel);
    if (m.rule == FitRule::ToothApart) {
        const std::string both = who + " and " + wheelName(train, std::nullopt, m.other);
        return m.margin >= 0 ? both + " keep apart by " + teeth + " (B + K + E + K <= C + D)"
                             : both + " overlap by " + teeth + " (B + K + E + K <= C + D)";
    }
    // Six wheels stand on two studs, so the first is called "the first stud"; a shorter train has
    // "the stud".
    const std::string axis = "the axis of " + shaftName(m.other, train.teeth.size() == 6 ? 2 : 1);
    return m.margin >= 0 ? who + " clears " + axis + " by " + teeth + " beyond K = " + numberWord(k)
                         : who + " comes " + teeth + " short of clearing " + axis +
                               " by K = " + numberWord(k);
}

// The stud points have the pivot as their origin, so hypot gives the radius and degreesOf the
// angle.
std::string placementLine(const Placement& p, const Units& u) {
    if (p.studs.empty()) return "Placement: none";
    std::string line = "Placement:";
    for (std::size_t s = 0; s < p.studs.size(); ++s) {
        const Point at = p.studs[s];
        line += std::string(s > 0 ? ";" : "") + " " +
                studName(static_cast<int>(s), p.studs.size()) + " " +
                length(std::hypot(at.x, at.y), u) + " from the pivot at " +
                figure(degreesOf(at), 1) + " degrees";
    }
    if (p.idler) line += ", carrying the idler " + numberWord(*p.idler);
    return line;
}

std::string verdict(bool fits, const std::string& least) {
    return std::string(fits ? "Fits" : "Does not fit") + ": the least margin is " + least;
}

}  // namespace

std::string fitChecksText(const ChartRequest& request) {
    // Idlers are picked for two-wheel trains under the geometry rules alone, so without such a
    // train the lathe is not loaded; with one it is loaded once for the whole request.
    const bool needsStock = request.fit == FitMode::Geometry &&
                            std::any_of(request.checks.begin(), request.checks.end(),
                                        [](const CutsTrain& t) { return t.teeth.size() == 2; });
    const std::vector<float> stock = needsStock ? loadLathe(request).wheels : std::vector<float>{};
    std::string text;
    for (const CutsTrain& train : request.checks) {
        // Each report ends with a line end, so this one leaves a blank line between trains.
        if (!text.empty()) text += "\n";
        text += fitCheckText(request, train, stock);
    }
    return text;
}

// A request without a fit mode counts as None. Geometry mode needs request.rules.geometry to be
// set, as it is dereferenced without a test, and stock matters there for two-wheel trains alone.
std::string fitCheckText(const ChartRequest& request, const CutsTrain& train,
                         const std::vector<float>& stock) {
    std::string text = "Train " + trainText(train.teeth) + "\n";
    const FitMode fit = request.fit.value_or(FitMode::None);
    if (fit == FitMode::None) {
        return text + "Fit: none (no clearance or geometry rule)\nFits: no rule to break\n";
    }
    if (fit == FitMode::Tooth) {
        const float k = request.rules.clearance.value_or(kDefaultClearance);
        text += "Fit: tooth counts, K = " + numberWord(k) + "\n";
        const std::vector<RuleMargin> margins = toothMargins(train.teeth, k);
        double least = 0;
        bool fits = true;
        for (std::size_t i = 0; i < margins.size(); ++i) {
            text += "  " + toothLine(margins[i], train, k) + "\n";
            // The first margin replaces the starting 0; without that, margins of 5 and 3 would
            // give a least of 0 instead of 3.
            least = i == 0 ? margins[i].margin : std::min(least, margins[i].margin);
            fits = fits && margins[i].margin >= 0;
        }
        if (margins.empty()) return text + "Fits: no tooth-count rule holds a 2-wheel train\n";
        // The sign is put in front by hand because numberWord is given the absolute value, as in
        // toothLine, where words take the sign's place.
        return text +
               verdict(fits, (least < 0 ? "-" : "") +
                                 numberWord(static_cast<float>(std::fabs(least))) + " teeth") +
               "\n";
    }
    const LatheGeometry& g = *request.rules.geometry;
    const Units u = request.geometryInches ? Units{"in", 4} : Units{"mm", 2};
    text += std::string("Fit: the lathe's geometry, margins in ") + u.word + "\n";
    const std::vector<float> idlers =
        train.teeth.size() == 2
            ? idlersLeft(stock, train.teeth, request.rules.fixedDriver.has_value(),
                         request.rules.largestWheel, request.rules.requiredWheel)
            : std::vector<float>{};
    const std::optional<Placement> p = placeTrain(g, train.teeth, idlers);
    // An empty placement has no margins to list, so the report ends here without a verdict line.
    if (!p) return text + "  no stock wheel is left for the idler: it does not fit\n";
    for (const RuleMargin& m : p->margins) text += "  " + geometryLine(m, *p, train, g, u) + "\n";
    text += placementLine(*p, u) + "\n";
    // Whether the train fits is asked of the placement, unlike the tooth counts above, where each
    // margin is tested here.
    return text + verdict(p->fits(), length(p->leastMargin, u)) + "\n";
}

}  // namespace wheelfit::chart
