// A train as the machinist mounts it on the lathe.
#pragma once

#include <optional>
#include <vector>

#include "calc/lathe_geometry.h"

namespace wheelfit::chart {

// Tooth counts per position in mesh order A B [C D [E F]]: A on the spindle
// (or the stud of a gearbox), B and C together on the first compound stud, D
// and E on the second, the last driven wheel on the leadscrew. A 2-wheel
// train meshes A and B through an idler.
struct MountedTrain {
    std::vector<float> teeth;
    bool fixedFirstDriver = false;  // A is fixed on the spindle and is never changed
    // With the lathe's geometry, where the train's placement puts its studs
    // (the first, the second; a 2-wheel train's idler stud) and the idler it
    // chose; empty where the train was not placed.
    std::vector<Point> studs{};
    std::optional<float> idler{};
};

}  // namespace wheelfit::chart
