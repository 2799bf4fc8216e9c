// The chart as rows, before any format writes it: one row per thread and
// train kind, each with its nearest trains and what a row shows of them.
// The format writers (text, CSV, ...) only lay these out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calc/lathe_geometry.h"
#include "calc/target.h"
#include "calc/train_engine.h"
#include "chart/command_line.h"
#include "chart/lathe.h"
#include "chart/mounted_train.h"
#include "chart/thread_dial.h"

namespace wheelfit::chart {

// One thread of the chart, searched once however many designations name it.
struct ChartThread {
    std::vector<std::string> designations;  // THREAD arguments as given, then series rows
    Measure measure = Measure::ThreadsPerInch;
    float figure = 0;                   // the number in its measure (20 for 20tpi)
    float pitch = 0;                    // the single pitch, inches
    float lead = 0;                     // what the train must cut, inches: pitch x starts
    std::optional<Fraction> exactLead;  // the lead in exact arithmetic; none for module and DP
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
    bool exact = false;            // cuts the thread exactly, in rational arithmetic
    bool missesTolerance = false;  // |ppm| > tolerance and not exact; false without a tolerance
    CutsFigures figures;           // the pitch cut (the lead) in all six measures
    CutsFigures pitchFigures;  // the single pitch cut in all six measures (= figures, one start)
    std::optional<Placement> placement;  // with --fit geometry: where its studs stand
};

struct ChartRow {
    std::size_t thread = 0;  // index into Chart::threads
    TrainKind kind = TrainKind::Four;
    std::vector<RowTrain> trains;  // nearest first; empty when no train fits
    bool noneWithin = false;       // with --within: trains fit, but none within the tolerance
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

// A row's train as the machinist mounts it.
inline MountedTrain mountedTrain(const ChartRequest& request, const RowTrain& train) {
    MountedTrain mounted{train.train.teeth, request.rules.fixedDriver.has_value()};
    if (train.placement) {
        mounted.studs = train.placement->studs;
        mounted.idler = train.placement->idler;
    }
    return mounted;
}

}  // namespace wheelfit::chart
