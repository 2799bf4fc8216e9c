// Numbers as a failing search test shows them: the bit pattern (searches
// agree to the bit or not at all) and a value with its pattern beside it.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "calc/wheel_train.h"
#include "core/bit_copy.h"

namespace wheelfit::testing {

inline std::uint32_t bits(float f) {
    return bitCopy<std::uint32_t>(f);
}
inline std::uint64_t bits(double d) {
    return bitCopy<std::uint64_t>(d);
}

inline std::string show(float f) {
    std::ostringstream s;
    s.precision(9);
    s << f << " (0x" << std::hex << bits(f) << ")";
    return s.str();
}

inline std::string show(const WheelTrain& t) {
    return show(t.driver1) + " " + show(t.driver2) + " / " + show(t.driven1) + " " +
           show(t.driven2);
}

}  // namespace wheelfit::testing
