// PLACEHOLDER: to be replaced by the full number text form.
#include "console/number_text.h"

#include <cstdio>

namespace wheelfit {

std::string numberText(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%.7g", value < 0 ? "" : " ", static_cast<double>(value));
    return buf;
}

std::string numberText(double value) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%.16g", value < 0 ? "" : " ", value);
    return buf;
}

}  // namespace wheelfit
