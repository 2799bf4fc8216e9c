// Four tooth counts (two driving wheels and two driven wheels), the pitch a
// train cuts, and how far that pitch lies from the target.
#pragma once

#include "core/numeric.h"

namespace wheelfit {

struct WheelTrain {
    float driver1 = 0;
    float driver2 = 0;
    float driven1 = 0;
    float driven2 = 0;
    bool operator==(const WheelTrain&) const = default;
};

// The pitch in inches that a train cuts with a leadscrew of `leadscrewTpi`
// threads per inch, formed in exactly this order with extended intermediates,
// before its rounding to single: a search may weigh it against the single
// range without raising.
inline num::Ext unroundedTrainPitch(const WheelTrain& t, float leadscrewTpi) {
    using namespace num;
    Ext d = mul(ext(t.driven1), ext(t.driven2));
    d = mul(d, ext(leadscrewTpi));
    Ext q = div(ext(t.driver1), d);
    return mul(q, ext(t.driver2));
}

// The pitch a train cuts, as stored.
inline float trainPitch(const WheelTrain& t, float leadscrewTpi) {
    return num::store(unroundedTrainPitch(t, leadscrewTpi));
}

// How far a pitch lies from the target, before its rounding to single.
inline num::Ext unroundedTrainError(float target, float pitch) {
    using namespace num;
    return absolute(sub(ext(target), ext(pitch)));
}

// The error of a train: how far its pitch lies from the target. Every search
// weighs trains by this one formula, so they agree to the bit.
inline float trainError(float target, float pitch) {
    return num::store(unroundedTrainError(target, pitch));
}

}  // namespace wheelfit
