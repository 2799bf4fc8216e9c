// Which wheels to buy or make: the one or two wheels, not in the stock yet,
// that bring the most of the chart's threads within the tolerance.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calc/train_engine.h"
#include "chart/chart.h"
#include "chart/command_line.h"
#include "chart/lathe.h"
#include "chart/row_search.h"

namespace wheelfit::chart {

// A thread's best train over every kind and setting the request allows:
// the lowest error, ties to the kind given first.
struct ThreadBest {
    TrainKind kind = TrainKind::Four;
    std::optional<ChartTrain> train;
    bool exact = false;  // the train cuts the thread exactly, as its row says
};

// A thread whose error an added wheel lowers, with the train that does it.
struct ThreadGain {
    std::size_t thread = 0;  // index into the threads
    TrainKind kind = TrainKind::Four;
    ChartTrain train;
    bool reachesTolerance = false;  // within the tolerance now, and not before
    bool exact = false;             // the train cuts the thread exactly, as its row says
};

struct Suggestion {
    std::vector<float> wheels;      // the wheel, or the pair, ascending
    std::size_t within = 0;         // threads within the tolerance with it
    double ppmSum = 0;              // |ppm| summed over the threads that have a train
    std::vector<ThreadGain> gains;  // in thread order
};

// How the pairs were searched.
enum class PairScope { None, Every, AmongBestSingles };
// The singles whose pairs are searched where not every pair is.
inline constexpr std::size_t kPairNeighbourhood = 30;

struct SuggestionList {
    Chart chart;  // the request, the lathe and the threads; no rows
    // Each setting's pitch exactly, so that trains rank and say "exact" as
    // the chart's rows do.
    std::vector<std::optional<Fraction>> settingPitches;
    std::vector<ThreadBest> before;
    std::size_t withinBefore = 0;
    std::vector<float> candidates;    // those searched, ascending
    std::vector<float> leftOut;       // above --max-teeth, ascending
    std::vector<Suggestion> singles;  // best first, at most --suggest's N
    std::vector<Suggestion> pairs;    // best first, at most --suggest-pairs' N
    PairScope pairScope = PairScope::None;
};

// Whether threads within the tolerance, then the smaller |ppm| sum, then
// fewer teeth, put x before y.
bool ranksBefore(const Suggestion& x, const Suggestion& y);

// The candidates --max-teeth leaves out, ascending.
std::vector<float> candidatesLeftOut(const ChartRequest& request);

// The suggestions the request asks for; a usage error when the stock has no
// room left for the wheels to add (an engine takes at most 100). progress counts candidates and
// pairs.
SuggestionList suggestWheels(ChartRequest request, ChartLathe lathe,
                             const RowProgress& progress = {});

// The list in the request's format.
std::string formatSuggestions(const SuggestionList& list);

}  // namespace wheelfit::chart
