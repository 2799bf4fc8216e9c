// The fewest-changes choice: the counting rule on hand-made pairs, and the
// shortest path against trying every choice on small random charts.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chart/fewest_changes.h"
#include "tests/support/random_cases.h"

namespace wheelfit::chart {
namespace {

MountedTrain train(std::vector<float> teeth, bool fixed = false) {
    return {std::move(teeth), fixed};
}

struct ChangeCase {
    const char* what;
    std::optional<MountedTrain> previous;
    int previousKind;
    MountedTrain next;
    int nextKind;
    int changes;
};

TEST(WheelChanges, CountsPositionsAsTheMachinistChangesThem) {
    const ChangeCase cases[] = {
        {"first train, every wheel", std::nullopt, 0, train({40, 60, 20, 50}), 4, 4},
        {"first train, fixed driver stays", std::nullopt, 0, train({40, 60, 20, 50}, true), 4, 3},
        {"same train", train({40, 60, 20, 50}), 4, train({40, 60, 20, 50}), 4, 0},
        {"one stud wheel", train({40, 60, 20, 50}), 4, train({40, 60, 25, 50}), 4, 1},
        // Same wheels in other positions must still be moved.
        {"swapped drivers", train({40, 60, 20, 50}), 4, train({20, 60, 40, 50}), 4, 2},
        {"fixed driver never counts", train({40, 60, 20, 50}, true), 4,
         train({40, 65, 20, 50}, true), 4, 1},
        // Across kinds, position by position: a wheel put on an empty
        // position or taken off one is a change too.
        {"another kind, wheels put on", train({40, 60}), 2, train({40, 60, 20, 50}), 4, 2},
        {"another kind, wheels taken off", train({40, 60, 20, 50}), 4, train({40, 60}), 2, 2},
        {"another kind, all differ", train({40, 60}), 2, train({45, 65, 20, 50}), 4, 4},
        {"to six, fixed driver", train({40, 60, 20, 50}, true), 4,
         train({40, 60, 20, 50, 30, 30}, true), 6, 2},
        {"six to two", train({40, 60, 20, 50, 30, 35}), 6, train({40, 65}), 2, 5},
        {"six, last mesh", train({40, 60, 20, 50, 30, 35}), 6, train({40, 60, 20, 50, 35, 30}), 6,
         2},
        {"two, one wheel", train({40, 60}), 2, train({40, 65}), 2, 1},
    };
    for (const ChangeCase& c : cases) {
        const MountedTrain* previous = c.previous ? &*c.previous : nullptr;
        EXPECT_EQ(wheelChanges(previous, c.previousKind, c.next, c.nextKind), c.changes) << c.what;
    }
}

ChangeCandidate candidate(std::vector<float> teeth, double ppm, int rank, bool fixed = false) {
    return {train(std::move(teeth), fixed), ppm, rank};
}

ChangeRow row(int kind, std::vector<ChangeCandidate> candidates) {
    ChangeRow r;
    r.kind = kind;
    if (!candidates.empty()) r.best = candidates.front().train;
    r.candidates = std::move(candidates);
    return r;
}

TEST(FewestChanges, KeepsSharedWheelsOverBetterTrains) {
    const std::vector<ChangeRow> rows = {
        row(4, {candidate({40, 60, 20, 50}, 1, 0)}),
        row(4, {candidate({30, 45, 25, 55}, 0.5, 0), candidate({40, 60, 25, 50}, 7, 1)}),
        row(4, {candidate({35, 60, 25, 50}, 0, 0), candidate({30, 45, 25, 50}, 2, 1)}),
    };
    const ChangePlan plan = fewestChanges(rows);
    ASSERT_EQ(plan.choice.size(), 3u);
    EXPECT_EQ(plan.choice[0], 0u);
    EXPECT_EQ(plan.choice[1], 1u);
    EXPECT_EQ(plan.choice[2], 0u);
    EXPECT_EQ(plan.changes, 4 + 1 + 1);
    EXPECT_EQ(plan.bestTrainChanges, 4 + 4 + 3);
}

TEST(FewestChanges, RowsWithoutCandidatesTakeNoPart) {
    ChangeRow outside = row(4, {});
    outside.best = train({127, 20, 20, 127});
    const std::vector<ChangeRow> rows = {
        row(4, {candidate({40, 60, 20, 50}, 1, 0)}),
        outside,
        row(4, {}),  // no train fits at all
        row(4, {candidate({40, 60, 20, 55}, 1, 0), candidate({40, 60, 20, 50}, 9, 3)}),
    };
    const ChangePlan plan = fewestChanges(rows);
    EXPECT_EQ(plan.choice[1], std::nullopt);
    EXPECT_EQ(plan.choice[2], std::nullopt);
    EXPECT_EQ(plan.choice[3], 1u);
    EXPECT_EQ(plan.changes, 4);
    EXPECT_EQ(plan.bestTrainChanges, 5);
}

TEST(FewestChanges, TiesGoToSmallerPpmThenEarlierRank) {
    // Both second-row candidates need one change; the smaller |ppm| wins.
    const std::vector<ChangeRow> byPpm = {
        row(4, {candidate({40, 60, 20, 50}, 1, 0)}),
        row(4, {candidate({40, 60, 20, 55}, 3, 0), candidate({40, 60, 25, 50}, 2, 1)}),
    };
    EXPECT_EQ(fewestChanges(byPpm).choice[1], 1u);
    // Equal |ppm| sums: the first row where choices differ decides by rank.
    const std::vector<ChangeRow> byRank = {
        row(4, {candidate({40, 60, 20, 50}, 2, 0), candidate({45, 60, 20, 50}, 1, 1)}),
        row(4, {candidate({40, 65, 20, 50}, 1, 0), candidate({45, 65, 20, 50}, 2, 1)}),
    };
    const ChangePlan plan = fewestChanges(byRank);
    EXPECT_EQ(plan.choice[0], 0u);
    EXPECT_EQ(plan.choice[1], 0u);
}

// Two trains of one change each, whose |ppm| tie or not only once rounded to
// whole millionths of a ppm (the tie units): a tie goes to the better rank, a
// unit apart to the smaller. A rule that rounds the other way (a half down
// or to even, toward zero, up) or not at all picks the other train.
TEST(FewestChanges, ErrorsTieOnlyAsTheirRoundedUnits) {
    const struct {
        const char* what;
        double rank0Ppm;
        double rank1Ppm;
        std::size_t chosen;
    } cases[] = {
        {"2000002.4 and 2000001.6 units: both 2000002", 2.0000024, 2.0000016, 0},
        {"2000002.6 and 2000002.5 units: a half away from zero, both 2000003", 2.0000026, 2.0000025,
         0},
        {"2000002.5 and 2000002.4 units: 2000003 and 2000002", 2.0000025, 2.0000024, 1},
        {"2000002.6 and 2000002.4 units: 2000003 and 2000002", 2.0000026, 2.0000024, 1},
    };
    for (const auto& c : cases) {
        const std::vector<ChangeRow> rows = {
            row(4, {candidate({40, 60, 20, 50}, 1, 0)}),
            row(4, {candidate({40, 60, 20, 55}, c.rank0Ppm, 0),
                    candidate({40, 60, 25, 50}, c.rank1Ppm, 1)}),
        };
        EXPECT_EQ(fewestChanges(rows).choice[1], c.chosen) << c.what;
    }
}

// The units are |ppm| * 1e6 rounded to a double, then to the nearest whole
// number: these products lie just off a half but round to it as doubles, so
// a CPU that keeps the product wider (i686's x87) rounds them the other way.
TEST(FewestChanges, TieUnitsRoundTheProductAsADoubleFirst) {
    const struct {
        double absPpm;
        std::int64_t units;
    } cases[] = {
        {0x1.92a737110e454p-20, 2},  // 1.5e-6, the product just above 1.5
        {0x1.d5c31593e5fb7p-19, 4},  // 3.5e-6, just below 3.5
        {0x1.711947cfa26a2p-18, 6},  // 5.5e-6, just below 5.5
        {0x1.b43526527a205p-18, 7},  // 6.5e-6, just below 6.5
        {-0x1.d5c31593e5fb7p-19, 4}, {0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ppmTieUnits(c.absPpm), c.units) << c.absPpm;
}

TEST(FewestChanges, EmptyChart) {
    const ChangePlan plan = fewestChanges({});
    EXPECT_TRUE(plan.choice.empty());
    EXPECT_EQ(plan.changes, 0);
    EXPECT_EQ(plan.bestTrainChanges, 0);
}

// The rule written out again, plainly, for the brute force.
long plainChanges(const std::vector<ChangeRow>& rows,
                  const std::vector<const MountedTrain*>& shown) {
    long total = 0;
    const MountedTrain* previous = nullptr;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (shown[r] == nullptr) continue;
        const MountedTrain& t = *shown[r];
        const std::size_t before = previous == nullptr ? 0 : previous->teeth.size();
        for (std::size_t p = 0; p < std::max(before, t.teeth.size()); ++p) {
            if (p == 0 && t.fixedFirstDriver) continue;
            const bool on = p < t.teeth.size(), wasOn = p < before;
            if (on != wasOn || (on && previous->teeth[p] != t.teeth[p])) ++total;
        }
        previous = &t;
    }
    return total;
}

struct BruteBest {
    std::vector<std::optional<std::size_t>> choice;
    long changes = -1;
    std::int64_t ppm = 0;
    std::vector<int> ranks;
};

BruteBest bruteForce(const std::vector<ChangeRow>& rows) {
    BruteBest best;
    std::vector<std::size_t> at(rows.size(), 0);
    for (;;) {
        std::vector<const MountedTrain*> shown(rows.size(), nullptr);
        std::vector<std::optional<std::size_t>> choice(rows.size());
        std::int64_t ppm = 0;
        std::vector<int> ranks;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].candidates.empty()) continue;
            const ChangeCandidate& c = rows[r].candidates[at[r]];
            shown[r] = &c.train;
            choice[r] = at[r];
            ppm += ppmTieUnits(c.absPpm);
            ranks.push_back(c.rank);
        }
        const long changes = plainChanges(rows, shown);
        if (best.changes < 0 || changes < best.changes ||
            (changes == best.changes &&
             (ppm < best.ppm || (ppm == best.ppm && ranks < best.ranks)))) {
            best = {choice, changes, ppm, ranks};
        }
        std::size_t r = 0;
        for (; r < rows.size(); ++r) {
            if (rows[r].candidates.empty()) continue;
            if (++at[r] < rows[r].candidates.size()) break;
            at[r] = 0;
        }
        if (r == rows.size()) break;
    }
    if (best.changes < 0) best.changes = 0;
    return best;
}

std::string describe(const std::vector<ChangeRow>& rows) {
    std::ostringstream s;
    for (const ChangeRow& r : rows) {
        s << "kind " << r.kind << ":";
        for (const ChangeCandidate& c : r.candidates) {
            s << " [";
            for (float t : c.train.teeth) s << t << ' ';
            s << (c.train.fixedFirstDriver ? "fixed " : "") << "ppm " << c.absPpm << " rank "
              << c.rank << "]";
        }
        s << '\n';
    }
    return s.str();
}

std::vector<ChangeRow> randomChart(std::mt19937& random) {
    // Few tooth counts and few ppm values, so that shared wheels and ties abound.
    const float teeth[] = {20, 25, 30};
    const double ppms[] = {0, 1.5, 3, 4.5, 0.1 + 0.2, 0.3};
    const int kinds[] = {2, 4, 4, 4, 6};
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const bool fixed = pick(4) == 0;
    const int rowCount = 1 + pick(6);
    std::vector<ChangeRow> rows;
    for (int r = 0; r < rowCount; ++r) {
        ChangeRow row;
        row.kind = kinds[pick(5)];
        auto randomTrain = [&] {
            MountedTrain t;
            for (int p = 0; p < row.kind; ++p) t.teeth.push_back(teeth[pick(3)]);
            t.fixedFirstDriver = fixed;
            if (fixed) t.teeth[0] = 40;
            return t;
        };
        const bool noTrain = pick(8) == 0;
        if (!noTrain) row.best = randomTrain();
        const int count = noTrain || pick(6) == 0 ? 0 : 1 + pick(4);
        int rank = pick(2);
        for (int c = 0; c < count; ++c) {
            ChangeCandidate cand{rank == 0 ? *row.best : randomTrain(), ppms[pick(6)], rank};
            row.candidates.push_back(cand);
            rank += 1 + pick(2);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(FewestChanges, MatchesEveryChoiceTriedOnSmallCharts) {
    std::mt19937 random(15);
    const int cases = wheelfit::testing::randomCaseCount(20000);
    for (int i = 0; i < cases; ++i) {
        const std::vector<ChangeRow> rows = randomChart(random);
        const ChangePlan plan = fewestChanges(rows);
        const BruteBest brute = bruteForce(rows);
        ASSERT_EQ(plan.changes, brute.changes) << describe(rows);
        ASSERT_EQ(plan.choice, brute.choice) << describe(rows);
        std::vector<const MountedTrain*> best(rows.size(), nullptr);
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (!rows[r].candidates.empty()) best[r] = &*rows[r].best;
        ASSERT_EQ(plan.bestTrainChanges, plainChanges(rows, best)) << describe(rows);
    }
}

}  // namespace
}  // namespace wheelfit::chart
