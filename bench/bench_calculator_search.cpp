// The calculator's search against the plain loop on full 100-wheel stocks,
// with targets that no train cuts exactly, so the loop visits every train.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <vector>

#include "bench/bench_stocks.h"
#include "calc/train_search.h"
#include "tests/support/plain_search.h"

namespace wheelfit {
namespace {

using bench::randomStock;

// A workshop set: every tooth count from 20 to 110, and a second wheel of
// 20, 30, ..., 100 teeth: 100 wheels. (The unit text takes no part.)
GearStock workshopStock() {
    GearStock stock;
    stock.setLeadscrewTpi(8);
    int k = 1;
    for (int teeth = 20; teeth <= 110; ++teeth) stock.setWheel(k++, static_cast<float>(teeth));
    for (int teeth = 20; teeth <= 100 && k <= 100; teeth += 10)
        stock.setWheel(k++, static_cast<float>(teeth));
    stock.wheelCount = static_cast<float>(k - 1);
    return stock;
}

struct Setting {
    GearStock stock;
    float target;
};

// The wheels 20 to 118 and a 0 last: a gear file of 99 wheels whose blank
// last line reads as a wheel of no teeth.
GearStock blankLastLine() {
    GearStock stock;
    stock.setLeadscrewTpi(8);
    for (int k = 1; k <= 99; ++k) stock.setWheel(k, static_cast<float>(19 + k));
    stock.setWheel(100, 0);
    stock.wheelCount = 100;
    return stock;
}

GearStock withLeadscrew(GearStock stock, float tpi) {
    stock.setLeadscrewTpi(tpi);
    return stock;
}

Setting setting(int which) {
    // Odd pitches that no train of these stocks cuts exactly, so the plain
    // loop visits every train.
    switch (which) {
        case 0:
            return {workshopStock(), 0.0712345f};
        case 1:
            return {randomStock(), 0.0688976f};
        // Storms of equal errors, wheels of no teeth, targets past every pitch.
        case 2:  // every error rounds to 99
            return {withLeadscrew(randomStock(), 1e6f), -99};
        case 3:
            return {blankLastLine(), 0.0712345f};
        default:  // past every pitch
            return {randomStock(), 1e37f};
    }
}

void BM_PlainLoop(benchmark::State& state) {
    const Setting s = setting(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SearchOutcome out = testing::referenceSearch(s.stock, s.target, SearchValues{});
        benchmark::DoNotOptimize(out);
    }
}

// The calculator's search: meeting in the middle, on one thread.
void BM_MeetSearch(benchmark::State& state) {
    const Setting s = setting(static_cast<int>(state.range(0)));
    testing::BareHooks hooks;
    for (auto _ : state) {
        SearchOutcome out = searchTrains(s.stock, s.target, SearchValues{}, hooks);
        benchmark::DoNotOptimize(out);
    }
    // The benchmark process's peak memory so far (Linux counts in KiB).
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// Argument 0: the workshop set; 1: random teeth; 2: a storm of equal
// errors; 3: a blank last line (a wheel of 0); 4: a target of 1e37 inches.
BENCHMARK(BM_PlainLoop)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeetSearch)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wheelfit

BENCHMARK_MAIN();
