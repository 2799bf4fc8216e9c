// What the calculator's search writes and leaves behind, the hooks it runs
// its steps under, and how it weighs one train: shared by the search and by
// the reference loop the tests hold it against.
#pragma once

#include <concepts>

#include "calc/wheel_train.h"
#include "core/numeric.h"
#include "core/sections.h"

namespace wheelfit {

// The values the search writes (all single precision).
struct SearchValues {
    WheelTrain bestTrain;
    float trainsTried = 0;
    float trialPitch = 0;
    float trialError = 0;
    float bestError = 0;
    bool operator==(const SearchValues&) const = default;
};

inline constexpr float kStartingBestError = 100;

// Everything a search leaves behind that anyone can observe.
struct SearchOutcome {
    SearchValues values;
    bool exactMatch = false;
    // The progress line is written for every index tuple before an exact
    // match; `progressWritten` is false only when no tuple was visited (N < 1),
    // and `progressCount` is the count the last progress line showed.
    bool progressWritten = false;
    float progressCount = 0;
    bool operator==(const SearchOutcome&) const = default;
};

// What weighing a train needs: the failure report's section (pitch or
// error), and a step that may fail run under the failure policy (false when
// it failed and was absorbed).
template <class H>
concept StepHooks = requires(H& hooks, int section) {
    hooks.section(section);
    {
        hooks.step([] {})
        } -> std::same_as<bool>;
};

// What a search needs besides: the progress line brought to a count as the
// plain loop leaves it after counting that far.
template <class H>
concept SearchHooks = StepHooks<H> && requires(H& hooks, float count) {
    hooks.catchUp(count);
};

// Weighs one train of four different wheels as the loop does: counts it,
// works out its pitch and error under the failure policy, and keeps it when
// it beats the best so far. Returns true on an exact match.
template <StepHooks Hooks>
bool weighTrain(const WheelTrain& train, float lead, float target, SearchValues& v, Hooks& hooks) {
    hooks.section(kSectionSearchPitch);
    v.trainsTried = num::increment(v.trainsTried);
    hooks.step([&] { v.trialPitch = trainPitch(train, lead); });
    hooks.section(kSectionSearchCompare);
    hooks.step([&] { v.trialError = trainError(target, v.trialPitch); });
    if (v.trialError < v.bestError) {
        v.bestError = v.trialError;
        v.bestTrain = train;
    }
    return v.trialError == 0;
}

}  // namespace wheelfit
