// One run of wheelchart from its arguments to its exit status, the same for
// the program on a terminal and for the page: what it writes goes through
// the caller's outlets, so neither the file system's writes nor a terminal's
// progress bar are part of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "chart/text_util.h"

namespace wheelfit::chart {

struct ChartOutlets {
    // Standard output, piece by piece while progress is shown (a CSV chart
    // row by row as found); may raise ChartExit.
    std::function<void(const std::string& bytes)> output;
    std::function<void(const std::string& line)>
        errorLine;                                  // one line of standard error, without its end
    ReaderBytes terminalBytes = ReaderBytes::Utf8;  // how messages are escaped
    const char* (*environment)(const char* name) = nullptr;  // where --lathe looks
    std::string_view version;                                // for --version
    // Around the row search when progress may be shown (not --quiet): begun,
    // told each step, ended however the search ends. Any may be empty.
    std::function<void()> progressBegin;
    std::function<void(std::size_t done, std::size_t total)> progress;
    std::function<void()> progressEnd;
};

// The exit status; every failure becomes a message on standard error.
int runWheelchart(int argc, char** argv, const ChartOutlets& outlets);

}  // namespace wheelfit::chart
