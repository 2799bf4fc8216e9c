// The x87 hardware against the software extended type, side by side in one
// run: the calculator's search on 100 wheels, and a bare chain of the
// pitch and error of every train. Where only one backend exists (not x86)
// the other's rows are missing.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/bench_stocks.h"
#include "tests/support/backend_probe.h"

namespace wheelfit {
namespace {

using bench::randomStock;

// The wheels 20 to 119 on an 8 tpi leadscrew.
GearStock runOfWheels() {
    GearStock stock;
    stock.setLeadscrewTpi(8);
    for (int k = 1; k <= 100; ++k) stock.setWheel(k, static_cast<float>(19 + k));
    stock.wheelCount = 100;
    return stock;
}

struct Setting {
    const char* name;
    GearStock stock;
    float target;  // cut by no train, so the whole search runs
};

const std::vector<Setting>& settings() {
    static const std::vector<Setting> kSettings = {
        {"run20to119", runOfWheels(), 0.0712345f},
        {"random", randomStock(), 0.0688976f},
    };
    return kSettings;
}

// The calculator's search, meeting in the middle.
void meetOn(benchmark::State& state, const probe::Backend* backend, const Setting* s) {
    for (auto _ : state) {
        auto out = backend->meetSearch(s->stock, s->target, SearchValues{});
        benchmark::DoNotOptimize(out);
    }
}

// The pitch and error of trains of 20 to 119 teeth, one after another.
void bareChain(benchmark::State& state, const probe::Backend* backend) {
    std::vector<WheelTrain> trains;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> teeth(20, 119);
    auto wheel = [&] { return static_cast<float>(teeth(rng)); };
    for (int i = 0; i < 4096; ++i) trains.push_back({wheel(), wheel(), wheel(), wheel()});
    std::size_t i = 0;
    for (auto _ : state) {
        const probe::Figure pitch = backend->trainPitch(trains[i], 8.0f);
        benchmark::DoNotOptimize(backend->trainError(0.0712345f, static_cast<float>(pitch.bits)));
        i = (i + 1) % trains.size();
    }
}

std::vector<const probe::Backend*> backends() {
    std::vector<const probe::Backend*> all{&probe::thisBackend()};
#ifdef WHEELFIT_OTHER_BACKEND
    all.push_back(wheelfitOtherBackend());
#endif
    return all;
}

int registerBackends() {
    for (const probe::Backend* b : backends()) {
        for (const Setting& s : settings()) {
            benchmark::RegisterBenchmark(
                (std::string("BM_MeetSearchOn/") + b->name + "/" + s.name).c_str(), meetOn, b, &s)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark((std::string("BM_PitchAndErrorChain/") + b->name).c_str(),
                                     bareChain, b);
    }
    return 0;
}

const int kRegistered = registerBackends();

}  // namespace
}  // namespace wheelfit
