/*
 * Wraps the calculator's formulas and searches in plain functions and gathers their addresses in
 * one constant table, which thisBackend hands out by reference. Single-number formulas go through
 * figureOf, which turns a result into raw bits or an exception into a failure kind, so two tables
 * can be compared exactly. The searches return whole outcomes instead and have their own catch
 * blocks. When built as the probe library, one exported function gives another binary the same
 * table.
 */
#include "tests/support/backend_probe.h"

#include <exception>

#include "calc/train_chains.h"
#include "calc/train_search.h"
#include "core/bit_copy.h"
#include "core/failure.h"
#include "core/numeric.h"
#include "tests/support/plain_search.h"

namespace wheelfit::probe {
namespace {

// Any other exception would be a fault of its own; it shows as kind -1.
template <class Formula>
Figure figureOf(Formula&& formula) {
    try {
        const auto v = formula();
        // Comparing patterns instead of values makes a NaN equal to the same NaN and keeps -0
        // apart from +0.
        if constexpr (sizeof(v) == 8) {
            return {bitCopy<std::uint64_t>(v), 0};
        } else if constexpr (sizeof(v) == 4) {
            // The 32-bit pattern is widened with zeros above it: a float 1.0 is stored as
            // 0x3F800000. The width itself is not recorded.
            return {bitCopy<std::uint32_t>(v), 0};
        } else {
            // Results of other sizes are converted by value, so a bool becomes 0 or 1.
            return {static_cast<std::uint64_t>(v), 0};
        }
    } catch (const Failure& f) {
        return {0, f.kind()};
    } catch (...) {
        return {0, -1};
    }
}

Figure targetPitch(Measure measure, float entered, float piValue) {
    return figureOf([&] { return targetPitchOf(measure, entered, piValue); });
}
Figure pitchOf(const WheelTrain& train, float lead) {
    return figureOf([&] { return trainPitch(train, lead); });
}
Figure errorOf(float target, float pitch) {
    return figureOf([&] { return trainError(target, pitch); });
}
Figure requiredFigure(int line, const ReportValues& values) {
    // The line is a zero-based index with no range check here, so the caller must keep it within
    // the table.
    return figureOf([&] { return kRequiredFigures[static_cast<std::size_t>(line)](values); });
}
Figure calculatedFigure(int line, const ReportValues& values) {
    return figureOf([&] { return kCalculatedFigures[static_cast<std::size_t>(line)](values); });
}
Figure threadsPerInch(float pitch) {
    return figureOf([&] { return threadsPerInchOf(pitch); });
}
Figure mmPerInch(float v) {
    return figureOf([&] { return mmPerInchOver(v); });
}
Figure exactMatch(float achieved, float target) {
    return figureOf([&] { return isExactMatch(achieved, target); });
}
Figure partsPerMillionOf(float achieved, float target) {
    return figureOf([&] { return partsPerMillion(achieved, target); });
}
Figure incremented(float counter) {
    return figureOf([&] { return num::increment(counter); });
}
Figure trainCount(float wheelCount) {
    return figureOf([&] { return trainsToTry(wheelCount); });
}
Figure pi() {
    return figureOf([] { return num::piFromArctangent(); });
}

// A search that failed would be a fault; it shows as no outcome.
std::optional<SearchOutcome> meet(const GearStock& stock, float target,
                                  const SearchValues& before) {
    try {
        // Built anew for each call, so no hook state passes from one search to the next.
        testing::BareHooks hooks;
        return searchTrains(stock, target, before, hooks);
    } catch (...) {
        return std::nullopt;
    }
}
SearchOutcome reference(const GearStock& stock, float target, const SearchValues& before) {
    try {
        return testing::referenceSearch(stock, target, before);
    } catch (...) {
        // This return type has no empty state, so a failure gives a default-constructed outcome,
        // unlike meet.
        return SearchOutcome{};
    }
}

Figure simplePitch(float driver, float driven, float lead) {
    return figureOf([&] { return simpleTrainPitch(driver, driven, lead); });
}
// Teeth in the order driver1, driver2, driver3, driven1, driven2, driven3.
Figure sixWheelPitch(std::span<const float, 6> t, float lead) {
    return figureOf([&] { return doubleCompoundPitch(t[0], t[1], t[2], t[3], t[4], t[5], lead); });
}
Figure pitchInMeshOrder(std::span<const float> teeth, float lead) {
    return figureOf([&] { return meshPitch(teeth, lead); });
}
Figure metricLeadscrew(float pitchMm) {
    return figureOf([&] { return tpiOfPitchMm(pitchMm); });
}
std::optional<std::vector<ChartTrain>> nearest(const std::vector<float>& wheels,
                                               const std::vector<float>& settings, TrainKind kind,
                                               const FitRules& rules, float target, int k) {
    try {
        // The engine is built inside the try, so a refusal by its constructor also gives nullopt;
        // a timing of this call includes that construction.
        return TrainEngine(wheels, settings, kind, rules).nearest(target, k);
    } catch (...) {
        return std::nullopt;
    }
}

// The entries are matched by position to Backend's members. Neighbours such as threadsPerInch and
// mmPerInch share a signature, so swapping them would still compile.
constexpr Backend kBackend{
    WHEELFIT_SOFT_EXTENDED ? "software" : "hardware",
    targetPitch,
    pitchOf,
    errorOf,
    requiredFigure,
    calculatedFigure,
    threadsPerInch,
    mmPerInch,
    exactMatch,
    partsPerMillionOf,
    incremented,
    trainCount,
    pi,
    meet,
    reference,
    simplePitch,
    sixWheelPitch,
    pitchInMeshOrder,
    metricLeadscrew,
    nearest,
};

}  // namespace

const Backend& thisBackend() {
    return kBackend;
}

}  // namespace wheelfit::probe

#ifdef WHEELFIT_PROBE_LIBRARY
// C linkage keeps the symbol name unmangled, and default visibility exports it even where the
// build hides symbols. The pointer refers to static storage, so the caller must not free it.
extern "C" [[gnu::visibility("default")]] const wheelfit::probe::Backend* wheelfitOtherBackend() {
    return &wheelfit::probe::thisBackend();
}
#endif
