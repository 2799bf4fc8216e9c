// The built-in thread series: each row a designation, the measure its figure
// is stated in and that figure as written in the standard.
#pragma once

#include <span>
#include <string_view>

#include "calc/target.h"

namespace wheelfit::chart {

struct SeriesThread {
    std::string_view designation;  // as printed, such as "M8x1" or "1/4BSW"
    Measure measure;
    std::string_view figure;  // plain decimal, read as a THREAD's number is read
};

struct ThreadSeries {
    std::string_view name;      // as given to --series
    std::string_view standard;  // where the figures come from
    std::span<const SeriesThread> threads;
};

// Every series, in the order the help text lists them.
std::span<const ThreadSeries> threadSeries();

// The series of that name (case-insensitive), or nullptr.
const ThreadSeries* findSeries(std::string_view name);

// The series row with that designation (case-insensitive), or nullptr.
const SeriesThread* findSeriesThread(std::string_view designation);

}  // namespace wheelfit::chart
