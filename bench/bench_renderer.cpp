// The terminal renderer: what a progress-line frame costs against a full
// redraw, boxes in UTF-8 against ASCII with the line-drawing set, and the
// clock check that rate-limits refreshes during long work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "console/cp437.h"
#include "console/renderer.h"
#include "console/screen.h"

namespace wheelfit {
namespace {

Screen busyScreen() {
    Screen s;
    for (int r = 1; r <= 21; ++r) {
        s.moveCursor(r, 14);
        s.printText("|  For threads per inch. . . . . . .  type T       |", ItemEnd::Stay);
    }
    return s;
}

void BM_RendererProgressFrame(benchmark::State& state) {
    Screen s = busyScreen();
    Renderer r;
    benchmark::DoNotOptimize(r.start(s, {25, 80}));
    float count = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        s.moveCursor(15, 10);
        s.printNumber(count, ItemEnd::Stay);
        count += 1;
        std::string out = r.update(s);
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes/frame"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RendererProgressFrame);

// Draws the whole screen on every iteration and counts a frame's bytes.
void redrawWhole(benchmark::State& state, Renderer& r, const Screen& s) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = r.resize(s, {25, 80});
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes/frame"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_RendererFullRedraw(benchmark::State& state) {
    Screen s = busyScreen();
    Renderer r;
    redrawWhole(state, r, s);
}
BENCHMARK(BM_RendererFullRedraw);

// A screen of double-line boxes, drawn whole in UTF-8 (argument 0) and in
// ASCII with the line-drawing set (argument 1).
void BM_RendererBoxRedraw(benchmark::State& state) {
    Screen s;
    const std::string rule = cp437::fromUtf8("╔═════════════════════════════════════════════════╗");
    const std::string side = cp437::fromUtf8("║  For threads per inch. . . . . . .  type T     ║");
    for (int r = 1; r <= 21; ++r) {
        s.moveCursor(r, 14);
        s.printText(r == 1 || r == 21 ? rule : side, ItemEnd::Stay);
    }
    Renderer r(state.range(0) == 0 ? TerminalCharset::Utf8 : TerminalCharset::Ascii);
    redrawWhole(state, r, s);
}
BENCHMARK(BM_RendererBoxRedraw)->Arg(0)->Arg(1);

void BM_RendererUnchangedFrame(benchmark::State& state) {
    Screen s = busyScreen();
    Renderer r;
    benchmark::DoNotOptimize(r.start(s, {25, 80}));
    for (auto _ : state) benchmark::DoNotOptimize(r.update(s));
}
BENCHMARK(BM_RendererUnchangedFrame);

// What the terminal presenter's refresh() does when no redraw is due.
void BM_RefreshClockCheck(benchmark::State& state) {
    auto last = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bool due = std::chrono::steady_clock::now() - last >= std::chrono::milliseconds(30);
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(BM_RefreshClockCheck);

}  // namespace
}  // namespace wheelfit
