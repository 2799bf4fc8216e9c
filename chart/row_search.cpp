#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "calc/report_figures.h"
#include "calc/train_chains.h"
#include "chart/chart.h"
#include "chart/chart_changes.h"
#include "chart/text_util.h"
#include "chart/thread_value.h"
#include "core/failure.h"
#include "core/number_text.h"
#include "core/numeric.h"

namespace wheelfit::chart {
namespace {

float piValue() {
    static const float pi = num::piFromArctangent();
    return pi;
}

void addDesignation(ChartThread& thread, std::string_view designation) {
    for (const std::string& d : thread.designations) {
        if (equalsIgnoringCase(d, designation)) return;
    }
    thread.designations.emplace_back(designation);
}

void addThread(std::vector<ChartThread>& threads, std::string_view designation,
               const ThreadValue& value, int starts) {
    for (ChartThread& t : threads) {
        if (t.measure == value.measure &&
            std::bit_cast<std::uint32_t>(t.figure) == std::bit_cast<std::uint32_t>(value.figure)) {
            addDesignation(t, designation);
            return;
        }
    }
    ChartThread t;
    t.designations.emplace_back(designation);
    t.measure = value.measure;
    t.figure = value.figure;
    t.pitch = value.pitch;
    t.lead = leadOf(value.pitch, starts, designation);
    threads.push_back(std::move(t));
}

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
                                   const ChartRequest& request) {
    try {
        RowTrain r;
        r.train = train;
        r.figures = cutsFigures(train.pitch);
        r.leadCut = figureInMeasure(thread.measure, train.pitch);
        r.pitchCut =
            request.starts == 1
                ? r.leadCut
                : figureInMeasure(thread.measure, pitchOfLead(train.pitch, request.starts));
        r.errorOverLength = errorOverLength(request.length, train.ppm);
        r.missesTolerance = request.tolerancePpm && std::abs(train.ppm) > *request.tolerancePpm;
        return r;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

ChartRow searchRow(const TrainEngine& engine, std::size_t threadIndex, TrainKind kind,
                   const ChartThread& thread, const ChartRequest& request) {
    ChartRow row;
    row.thread = threadIndex;
    row.kind = kind;
    for (const ChartTrain& train : engine.nearest(thread.lead, request.alternatives)) {
        if (auto r = rowTrainOf(train, thread, request)) row.trains.push_back(std::move(*r));
    }
    return row;
}

// Searches every row, on as many threads as there are cores; reports from the
// calling thread.
void searchRows(Chart& chart, const std::vector<TrainEngine>& engines,
                const RowProgress& progress) {
    const std::size_t kinds = chart.request.kinds.size();
    const std::size_t total = chart.threads.size() * kinds;
    chart.rows.resize(total);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex lock;
    std::condition_variable finished;
    std::exception_ptr failure;
    auto work = [&] {
        try {
            for (std::size_t i = next++; i < total; i = next++) {
                const std::size_t t = i / kinds;
                const std::size_t k = i % kinds;
                chart.rows[i] = searchRow(engines[k], t, chart.request.kinds[k], chart.threads[t],
                                          chart.request);
                if (++done == total) {
                    std::lock_guard<std::mutex> guard(lock);
                    finished.notify_all();
                }
            }
        } catch (...) {
            std::lock_guard<std::mutex> guard(lock);
            if (!failure) failure = std::current_exception();
            next = total;
            done = total;
            finished.notify_all();
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min(cores, total);
    std::vector<std::thread> pool;
    for (std::size_t w = 0; w < workers; ++w) pool.emplace_back(work);
    {
        std::unique_lock<std::mutex> guard(lock);
        while (done < total) {
            finished.wait_for(guard, std::chrono::milliseconds(100));
            if (progress) progress(done, total);
        }
    }
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

std::vector<CutsRow> cutsRows(const ChartRequest& request, const ChartLathe& lathe) {
    std::vector<CutsRow> rows;
    for (std::size_t t = 0; t < request.cuts.size(); ++t) {
        for (std::size_t s = 0; s < lathe.settings.size(); ++s) {
            CutsRow row;
            row.train = t;
            row.setting = s;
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

}  // namespace

std::vector<ChartThread> chartThreads(const ChartRequest& request) {
    std::vector<ChartThread> threads;
    for (const std::string& text : request.threads) {
        addThread(threads, text, parseThread(text), request.starts);
    }
    for (const ThreadSeries* series : request.series) {
        for (const SeriesThread& s : series->threads) {
            addThread(threads, s.designation, threadOf(s.measure, s.figure, s.designation),
                      request.starts);
        }
    }
    return threads;
}

Chart buildChart(ChartRequest request, ChartLathe lathe, const RowProgress& progress) {
    Chart chart;
    chart.threads = chartThreads(request);
    chart.request = std::move(request);
    chart.lathe = std::move(lathe);
    chart.cuts = cutsRows(chart.request, chart.lathe);
    std::vector<TrainEngine> engines;
    engines.reserve(chart.request.kinds.size());
    if (!chart.threads.empty()) {
        for (TrainKind kind : chart.request.kinds) {
            engines.emplace_back(chart.lathe.wheels, settingsTpi(chart.lathe), kind,
                                 chart.request.rules);
        }
    }
    searchRows(chart, engines, progress);
    if (chart.request.fewestChanges) keepFewestChanges(chart);
    return chart;
}

namespace {

// Where each measure stands among the report's calculated figures.
std::size_t calculatedRow(Measure measure) {
    switch (measure) {
        case Measure::PitchInches:
            return 0;
        case Measure::PitchMm:
            return 1;
        case Measure::ThreadsPerInch:
            return 2;
        case Measure::ThreadsPerMm:
            return 3;
        case Measure::DiametralPitch:
            return 4;
        case Measure::Module:
            return 5;
    }
    return 0;
}

// The report's values for an achieved pitch; its threads per inch stored
// first, as the report stores it.
ReportValues achievedValues(float pitchInches) {
    return ReportValues{0.0f, pitchInches, threadsPerInchOf(pitchInches), piValue()};
}

}  // namespace

float figureInMeasure(Measure measure, float pitchInches) {
    return kCalculatedFigures[calculatedRow(measure)](achievedValues(pitchInches));
}

CutsFigures cutsFigures(float pitchInches) {
    const ReportValues values = achievedValues(pitchInches);
    auto figure = [&](Measure m) { return kCalculatedFigures[calculatedRow(m)](values); };
    CutsFigures f;
    f.pitchInches = figure(Measure::PitchInches);
    f.pitchMm = figure(Measure::PitchMm);
    f.threadsPerInch = figure(Measure::ThreadsPerInch);
    f.threadsPerMm = figure(Measure::ThreadsPerMm);
    f.diametralPitch = figure(Measure::DiametralPitch);
    f.module = figure(Measure::Module);
    return f;
}

double errorOverLength(const ChartLength& length, double ppm) {
    // ppm of a length in mm is ppm / 1e6 mm, that is ppm / 1000 micrometres;
    // of inches, ppm / 1000 thousandths.
    return length.value * ppm / 1e6 * 1000.0;
}

std::string teethText(float teeth) {
    std::string text = numberText(teeth);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

std::string trainText(const std::vector<float>& teeth) {
    std::string text;
    for (std::size_t i = 0; i + 1 < teeth.size(); i += 2) {
        if (!text.empty()) text += ' ';
        text += teethText(teeth[i]) + "/" + teethText(teeth[i + 1]);
    }
    if (teeth.size() == 2) text += " idler";
    return text;
}

std::string sixDigits(float value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.5e", static_cast<double>(value));
    // buf: [-]d.ddddde[+-]xx
    std::string text(buf);
    const bool negative = text.front() == '-';
    if (negative) text.erase(0, 1);
    const auto e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);  // six digits
    std::string out;
    if (exponent >= 5) {
        out = digits + std::string(static_cast<std::size_t>(exponent - 5), '0');
    } else if (exponent >= 0) {
        out = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
              digits.substr(static_cast<std::size_t>(exponent) + 1);
    } else {
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return negative ? "-" + out : out;
}

}  // namespace wheelfit::chart
