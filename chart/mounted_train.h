// A train as the machinist mounts it on the lathe.
#pragma once

#include <vector>

namespace wheelfit::chart {

// Tooth counts per position in mesh order A B [C D [E F]]: A on the spindle
// (or the stud of a gearbox), B and C together on the first compound stud, D
// and E on the second, the last driven wheel on the leadscrew. A 2-wheel
// train meshes A and B through an idler.
struct MountedTrain {
    std::vector<float> teeth;
    bool fixedFirstDriver = false;  // A is fixed on the spindle and is never changed
};

}  // namespace wheelfit::chart
