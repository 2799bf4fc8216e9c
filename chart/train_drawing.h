// Each train drawn as it is mounted, as inline SVG, so that a wheel that
// would foul another shaft shows before the wheels are mounted.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "calc/lathe_geometry.h"
#include "chart/mounted_train.h"

namespace wheelfit::chart {

// Printed sizes, in millimetres: every label 7.5 pt high, over the 7 pt a
// reader needs; the page's smallest wheel (its pitch circle) at least this
// across, unless its drawing would grow past the largest a row holds.
constexpr double kDrawingLabelMm = 2.65;
constexpr double kSmallestWheelMm = 3.05;
constexpr double kLargestDrawingMm = 120;

// The marks a page's drawings use, for its legend.
struct DrawingMarks {
    bool mounted = false;    // a train drawn on the lathe's shafts and studs
    bool inLine = false;     // a train drawn in a line, studs apart by the tooth counts
    bool studs = false;      // a stud
    bool backPlane = false;  // C and D
    bool anyIdler = false;   // a 2-wheel train in a line: an idler of any spare wheel
    bool fixed = false;      // A fixed on the spindle
};

// What every drawing of one page shares: the lathe where its trains are
// placed (none: in a line), one scale, the marks used.
struct PageDrawings {
    std::optional<LatheGeometry> lathe;
    double mmPerTooth = 1;  // printed pitch diameter per tooth
    DrawingMarks marks;
};

// The scale that draws the smallest wheel of `trains` kSmallestWheelMm
// across, and the marks they need.
PageDrawings pageDrawings(std::span<const MountedTrain* const> trains,
                          const std::optional<LatheGeometry>& lathe);
// The same met one train at a time, for a page whose trains are not held
// all at once.
class PageDrawingsMet {
  public:
    explicit PageDrawingsMet(const std::optional<LatheGeometry>& lathe);
    void meet(const MountedTrain& train);
    PageDrawings drawings() const;

  private:
    PageDrawings page_;
    double smallest_ = 0;  // the smallest wheel's teeth met, 0 before any
};

// A train with studs placed on the page's lathe is drawn as it stands: the
// driving shaft where the description puts it, the studs where the
// placement puts them, the leadscrew at the origin, the banjo's arc faintly,
// each wheel its pitch circle within its tip circle, the front plane (A B, E
// F, the idler) solid and the back plane (C D) dashed, seen from the wheels'
// side. Any other train is drawn in a line from the spindle side (left) to
// the leadscrew, meshing pitch circles touching, compound wheels on one stud.
// Each label ("A 40", "idler 80") stands beside its own wheel (in a line:
// under it) and on no other label, inside the drawing, which grows to hold
// them. Lengths in printed millimetres, 1 user unit to 1 mm.
std::string trainDrawing(const MountedTrain& train, const PageDrawings& page);

// The page's key to its drawings (HTML): the view, the spindle side, the
// leadscrew, the planes and every mark the drawings use, each beside a
// sample drawn as the drawings draw it; empty where nothing is drawn.
std::string drawingLegend(const PageDrawings& page);

// The style the drawings and the legend's samples need, for the page's
// style sheet.
std::string_view drawingStyle();

}  // namespace wheelfit::chart
