// The chart's rows searched: for each thread and train kind its nearest
// trains, on as many threads as the request's jobs.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "calc/train_engine.h"
#include "chart/chart.h"
#include "chart/command_line.h"
#include "chart/lathe.h"

namespace wheelfit::chart {

// Each setting's pitch in inches as typed (a gear file's as it holds it),
// exactly; none where it is not held exactly.
std::vector<std::optional<Fraction>> exactSettingPitches(const ChartLathe& lathe);

// What the engine ranks a thread's trains by, as its row does: the lead held
// exactly with each setting's pitch; none where the lead is not held exactly.
std::optional<ExactLead> exactLeadOf(const ChartThread& thread,
                                     std::span<const std::optional<Fraction>> settingPitches);

// Whether the train cuts the thread exactly, as its row says.
bool cutsThreadExactly(const ChartTrain& train, const ChartThread& thread,
                       std::span<const std::optional<Fraction>> settingPitches);

// The threads the rows are searched on: --jobs, else as many as the
// process's CPU affinity allows.
std::size_t jobsOf(const ChartRequest& request);

// The engines of the chart's stock, one per kind in the request's order,
// over one side table they share; none for a chart without threads. The
// rows and the wheels to add are searched with them.
std::vector<TrainEngine> enginesOf(const Chart& chart);

// Reports rows done so far, from the calling thread; may be empty.
using RowProgress = std::function<void(std::size_t done, std::size_t total)>;

// The chart with every row's nearest trains and the --cuts rows, before any
// choice among them.
Chart searchChart(ChartRequest request, ChartLathe lathe, const RowProgress& progress = {});

// Takes the chart before its rows: threads, --cuts rows and the rest.
using ChartStart = std::function<void(const Chart& chart)>;
// Takes one row of the chart, on the calling thread.
using RowSink = std::function<void(const Chart& chart, ChartRow& row)>;

// The same chart handed over as it is searched: `start` first, then each row
// once it and every row before it are found, in chart order; the chart keeps
// none of them.
void streamChart(ChartRequest request, ChartLathe lathe, const ChartStart& start,
                 const RowSink& rows, const RowProgress& progress = {});

}  // namespace wheelfit::chart
