// Four tooth counts: two driving wheels and two driven wheels.
#pragma once

namespace wheelfit {

struct WheelTrain {
    float driver1 = 0;
    float driver2 = 0;
    float driven1 = 0;
    float driven2 = 0;
    bool operator==(const WheelTrain&) const = default;
};

}  // namespace wheelfit
