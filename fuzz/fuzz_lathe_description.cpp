// A lathe description from any bytes: the only way out is a usage error of
// one line; a description that is read holds finite dimensions, and every
// train of its first wheels is placed, the quick fit test agreeing with the
// placement's own.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/lathe_geometry.h"
#include "chart/exit_status.h"
#include "chart/lathe_description.h"
#include "fuzz/fuzz_support.h"

using namespace wheelfit;
using namespace wheelfit::chart;

namespace {

void checkPlacements(const LatheGeometry& g, const std::vector<float>& wheels) {
    for (std::size_t count : {2u, 4u, 6u}) {
        std::vector<float> train;
        for (std::size_t i = 0; i < count; ++i) train.push_back(wheels[i % wheels.size()]);
        const std::vector<float> idlers(wheels.begin(), wheels.end());
        const auto placed = placeTrain(g, train, idlers);
        const bool fits = placed && placed->fits();
        if (trainFits(g, train, idlers) != fits) __builtin_trap();
        if (placed && fits && placed->studs.size() != (count == 6 ? 2u : 1u)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const LatheDescription d = latheDescriptionOf(text, "fuzz.toml");
        if (!d.leadscrew && d.gearbox.empty()) __builtin_trap();
        if (!d.wheels && !d.gearsPath) __builtin_trap();
        if (d.geometry) {
            const LatheGeometry& g = *d.geometry;
            for (double v : {g.toothSize, g.driverShaft.x, g.driverShaft.y, g.studRadiusMin,
                             g.studRadiusMax, g.banjoAngleMin, g.banjoAngleMax, g.gap, g.backlash})
                if (!std::isfinite(v)) __builtin_trap();
            if (!(g.toothSize > 0) || g.studRadiusMin > g.studRadiusMax) __builtin_trap();
            if (d.wheels && !d.wheels->empty()) checkPlacements(g, *d.wheels);
        }
    } catch (const ChartExit& e) {
        if (e.status != kExitUsage || e.message.find('\n') != std::string::npos) __builtin_trap();
    }
    return 0;
}
