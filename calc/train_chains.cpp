/*
 * Picks the pitch formula by how many tooth counts are given, reordering them to suit it.
 */
#include "calc/train_chains.h"

#include <stdexcept>

namespace wheelfit {

float meshPitch(std::span<const float> meshTeeth, float leadscrewTpi) {
    const auto& m = meshTeeth;
    switch (m.size()) {
        case 2:
            return simpleTrainPitch(m[0], m[1], leadscrewTpi);
        case 4:
            // Even indexes are drivers and odd ones driven, so both drivers go first.
            return trainPitch(WheelTrain{m[0], m[2], m[1], m[3]}, leadscrewTpi);
        case 6:
            return doubleCompoundPitch(m[0], m[2], m[4], m[1], m[3], m[5], leadscrewTpi);
        default:
            throw std::invalid_argument("a train has 2, 4 or 6 wheels");
    }
}

}  // namespace wheelfit
