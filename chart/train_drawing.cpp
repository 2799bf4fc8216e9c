#include "chart/train_drawing.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "chart/number_words.h"
#include "core/decimal.h"
#include "core/soft_double.h"

namespace wheelfit::chart {

namespace {

// Millimetres throughout, each sum, difference, product and quotient rounded
// to double alike on every CPU, so the page has the same bytes everywhere.
using num::binary64::difference;
using num::binary64::product;
using num::binary64::quotient;
using num::binary64::sum;

// The label band sits under the wheel band.
constexpr double kLabelSize = 2.1;
constexpr double kLabelBand = 2.9;
constexpr double kPad = 0.3;
constexpr double kWheelBand = difference(kTrainDrawingHeightMm, kLabelBand);
constexpr double kLargestDiameter = difference(kWheelBand, product(2, kPad));
// Wide enough for any sans-serif face's letters and digits at this size.
constexpr double kLabelCharWidth = product(0.62, kLabelSize);
constexpr double kLabelGap = 0.8;
constexpr double kShaftRadius = 0.35;
constexpr char kPositions[] = "ABCDEF";

struct DrawnWheel {
    double x = 0;
    double radius = 0;
    std::string label;
    int mesh = 0;  // 0 for A and B, 1 for C and D, 2 for E and F
    bool idler = false;
};

std::string mm(double value) {
    return fixedDecimal(value, 2);
}

std::string teethLabel(std::size_t position, float teeth, bool fixed) {
    std::string label = std::string(1, kPositions[position]) + " " + numberWord(teeth);
    return fixed ? label + " fixed" : label;
}

// Centres along one line: each driver's shaft, then its driven wheel one
// pitch-circle radius on from it; a driven wheel and the next driver share a
// stud. A 2-wheel train has the idler between its two wheels.
std::vector<DrawnWheel> layOut(const MountedTrain& train, double mmPerTooth) {
    std::vector<DrawnWheel> wheels;
    const std::vector<float>& teeth = train.teeth;
    auto radius = [&](float t) { return quotient(product(static_cast<double>(t), mmPerTooth), 2); };
    double shaft = 0;
    if (teeth.size() == 2) {
        const double idler = radius(std::min(teeth[0], teeth[1]));
        wheels.push_back({0, radius(teeth[0]), teethLabel(0, teeth[0], train.fixedFirstDriver)});
        shaft = sum(radius(teeth[0]), idler);
        wheels.push_back({shaft, idler, "idler", 0, true});
        shaft = sum(shaft, sum(idler, radius(teeth[1])));
        wheels.push_back({shaft, radius(teeth[1]), teethLabel(1, teeth[1], false)});
        return wheels;
    }
    for (std::size_t p = 0; p + 1 < teeth.size(); p += 2) {
        const int mesh = static_cast<int>(p / 2);
        const bool fixed = p == 0 && train.fixedFirstDriver;
        wheels.push_back({shaft, radius(teeth[p]), teethLabel(p, teeth[p], fixed), mesh});
        shaft = sum(shaft, sum(radius(teeth[p]), radius(teeth[p + 1])));
        wheels.push_back(
            {shaft, radius(teeth[p + 1]), teethLabel(p + 1, teeth[p + 1], false), mesh});
    }
    return wheels;
}

std::string circle(double x, double y, double r, const std::string& style) {
    return "<circle cx=\"" + mm(x) + "\" cy=\"" + mm(y) + "\" r=\"" + mm(r) + "\"" + style + "/>";
}

std::string wheelStyle(const DrawnWheel& wheel) {
    if (wheel.idler)
        return " fill=\"none\" stroke=\"#777\" stroke-width=\".15\" stroke-dasharray=\".3 .3\"";
    const std::string dash = wheel.mesh % 2 == 1 ? " stroke-dasharray=\".6 .4\"" : "";
    return " fill=\"#000\" fill-opacity=\".07\" stroke=\"#000\" stroke-width=\".15\"" + dash;
}

}  // namespace

std::string trainDrawing(const MountedTrain& train, float largestTeeth) {
    float largest = largestTeeth;
    for (float t : train.teeth) largest = std::max(largest, t);
    const double mmPerTooth =
        largest > 0 ? quotient(kLargestDiameter, static_cast<double>(largest)) : 0;
    std::vector<DrawnWheel> wheels = layOut(train, mmPerTooth);

    double left = 0;
    for (const DrawnWheel& w : wheels) left = std::min(left, difference(w.x, w.radius));
    const double shift = difference(kPad, left);
    double right = 0;
    for (DrawnWheel& w : wheels) {
        w.x = sum(w.x, shift);
        right = std::max(right, sum(w.x, w.radius));
    }

    // Labels in mesh order under their shafts, pushed right where they would overlap.
    std::vector<double> labelLeft;
    double labelEnd = difference(kPad, kLabelGap);
    for (const DrawnWheel& w : wheels) {
        const double width = product(static_cast<double>(w.label.size()), kLabelCharWidth);
        const double at = std::max(difference(w.x, quotient(width, 2)), sum(labelEnd, kLabelGap));
        labelLeft.push_back(at);
        labelEnd = sum(at, width);
    }
    const double width = sum(std::max(right, labelEnd), kPad);
    const double centre = sum(kPad, quotient(kLargestDiameter, 2));

    std::string aria;
    for (const DrawnWheel& w : wheels) aria += (aria.empty() ? "" : ", ") + w.label;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"train\" width=\"" +
                      mm(width) + "mm\" height=\"" + mm(kTrainDrawingHeightMm) +
                      "mm\" viewBox=\"0 0 " + mm(width) + " " + mm(kTrainDrawingHeightMm) +
                      "\" role=\"img\" aria-label=\"" + aria + "\">";
    for (const DrawnWheel& w : wheels) svg += circle(w.x, centre, w.radius, wheelStyle(w));
    // One dot per shaft: a compound stud carries two wheels.
    for (std::size_t i = 0; i < wheels.size(); ++i)
        if (!wheels[i].idler && (i == 0 || wheels[i - 1].x != wheels[i].x))
            svg += circle(wheels[i].x, centre, kShaftRadius, "");
    const std::string baseline = mm(difference(kTrainDrawingHeightMm, 0.6));
    for (std::size_t i = 0; i < wheels.size(); ++i)
        svg += "<text x=\"" + mm(labelLeft[i]) + "\" y=\"" + baseline + "\" font-size=\"" +
               mm(kLabelSize) + "\">" + wheels[i].label + "</text>";
    return svg + "</svg>";
}

}  // namespace wheelfit::chart
