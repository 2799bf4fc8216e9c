#include "chart/row_figures.h"

#include <algorithm>
#include <array>

#include "calc/report_figures.h"
#include "core/numeric.h"
#include "core/soft_double.h"

namespace wheelfit::chart {
namespace {

float piValue() {
    static const float pi = num::piFromArctangent();
    return pi;
}

// The measures in the order of the report's calculated figures.
constexpr std::array<Measure, 6> kReportOrder = {Measure::PitchInches,    Measure::PitchMm,
                                                 Measure::ThreadsPerInch, Measure::ThreadsPerMm,
                                                 Measure::DiametralPitch, Measure::Module};

std::size_t calculatedRow(Measure measure) {
    return static_cast<std::size_t>(std::find(kReportOrder.begin(), kReportOrder.end(), measure) -
                                    kReportOrder.begin());
}

// The report's values for an achieved pitch; its threads per inch stored
// first, as the report stores it.
ReportValues achievedValues(float pitchInches) {
    return ReportValues{0.0f, pitchInches, threadsPerInchOf(pitchInches), piValue()};
}

}  // namespace

float figureInMeasure(Measure measure, float pitchInches) {
    return kCalculatedFigures[calculatedRow(measure)](achievedValues(pitchInches));
}

CutsFigures cutsFigures(float pitchInches) {
    const ReportValues values = achievedValues(pitchInches);
    auto figure = [&](Measure m) { return kCalculatedFigures[calculatedRow(m)](values); };
    CutsFigures f;
    f.pitchInches = figure(Measure::PitchInches);
    f.pitchMm = figure(Measure::PitchMm);
    f.threadsPerInch = figure(Measure::ThreadsPerInch);
    f.threadsPerMm = figure(Measure::ThreadsPerMm);
    f.diametralPitch = figure(Measure::DiametralPitch);
    f.module = figure(Measure::Module);
    return f;
}

double errorOverLength(const ChartLength& length, double ppm) {
    // ppm of a length in mm is ppm / 1e6 mm, that is ppm / 1000 micrometres;
    // of inches, ppm / 1000 thousandths. Each step rounded to double alike on
    // every CPU: the CSV shows all seventeen digits.
    using namespace num::binary64;
    return product(quotient(product(length.value, ppm), 1e6), 1000.0);
}

}  // namespace wheelfit::chart
