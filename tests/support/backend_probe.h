// The program's formulas and searches as one number backend computes them,
// reached through a table of plain functions. The test and benchmark binaries
// hold their own backend's table and, on x86, the other backend's from a
// shared library built from the same sources (WHEELFIT_OTHER_BACKEND): the
// two can then be compared result for result, or timed side by side.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "calc/report_figures.h"
#include "calc/target.h"
#include "calc/train_engine.h"
#include "calc/train_search.h"
#include "calc/wheel_train.h"
#include "gears/gear_stock.h"

namespace wheelfit::probe {

// A single or double result as its bits, or the failure kind it raised.
struct Figure {
    std::uint64_t bits = 0;
    int failure = 0;
    bool operator==(const Figure&) const = default;
};

// Every entry catches its failures itself: an exception never crosses from
// the library into the caller.
struct Backend {
    const char* name;  // "hardware" or "software"
    Figure (*targetPitch)(Measure measure, float entered, float piValue);
    Figure (*trainPitch)(const WheelTrain& train, float leadscrewTpi);
    Figure (*trainError)(float target, float pitch);
    Figure (*requiredFigure)(int line, const ReportValues& values);
    Figure (*calculatedFigure)(int line, const ReportValues& values);
    Figure (*threadsPerInch)(float pitch);
    Figure (*mmPerInchOver)(float v);
    Figure (*exactMatch)(float achieved, float target);
    Figure (*partsPerMillion)(float achieved, float target);
    Figure (*increment)(float counter);
    Figure (*trainsToTry)(float wheelCount);
    Figure (*piFromArctangent)();
    // The calculator's search, and the plain loop it is held against.
    std::optional<SearchOutcome> (*meetSearch)(const GearStock& stock, float target,
                                               const SearchValues& before);
    SearchOutcome (*referenceSearch)(const GearStock& stock, float target,
                                     const SearchValues& before);
    // The train engine's chains: 2 and 6 wheels, any train in mesh order,
    // a metric leadscrew in tpi.
    Figure (*simpleTrainPitch)(float driver, float driven, float leadscrewTpi);
    Figure (*doubleCompoundPitch)(std::span<const float, 6> teeth, float leadscrewTpi);
    Figure (*meshPitch)(std::span<const float> meshTeeth, float leadscrewTpi);
    Figure (*tpiOfPitchMm)(float pitchMm);
    // The engine's K nearest trains; empty when it refused its arguments.
    std::optional<std::vector<ChartTrain>> (*nearestTrains)(const std::vector<float>& wheels,
                                                            const std::vector<float>& settingsTpi,
                                                            TrainKind kind, const FitRules& rules,
                                                            float targetPitch, int k);
};

// The backend this binary is built with.
const Backend& thisBackend();

}  // namespace wheelfit::probe

#ifdef WHEELFIT_OTHER_BACKEND
// The other backend, from the shared library.
extern "C" const wheelfit::probe::Backend* wheelfitOtherBackend();
#endif
