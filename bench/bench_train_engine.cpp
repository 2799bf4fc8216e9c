// The train engine: double compound trains on 100 wheels, the engines of
// every kind prepared for one stock, the plain 6-wheel loop against the
// engine on 20 wheels, and a chart's worth of targets (300) for compound
// trains on one 100-wheel stock over two threads, and each target alone.
// Every benchmark reports the process's peak memory (ru_maxrss, kB) as
// "maxrss_kB".
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "calc/train_engine.h"
#include "tests/support/plain_trains.h"

namespace wheelfit {
namespace {

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxrss_kB"] = static_cast<double>(usage.ru_maxrss);
}

// Consecutive tooth counts from `first`.
std::vector<float> consecutive(int first, int count) {
    std::vector<float> w;
    for (int t = first; t < first + count; ++t) w.push_back(static_cast<float>(t));
    return w;
}

// 100 wheels of 10 to 127 teeth drawn at random: many repeats.
std::vector<float> randomWheels() {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> teeth(10, 127);
    std::vector<float> w;
    for (int k = 0; k < 100; ++k) w.push_back(static_cast<float>(teeth(rng)));
    return w;
}

std::vector<float> stock(int which) {
    return which == 0 ? consecutive(20, 100) : randomWheels();
}

// An odd pitch no train cuts exactly (1/13.37 inch).
constexpr float kOddPitch = 0.0747943f;

// The whole answer for one thread: the stock prepared and searched.
void BM_SixWheels100(benchmark::State& state) {
    const std::vector<float> wheels = stock(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const TrainEngine engine(wheels, {8}, TrainKind::Six, {});
        benchmark::DoNotOptimize(engine.nearest(kOddPitch, 1));
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_SixWheels100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The search alone, the stock prepared once.
void BM_SixWheels100Search(benchmark::State& state) {
    const TrainEngine engine(stock(static_cast<int>(state.range(0))), {8}, TrainKind::Six, {});
    for (auto _ : state) benchmark::DoNotOptimize(engine.nearest(kOddPitch, 1));
    reportPeakMemory(state);
}
BENCHMARK(BM_SixWheels100Search)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every error rounds alike (a leadscrew of 1e6 tpi, a target of -99 inches):
// the nearest trains are the first in loop order among nearly all of them.
void BM_SixWheels100TieStorm(benchmark::State& state) {
    const TrainEngine engine(consecutive(20, 100), {1e6f}, TrainKind::Six, {});
    for (auto _ : state) benchmark::DoNotOptimize(engine.nearest(-99.0f, 1));
    reportPeakMemory(state);
}
BENCHMARK(BM_SixWheels100TieStorm)->Unit(benchmark::kMillisecond);

// A clearance that refuses most trains (K teeth at each stud), three nearest:
// the rules keep the answers exact and cost time.
void BM_SixWheels100Clearance(benchmark::State& state) {
    FitRules rules;
    rules.clearance = static_cast<float>(state.range(0));
    const TrainEngine engine(consecutive(20, 100), {tpiOfPitchMm(3)}, TrainKind::Six, rules);
    for (auto _ : state) benchmark::DoNotOptimize(engine.nearest(1.0f / 19, 3));
    reportPeakMemory(state);
}
BENCHMARK(BM_SixWheels100Clearance)->Arg(30)->Arg(50)->Unit(benchmark::kMillisecond);

// The engines of every kind prepared for one stock, as a chart of 2-, 4- and
// 6-wheel trains prepares them: one stock shared by the three (with a
// largest wheel of 100 teeth, which filters it, when the argument is 100).
void BM_PrepareEveryKind(benchmark::State& state) {
    const std::vector<float> wheels = consecutive(20, 100);
    const std::vector<TrainKind> kinds = {TrainKind::Two, TrainKind::Four, TrainKind::Six};
    FitRules rules;
    if (state.range(0) > 0) rules.largestWheel = static_cast<float>(state.range(0));
    for (auto _ : state) {
        const EngineStock stock(wheels, kinds);
        for (TrainKind kind : kinds) benchmark::DoNotOptimize(TrainEngine(stock, {8}, kind, rules));
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_PrepareEveryKind)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PlainSixWheels20(benchmark::State& state) {
    const testing::PlainTrains plain(consecutive(20, 20), {8}, TrainKind::Six, {});
    for (auto _ : state) benchmark::DoNotOptimize(plain.best(kOddPitch));
    reportPeakMemory(state);
}
BENCHMARK(BM_PlainSixWheels20)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SixWheels20(benchmark::State& state) {
    const std::vector<float> wheels = consecutive(20, 20);
    for (auto _ : state) {
        const TrainEngine engine(wheels, {8}, TrainKind::Six, {});
        benchmark::DoNotOptimize(engine.nearest(kOddPitch, 1));
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_SixWheels20)->Unit(benchmark::kMillisecond);

// 300 different threads from 4 to 80 tpi and 0.2 to 6 mm, as a chart asks.
std::vector<float> chartTargets() {
    std::vector<float> t;
    for (int i = 0; i < 150; ++i) t.push_back(1.0f / (4.0f + 0.51f * static_cast<float>(i)));
    for (int i = 0; i < 150; ++i) t.push_back((0.2f + 0.0387f * static_cast<float>(i)) / 25.4f);
    return t;
}

// Compound trains for 300 targets on one stock: prepared once, then the
// targets shared out over `threads` threads.
void BM_FourWheelsChart(benchmark::State& state) {
    const std::vector<float> wheels = stock(static_cast<int>(state.range(0)));
    const int threads = static_cast<int>(state.range(1));
    const std::vector<float> targets = chartTargets();
    for (auto _ : state) {
        const TrainEngine engine(wheels, {8}, TrainKind::Four, {});
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                for (std::size_t i = static_cast<std::size_t>(t); i < targets.size();
                     i += static_cast<std::size_t>(threads))
                    benchmark::DoNotOptimize(engine.nearest(targets[i], 1));
            });
        }
        for (std::thread& th : pool) th.join();
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_FourWheelsChart)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each of those targets alone, the engine prepared once, on one thread: the
// worst single target beside the whole chart's time. Named by the stock and
// the target's index; registered one by one, as a family of 600 would be
// announced at every start of the benchmarks.
void fourWheelsTarget(benchmark::State& state, int which, std::size_t target) {
    static const std::array<TrainEngine, 2> engines{
        TrainEngine(stock(0), {8}, TrainKind::Four, {}),
        TrainEngine(stock(1), {8}, TrainKind::Four, {})};
    const TrainEngine& engine = engines[static_cast<std::size_t>(which)];
    const float pitch = chartTargets()[target];
    for (auto _ : state) benchmark::DoNotOptimize(engine.nearest(pitch, 1));
}
[[maybe_unused]] const bool kFourWheelsTargets = [] {
    for (int which = 0; which < 2; ++which)
        for (std::size_t i = 0; i < chartTargets().size(); ++i)
            benchmark::RegisterBenchmark(
                ("BM_FourWheelsTarget/" + std::to_string(which) + "/" + std::to_string(i)).c_str(),
                fourWheelsTarget, which, i)
                ->MinTime(0.02)
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
}  // namespace wheelfit
