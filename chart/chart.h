// The chart as rows, before any format writes it: one row per thread and
// train kind, each with its nearest trains and what a row shows of them.
// The format writers (text, CSV, ...) only lay these out.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/target.h"
#include "calc/train_engine.h"
#include "chart/command_line.h"
#include "chart/lathe.h"

namespace wheelfit::chart {

// One thread of the chart, searched once however many designations name it.
struct ChartThread {
    std::vector<std::string> designations;  // THREAD arguments as given, then series rows
    Measure measure = Measure::ThreadsPerInch;
    float figure = 0;  // the number in its measure (20 for 20tpi)
    float pitch = 0;   // the single pitch, inches
    float lead = 0;    // what the train must cut, inches: pitch x starts
};

// What a train given to --cuts cuts with one setting, in all six measures,
// formed as the calculator's report forms its calculated rows.
struct CutsFigures {
    float pitchInches = 0;
    float pitchMm = 0;
    float threadsPerInch = 0;
    float threadsPerMm = 0;
    float diametralPitch = 0;
    float module = 0;
};

// A train of a row and the figures the row shows for it.
struct RowTrain {
    ChartTrain train;    // setting, teeth in mesh order, pitch cut (the lead), error, ppm
    float pitchCut = 0;  // the single pitch it cuts, in the thread's measure
    float leadCut = 0;   // the lead it cuts, in the thread's measure (= pitchCut, one start)
    double errorOverLength = 0;    // micrometres over a mm length, thousandths over an inch length
    bool missesTolerance = false;  // |ppm| > tolerance; false without a tolerance
    CutsFigures figures;           // the pitch cut (the lead) in all six measures
};

struct ChartRow {
    std::size_t thread = 0;  // index into Chart::threads
    TrainKind kind = TrainKind::Four;
    std::vector<RowTrain> trains;  // nearest first; empty when no train fits
};

struct CutsRow {
    std::size_t train = 0;  // index into ChartRequest::cuts
    std::size_t setting = 0;
    std::optional<CutsFigures> figures;  // empty when the pitch cannot be formed
};

// The wheel changes going down a chart of --fewest-changes, over the rows
// that have a train within the tolerance.
struct WheelChangeCount {
    long chart = 0;       // with the trains shown
    long bestTrains = 0;  // with each of those rows' best train instead
};

struct Chart {
    ChartRequest request;
    ChartLathe lathe;
    std::vector<ChartThread> threads;              // in chart order, each once
    std::vector<ChartRow> rows;                    // thread by thread, kinds in the order given
    std::vector<CutsRow> cuts;                     // train by train, settings in order
    std::optional<WheelChangeCount> wheelChanges;  // with --fewest-changes
};

// Reports rows done so far, from any thread; may be empty.
using RowProgress = std::function<void(std::size_t done, std::size_t total)>;

// The chart's threads from the request: THREAD arguments, then the series,
// each thread once (same measure and figure), with all its designations.
std::vector<ChartThread> chartThreads(const ChartRequest& request);

// The whole chart: rows searched on all cores.
Chart buildChart(ChartRequest request, ChartLathe lathe, const RowProgress& progress = {});

// The figures a row shows, each formula once.
float figureInMeasure(Measure measure, float pitchInches);
double errorOverLength(const ChartLength& length, double ppm);
CutsFigures cutsFigures(float pitchInches);

// "A/B C/D E/F" in mesh order; a 2-wheel train "A/B idler".
std::string trainText(const std::vector<float>& teeth);
// A number as the calculator prints it, without its sign blank.
std::string teethText(float teeth);
// Six significant digits, trailing zeros kept, never an exponent.
std::string sixDigits(float value);

}  // namespace wheelfit::chart
