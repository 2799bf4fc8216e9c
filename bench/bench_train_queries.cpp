// The train engine's queries one by one, the engine prepared once and one
// thread: "the normal query" (6 wheels on the wheels 20 to 119, leadscrew
// 8 tpi, target 19.37 tpi, K = 1) beside the queries that once cost many
// times as much: every ISO coarse and fine pitch on 3 mm and 6 mm leadscrews,
// targets one single step either side of 1/16, 1/12 and 1/10 inch on 8 tpi,
// the tie storm, clearances that refuse most trains, many nearest trains, a
// gearbox row, and a lathe's geometry where few trains fit. Compare each
// figure with BM_Query/normal; for the normal query, the clearances and the
// geometry, BM_EngineAndFirstQuery less BM_EngineMade is the first query of
// an engine, with all it learns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calc/target.h"
#include "calc/train_chains.h"
#include "calc/train_engine.h"
#include "chart/thread_series.h"
#include "core/numeric.h"

namespace wheelfit {
namespace {

std::vector<float> wheels20To119() {
    std::vector<float> w;
    for (int t = 20; t < 120; ++t) w.push_back(static_cast<float>(t));
    return w;
}

struct Query {
    std::string name;
    std::vector<float> settings;
    FitRules rules;
    float target = 0;
    int k = 1;
    TrainKind kind = TrainKind::Six;
    std::vector<float> wheels = wheels20To119();
};

float threadsPerInch(float tpi) {
    return targetPitchOf(Measure::ThreadsPerInch, tpi, num::piFromArctangent());
}
float pitchMm(float mm) {
    return targetPitchOf(Measure::PitchMm, mm, num::piFromArctangent());
}

FitRules clearance(float k) {
    FitRules rules;
    rules.clearance = k;
    return rules;
}

std::vector<Query> queries() {
    const float eight = 8;
    std::vector<Query> q;
    q.push_back({"normal", {eight}, {}, threadsPerInch(19.37f)});
    // Every distinct ISO pitch, coarse and fine.
    std::set<float> iso;
    for (const auto& series : chart::threadSeries()) {
        if (series.name != "iso-coarse" && series.name != "iso-fine") continue;
        for (const auto& t : series.threads)
            iso.insert(std::strtof(std::string(t.figure).c_str(), nullptr));
    }
    for (float lead : {3.0f, 6.0f})
        for (float mm : iso)
            q.push_back({"iso/" + std::to_string(static_cast<int>(lead)) + "mm/" +
                             std::to_string(mm).substr(0, 4) + "mm",
                         {tpiOfPitchMm(lead)},
                         {},
                         pitchMm(mm)});
    for (int inch : {16, 12, 10}) {
        const float simple = 1.0f / static_cast<float>(inch);
        q.push_back({"step-below-1/" + std::to_string(inch) + "in",
                     {eight},
                     {},
                     std::nextafter(simple, 0.0f)});
        q.push_back({"step-above-1/" + std::to_string(inch) + "in",
                     {eight},
                     {},
                     std::nextafter(simple, 1.0f)});
    }
    q.push_back({"tie-storm", {1e6f}, {}, -99.0f});
    for (float k : {30.0f, 70.0f}) {
        const std::string name = "clearance" + std::to_string(static_cast<int>(k));
        q.push_back({name + "/2mm-on-3mm", {tpiOfPitchMm(3)}, clearance(k), pitchMm(2)});
        q.push_back({name + "/19.37tpi-on-8tpi", {eight}, clearance(k), threadsPerInch(19.37f)});
    }
    q.push_back({"k20", {eight}, {}, threadsPerInch(19.37f), 20});
    q.push_back({"k100", {eight}, {}, threadsPerInch(19.37f), 100});
    // A gearbox row of five settings: compare a fifth of it with the normal query.
    q.push_back({"gearbox5",
                 {4, eight, 16, tpiOfPitchMm(1.5f), tpiOfPitchMm(3)},
                 {},
                 threadsPerInch(19.37f)});
    // Compound trains on the same stock, for the calculator's kind of train.
    q.push_back({"four/normal", {eight}, {}, threadsPerInch(19.37f), 1, TrainKind::Four});
    q.push_back({"four/step-above-1/16in",
                 {eight},
                 {},
                 std::nextafter(1.0f / 16, 1.0f),
                 1,
                 TrainKind::Four});
    // The mini-lathe example's banjo, a fixed driver of 20 and a module
    // worm on 12 tpi, where few trains fit: on the wheels 20 to 119, and on
    // sixty odd wheels with a wheel of 19 required that fits nowhere with
    // that driver (once minutes a row, every driven side weighed).
    FitRules mini;
    mini.geometry = LatheGeometry{1.0, {-60, 95}, 40, 110, 60, 150, 12, 16, 14, 1, 0};
    mini.fixedDriver = 20;
    const float moduleOne = targetPitchOf(Measure::Module, 1, num::piFromArctangent());
    q.push_back({"geometry/fixed20-mod1", {12}, mini, moduleOne});
    FitRules required = mini;
    required.requiredWheel = 19;
    q.push_back({"geometry/fixed20-require19-mod1",
                 {12},
                 required,
                 moduleOne,
                 2,
                 TrainKind::Six,
                 {17,  19,  21,  22,  23,  25,  27,  28,  29,  30,  35,  36,  39,  42,  43,
                  45,  46,  47,  49,  51,  52,  53,  54,  56,  60,  62,  63,  65,  67,  68,
                  73,  75,  77,  78,  79,  80,  81,  85,  87,  90,  91,  98,  100, 104, 106,
                  107, 108, 109, 110, 111, 112, 113, 116, 117, 119, 121, 122, 124, 125, 127}});
    return q;
}

void runQuery(benchmark::State& state, const Query* q) {
    const TrainEngine engine(q->wheels, q->settings, q->kind, q->rules);
    for (auto _ : state) benchmark::DoNotOptimize(engine.nearest(q->target, q->k));
}

// What an engine learns at its first query (which driving prefixes leave no
// room under the rules) is in the figures above only once: a new engine and
// its first query, beside the engine made alone.
void makeEngine(benchmark::State& state, const Query* q) {
    for (auto _ : state) {
        const TrainEngine engine(q->wheels, q->settings, q->kind, q->rules);
        benchmark::DoNotOptimize(&engine);
    }
}

void firstQuery(benchmark::State& state, const Query* q) {
    for (auto _ : state) {
        const TrainEngine engine(q->wheels, q->settings, q->kind, q->rules);
        benchmark::DoNotOptimize(engine.nearest(q->target, q->k));
    }
}

// For comparison with the normal query: a plain meet in the middle on the
// same stock of distinct teeth, K = 1 and no rules. Each side (three
// different wheels) with its product, sorted once outside the query; the
// query is one merge sweep that keeps, for every driving side, the driven
// sides nearest in pitch, and weighs exactly (one arrangement each) only
// those within four single steps of the best error met so far.
struct PlainSide {
    double product;
    std::array<float, 3> teeth;
    std::bitset<128> wheels;
};

std::vector<PlainSide> plainSides(const std::vector<float>& stock) {
    std::vector<PlainSide> sides;
    const std::size_t n = stock.size();
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            for (std::size_t c = b + 1; c < n; ++c) {
                PlainSide s{static_cast<double>(stock[a]) * stock[b] * stock[c],
                            {stock[a], stock[b], stock[c]},
                            {}};
                s.wheels.set(a).set(b).set(c);
                sides.push_back(s);
            }
    std::sort(sides.begin(), sides.end(),
              [](const PlainSide& x, const PlainSide& y) { return x.product < y.product; });
    return sides;
}

float plainMeetInTheMiddle(const std::vector<PlainSide>& sides, float lead, float target) {
    const double t = target;
    const double step = 4 * (std::nextafter(target, 1.0f) - target);
    float best = std::numeric_limits<float>::infinity();
    std::size_t j = 0;
    for (const PlainSide& d : sides) {
        const double wanted = d.product / (t * lead);
        while (j < sides.size() && sides[j].product < wanted) ++j;
        for (std::size_t k = j > 0 ? j - 1 : 0; k < std::min(sides.size(), j + 1); ++k) {
            const PlainSide& q = sides[k];
            const double near = std::fabs(t - d.product / (q.product * lead));
            if (near > best + step || (d.wheels & q.wheels).any()) continue;
            const float pitch = doubleCompoundPitch(d.teeth[0], d.teeth[1], d.teeth[2], q.teeth[0],
                                                    q.teeth[1], q.teeth[2], lead);
            best = std::min(best, trainError(target, pitch));
        }
    }
    return best;
}

void BM_PlainMeetInTheMiddle(benchmark::State& state) {
    const std::vector<PlainSide> sides = plainSides(wheels20To119());
    const float target = threadsPerInch(19.37f);
    const TrainEngine engine(wheels20To119(), {8}, TrainKind::Six, {});
    if (plainMeetInTheMiddle(sides, 8, target) != engine.nearest(target, 1).front().error) {
        state.SkipWithError("the plain meet in the middle misses the engine's error");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(plainMeetInTheMiddle(sides, 8, target));
}
BENCHMARK(BM_PlainMeetInTheMiddle)->Unit(benchmark::kMillisecond);

int registerQueries() {
    static const std::vector<Query> kQueries = queries();
    for (const Query& q : kQueries) {
        benchmark::RegisterBenchmark(("BM_Query/" + q.name).c_str(), runQuery, &q)
            ->Unit(benchmark::kMillisecond);
        if (q.name != "normal" && q.name.rfind("clearance", 0) != 0 &&
            q.name.rfind("geometry", 0) != 0)
            continue;
        benchmark::RegisterBenchmark(("BM_EngineMade/" + q.name).c_str(), makeEngine, &q)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_EngineAndFirstQuery/" + q.name).c_str(), firstQuery, &q)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}

const int kRegistered = registerQueries();

}  // namespace
}  // namespace wheelfit
