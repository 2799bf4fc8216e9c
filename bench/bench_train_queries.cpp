// The train engine's queries one by one, the engine prepared once and one
// thread: "the normal query" (6 wheels on the wheels 20 to 119, leadscrew
// 8 tpi, target 19.37 tpi, K = 1) beside the queries that once cost many
// times as much: every ISO coarse and fine pitch on 3 mm and 6 mm leadscrews,
// targets one single step either side of 1/16, 1/12 and 1/10 inch on 8 tpi,
// the tie storm, clearances that refuse most trains, many nearest trains and
// a gearbox row. Compare each figure with BM_Query/normal.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calc/target.h"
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
    return q;
}

void runQuery(benchmark::State& state, const Query* q) {
    const TrainEngine engine(wheels20To119(), q->settings, q->kind, q->rules);
    for (auto _ : state) benchmark::DoNotOptimize(engine.nearest(q->target, q->k));
}

int registerQueries() {
    static const std::vector<Query> kQueries = queries();
    for (const Query& q : kQueries)
        benchmark::RegisterBenchmark(("BM_Query/" + q.name).c_str(), runQuery, &q)
            ->Unit(benchmark::kMillisecond);
    return 0;
}

const int kRegistered = registerQueries();

}  // namespace
}  // namespace wheelfit
