// Which fit rule wheelchart holds trains to, as a machinist meets it: the
// default, --fit, --clearance beside it, and the trains each rule lets by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "tests/support/lathe_fixtures.h"

namespace wheelfit::testing {
namespace {

// The 7x mini-lathe's wheels on its 16 tpi leadscrew.
const std::vector<std::string> kMiniLathe = {"-w", "20,20,30,35,40,40,45,50,55,57,60,65,80,80",
                                             "-l", "16tpi"};

const std::string kMiniGeometry =
    std::string(
        "leadscrew = \"16tpi\"\n"
        "wheels = [20, 20, 30, 35, 40, 40, 45, 50, 55, 57, 60, 65, 80, 80]\n") +
    kMiniLatheGeometryTable;

class FitRule : public ::testing::Test {
  protected:
    void SetUp() override {
        writeFile(dir.file("mini.toml"), kMiniGeometry);
        writeFile(dir.file("plain.toml"), "leadscrew = \"16tpi\"\nwheels = [20, 30, 40, 50]\n");
    }
    ProgramRun run(std::vector<std::string> args, bool mini = true) {
        if (mini) args.insert(args.begin(), kMiniLathe.begin(), kMiniLathe.end());
        return runBuiltProgram(WHEELCHART_PROGRAM, args, dir.path());
    }
    TempDir dir;
};

bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST_F(FitRule, TheHeadingSaysWhichRuleHolds) {
    struct Case {
        std::vector<std::string> args;
        bool mini;
        std::vector<std::string> lines;
    } cases[] = {
        {{"12tpi"},
         true,
         {"Options: clearance 3, error over 1in",
          "Fit: tooth counts only (tips clear the other shafts' axes); describe the lathe",
          "  to check it in millimetres"}},
        {{"--clearance", "5", "12tpi"}, true, {"Options: clearance 5, error over 1in"}},
        {{"--fit", "none", "12tpi"},
         true,
         {"Options: error over 1in", "Fit: none (no clearance or geometry rule)"}},
        // A description without geometry: tooth counts.
        {{"--lathe", "plain.toml", "12tpi"}, false, {"Options: clearance 3, error over 1in"}},
        {{"--lathe", "mini.toml", "12tpi"},
         false,
         {"Options: error over 1in", "Fit: the lathe's geometry, margins in mm"}},
        {{"--lathe", "mini.toml", "--fit", "tooth", "12tpi"},
         false,
         {"Options: clearance 3, error over 1in",
          "Fit: tooth counts only (tips clear the other shafts' axes)"}},
    };
    for (const Case& c : cases) {
        const ProgramRun r = run(c.args, c.mini);
        ASSERT_EQ(r.status, 0) << c.args.front() << ": " << r.err;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(hasLine(r.out, line)) << line << "\n" << r.out;
    }
}

TEST_F(FitRule, ClearanceBesideAnotherRuleIsAUsageError) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--fit", "geometry", "12tpi"},
         "wheelchart: --fit geometry needs a lathe description with a [geometry] table "
         "(--lathe)\n"},
        {{"--lathe", "plain.toml", "--fit", "geometry", "12tpi"},
         "wheelchart: --fit geometry needs a lathe description with a [geometry] table "
         "(--lathe)\n"},
        {{"--lathe", "mini.toml", "--fit", "geometry", "--clearance", "2", "12tpi"},
         "wheelchart: --clearance counts teeth, and the fit is the lathe's geometry: give --fit "
         "tooth with it\n"},
        // The description's geometry is the default: --clearance alone asks for another rule.
        {{"--lathe", "mini.toml", "--clearance", "2", "12tpi"},
         "wheelchart: --clearance counts teeth, and the fit is the lathe's geometry: give --fit "
         "tooth with it\n"},
        {{"--fit", "none", "--clearance", "2", "12tpi", "-w", "20,30", "-l", "8tpi"},
         "wheelchart: --clearance counts teeth, and the fit is none: give --fit tooth with it\n"},
        {{"--fit", "teeth", "12tpi", "-w", "20,30", "-l", "8tpi"},
         "wheelchart: bad value 'teeth' for --fit: give tooth, geometry or none\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = run(c.args, false);
        EXPECT_EQ(r.status, 2) << c.args.front();
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

// On the mini-lathe's wheels, 20/20 40/30 cuts 12 tpi, but C 40 reaches
// through the spindle's shaft (20 + 20 < 40 + 3); on 6 wheels 20/40 20/40
// 60/45 keeps the stud rules yet B 40 and E 60 overlap in the front plane
// (C + D = 60 < 40 + 3 + 60 + 3).
TEST_F(FitRule, EachRuleLetsByTheTrainsItShould) {
    struct Case {
        std::vector<std::string> args;
        std::string row;
    } cases[] = {
        {{"--fit", "none", "12tpi"}, "12tpi      20/20 40/30  12.0000  12.0000 tpi  exact"},
        {{"12tpi"}, "12tpi      20/30 40/20  12.0000  12.0000 tpi  exact"},
        {{"--fit", "none", "-t", "6", "3/32BSW"},
         "3/32BSW    20/40 20/40 60/45  48.0000  48.0000 tpi  exact"},
        {{"--fit", "tooth", "--clearance", "0", "-t", "6", "3/32BSW"},
         "3/32BSW    20/20 30/45 40/80  48.0000  48.0000 tpi  exact"},
        {{"-t", "6", "3/32BSW"}, "3/32BSW    20/20 30/45 40/80  48.0000  48.0000 tpi  exact"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = run(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(hasLine(r.out, c.row)) << r.out;
    }
}

// With the geometry each row says where its studs stand, as --check places
// the same train: 40/80 80/30 on a stud (80 + 30) / 2 = 55 from the pivot;
// a 6-wheel row also says to set the tumbler to reverse.
TEST_F(FitRule, RowsSayHowToMountAsTheCheckPlacesTheTrain) {
    const ProgramRun r = run({"--lathe", "mini.toml", "-t", "4,6", "12tpi"}, false);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(
        hasLine(r.out, "  4-wheel 40/80 80/30       12.0000 tpi exact          55.0 at 109.4"))
        << r.out;
    const std::size_t six = r.out.find("  6-wheel ");
    ASSERT_NE(six, std::string::npos);
    const std::string sixRow = r.out.substr(six, r.out.find('\n', six) - six);
    EXPECT_TRUE(sixRow.ends_with(", reverse")) << sixRow;
    EXPECT_NE(r.out.find("mount: each stud's distance from the leadscrew axis"), std::string::npos);
    const ProgramRun check = run({"--lathe", "mini.toml", "--check", "40/80,80/30"}, false);
    EXPECT_TRUE(hasLine(check.out, "Placement: the stud 55.00 mm from the pivot at 109.4 degrees"))
        << check.out;
    // Without the geometry no row says where the studs stand.
    const ProgramRun tooth = run({"-t", "4,6", "12tpi"});
    EXPECT_EQ(tooth.out.find(" mount"), std::string::npos) << tooth.out;
}

}  // namespace
}  // namespace wheelfit::testing
