// Every candidate wheel is tried against every thread of the chart, but the
// chart is not searched again for it: a wheel added to the stock only adds
// trains that hold it, so for each thread the engine searches those alone,
// and only below the thread's best error without it (a train no better than
// that changes nothing). The stock's own best trains are found once.
#include "chart/wheel_suggestions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "chart/exit_status.h"
#include "chart/parallel_for.h"
#include "chart/thread_list.h"
#include "core/soft_double.h"

namespace wheelfit::chart {
namespace {

// Turns a request and a lathe into ranked single wheels and pairs. suggestWheels fills one
// SuggestionList step by step: the stock's best train for each thread goes into before, and
// tryWheels then measures every candidate against that, so before must be complete before tryAll
// starts. The parallel items only read the list and the stock engines, and each writes its own
// result slot. Singles are tried before pairs, because their results choose the pairs' wheels in
// the narrower scope and decide which pairs are worth offering.
constexpr float kNoTrain = std::numeric_limits<float>::infinity();

// A thread without a train counts as infinitely wrong, so any finite error beats it under a plain
// < and callers need no separate case.
float errorOf(const ThreadBest& best) {
    return best.train ? best.train->error : kNoTrain;
}

// As the chart marks its rows: an exact train meets any tolerance.
bool withinTolerance(const ChartRequest& request, const ThreadBest& best) {
    // With no tolerance given the limit is 0 ppm, so only an exact train or one whose ppm is 0
    // passes.
    return best.train &&
           (best.exact || std::fabs(best.train->ppm) <= request.tolerancePpm.value_or(0));
}

std::vector<ThreadBest> stockBest(const SuggestionList& list,
                                  const std::vector<TrainEngine>& engines) {
    const Chart& chart = list.chart;
    std::vector<ThreadBest> best(chart.threads.size());
    if (chart.threads.empty()) return best;
    ParallelLoop loop;
    loop.count = chart.threads.size();
    loop.jobs = jobsOf(chart.request);
    loop.work = [&](std::size_t t) {
        const ChartThread& thread = chart.threads[t];
        for (std::size_t k = 0; k < engines.size(); ++k) {
            std::vector<ChartTrain> first =
                engines[k].nearest(thread.lead, 1, exactLeadOf(thread, list.settingPitches));
            // The strict comparison leaves a tie with the kind given first. Written as a negated
            // <, it also skips a NaN error.
            if (first.empty() || !(first.front().error < errorOf(best[t]))) continue;
            // Must be worked out before the next line moves the train away.
            const bool exact = cutsThreadExactly(first.front(), thread, list.settingPitches);
            // Engine k belongs to kinds[k], so the engines must stay in the order of the request's
            // kinds. Each index t writes only its own slot.
            best[t] = {chart.request.kinds[k], std::move(first.front()), exact};
        }
    };
    parallelFor(loop);
    return best;
}

// The figures of a suggestion from the threads' best trains with it.
void score(Suggestion& s, const SuggestionList& list, const std::vector<ThreadBest>& after) {
    s.within = 0;
    s.ppmSum = 0;
    for (const ThreadBest& best : after) {
        if (withinTolerance(list.chart.request, best)) ++s.within;
        // Added in thread order, so the rounding, and with it the ranking, does not depend on how
        // many jobs ran.
        if (best.train) s.ppmSum = num::binary64::sum(s.ppmSum, std::fabs(best.train->ppm));
    }
}

// The wheels added, tried on every thread.
Suggestion tryWheels(const SuggestionList& list, const std::vector<TrainEngine>& stock,
                     std::vector<float> wheels) {
    Suggestion s;
    // The last tie-break of ranksBefore compares these lists element by element, so they are kept
    // ascending.
    std::sort(wheels.begin(), wheels.end());
    s.wheels = wheels;
    std::vector<TrainEngine> engines;
    // front() needs at least one engine. Without any, no thread gains and bestOf later drops the
    // suggestion.
    if (!stock.empty()) {
        // One stock with the wheels added, shared by every kind's engine.
        const EngineStock extended(stock.front().stock(), wheels);
        for (const TrainEngine& e : stock) engines.emplace_back(e, extended);
    }
    // Starting from the stock's results lets threads that gain nothing still count in the figures
    // with the train they had.
    std::vector<ThreadBest> after = list.before;
    for (std::size_t t = 0; t < after.size(); ++t) {
        const ChartThread& thread = list.chart.threads[t];
        const std::optional<ExactLead> exact = exactLeadOf(thread, list.settingPitches);
        std::optional<ThreadGain> gain;
        for (std::size_t k = 0; k < engines.size(); ++k) {
            // The bar drops with each find: if the stock's error is 0.004 and the first kind
            // reaches 0.002, the next kind has to beat 0.002. That is why a later find replaces
            // the gain without another comparison.
            const float below = gain ? gain->train.error : errorOf(list.before[t]);
            std::optional<ChartTrain> found =
                engines[k].nearestWithAdded(thread.lead, below, exact);
            if (found) gain = ThreadGain{t, list.chart.request.kinds[k], std::move(*found), false};
        }
        if (!gain) continue;
        gain->exact = cutsThreadExactly(gain->train, thread, list.settingPitches);
        // The train is copied, not moved, because the gain itself is still to be stored below.
        after[t] = {gain->kind, gain->train, gain->exact};
        gain->reachesTolerance = withinTolerance(list.chart.request, after[t]) &&
                                 !withinTolerance(list.chart.request, list.before[t]);
        s.gains.push_back(std::move(*gain));
    }
    score(s, list, after);
    return s;
}

float teethOf(const Suggestion& s) {
    float total = 0;
    for (float w : s.wheels) total += w;
    return total;
}

// Each item once, from as many threads as the request allows.
std::vector<Suggestion> tryAll(const SuggestionList& list, const std::vector<TrainEngine>& stock,
                               const std::vector<std::vector<float>>& sets,
                               const std::function<void(std::size_t)>& progress) {
    std::vector<Suggestion> tried(sets.size());
    ParallelLoop loop;
    loop.count = sets.size();
    loop.jobs = jobsOf(list.chart.request);
    // Results land at their item's index whatever order the jobs finish in, so tried[i] always
    // answers sets[i].
    loop.work = [&](std::size_t i) { tried[i] = tryWheels(list, stock, sets[i]); };
    loop.progress = progress;
    parallelFor(loop);
    return tried;
}

std::vector<Suggestion> bestOf(std::vector<Suggestion> tried, std::size_t most) {
    // A wheel that lowers no thread's error is never offered, so the list can be shorter than
    // most.
    std::erase_if(tried, [](const Suggestion& s) { return s.gains.empty(); });
    std::stable_sort(tried.begin(), tried.end(),
                     [](const Suggestion& x, const Suggestion& y) { return ranksBefore(x, y); });
    if (tried.size() > most) tried.resize(most);
    return tried;
}

// Every pair when no kind has six wheels (the trains of a pair are then
// few enough to search them all); else the pairs among the best singles.
PairScope pairScopeOf(const ChartRequest& request) {
    return std::find(request.kinds.begin(), request.kinds.end(), TrainKind::Six) ==
                   request.kinds.end()
               ? PairScope::Every
               : PairScope::AmongBestSingles;
}

std::vector<std::vector<float>> pairsOf(const std::vector<float>& wheels) {
    std::vector<std::vector<float>> pairs;
    // j starts at i, so a wheel is also paired with a second one of its own size: 30 and 40 give
    // 30+30, 30+40 and 40+40. n wheels make n(n+1)/2 pairs, each ascending if the input is.
    for (std::size_t i = 0; i < wheels.size(); ++i)
        for (std::size_t j = i; j < wheels.size(); ++j) pairs.push_back({wheels[i], wheels[j]});
    return pairs;
}

// Exact float equality is enough here, since pairs and singles copy their wheels from the same
// candidates.
const Suggestion* singleOf(const std::vector<Suggestion>& singles, float wheel) {
    for (const Suggestion& s : singles)
        if (s.wheels.front() == wheel) return &s;
    return nullptr;
}

// A pair is offered only where it does better than each of its wheels alone.
std::vector<Suggestion> bestPairs(std::vector<Suggestion> pairs,
                                  const std::vector<Suggestion>& singles, std::size_t most) {
    // A pair that only equals one of its wheels alone is dropped too. A wheel with no single
    // result does not count against the pair.
    std::erase_if(pairs, [&](const Suggestion& p) {
        for (float w : p.wheels) {
            const Suggestion* alone = singleOf(singles, w);
            if (alone != nullptr && !ranksBefore(p, *alone)) return true;
        }
        return false;
    });
    return bestOf(std::move(pairs), most);
}

// The engine takes at most 100 wheels, the added ones among them.
void checkRoom(const ChartRequest& request, const ChartLathe& lathe) {
    const std::size_t added = request.suggestPairs ? 2 : 1;
    const auto used = static_cast<std::size_t>(
        std::count_if(lathe.wheels.begin(), lathe.wheels.end(), [&](float w) {
            // Wheels that are not finite, not positive or above the largest allowed take up no
            // room. With a limit of 100, 98 usable wheels leave room for a pair and 99 do not.
            return std::isfinite(w) && w > 0 &&
                   !(request.rules.largestWheel && w > *request.rules.largestWheel);
        }));
    if (used + added > static_cast<std::size_t>(kMaxEngineWheels)) {
        usageError("the stock has " + std::to_string(used) + " wheels: with " +
                   (added == 1 ? "one" : "two") + " added a train takes at most " +
                   std::to_string(kMaxEngineWheels) + " (give fewer wheels)");
    }
}

}  // namespace

std::vector<float> candidatesLeftOut(const ChartRequest& request) {
    std::vector<float> out;
    for (float c : request.candidates)
        if (request.rules.largestWheel && c > *request.rules.largestWheel) out.push_back(c);
    return out;
}

// The counts decide first, however large the ppm sums: 12 threads within at a sum of 300 go before
// 11 at a sum of 5. Comparing the wheels last leaves a tie only between identical sets, so the
// order is repeatable.
bool ranksBefore(const Suggestion& x, const Suggestion& y) {
    if (x.within != y.within) return x.within > y.within;
    if (x.ppmSum != y.ppmSum) return x.ppmSum < y.ppmSum;
    if (teethOf(x) != teethOf(y)) return teethOf(x) < teethOf(y);
    return x.wheels < y.wheels;
}

SuggestionList suggestWheels(ChartRequest request, ChartLathe lathe, const RowProgress& progress) {
    SuggestionList list;
    checkRoom(request, lathe);
    list.chart.threads = chartThreads(request);
    list.leftOut = candidatesLeftOut(request);
    // The binary search needs leftOut ascending. candidatesLeftOut keeps the request's order, so
    // the request's candidates must arrive ascending.
    for (float c : request.candidates)
        if (!std::binary_search(list.leftOut.begin(), list.leftOut.end(), c))
            list.candidates.push_back(c);
    // Everything above reads request and lathe directly; from here on they are moved from and must
    // be read through the list.
    list.chart.request = std::move(request);
    list.chart.lathe = std::move(lathe);
    list.settingPitches = exactSettingPitches(list.chart.lathe);
    const ChartRequest& r = list.chart.request;
    // Made once; each candidate's engines extend these.
    const std::vector<TrainEngine> stock = enginesOf(list.chart);
    list.before = stockBest(list, stock);
    for (const ThreadBest& b : list.before) list.withinBefore += withinTolerance(r, b) ? 1 : 0;

    const bool pairs = r.suggestPairs.has_value();
    if (pairs) list.pairScope = pairScopeOf(r);
    // Counted before anything is tried, so that progress has its final total from the start. Which
    // singles will be best is not known yet, but their number is: 50 candidates give 30 partners,
    // 465 pairs and a total of 515.
    const std::size_t pairCount =
        !pairs ? 0
        : list.pairScope == PairScope::Every
            ? pairsOf(list.candidates).size()
            : pairsOf(std::vector<float>(std::min(list.candidates.size(), kPairNeighbourhood)))
                  .size();
    const std::size_t total = list.candidates.size() + pairCount;
    auto report = [&](std::size_t offset) -> std::function<void(std::size_t)> {
        if (!progress) return {};
        return [&progress, offset, total](std::size_t done) { progress(offset + done, total); };
    };

    std::vector<std::vector<float>> singles;
    for (float c : list.candidates) singles.push_back({c});
    std::vector<Suggestion> tried = tryAll(list, stock, singles, report(0));
    // bestOf gets a copy, because the pairs below need every single's result, not just those
    // offered.
    if (r.suggest) list.singles = bestOf(tried, static_cast<std::size_t>(*r.suggest));
    if (!pairs) return list;

    std::vector<float> partners = list.candidates;
    if (list.pairScope == PairScope::AmongBestSingles) {
        // Ranked without dropping the singles that gain nothing: the number of partners then
        // matches the pair count announced above.
        std::vector<Suggestion> ranked = tried;
        std::stable_sort(
            ranked.begin(), ranked.end(),
            [](const Suggestion& x, const Suggestion& y) { return ranksBefore(x, y); });
        if (ranked.size() > kPairNeighbourhood) ranked.resize(kPairNeighbourhood);
        partners.clear();
        for (const Suggestion& s : ranked) partners.push_back(s.wheels.front());
        // Back from rank order to ascending, so that pairsOf builds ascending pairs.
        std::sort(partners.begin(), partners.end());
    }
    std::vector<Suggestion> triedPairs =
        tryAll(list, stock, pairsOf(partners), report(list.candidates.size()));
    // Compared with all singles tried, so a pair can also lose to a wheel that did not make the
    // offered list.
    list.pairs = bestPairs(std::move(triedPairs), tried, static_cast<std::size_t>(*r.suggestPairs));
    return list;
}

}  // namespace wheelfit::chart
