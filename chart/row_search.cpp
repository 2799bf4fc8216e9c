/*
 * Searches the wheel trains for each pairing of thread and train kind and works out the figures
 * shown beside them. Both entry points first prepare a chart with its threads and cuts, then run
 * one parallel loop whose items are thread-kind pairs. Each item asks the engine of its kind for
 * the nearest trains and turns them into row entries. searchChart keeps the rows in the chart;
 * streamChart passes each to a sink in order and lets it go.
 */
#include "chart/row_search.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "calc/train_chains.h"
#include "chart/exact_pitch.h"
#include "chart/parallel_for.h"
#include "chart/row_figures.h"
#include "chart/thread_list.h"
#include "core/failure.h"
#include "core/numeric.h"

namespace wheelfit::chart {
namespace {

std::vector<float> settingsTpi(const ChartLathe& lathe) {
    std::vector<float> tpi;
    for (const ChartSetting& s : lathe.settings) tpi.push_back(s.tpi);
    return tpi;
}

// The single pitch of a lead cut with several starts.
float pitchOfLead(float lead, int starts) {
    using namespace num;
    return store(div(ext(lead), ext(static_cast<float>(starts))));
}

// A train as the row shows it; empty when a figure cannot be formed.
std::optional<RowTrain> rowTrainOf(const ChartTrain& train, const ChartThread& thread,
                                   const ChartRequest& request, const ChartLathe& lathe,
                                   const std::vector<std::optional<Fraction>>& settingPitches) {
    // A Failure from any figure or from the placement drops this train alone. Other exceptions
    // pass through and end the whole loop.
    try {
        RowTrain r;
        r.train = train;
        r.figures = cutsFigures(train.pitch);
        r.leadCut = figureInMeasure(thread.measure, train.pitch);
        // With one start the pitch is the lead, so the figures are reused. With more, the achieved
        // lead is split among the starts: 0.25 over 2 starts gives a pitch of 0.125.
        if (request.starts == 1) {
            r.pitchCut = r.leadCut;
            r.pitchFigures = r.figures;
        } else {
            const float pitch = pitchOfLead(train.pitch, request.starts);
            r.pitchCut = figureInMeasure(thread.measure, pitch);
            r.pitchFigures = cutsFigures(pitch);
        }
        r.errorOverLength = errorOverLength(request.length, train.ppm);
        r.exact = cutsThreadExactly(train, thread, settingPitches);
        // An exact train meets any tolerance, 0 included, whatever its figure.
        r.missesTolerance =
            request.tolerancePpm && !r.exact && std::abs(train.ppm) > *request.tolerancePpm;
        if (const auto& g = request.rules.geometry) {
            const FitRules& rules = request.rules;
            r.placement =
                placeTrain(*g, train.teeth,
                           idlersLeft(lathe.wheels, train.teeth, rules.fixedDriver.has_value(),
                                      rules.largestWheel, rules.requiredWheel));
        }
        return r;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

ChartRow searchRow(const TrainEngine& engine, std::size_t threadIndex, TrainKind kind,
                   const ChartThread& thread, const ChartRequest& request, const ChartLathe& lathe,
                   const std::vector<std::optional<Fraction>>& settingPitches) {
    ChartRow row;
    row.thread = threadIndex;
    row.kind = kind;
    // Trains without figures are skipped, so a row can hold fewer trains than the engine returned,
    // even none.
    for (const ChartTrain& train :
         engine.nearest(thread.lead, request.alternatives, exactLeadOf(thread, settingPitches))) {
        if (auto r = rowTrainOf(train, thread, request, lathe, settingPitches)) {
            row.trains.push_back(std::move(*r));
        }
    }
    return row;
}

// Every row, thread by thread, kinds in the order given: kept in the chart,
// or handed to `rows` as finished and dropped, so that no more than a few
// rows per thread are held at once.
void searchRows(Chart& chart, const RowProgress& progress, const RowSink* rows) {
    // Built once before the loop and then shared by its threads, which only read them through
    // const references.
    const std::vector<TrainEngine> engines = enginesOf(chart);
    const std::vector<std::optional<Fraction>> settingPitches = exactSettingPitches(chart.lathe);
    const std::size_t kinds = chart.request.kinds.size();
    const std::size_t total = chart.threads.size() * kinds;
    ParallelLoop loop;
    loop.count = total;
    loop.jobs = jobsOf(chart.request);
    // Row i is held in slot i % slots until it is handed over.
    const std::size_t slots = rows != nullptr ? std::min(total, 2 * loop.jobs) : total;
    // Streaming with 4 jobs and 100 items holds 8 slots, so items 1 and 9 share slot 1. With no
    // items the vector is empty, but then the loop calls no work and the modulo is never reached.
    std::vector<ChartRow> held(slots);
    // Kinds vary fastest: with 3 kinds, item 7 is thread 2, kind 1. Items run on several threads
    // at once, and each writes only its own slot.
    loop.work = [&](std::size_t i) {
        const std::size_t t = i / kinds;
        const std::size_t k = i % kinds;
        held[i % slots] = searchRow(engines[k], t, chart.request.kinds[k], chart.threads[t],
                                    chart.request, chart.lathe, settingPitches);
    };
    if (rows != nullptr) {
        // The bound must not exceed the slot count. With 8 slots, item 9 may begin only after item
        // 1 is finished, so no row is overwritten before the sink has had it.
        loop.ahead = slots;
        loop.finished = [&](std::size_t i) {
            (*rows)(chart, held[i % slots]);
            // Frees the row's trains at once. The loop counts the item as finished only after this
            // callback returns, so no worker is writing to the slot yet.
            held[i % slots] = ChartRow{};
        };
    }
    if (progress) loop.progress = [&](std::size_t done) { progress(done, total); };
    parallelFor(loop);
    // Without a sink there is one slot per item, so the rows already stand in item order whatever
    // order the threads did them in.
    if (rows == nullptr) chart.rows = std::move(held);
}

std::vector<CutsRow> cutsRows(const ChartRequest& request, const ChartLathe& lathe) {
    std::vector<CutsRow> rows;
    for (std::size_t t = 0; t < request.cuts.size(); ++t) {
        for (std::size_t s = 0; s < lathe.settings.size(); ++s) {
            CutsRow row;
            row.train = t;
            row.setting = s;
            // A train whose figures fail still gets its row, with empty figures, so there is one
            // row for each train and setting, the settings of one train together.
            try {
                row.figures = cutsFigures(meshPitch(request.cuts[t].teeth, lathe.settings[s].tpi));
            } catch (const Failure&) {
                row.figures.reset();
            }
            rows.push_back(row);
        }
    }
    return rows;
}

// The chart with everything but its rows.
Chart chartWithoutRows(ChartRequest request, ChartLathe lathe) {
    Chart chart;
    // The threads are derived before the request is moved from; the cuts then read the moved
    // values in the chart.
    chart.threads = chartThreads(request);
    chart.request = std::move(request);
    chart.lathe = std::move(lathe);
    chart.cuts = cutsRows(chart.request, chart.lathe);
    return chart;
}

}  // namespace

// Gives one entry per setting, in the same order, because a train's setting number indexes this
// list. The exact text is preferred over the displayed one where it exists.
std::vector<std::optional<Fraction>> exactSettingPitches(const ChartLathe& lathe) {
    std::vector<std::optional<Fraction>> pitches;
    for (const ChartSetting& setting : lathe.settings) {
        pitches.push_back(
            settingPitchInches(setting.exactText.empty() ? setting.text : setting.exactText));
    }
    return pitches;
}

std::optional<ExactLead> exactLeadOf(const ChartThread& thread,
                                     std::span<const std::optional<Fraction>> settingPitches) {
    if (!thread.exactLead) return std::nullopt;
    return ExactLead{*thread.exactLead, settingPitches};
}

// The train's setting must be a valid index into settingPitches; it is not checked here.
bool cutsThreadExactly(const ChartTrain& train, const ChartThread& thread,
                       std::span<const std::optional<Fraction>> settingPitches) {
    return cutsExactly(train.teeth, settingPitches[static_cast<std::size_t>(train.setting)],
                       thread.exactLead);
}

// Zero or a negative number of jobs means one per processor this process may use.
std::size_t jobsOf(const ChartRequest& request) {
    return request.jobs > 0 ? static_cast<std::size_t>(request.jobs) : availableJobs();
}

// Engines stand in the order of the requested kinds, which searchRows relies on when it picks one
// by kind index. Without threads there are no items to search, so the stock is not built.
std::vector<TrainEngine> enginesOf(const Chart& chart) {
    std::vector<TrainEngine> engines;
    if (chart.threads.empty()) return engines;
    engines.reserve(chart.request.kinds.size());
    const EngineStock stock(chart.lathe.wheels, chart.request.kinds);
    for (TrainKind kind : chart.request.kinds)
        engines.emplace_back(stock, settingsTpi(chart.lathe), kind, chart.request.rules);
    return engines;
}

Chart searchChart(ChartRequest request, ChartLathe lathe, const RowProgress& progress) {
    Chart chart = chartWithoutRows(std::move(request), std::move(lathe));
    searchRows(chart, progress, nullptr);
    return chart;
}

void streamChart(ChartRequest request, ChartLathe lathe, const ChartStart& start,
                 const RowSink& rows, const RowProgress& progress) {
    Chart chart = chartWithoutRows(std::move(request), std::move(lathe));
    // The caller sees the chart with its threads and cuts before any row is searched. Its rows
    // stay empty throughout, since they go to the sink.
    start(chart);
    searchRows(chart, progress, &rows);
}

}  // namespace wheelfit::chart
