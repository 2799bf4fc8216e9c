// --check as a machinist uses it: why a train fits the lathe or not, rule by
// rule, and where its studs stand; and every train a chart offers passes it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace wheelfit::testing {
namespace {

// The driving shaft 100 from the leadscrew at (-60, 80), module 1, shafts of
// 10, a gap of 1: 60/100 50/70 puts the stud 80 from the driving shaft and 60
// from the leadscrew, at (16.8, 57.6) (73.7 degrees) or (-60, 0) (180). B 100
// (tip 51) clears the leadscrew's collar by 60 - 51 - 5 - 1 = 3 beyond the gap.
constexpr const char* kTriangle =
    "leadscrew = \"8tpi\"\n"
    "wheels = [20, 30, 40, 50, 60, 70, 80, 100]\n"
    "[geometry]\n"
    "module = 1\n"
    "driver-shaft = [-60, 80]\n"
    "stud-radius = [0, 200]\n"
    "banjo-angle = [0, 90]\n"
    "shaft-diameter = { driver = 10, stud = 10, leadscrew = 10 }\n"
    "gap = 1\n";

class FitCheck : public ::testing::Test {
  protected:
    // Googletest builds a new fixture for each test, so the description is written afresh every
    // time. A test that needs a variant writes it under another name beside this one.
    void SetUp() override { writeFile(dir.file("triangle.toml"), kTriangle); }
    ProgramRun run(const std::vector<std::string>& args) {
        // The folder goes along with the arguments, so a test can say plain triangle.toml for the
        // file SetUp wrote through dir.file.
        return runBuiltProgram(WHEELCHART_PROGRAM, args, dir.path());
    }
    TempDir dir;
};

// Two margins worked by hand: the swing leaves 90 - 73.74 = 16.26 degrees on a radius of 60, so 60
// * 16.26 * pi / 180 = 17.03 mm of arc. In tooth counts, C 40 of 20/20 40/30 has A + B = 20 + 20
// to stand in, less its own 40 and K = 3, which leaves -3. The verdict repeats the least margin,
// here below 0, so the train does not fit.
TEST_F(FitCheck, EachRuleWithItsMarginThePlacementAndTheVerdict) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--lathe", "triangle.toml", "--check", "60/100,50/70"},
         "Train 60/100 50/70\n"
         "Fit: the lathe's geometry, margins in mm\n"
         "  the stud stands 60.00 mm from the pivot, 60.00 mm inside the banjo's reach (0.00 "
         "to 200.00)\n"
         "  the stud stands at 73.7 degrees, 17.03 mm of arc inside the banjo's swing (0.0 to "
         "90.0)\n"
         "  A 60 clears the collar of the stud by 43.00 mm beyond the gap\n"
         "  A 60 clears the collar of the leadscrew by 63.00 mm beyond the gap\n"
         "  B 100 clears the collar of the driver shaft by 23.00 mm beyond the gap\n"
         "  B 100 clears the collar of the leadscrew by 3.00 mm beyond the gap\n"
         "  C 50 clears the collar of the driver shaft by 48.00 mm beyond the gap\n"
         "  C 50 clears the collar of the leadscrew by 28.00 mm beyond the gap\n"
         "  D 70 clears the collar of the driver shaft by 58.00 mm beyond the gap\n"
         "  D 70 clears the collar of the stud by 18.00 mm beyond the gap\n"
         "Placement: the stud 60.00 mm from the pivot at 73.7 degrees\n"
         "Fits: the least margin is 3.00 mm\n"},
        // The same stud for 100/60 100/20: now C 100 (tip 51) is the one 60 from
        // the leadscrew, clear of its collar by 60 - 51 - 5 - 1 = 3.
        {{"--lathe", "triangle.toml", "--check", "100/60,100/20"},
         "Train 100/60 100/20\n"
         "Fit: the lathe's geometry, margins in mm\n"
         "  the stud stands 60.00 mm from the pivot, 60.00 mm inside the banjo's reach (0.00 "
         "to 200.00)\n"
         "  the stud stands at 73.7 degrees, 17.03 mm of arc inside the banjo's swing (0.0 to "
         "90.0)\n"
         "  A 100 clears the collar of the stud by 23.00 mm beyond the gap\n"
         "  A 100 clears the collar of the leadscrew by 43.00 mm beyond the gap\n"
         "  B 60 clears the collar of the driver shaft by 43.00 mm beyond the gap\n"
         "  B 60 clears the collar of the leadscrew by 23.00 mm beyond the gap\n"
         "  C 100 clears the collar of the driver shaft by 23.00 mm beyond the gap\n"
         "  C 100 clears the collar of the leadscrew by 3.00 mm beyond the gap\n"
         "  D 20 clears the collar of the driver shaft by 83.00 mm beyond the gap\n"
         "  D 20 clears the collar of the stud by 43.00 mm beyond the gap\n"
         "Placement: the stud 60.00 mm from the pivot at 73.7 degrees\n"
         "Fits: the least margin is 3.00 mm\n"},
        {{"-w", "20,30", "-l", "8tpi", "--check", "20/20,40/30"},
         "Train 20/20 40/30\n"
         "Fit: tooth counts, K = 3\n"
         "  C 40 comes 3 teeth short of clearing the axis of the driver shaft by K = 3\n"
         "  B 20 clears the axis of the leadscrew by 47 teeth beyond K = 3\n"
         "Does not fit: the least margin is -3 teeth\n"},
        {{"-w", "20,30", "-l", "8tpi", "--check", "20/40,40/45,60/80"},
         "Train 20/40 40/45 60/80\n"
         "Fit: tooth counts, K = 3\n"
         "  C 40 clears the axis of the driver shaft by 17 teeth beyond K = 3\n"
         "  B 40 clears the axis of the second stud by 42 teeth beyond K = 3\n"
         "  E 60 clears the axis of the first stud by 22 teeth beyond K = 3\n"
         "  D 45 clears the axis of the leadscrew by 92 teeth beyond K = 3\n"
         "  B 40 and E 60 overlap by 21 teeth (B + K + E + K <= C + D)\n"
         "Does not fit: the least margin is -21 teeth\n"},
        {{"-w", "20,30", "-l", "8tpi", "--fit", "none", "--check", "20/20,40/30"},
         "Train 20/20 40/30\nFit: none (no clearance or geometry rule)\nFits: no rule to break\n"},
        {{"-w", "20,30", "-l", "8tpi", "--check", "20/40"},
         "Train 20/40 idler\nFit: tooth counts, K = 3\n"
         "Fits: no tooth-count rule holds a 2-wheel train\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = run(c.args);
        // A train that does not fit still exits 0: the answer is in the text, and scripts must
        // read the verdict line rather than the status.
        EXPECT_EQ(r.status, 0) << r.err;
        // The whole output is compared, so the order of the rules, the rounding and the wording
        // count as much as the margins. A new rule changes these texts.
        EXPECT_EQ(r.out, c.out);
    }
}

// A gap of 1 and C 100's tip 51 on a stud 60 from a leadscrew whose collar
// is 17 across: 60 - 51 - 8.5 = 0.5 clear, so 0.5 inside the gap; a collar of
// 23, 60 - 51 - 11.5 = -2.5: it comes 2.5 into it.
TEST_F(FitCheck, ATipInsideTheGapOrIntoTheCollar) {
    // Both passes check the same train and change only the collar, to tell the two wordings of a
    // failed margin apart. With 17 the tip misses the metal but not by the full gap; with 23 it
    // would cut into the metal, and the depth is then given without the gap.
    for (const auto& [diameter, line] :
         {std::pair{"17", "  C 100 is 0.50 mm inside the gap to the collar of the leadscrew\n"},
          std::pair{"23", "  C 100 comes 2.50 mm into the collar of the leadscrew\n"}}) {
        std::string text = kTriangle;
        // The search text includes the 10 because the file opens with another leadscrew key, the
        // one for its thread. Searching for "leadscrew = " alone would find that one first. The 14
        // is the length of "leadscrew = 10" and must follow any change to it.
        text.replace(text.find("leadscrew = 10"), 14, std::string("leadscrew = ") + diameter);
        writeFile(dir.file("collar.toml"), text);
        const ProgramRun r = run({"--lathe", "collar.toml", "--check", "100/60,100/20"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Does not fit"), std::string::npos);
    }
}

TEST_F(FitCheck, AMalformedTrainIsAUsageError) {
    // In turn: a count without its partner, a driven wheel that is no number, a second mesh
    // without a slash, four meshes where three are the most, and a wheel of 0 teeth.
    for (const char* train : {"20", "20/x", "20/40,30", "1/2,3/4,5/6,7/8", "0/20"}) {
        const ProgramRun r = run({"-w", "20,30", "-l", "8tpi", "--check", train});
        EXPECT_EQ(r.status, 2) << train;
        EXPECT_NE(r.err.find("for --check: give one to three meshes"), std::string::npos) << r.err;
    }
}

// Splits at every comma and knows nothing of quoted fields. An empty field in the middle is kept,
// so later columns hold their index, but one at the very end is dropped: "a,,b" gives three fields
// and "a,b," gives two.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    for (std::string f; std::getline(s, f, ',');) fields.push_back(f);
    return fields;
}

// Splits at runs of white space, so it yields no empty words, and an empty text gives an empty
// list.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::stringstream s(text);
    for (std::string w; s >> w;) words.push_back(w);
    return words;
}

// Every train of every built-in series on the example lathes, 2, 4 and 6
// wheels, passes --check: the chart and the check place it alike.
TEST_F(FitCheck, EveryTrainOfTheExampleChartsPassesTheCheck) {
    for (const char* example : {"mini-lathe.toml", "inch-lathe.toml", "metric-lathe.toml"}) {
        const std::string lathe = std::string(WHEELFIT_EXAMPLES) + "/" + example;
        const ProgramRun chart = run({"-q", "--lathe", lathe, "-t", "2,4,6", "-f", "csv", "-s",
                                      "iso-coarse,iso-fine,unc,unf,bsw,bsf,ba,me,bsp,module,dp"});
        ASSERT_EQ(chart.status, 0) << chart.err;
        // One train can serve several threads. The set keeps it once, so the number of verdicts
        // can be held against the number of trains.
        std::set<std::string> trains;
        std::stringstream lines(chart.out);
        std::string line;
        std::getline(lines, line);  // the header
        while (std::getline(lines, line)) {
            const std::vector<std::string> f = fieldsOf(line);
            // A row without a train has nothing to check. The size is tested first because both
            // f[5] and f[6] are read below.
            if (f.size() < 7 || f[5].empty()) continue;
            const std::vector<std::string> drivers = wordsOf(f[5]), driven = wordsOf(f[6]);
            std::string train;
            // Pairs the wheels by position into the form --check takes: drivers "20 40" and driven
            // "30 60" become 20/30,40/60. The count comes from the drivers alone, so both columns
            // must hold equally many words.
            for (std::size_t i = 0; i < drivers.size(); ++i)
                train += (i ? "," : "") + drivers[i] + "/" + driven[i];
            trains.insert(train);
        }
        // Guards against an empty pass: had the CSV columns moved and no train been collected, the
        // counts below would agree at 0.
        ASSERT_GT(trains.size(), 100u) << example;
        std::vector<std::string> args = {"--lathe", lathe};
        // All the trains go into one run, each behind its own --check, so the output holds one
        // verdict per train.
        for (const std::string& t : trains) args.insert(args.end(), {"--check", t});
        const ProgramRun check = run(args);
        ASSERT_EQ(check.status, 0) << check.err;
        std::size_t fits = 0;
        // The newline ties the match to the start of a line, and the s keeps the "Fit:" lines out.
        // Stepping at by one gets past the match just found; without it the loop would find the
        // same place for ever.
        for (std::size_t at = 0; (at = check.out.find("\nFits", at)) != std::string::npos; ++at)
            ++fits;
        EXPECT_EQ(fits, trains.size()) << example;
        EXPECT_EQ(check.out.find("Does not fit"), std::string::npos) << example;
    }
}

}  // namespace
}  // namespace wheelfit::testing
