#include "chart/fewest_changes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/soft_double.h"

namespace wheelfit::chart {

namespace {

// Beyond ten million ppm a train is ten times off; such figures tie, and the
// cap keeps sums over any chart inside 64 bits.
constexpr std::int64_t kPpmUnitCap = 10'000'000'000'000;

struct PathCost {
    long changes = 0;
    std::int64_t ppmUnits = 0;

    PathCost plus(long moreChanges, std::int64_t morePpm) const {
        return {changes + moreChanges, ppmUnits + morePpm};
    }
    bool operator==(const PathCost&) const = default;
    bool operator<(const PathCost& other) const {
        if (changes != other.changes) return changes < other.changes;
        return ppmUnits < other.ppmUnits;
    }
};

struct Layer {
    int kind = 4;
    const std::vector<ChangeCandidate>* candidates = nullptr;
    std::size_t row = 0;
};

std::vector<Layer> layersTakingPart(const std::vector<ChangeRow>& rows) {
    std::vector<Layer> layers;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!rows[r].candidates.empty()) layers.push_back({rows[r].kind, &rows[r].candidates, r});
    return layers;
}

long stepChanges(const Layer& from, std::size_t fromIndex, const Layer& to, std::size_t toIndex) {
    return wheelChanges(&(*from.candidates)[fromIndex].train, from.kind,
                        (*to.candidates)[toIndex].train, to.kind);
}

// The cost of the rest of the chart after this candidate: edge, the next
// candidate's own |ppm|, and the next candidate's own cost to go.
PathCost costThrough(const Layer& from, std::size_t fromIndex, const Layer& to, std::size_t toIndex,
                     const PathCost& toCostToGo) {
    return toCostToGo.plus(stepChanges(from, fromIndex, to, toIndex),
                           ppmTieUnits((*to.candidates)[toIndex].absPpm));
}

// Among the candidates reaching `best`, the one of the better rank.
bool betterRank(const std::vector<ChangeCandidate>& candidates, std::size_t a, std::size_t b) {
    return candidates[a].rank < candidates[b].rank;
}

long bestTrainChangesOf(const std::vector<ChangeRow>& rows) {
    long total = 0;
    const MountedTrain* previous = nullptr;
    int previousKind = 0;
    for (const ChangeRow& row : rows) {
        if (row.candidates.empty()) continue;
        const MountedTrain& train = row.best ? *row.best : row.candidates.front().train;
        total += wheelChanges(previous, previousKind, train, row.kind);
        previous = &train;
        previousKind = row.kind;
    }
    return total;
}

ChangeRow changeRow(const ChartRow& row, const ChartRequest& request) {
    ChangeRow change;
    change.kind = static_cast<int>(row.kind);
    if (row.trains.empty()) return change;
    change.best = mountedTrain(request, row.trains.front());
    for (std::size_t rank = 0; rank < row.trains.size(); ++rank) {
        const RowTrain& train = row.trains[rank];
        if (train.missesTolerance) continue;
        change.candidates.push_back(
            {mountedTrain(request, train), std::fabs(train.train.ppm), static_cast<int>(rank)});
    }
    return change;
}

}  // namespace

std::int64_t ppmTieUnits(double absPpm) {
    // Rounded to double alike on every CPU, so ties break alike.
    const double units = num::binary64::product(std::fabs(absPpm), 1e6);
    if (!(units < static_cast<double>(kPpmUnitCap))) return kPpmUnitCap;
    return std::llround(units);
}

int wheelChanges(const MountedTrain* previous, int /*previousKind*/, const MountedTrain& next,
                 int /*nextKind*/) {
    // Positions A to F: a wheel changed, put on an empty position or taken
    // off one is a change each, whatever the kinds of the two trains.
    const std::size_t before = previous != nullptr ? previous->teeth.size() : 0;
    const std::size_t positions = std::max(before, next.teeth.size());
    int changes = 0;
    for (std::size_t p = 0; p < positions; ++p) {
        if (p == 0 && next.fixedFirstDriver) continue;
        const bool now = p < next.teeth.size();
        const bool then = p < before;
        if (now && then && previous->teeth[p] == next.teeth[p]) continue;
        if (now || (then && previous != nullptr)) ++changes;
    }
    return changes;
}

ChangePlan fewestChanges(const std::vector<ChangeRow>& rows) {
    ChangePlan plan;
    plan.choice.assign(rows.size(), std::nullopt);
    plan.bestTrainChanges = bestTrainChangesOf(rows);
    const std::vector<Layer> layers = layersTakingPart(rows);
    if (layers.empty()) return plan;

    // Cost to go from each candidate to the end, last row first.
    std::vector<std::vector<PathCost>> toGo(layers.size());
    toGo.back().assign(layers.back().candidates->size(), PathCost{});
    for (std::size_t l = layers.size() - 1; l-- > 0;) {
        const Layer& here = layers[l];
        const Layer& next = layers[l + 1];
        toGo[l].resize(here.candidates->size());
        for (std::size_t j = 0; j < here.candidates->size(); ++j) {
            PathCost least{std::numeric_limits<long>::max(), 0};
            for (std::size_t k = 0; k < next.candidates->size(); ++k) {
                const PathCost through = costThrough(here, j, next, k, toGo[l + 1][k]);
                if (through < least) least = through;
            }
            toGo[l][j] = least;
        }
    }

    // Down the chart: the cheapest start, then at each row the candidate
    // that keeps the least total, the better rank on a tie.
    const Layer& first = layers.front();
    std::size_t chosen = 0;
    PathCost total{};
    for (std::size_t j = 0; j < first.candidates->size(); ++j) {
        const ChangeCandidate& c = (*first.candidates)[j];
        const PathCost whole =
            toGo[0][j].plus(wheelChanges(nullptr, 0, c.train, first.kind), ppmTieUnits(c.absPpm));
        if (j == 0 || whole < total ||
            (whole == total && betterRank(*first.candidates, j, chosen))) {
            total = whole;
            chosen = j;
        }
    }
    plan.changes = total.changes;
    plan.choice[first.row] = chosen;
    for (std::size_t l = 1; l < layers.size(); ++l) {
        const Layer& here = layers[l];
        std::optional<std::size_t> pick;
        for (std::size_t k = 0; k < here.candidates->size(); ++k) {
            if (!(costThrough(layers[l - 1], chosen, here, k, toGo[l][k]) == toGo[l - 1][chosen]))
                continue;
            if (!pick || betterRank(*here.candidates, k, *pick)) pick = k;
        }
        chosen = *pick;
        plan.choice[here.row] = chosen;
    }
    return plan;
}

namespace {

// With several kinds, each thread's rows become one: its trains of every
// kind, nearest first (kinds in the order given on a tie).
void mergeKinds(Chart& chart) {
    std::vector<ChartRow> merged;
    for (const ChartRow& row : chart.rows) {
        if (merged.empty() || merged.back().thread != row.thread) {
            merged.push_back(ChartRow{row.thread, row.kind, {}, false});
        }
        ChartRow& m = merged.back();
        m.trains.insert(m.trains.end(), row.trains.begin(), row.trains.end());
        m.noneWithin = m.noneWithin || row.noneWithin;
    }
    for (ChartRow& m : merged) {
        std::stable_sort(m.trains.begin(), m.trains.end(),
                         [](const RowTrain& a, const RowTrain& b) {
                             return std::fabs(a.train.ppm) < std::fabs(b.train.ppm);
                         });
        if (!m.trains.empty()) m.noneWithin = false;
    }
    chart.rows = std::move(merged);
}

TrainKind kindOf(const RowTrain& train) {
    switch (train.train.teeth.size()) {
        case 2:
            return TrainKind::Two;
        case 6:
            return TrainKind::Six;
        default:
            return TrainKind::Four;
    }
}

}  // namespace

void keepFewestChanges(Chart& chart) {
    if (chart.request.kinds.size() > 1) mergeKinds(chart);
    std::vector<ChangeRow> changeRows;
    changeRows.reserve(chart.rows.size());
    for (const ChartRow& row : chart.rows) changeRows.push_back(changeRow(row, chart.request));
    const ChangePlan plan = fewestChanges(changeRows);
    for (std::size_t r = 0; r < chart.rows.size(); ++r) {
        std::vector<RowTrain>& trains = chart.rows[r].trains;
        if (trains.empty()) continue;
        const std::size_t keep =
            plan.choice[r]
                ? static_cast<std::size_t>(changeRows[r].candidates[*plan.choice[r]].rank)
                : 0;
        RowTrain kept = trains[keep];
        trains.assign(1, kept);
        chart.rows[r].kind = kindOf(kept);
    }
    chart.wheelChanges = WheelChangeCount{plan.changes, plan.bestTrainChanges};
}

}  // namespace wheelfit::chart
