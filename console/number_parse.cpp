// PLACEHOLDER: to be replaced by the full number parse.
#include "console/number_parse.h"

#include <cstdlib>
#include <string>

namespace wheelfit {

ParsedNumber parseNumber(std::string_view text, std::size_t pos) {
    std::string s(text.substr(pos));
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    return {v, pos + static_cast<std::size_t>(end - s.c_str())};
}

}  // namespace wheelfit
