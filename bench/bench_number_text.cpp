// The progress line prints a whole-number count for every train tried: the
// shortcut for whole numbers against the digit path, on the same values.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/number_text.h"
#include "core/numeric.h"

namespace {

void countsShortcut(benchmark::State& state) {
    std::uint32_t i = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wheelfit::numberText(static_cast<float>(i)));
        i = i < 16000000u ? i + 7919u : 1u;
    }
}
BENCHMARK(countsShortcut);

void countsDigitPath(benchmark::State& state) {
    std::uint32_t i = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wheelfit::detail::numberTextGeneral(static_cast<float>(i)));
        i = i < 16000000u ? i + 7919u : 1u;
    }
}
BENCHMARK(countsDigitPath);

void fractions(benchmark::State& state) {
    // Pitches and errors as the report shows them: 1/n for n up to 1000.
    std::vector<float> values;
    for (int n = 1; n <= 1000; ++n) {
        values.push_back(wheelfit::num::store(wheelfit::num::div(
            wheelfit::num::ext(1.0f), wheelfit::num::ext(static_cast<float>(n)))));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wheelfit::numberText(values[i]));
        i = i + 1 < values.size() ? i + 1 : 0;
    }
}
BENCHMARK(fractions);

}  // namespace
