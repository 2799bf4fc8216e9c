// The chart's formats: each writer lays out the rows of chart_rows.h.
#pragma once

#include <string>

#include "chart/chart_rows.h"

namespace wheelfit::chart {

// Aligned columns within 80 characters (100 with 6-wheel trains), after a
// header naming the stock, the leadscrew or settings and the options.
std::string textChart(const Chart& chart);

// RFC 4180: CRLF line ends, one header row, one row per thread, kind and train.
std::string csvChart(const Chart& chart);

std::string formatChart(const Chart& chart);

// Pieces the writers share.
// The designations joined by blanks, cut to `width` with "+N" for the rest.
std::string designationsWithin(const std::vector<std::string>& designations, std::size_t width);
// What the header says of the options given, such as "clearance 10, error over 1in".
std::string optionsText(const ChartRequest& request);
// The same as items to wrap, each but the last with its comma.
std::vector<std::string> optionItems(const ChartRequest& request);
// The error over the length with its decimals: 1 for micrometres, 2 for thousandths.
std::string lengthErrorText(const ChartLength& length, double error);
// "um/25mm" or "thou/1in".
std::string lengthErrorUnit(const ChartLength& length);
std::string ppmText(double ppm);

}  // namespace wheelfit::chart
