/*
 * Builds the whole dump in one string, with rows counted from 1.
 */
#include "console/text_dump.h"

namespace wheelfit {

std::string textDump(const Screen& screen) {
    std::string out = "\f\n";
    for (int r = 1; r <= kRows; ++r) {
        out += screen.rowText(r);
        out += '\n';
    }
    return out;
}

}  // namespace wheelfit
