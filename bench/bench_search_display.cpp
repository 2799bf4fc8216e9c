// The plain search with its progress line written into the screen model on
// every index tuple, against the same search with no screen at all, side by
// side on a 100-wheel stock. The line must not dominate the search.
#include <benchmark/benchmark.h>

#include <utility>

#include "calc/search_values.h"
#include "console/presenter.h"
#include "core/numeric.h"
#include "screens/context.h"
#include "screens/search_screen.h"
#include "tests/support/plain_search.h"
#include "tests/support/scripted_keys.h"

namespace wheelfit {
namespace {

// Wheels of 20, 21, ... teeth on an 8 tpi leadscrew.
GearStock runOfWheels(int count) {
    GearStock stock;
    stock.leadscrewUnit.assign(1, 'I');
    stock.setLeadscrewTpi(8);
    for (int k = 1; k <= count; ++k) stock.setWheel(k, static_cast<float>(19 + k));
    stock.wheelCount = static_cast<float>(count);
    return stock;
}

// A pitch no train of these stocks cuts exactly, so every train is visited.
constexpr float kTarget = 0.0712345f;

// A console on a screen model, with the failure policy armed, as the program
// runs a search.
struct SearchContext {
    Screen screen;
    ScriptedKeys keys;
    NullPresenter presenter;
    Console console{screen, keys, presenter};
    ProgramState values;
    FailurePolicy policy{console, false};
    Context ctx{console, values, policy};
    SearchContext() { policy.arm(); }
};

void BM_SearchWithoutScreen(benchmark::State& state) {
    const GearStock stock = runOfWheels(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SearchOutcome out = testing::referenceSearch(stock, kTarget, SearchValues{});
        if (out.exactMatch) state.SkipWithError("the target is matched exactly");
        benchmark::DoNotOptimize(out);
    }
}

void BM_SearchWithProgressLine(benchmark::State& state) {
    SearchContext s;
    s.values.stock = runOfWheels(static_cast<int>(state.range(0)));
    s.values.targetPitch = kTarget;
    for (auto _ : state) {
        searchWheelTrains(s.ctx, &testing::plainSearchTrains<ScreenHooks>);
        if (s.values.bestError == 0) state.SkipWithError("the target is matched exactly");
        benchmark::DoNotOptimize(s.screen.revision());
    }
}

// The progress line with the plain operations on every tuple.
struct PlainHooks {
    Screen& screen;
    void section(int) {}
    template <class F>
    bool step(F&& f) {
        f();
        return true;
    }
    void progress(float count) {
        screen.moveCursor(15, 10);
        screen.printText(". . . Combinations searched:", ItemEnd::Stay);
        screen.printNumber(count, ItemEnd::NewLine);
    }
};

// What the line costs written with the plain operations on every tuple; a
// smaller stock, since this is the slow way.
void BM_SearchWithPlainPrinting(benchmark::State& state) {
    const GearStock stock = runOfWheels(static_cast<int>(state.range(0)));
    Screen screen;
    PlainHooks hooks{screen};
    for (auto _ : state) {
        SearchValues v;
        testing::plainSearch(stock, kTarget, v, hooks);
        benchmark::DoNotOptimize(v);
    }
}

// The failure policy's sections and steps alone, without the line: what the
// screen search pays besides the progress line.
struct PolicyHooks {
    Context& ctx;
    void section(int s) { ctx.section(s); }
    template <class F>
    bool step(F&& f) {
        return ctx.step(std::forward<F>(f));
    }
    void progress(float) { ctx.console.idle(); }
};

void BM_SearchWithPolicyOnly(benchmark::State& state) {
    SearchContext s;
    const GearStock stock = runOfWheels(static_cast<int>(state.range(0)));
    PolicyHooks hooks{s.ctx};
    for (auto _ : state) {
        SearchValues v;
        testing::plainSearch(stock, kTarget, v, hooks);
        benchmark::DoNotOptimize(v);
    }
}

BENCHMARK(BM_SearchWithPolicyOnly)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWithoutScreen)->Arg(100)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWithProgressLine)->Arg(100)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWithPlainPrinting)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wheelfit
