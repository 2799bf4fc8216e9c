// Which wheel to buy or make: the suggestion list of the built program on
// small stocks worked by hand and on a known lathe, its refusals, and the
// list held against charts rebuilt with each candidate in the stock.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "chart/build_chart.h"
#include "chart/command_line.h"
#include "chart/exit_status.h"
#include "chart/lathe.h"
#include "chart/wheel_suggestions.h"
#include "run_program.h"
#include "tests/support/random_cases.h"

namespace wheelfit::testing {
namespace {

using chart::ChartRequest;
using chart::Suggestion;
using chart::SuggestionList;

class Suggestions : public ::testing::Test {
  protected:
    ProgramRun run(const std::vector<std::string>& args) {
        return runBuiltProgram(WHEELCHART_PROGRAM, args, dir.path());
    }
    TempDir dir;
};

// The lines of a text list from its "Single wheels:" or "Pairs" line on.
std::vector<std::string> sectionOf(const std::string& out, const std::string& title) {
    const std::vector<std::string> lines = linesOf(out);
    auto at = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.starts_with(title); });
    return at == lines.end() ? std::vector<std::string>{}
                             : std::vector<std::string>(at, lines.end());
}

// Worked by hand. A 2-wheel train A/B (an idler between) on an 8 tpi
// leadscrew cuts a pitch of (1/8 in) A/B; the stock is one 20 and one 40.
TEST_F(Suggestions, TheBestWheelsWorkedByHand) {
    struct Case {
        std::vector<std::string> asked;  // --suggest and the threads
        std::string withTheStock;
        std::vector<std::string> list;  // from "Single wheels:" on
    };
    const std::vector<Case> cases = {
        // 16 tpi is 20/40 and 4 tpi is 40/20, exact; 12 tpi wants A/B = 2/3,
        // which no pair of 20 and 40 gives. An added wheel c reaches it only
        // as 20/c (c = 30), 40/c (c = 60), c/20 or c/40 (c = 13 1/3 or 26 2/3,
        // no whole wheel). So within 1 ppm the stock has 2 of 3 threads, 30
        // and 60 each bring all 3, 30 first for its fewer teeth. Before, 12
        // tpi was nearest with 20/40, 1/16 in: (1/16 - 1/12) / (1/16) = -1/3,
        // -333333 ppm.
        {{"--suggest=2", "16tpi", "4tpi", "12tpi"},
         "With the stock: 2 of 3 threads within 1 ppm",
         {"Single wheels:", "1. 30 teeth: 3 of 3 threads within 1 ppm, |ppm| summed 0.0",
          "   adds      12tpi             20/30 idler  exact (was -333333.4)",
          "2. 60 teeth: 3 of 3 threads within 1 ppm, |ppm| summed 0.0",
          "   adds      12tpi             40/60 idler  exact (was -333333.4)"}},
        // 8 tpi wants A = B: no train of the stock gives it. A second 20 or
        // a second 40 does, as a stock position of its own; the 20 has fewer
        // teeth. No wheel of another count can stand on both sides. Before,
        // 20/40 cut 1/16 in: (1/16 - 1/8) / (1/16) = -1, -1000000 ppm. Next
        // comes a 41: 40/41 misses by 1/41 of the leadscrew's pitch (41/40 by
        // 1/40), (40/41 - 1) / (40/41) = -1/40, -25000 ppm, where a 39's best,
        // 39/40, gives -1/39.
        {{"--suggest=3", "16tpi", "8tpi"},
         "With the stock: 1 of 2 threads within 1 ppm",
         {"Single wheels:", "1. 20 teeth: 2 of 2 threads within 1 ppm, |ppm| summed 0.0",
          "   adds      8tpi              20/20 idler  exact (was -1000000.0)",
          "2. 40 teeth: 2 of 2 threads within 1 ppm, |ppm| summed 0.0",
          "   adds      8tpi              40/40 idler  exact (was -1000000.0)",
          "3. 41 teeth: 1 of 2 threads within 1 ppm, |ppm| summed 25000.0",
          "   improves  8tpi              40/41 idler  -25000.0 ppm (was -1000000.0)"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-w", "20,40", "-l",   "8tpi",        "-t",
                                         "2",  "--fit", "none", "--tolerance", "1"};
        args.insert(args.end(), c.asked.begin(), c.asked.end());
        const ProgramRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.withTheStock + "\n"), std::string::npos) << r.out;
        EXPECT_EQ(sectionOf(r.out, "Single wheels:"), c.list) << r.out;
    }
}

// The 7x mini-lathe's set on its 16 tpi leadscrew cuts 1 mm at -874.9 ppm;
// with a 21 added it cuts it at +125.0 ppm. Asked for 1 mm within 200 ppm,
// the first wheel offered reaches it, and the 21 is among those offered.
TEST_F(Suggestions, TheMiniLatheReachesOneMillimetreWithAWheelAdded) {
    const std::vector<std::string> base = {
        "-w", "20,20,30,35,40,40,45,50,55,57,60,65,80,80", "-l", "16tpi", "--tolerance", "200",
        "1mm"};
    std::vector<std::string> args = base;
    args.push_back("--suggest");
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> list = sectionOf(r.out, "Single wheels:");
    ASSERT_GE(list.size(), 3u) << r.out;
    EXPECT_NE(list[1].find(": 1 of 1 threads within 200 ppm"), std::string::npos) << list[1];
    EXPECT_NE(list[2].find("   adds      1mm"), std::string::npos) << list[2];
    EXPECT_NE(r.out.find("With the stock: 0 of 1 threads within 200 ppm"), std::string::npos);

    args = base;
    args.insert(args.end(), {"--suggest", "--candidates", "21"});
    r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    list = sectionOf(r.out, "Single wheels:");
    ASSERT_EQ(list.size(), 3u) << r.out;
    EXPECT_EQ(list[1], "1. 21 teeth: 1 of 1 threads within 200 ppm, |ppm| summed 125.0");
    EXPECT_TRUE(list[2].starts_with("   adds      1mm")) << list[2];
    EXPECT_TRUE(list[2].ends_with(" 125.0 ppm (was -874.9)")) << list[2];
    EXPECT_NE(list[2].find("21"), std::string::npos) << list[2];
}

// 2.31 mm on a 2 mm leadscrew wants drivers over driven of 231/200. With a
// 20 added, 33/24 42/25 20/40 gives it (27720/24000) and 31/23 59/27 20/51
// comes 0.14 ppm short (36580/31671); in single precision both cut the same
// pitch, the leadscrew's own rounding putting the exact one 0.08 ppm off
// too, so their errors tie. The chart with the 20 added shows the exact
// train, and an exact train is within any tolerance, 0 included: the 20
// adds the thread. With the stock of 20 to 60 and 127, which cuts it
// exactly, an 86 gives a train whose chain error is 0 below the exact
// train's: it improves on a thread that was exact, as that chart shows.
TEST_F(Suggestions, TrainsAndTheirExactMarkAreTheChartsWithTheWheelAdded) {
    struct Case {
        std::string stock;
        std::string candidate;
        std::vector<std::string> list;  // the heading and the line under it
        std::string row;                // the chart's row with the candidate added
    };
    const std::vector<Case> cases = {
        {"23,24,25,27,31,33,40,42,51,59",
         "20",
         {"1. 20 teeth: 1 of 1 threads within 0 ppm, |ppm| summed 0.1",
          "   adds      2.31mm            33/24 42/25 20/40  exact (was 17.5)"},
         "2.31mm     33/24 42/25 20/40  2.31000  2.31000 mm  exact"},
        {"20..60,127",
         "86",
         {"1. 86 teeth: 1 of 1 threads within 0 ppm, |ppm| summed 0.0",
          "   improves  2.31mm            41/47 43/49 86/57  0.0 ppm (was exact)"},
         "2.31mm     41/47 43/49 86/57  2.31000  2.31000 mm  0.0      0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock + " with " + c.candidate);
        const std::vector<std::string> lathe = {"--fit", "none", "-l",          "2mm",
                                                "-t",    "6",    "--tolerance", "0"};
        std::vector<std::string> args = lathe;
        args.insert(args.end(),
                    {"-w", c.stock, "--suggest", "--candidates", c.candidate, "2.31mm"});
        const ProgramRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> list = sectionOf(r.out, "Single wheels:");
        ASSERT_EQ(list.size(), 3u) << r.out;
        EXPECT_EQ(std::vector<std::string>(list.begin() + 1, list.end()), c.list);

        args = lathe;
        args.insert(args.end(), {"-w", c.stock + "," + c.candidate, "-q", "2.31mm"});
        const ProgramRun chart = run(args);
        ASSERT_EQ(chart.status, 0) << chart.err;
        const std::vector<std::string> lines = linesOf(chart.out);
        const auto table = std::find(lines.begin(), lines.end(), "") + 2;
        ASSERT_LT(table, lines.end()) << chart.out;
        EXPECT_EQ(*table, c.row);

        args = lathe;
        args.insert(args.end(), {"-w", c.stock, "--suggest", "--candidates", c.candidate, "-f",
                                 "csv", "2.31mm"});
        const std::vector<std::string> csv = linesOf(run(args).out, "\r\n");
        ASSERT_EQ(csv.size(), 2u);
        const bool exact = c.row.ends_with("exact");
        EXPECT_TRUE(csv[1].ends_with(exact ? ",yes,no" : ",no,yes")) << csv[1];
    }
}

TEST_F(Suggestions, CsvColumnsAndOneRowPerThreadBroughtNearer) {
    const ProgramRun r =
        run({"-w", "20,40", "-l", "8tpi", "-t", "2", "--fit", "none", "--tolerance", "1",
             "--suggest=1", "-f", "csv", "16tpi", "4tpi", "12tpi", "10tpi"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out, "\r\n");
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0],
              "rank,wheels,within_before,within_after,ppm_sum,change,thread,kind,setting,train,"
              "pitch_in,error_ppm,error_ppm_before,exact,exact_before");
    // 12 tpi wants 2/3 of the leadscrew's pitch, 10 tpi 4/5. A 30 brings
    // 12 tpi (20/30) and 10 tpi to 30/40, 3/4: (3/4 - 4/5) / (3/4) = -1/15;
    // a 25 brings 10 tpi (20/25) and 12 tpi to 4/5: (4/5 - 2/3) / (4/5) =
    // +1/6. Both bring 3 of 4 within 1 ppm; the 30 has the smaller sum.
    EXPECT_EQ(lines[1],
              "1,30,2,3,66666.6825612386,adds,12tpi,2,8tpi,20/30 idler,0.083333336,0,"
              "-333333.3730697632,yes,no");
    EXPECT_EQ(lines[2],
              "1,30,2,3,66666.6825612386,improves,10tpi,2,8tpi,30/40 idler,0.09375,"
              "-66666.6825612386,-600000.0238418579,no,no");
}

TEST_F(Suggestions, ThePageListsTheWheelsWithTheirTrains) {
    const ProgramRun r = run({"-w", "20,40", "-l", "8tpi", "-t", "2", "--fit", "none",
                              "--tolerance", "1", "--suggest=2", "-f", "html", "16tpi", "12tpi"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("<title>Wheels to add, 2-wheel trains</title>"), std::string::npos)
        << r.out.substr(0, 400);
    EXPECT_NE(r.out.find("30 teeth"), std::string::npos);
    EXPECT_NE(r.out.find("20/30 idler"), std::string::npos);
    EXPECT_NE(r.out.find("<svg"), std::string::npos);
    EXPECT_NE(r.out.find("grey: still outside the tolerance"), std::string::npos);

    // A 30 brings 12 tpi within the tolerance and 10 tpi only nearer: that
    // row alone is grey, as the chart's rows outside the tolerance are.
    const ProgramRun three =
        run({"-w", "20,40", "-l", "8tpi", "-t", "2", "--fit", "none", "--tolerance", "1",
             "--suggest=1", "-f", "html", "16tpi", "12tpi", "10tpi"});
    ASSERT_EQ(three.status, 0) << three.err;
    auto rowTag = [&](const std::string& train) {
        const std::size_t at = three.out.find(train);
        if (at == std::string::npos) return std::string("no row");
        const std::size_t tr = three.out.rfind("<tr", at);
        return three.out.substr(tr, three.out.find('>', tr) - tr);
    };
    EXPECT_EQ(rowTag("20/30 idler").find("marked"), std::string::npos) << rowTag("20/30 idler");
    EXPECT_NE(rowTag("30/40 idler").find("marked"), std::string::npos) << rowTag("30/40 idler");
}

TEST_F(Suggestions, CandidatesAboveTheLargestWheelAreLeftOutWithANote) {
    const ProgramRun r =
        run({"-w", "20,40", "-l", "8tpi", "-t", "2", "--fit", "none", "--tolerance", "1",
             "--suggest", "--max-teeth", "50", "--candidates", "25,30..35,60", "12tpi"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "wheelchart: note: 1 candidate above --max-teeth left out\n");
    EXPECT_NE(r.out.find("Candidates: 25,30..35,60, 7 wheels tried; 1 above --max-teeth left out"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("60 teeth"), std::string::npos) << r.out;
}

TEST_F(Suggestions, PairsBeatEachOfTheirWheelsAloneAndSayHowTheyWereSearched) {
    // 12 tpi wants 2/3 and 10 tpi 4/5 of the 8 tpi leadscrew: 20/30 and
    // 24/30 (54 teeth) bring both, before 20/30 and 20/25 (55 teeth); each
    // wheel alone brings one thread at most.
    const ProgramRun r =
        run({"-w", "20,40", "-l", "8tpi", "-t", "2", "--fit", "none", "--tolerance", "1",
             "--suggest-pairs=1", "--candidates", "20..40", "16tpi", "12tpi", "10tpi"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> list = sectionOf(r.out, "Pairs");
    ASSERT_GE(list.size(), 2u) << r.out;
    EXPECT_EQ(list[0], "Pairs (every pair of candidates searched):");
    EXPECT_EQ(list[1], "1. 24 and 30 teeth: 3 of 3 threads within 1 ppm, |ppm| summed 0.0");
    EXPECT_EQ(sectionOf(r.out, "Single wheels:").size(), 0u) << "no singles asked for";

    // With 6-wheel trains the pairs come from a neighbourhood, and the list says so.
    const ProgramRun six =
        run({"-w", "20,40", "-l", "8tpi", "-t", "2,6", "--fit", "none", "--tolerance", "1",
             "--suggest-pairs=1", "--candidates", "20..40", "16tpi", "12tpi", "10tpi"});
    ASSERT_EQ(six.status, 0) << six.err;
    const std::vector<std::string> near = sectionOf(six.out, "Pairs");
    ASSERT_GE(near.size(), 1u) << six.out;
    EXPECT_EQ(near[0],
              "Pairs (among the 30 best single wheels; with 6-wheel trains not every pair is "
              "searched):");
}

struct UsageCase {
    std::vector<std::string> args;
    std::string message;  // a part of the one line
};

TEST_F(Suggestions, BadUsageIsOneLineAndExitTwo) {
    const std::vector<std::string> lathe = {"-w", "20,40", "-l", "8tpi"};
    std::string hundredWheels = "20";
    for (int i = 0; i < 99; ++i) hundredWheels += ",20";
    const std::vector<UsageCase> cases = {
        {{"--suggest", "16tpi"}, "--suggest needs --tolerance"},
        {{"--suggest-pairs", "16tpi"}, "--suggest-pairs needs --tolerance"},
        {{"--suggest", "--tolerance", "5", "--candidates", "", "16tpi"}, "'' for --candidates"},
        {{"--suggest", "--tolerance", "5", "--candidates", "30..20", "16tpi"}, "'30..20'"},
        {{"--suggest", "--tolerance", "5", "--candidates", "0..10", "16tpi"}, "'0..10'"},
        {{"--suggest", "--tolerance", "5", "--candidates", "-5", "16tpi"}, "'-5'"},
        {{"--suggest", "--tolerance", "5", "--candidates", "1..1001", "16tpi"}, "'1..1001'"},
        {{"--candidates", "20..30", "--tolerance", "5", "16tpi"}, "--candidates needs --suggest"},
        {{"--suggest=0", "--tolerance", "5", "16tpi"}, "'0' for --suggest"},
        {{"--suggest=", "--tolerance", "5", "16tpi"}, "'' for --suggest"},
        {{"--suggest-pairs=x", "--tolerance", "5", "16tpi"}, "'x' for --suggest-pairs"},
        {{"--suggest", "--tolerance", "5", "-a", "3", "16tpi"}, "drop --alternatives"},
        {{"--suggest", "--tolerance", "5", "--cuts", "20/40", "16tpi"}, "drop --cuts"},
        {{"--suggest", "--tolerance", "5", "--fewest-changes", "16tpi"}, "drop --fewest-changes"},
        {{"--suggest", "--tolerance", "5"}, "--suggest needs threads"},
        // The number only in the = form: a word after it is a thread.
        {{"--suggest", "3", "--tolerance", "5"}, "'3'"},
    };
    for (const UsageCase& c : cases) {
        std::vector<std::string> args = lathe;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun r = run(args);
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        EXPECT_EQ(r.status, 2) << shown << "\n" << r.err;
        EXPECT_EQ(linesOf(r.err).size(), 1u) << shown << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << shown;
    }
    const ProgramRun full =
        run({"-w", hundredWheels, "-l", "8tpi", "--suggest", "--tolerance", "5", "16tpi"});
    EXPECT_EQ(full.status, 2) << full.err;
    EXPECT_EQ(full.err,
              "wheelchart: the stock has 100 wheels: with one added a train takes at most 100 "
              "(give fewer wheels)\n");
    // Wheels above the largest are no train's: they leave room for one added.
    const ProgramRun room = run({"-w", "20..119", "-l", "8tpi", "-t", "2", "--max-teeth", "100",
                                 "--suggest", "--candidates", "21", "--tolerance", "5", "16tpi"});
    EXPECT_EQ(room.status, 0) << room.err;
    EXPECT_NE(room.out.find("With the stock: 1 of 1 threads within 5 ppm"), std::string::npos)
        << room.out;
}

// The brute force: every candidate put into the stock and the whole chart
// built again; each thread's best over its rows, the threads within the
// tolerance and the |ppm| sum counted from those charts, and the ranking
// made from the counts, must give the list the suggester gives.
ChartRequest requestOf(std::vector<std::string> args) {
    args.insert(args.begin(), "wheelchart");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    ChartRequest r = chart::parseArguments(static_cast<int>(argv.size()), argv.data());
    chart::settleFit(r);
    return r;
}

std::string listText(const std::vector<float>& wheels) {
    std::string text;
    for (float w : wheels) text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(w));
    return text;
}

// Each thread's best train over the chart's rows: the lowest error, ties to
// the kind given first.
std::vector<chart::ThreadBest> bestOfChart(const chart::Chart& c) {
    std::vector<chart::ThreadBest> best(c.threads.size());
    for (const chart::ChartRow& row : c.rows) {
        if (row.trains.empty()) continue;
        chart::ThreadBest& b = best[row.thread];
        if (b.train && !(row.trains.front().train.error < b.train->error)) continue;
        b = {row.kind, row.trains.front().train, row.trains.front().exact};
    }
    return best;
}

chart::Chart rebuiltChart(const std::vector<std::string>& args, const std::vector<float>& wheels) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"-w", listText(wheels)});
    ChartRequest request = requestOf(all);
    chart::ChartLathe lathe = chart::loadLathe(request);
    return chart::buildChart(std::move(request), std::move(lathe));
}

Suggestion rebuilt(const std::vector<std::string>& args, const std::vector<float>& stock,
                   const std::vector<float>& added, const std::vector<chart::ThreadBest>& before,
                   double tolerance) {
    std::vector<float> wheels = stock;
    wheels.insert(wheels.end(), added.begin(), added.end());
    const std::vector<chart::ThreadBest> after = bestOfChart(rebuiltChart(args, wheels));
    Suggestion s;
    s.wheels = added;
    std::sort(s.wheels.begin(), s.wheels.end());
    for (std::size_t t = 0; t < after.size(); ++t) {
        const auto& a = after[t].train;
        // As the chart marks its rows: an exact train is within any tolerance.
        if (a && (after[t].exact || std::fabs(a->ppm) <= tolerance)) ++s.within;
        if (a) s.ppmSum += std::fabs(a->ppm);
        if (a && (!before[t].train || a->error < before[t].train->error))
            s.gains.push_back({t, after[t].kind, *a, false, after[t].exact});
    }
    return s;
}

// The ranking as a machinist reads it: more threads within the tolerance,
// then the smaller |ppm| sum, then fewer teeth in all.
bool rankedFirst(const Suggestion& x, const Suggestion& y) {
    auto teeth = [](const Suggestion& s) {
        float total = 0;
        for (float w : s.wheels) total += w;
        return total;
    };
    if (x.within != y.within) return x.within > y.within;
    if (x.ppmSum != y.ppmSum) return x.ppmSum < y.ppmSum;
    if (teeth(x) != teeth(y)) return teeth(x) < teeth(y);
    return x.wheels < y.wheels;
}

::testing::AssertionResult sameSuggestion(const Suggestion& got, const Suggestion& want) {
    auto fail = [&]() {
        return ::testing::AssertionFailure()
               << "wheels " << listText(got.wheels) << " / " << listText(want.wheels) << ", within "
               << got.within << " / " << want.within << ", sum " << got.ppmSum << " / "
               << want.ppmSum << ", threads " << got.gains.size() << " / " << want.gains.size();
    };
    if (got.wheels != want.wheels || got.within != want.within ||
        std::fabs(got.ppmSum - want.ppmSum) > 1e-9 * (1 + want.ppmSum) ||
        got.gains.size() != want.gains.size())
        return fail();
    for (std::size_t i = 0; i < got.gains.size(); ++i) {
        const chart::ThreadGain &g = got.gains[i], &w = want.gains[i];
        if (g.thread != w.thread || g.kind != w.kind || g.train.teeth != w.train.teeth ||
            g.train.setting != w.train.setting ||
            std::bit_cast<std::uint32_t>(g.train.error) !=
                std::bit_cast<std::uint32_t>(w.train.error) ||
            g.train.ppm != w.train.ppm || g.exact != w.exact)
            return fail() << ": thread " << g.thread << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Small stocks on a few threads, in every kind and fit; singles and every pair.
TEST(SuggestionsBruteForce, TheListIsTheRankingOfChartsRebuiltWithEachCandidate) {
    std::mt19937 rng(24);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const std::vector<std::string> threadPool = {"8tpi",  "10tpi", "11tpi", "12tpi",
                                                 "13tpi", "19tpi", "1mm",   "1.25mm",
                                                 "0.7mm", "2mm",   "mod1",  "27tpi"};
    const std::vector<std::string> kindPool = {"2", "4", "6", "2,4", "4,2", "2,4,6"};
    const std::vector<std::string> fitPool = {"none", "tooth", "tooth"};
    const int count = randomCaseCount(24);
    for (int i = 0; i < count; ++i) {
        std::vector<float> stock;
        const std::string kinds = kindPool[static_cast<std::size_t>(uniform(0, 5))];
        const bool six = kinds.find('6') != std::string::npos;
        const int wheels = uniform(1, six ? 4 : 7);
        for (int w = 0; w < wheels; ++w) stock.push_back(static_cast<float>(uniform(18, 48)));
        std::vector<std::string> args = {"-l",    i % 3 == 0 ? "3mm" : "8tpi",
                                         "-t",    kinds,
                                         "--fit", fitPool[static_cast<std::size_t>(i % 3)]};
        if (i % 3 == 2) args.insert(args.end(), {"--clearance", std::to_string(uniform(0, 12))});
        if (i % 5 == 4) args.insert(args.end(), {"--gearbox", "8tpi,10tpi"});
        const double tolerance = std::vector<double>{0, 50, 500, 3000}[i % 4];
        args.insert(args.end(), {"--tolerance", std::to_string(static_cast<int>(tolerance))});
        const int threads = uniform(1, 4);
        for (int t = 0; t < threads; ++t)
            args.push_back(threadPool[static_cast<std::size_t>(uniform(0, 11))]);
        const int from = uniform(15, 30), to = from + uniform(3, six ? 6 : 12);
        std::vector<std::string> asked = args;
        asked.insert(asked.end(),
                     {"-w", listText(stock), "--suggest=1000", "--suggest-pairs=1000",
                      "--candidates", std::to_string(from) + ".." + std::to_string(to), "-j", "2"});
        ChartRequest request = requestOf(asked);
        chart::ChartLathe lathe = chart::loadLathe(request);
        const SuggestionList list = chart::suggestWheels(request, lathe);
        std::string shown;
        for (const std::string& a : asked) shown += " " + a;

        const std::vector<chart::ThreadBest> before = bestOfChart(rebuiltChart(args, stock));
        std::vector<Suggestion> singles, pairs;
        for (int c = from; c <= to; ++c) {
            Suggestion s = rebuilt(args, stock, {static_cast<float>(c)}, before, tolerance);
            if (!s.gains.empty()) singles.push_back(s);
        }
        auto ranked = [](std::vector<Suggestion>& v) {
            std::stable_sort(v.begin(), v.end(), [](const Suggestion& x, const Suggestion& y) {
                return rankedFirst(x, y);
            });
        };
        ranked(singles);
        ASSERT_EQ(list.singles.size(), singles.size()) << shown;
        for (std::size_t k = 0; k < singles.size(); ++k)
            ASSERT_TRUE(sameSuggestion(list.singles[k], singles[k])) << "single " << k << shown;

        if (six) continue;  // the pairs of 6-wheel trains are searched in a neighbourhood
        for (int a = from; a <= to; ++a)
            for (int b = a; b <= to; ++b) {
                Suggestion p = rebuilt(args, stock, {static_cast<float>(a), static_cast<float>(b)},
                                       before, tolerance);
                if (p.gains.empty()) continue;
                bool beatsEach = true;
                for (float w : p.wheels) {
                    const Suggestion alone = rebuilt(args, stock, {w}, before, tolerance);
                    if (!rankedFirst(p, alone)) beatsEach = false;
                }
                if (beatsEach) pairs.push_back(p);
            }
        ranked(pairs);
        ASSERT_EQ(list.pairs.size(), pairs.size()) << shown;
        for (std::size_t k = 0; k < pairs.size(); ++k)
            ASSERT_TRUE(sameSuggestion(list.pairs[k], pairs[k])) << "pair " << k << shown;
    }
}

}  // namespace
}  // namespace wheelfit::testing
