// wheelchart's work on the chart of every built-in series, 100 wheels,
// 4-wheel trains: the best trains, the fewest changes, and the printable
// page of the fewest changes, side by side (the command line read, the
// chart searched on every core, the output formed; no writing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/build_chart.h"
#include "chart/command_line.h"
#include "chart/formats.h"
#include "chart/lathe.h"
#include "chart/thread_list.h"

namespace wheelfit::chart {
namespace {

std::string hundredWheels() {
    std::string list;
    for (int teeth = 20; teeth < 120; ++teeth)
        list += (list.empty() ? "" : ",") + std::to_string(teeth);
    return list;
}

void chartOfEverySeries(benchmark::State& state, std::vector<std::string> extra) {
    std::vector<std::string> args = {
        "wheelchart", "-q",   "-w", hundredWheels(),
        "-l",         "8tpi", "-s", "iso-coarse,iso-fine,unc,unf,bsw,bsf,ba,me,bsp,module,dp"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::size_t bytes = 0;
    for (auto _ : state) {
        ChartRequest request = parseArguments(static_cast<int>(args.size()), argv.data());
        ChartLathe lathe = loadLathe(request);
        const Chart chart = buildChart(std::move(request), std::move(lathe));
        const std::string out = formatChart(chart);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The output alone, from one chart of the fewest changes built beforehand.
void formatOfFewestChanges(benchmark::State& state, ChartFormat format) {
    std::vector<std::string> args = {"wheelchart",
                                     "-q",
                                     "-w",
                                     hundredWheels(),
                                     "-l",
                                     "8tpi",
                                     "--tolerance",
                                     "100",
                                     "--fewest-changes",
                                     "-s",
                                     "iso-coarse,iso-fine,unc,unf,bsw,bsf,ba,me,bsp,module,dp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ChartRequest request = parseArguments(static_cast<int>(args.size()), argv.data());
    request.format = format;
    ChartLathe lathe = loadLathe(request);
    const Chart chart = buildChart(std::move(request), std::move(lathe));
    for (auto _ : state) {
        const std::string out = formatChart(chart);
        benchmark::DoNotOptimize(out.data());
    }
}

// Many spellings of one single pitch (20.000000000001tpi, 20.000000000002tpi,
// ...): the command line read, the rows searched (a row each, since their
// exact values differ) and the chart written as the program writes it,
// which must cost in proportion to the arguments.
bool oneSinglePitch(const std::vector<ChartThread>& threads) {
    return !threads.empty() &&
           std::all_of(threads.begin(), threads.end(),
                       [&](const ChartThread& t) { return t.figure == threads.front().figure; });
}

void spellingsOfOnePitch(benchmark::State& state, const char* format) {
    std::vector<std::string> args = {"wheelchart", "-q",   "-w", "20,25,30,35,40,45,50,55,60,65",
                                     "-l",         "8tpi", "-f", format,
                                     "--jobs",     "1"};
    char spelling[32];
    for (int i = 1; i <= state.range(0); ++i) {
        std::snprintf(spelling, sizeof spelling, "20.%012dtpi", i);
        args.emplace_back(spelling);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!oneSinglePitch(chartThreads(parseArguments(static_cast<int>(args.size()), argv.data()))))
        state.SkipWithError("not one single pitch");
    for (auto _ : state) {
        ChartRequest request = parseArguments(static_cast<int>(args.size()), argv.data());
        ChartLathe lathe = loadLathe(request);
        std::size_t written = 0;
        writeChart(
            std::move(request), std::move(lathe),
            [&](const std::string& text) { written += text.size(); }, [](const std::string&) {});
        benchmark::DoNotOptimize(written);
    }
}

BENCHMARK_CAPTURE(spellingsOfOnePitch, text, "text")
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(spellingsOfOnePitch, csv, "csv")
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(formatOfFewestChanges, text, ChartFormat::Text)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(formatOfFewestChanges, html, ChartFormat::Html)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(chartOfEverySeries, best_trains_text, std::vector<std::string>{})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(chartOfEverySeries, fewest_changes_text,
                  std::vector<std::string>{"--tolerance", "100", "--fewest-changes"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(chartOfEverySeries, fewest_changes_html,
                  std::vector<std::string>{"--tolerance", "100", "--fewest-changes", "-f", "html"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace wheelfit::chart
