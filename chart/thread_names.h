// Threads by the names machinists write: ISO metric M10x1.5 and M10, unified
// 1/4-20UNC, 1/4-20 and #10-32, British 1-3/8BSW and 1/4-20BSW, and every
// built-in series designation, case-insensitive, with or without blanks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calc/target.h"

namespace wheelfit::chart {

struct NamedThread {
    Measure measure = Measure::ThreadsPerInch;
    std::string number;  // the pitch or threads per inch as written, a plain decimal
    std::string note;    // for a combination no built-in table lists; empty otherwise
};

// The thread `text` names, or nullopt when it is no thread name. A usage
// error for a name that says too little to be cut, such as M9, for which the
// coarse table has no pitch.
std::optional<NamedThread> namedThread(std::string_view text);

}  // namespace wheelfit::chart
