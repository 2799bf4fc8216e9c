// The gear stock: the leadscrew and the change wheels, in one table of 101
// single-precision slots (slot 0 the leadscrew, slots 1 to N the wheels).
#pragma once

#include <array>
#include <string>

namespace wheelfit {

inline constexpr int kStockSlots = 101;

struct GearStock {
    std::string leadscrewUnit;  // "i"/"I" inch; any other text shows as metric
    std::array<float, kStockSlots> slots{};
    float wheelCount = 0;  // N, as typed or read (may be fractional)

    float leadscrewTpi() const { return slots[0]; }
    void setLeadscrewTpi(float tpi) { slots[0] = tpi; }
    // Wheel k, 1 <= k <= 100.
    float wheel(int k) const { return slots[static_cast<std::size_t>(k)]; }
    void setWheel(int k, float teeth) { slots[static_cast<std::size_t>(k)] = teeth; }
    bool inchLeadscrew() const { return leadscrewUnit == "i" || leadscrewUnit == "I"; }
};

}  // namespace wheelfit
