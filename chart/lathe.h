// The lathe a chart is worked out for: its change wheels and the leadscrew
// or gearbox settings that drive it, from a gear file or the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/command_line.h"

namespace wheelfit::chart {

struct ChartLathe {
    std::string source;                  // the gear file as named, "standard input", or "--wheels"
    std::vector<float> wheels;           // tooth counts in stock order, as read
    std::vector<int> leftOut;            // positions (from 1) of the wheels of 0 teeth or fewer
    std::vector<ChartSetting> settings;  // the leadscrew, or each gearbox setting
    bool gearbox = false;
    std::string lineEndWarning;             // how a gear file's line ends were read, when not CR LF
    std::optional<ChartSetting> leadscrew;  // beside a gearbox: the physical one, for the dial
};

// The lathe the request describes. A gear file that cannot be read is a
// failure (status 1) naming the file and the system's reason; a dial on a
// gearbox lathe whose leadscrew is not given, a usage error.
ChartLathe loadLathe(const ChartRequest& request);

// The bytes of the file at `path`, opened as cat opens it (a named pipe is
// waited for), read until at least `enough` are in; a file that cannot be
// opened or read ends the run with its `shownPath` and the reason.
std::string fileBytes(const std::string& path, const std::string& shownPath, std::size_t enough);

// The lathe of a gear file's bytes, read by the calculator's own reader:
// every item as the load reads it, a failing item skipped. A file whose
// every line ends in LF alone (written by hand on Unix) is read as if its
// lines ended in CR LF; one of mixed line ends as the calculator reads it;
// either way with a warning.
ChartLathe latheOfGearBytes(std::string_view bytes, std::string source);

// A failure (status 1) when the stock has no wheel and there are threads to chart.
void requireWheel(const ChartLathe& lathe, const ChartRequest& request);

// One line for the wheels left out, or empty when none was.
std::string leftOutWarning(const ChartLathe& lathe);

}  // namespace wheelfit::chart
