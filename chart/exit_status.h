// Why wheelchart stops without a chart: bad usage (status 2) or a file or a
// write that failed (status 1). Raised where the fault is found and caught
// once, in the program's main, which prints the one line and exits.
#pragma once

#include <string>

namespace wheelfit::chart {

inline constexpr int kExitUsage = 2;
inline constexpr int kExitFailed = 1;

struct ChartExit {
    int status;
    std::string message;  // one line, without the program name or line end
};

[[noreturn]] inline void usageError(std::string message) {
    throw ChartExit{kExitUsage, std::move(message)};
}

[[noreturn]] inline void runError(std::string message) {
    throw ChartExit{kExitFailed, std::move(message)};
}

}  // namespace wheelfit::chart
