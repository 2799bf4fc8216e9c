// The number parse shared by typed answers and the gear file reader.
#pragma once

#include <cstddef>
#include <string_view>

namespace wheelfit {

struct ParsedNumber {
    float value = 0;
    std::size_t end = 0;  // position just after the last character taken
};

// Parses from `pos`; raises failure 6 "Overflow" or 13 "Type mismatch".
ParsedNumber parseNumber(std::string_view text, std::size_t pos = 0);

}  // namespace wheelfit
