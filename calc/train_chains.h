// The pitch that a simple (2-wheel) and a double compound (6-wheel) train
// cuts, in the calculator's exact arithmetic, beside the compound train's
// trainPitch. Each is formed in exactly this order with extended intermediates
// and stored single; the order decides the last bit and with it the ties.
#pragma once

#include <span>

#include "calc/wheel_train.h"
#include "core/numeric.h"

namespace wheelfit {

// Driver and driven (the idler does not count): driver / (driven * lead).
inline float simpleTrainPitch(float driver, float driven, float leadscrewTpi) {
    using namespace num;
    return store(div(ext(driver), mul(ext(driven), ext(leadscrewTpi))));
}

// Two compound studs: driver1 / (driven1 * driven2 * driven3 * lead) * driver2 * driver3.
inline float doubleCompoundPitch(float driver1, float driver2, float driver3, float driven1,
                                 float driven2, float driven3, float leadscrewTpi) {
    using namespace num;
    const Ext d = mul(mul(mul(ext(driven1), ext(driven2)), ext(driven3)), ext(leadscrewTpi));
    return store(mul(mul(div(ext(driver1), d), ext(driver2)), ext(driver3)));
}

// The pitch of a train given in mesh order A B [C D [E F]] (driver, driven of
// each mesh): 2, 4 or 6 tooth counts. Any other count is a caller's mistake
// and raises std::invalid_argument.
float meshPitch(std::span<const float> meshTeeth, float leadscrewTpi);

}  // namespace wheelfit
