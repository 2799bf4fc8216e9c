// The lathe description as wheelchart reads it: where --lathe looks, what the
// file sets and what the command line replaces, and one line for every way a
// file can be wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run_program.h"
#include "tests/support/lathe_fixtures.h"

namespace wheelfit::testing {
namespace {

// The plain keys must stand before the geometry table, since in TOML a key after a table header
// belongs to that table. The empty [dial] at the end is accepted as no dial at all, whereas a
// table with only teeth or only marks is refused in MalformedFilesExitTwoWithOneLineEach.
const std::string kMini = std::string(
                              "name = \"7x mini-lathe\"\n"
                              "leadscrew = \"16tpi\"\n"
                              "wheels = [20, 30, 40, 50, 60, 80]\n"
                              "max-teeth = 60\n"
                              "clearance = 3\n") +
                          kMiniLatheGeometryTable + "[dial]\n";

// The description without its name line.
std::string withoutName() {
    // Cuts through the first newline, so it works only while the name is the first line of kMini.
    // Callers put a name of their own in front, and a second name key would be a redefinition.
    return kMini.substr(kMini.find('\n') + 1);
}

class LatheDescription : public ::testing::Test {
  protected:
    ProgramRun run(const std::vector<std::string>& args) {
        return runBuiltProgram(WHEELCHART_PROGRAM, args, dir.path());
    }
    // The heading lines, before the table.
    std::string heading(const ProgramRun& r) { return r.out.substr(0, r.out.find("\n\n") + 1); }
    TempDir dir;
};

// The file sets a clearance and a geometry, yet --fit none puts both aside: the Options line shows
// no clearance, while max-teeth still holds.
TEST_F(LatheDescription, NamesTheLatheAndGivesItsWheelsLeadscrewAndRules) {
    writeFile(dir.file("mini.toml"), kMini);
    const ProgramRun r = run({"--lathe", "mini.toml", "--fit", "none", "12tpi"});
    ASSERT_EQ(r.status, 0) << r.err;
    // heading() ends just after the last heading line. If the output had no blank line, find would
    // give npos, npos + 1 is 0, and the comparison would fail against an empty string.
    EXPECT_EQ(heading(r),
              "Change-wheel chart for 7x mini-lathe, 4-wheel trains\n"
              "Stock: mini.toml, 6 wheels: 20 30 40 50 60 80\n"
              "Leadscrew: 16tpi\n"
              "Options: max teeth 60, error over 1in\n"
              "Fit: none (no clearance or geometry rule)\n");
}

// The examples are read as they stand, each saying in its name and its
// first line that its dimensions are an example's.
TEST_F(LatheDescription, EveryExampleIsReadAndMarkedAsAnExample) {
    int examples = 0;
    for (const char* name : {"mini-lathe.toml", "inch-lathe.toml", "metric-lathe.toml"}) {
        const std::string path = std::string(WHEELFIT_EXAMPLES) + "/" + name;
        const ProgramRun r = run({"--lathe", path, "--fit", "none", "12tpi"});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        // The mark is sought together with the words that follow it in the heading, so it must
        // stand at the end of the lathe's name and not merely in a comment of the file.
        EXPECT_NE(r.out.find("(example), 4-wheel trains\n"), std::string::npos) << r.out;
        EXPECT_TRUE(fileText(path).starts_with("# EXAMPLE lathe description")) << name;
        ++examples;
    }
    EXPECT_EQ(examples, 3);
}

// Written as an escape, or beyond the blocks the reader mistakes, a name
// beyond ASCII is read.
TEST_F(LatheDescription, ANameBeyondAsciiIsRead) {
    writeFile(
        dir.file("u.toml"),
        "name = \"Drehbank f\\u00fcr \xe2\x80\x94 8\"\nleadscrew = \"8tpi\"\nwheels = [20]\n");
    const ProgramRun r = run({"--lathe", "u.toml", "--fit", "none", "12tpi"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The escape must come out as the two UTF-8 bytes c3 bc, and the raw dash unchanged.
    EXPECT_TRUE(
        r.out.starts_with("Change-wheel chart for Drehbank f\xc3\xbcr \xe2\x80\x94 8, 4-wheel"))
        << r.out;
}

TEST_F(LatheDescription, CommandLineOptionsReplaceTheFilesValues) {
    writeFile(dir.file("mini.toml"), kMini);
    // The gear file gives its unit, a leadscrew of 8 and then the wheels 20 and 25. Its 8 differs
    // from the description's 16tpi, so the last case can tell which of the two was used.
    writeFile(dir.file("GEARS.DAT"), "\"i\"\r\n8\r\n20\r\n25\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string heading;
    } cases[] = {
        {{"-l", "3mm", "--max-teeth", "80", "--clearance", "5"},
         "Change-wheel chart for 7x mini-lathe, 4-wheel trains\n"
         "Stock: mini.toml, 6 wheels: 20 30 40 50 60 80\n"
         "Leadscrew: 3mm\n"
         "Options: clearance 5, max teeth 80, error over 1in\n"
         "Fit: tooth counts only (tips clear the other shafts' axes)\n"},
        {{"--gearbox", "8tpi,1.5mm", "-w", "20,25"},
         "Change-wheel chart for 7x mini-lathe, 4-wheel trains\n"
         "Stock: --wheels, 2 wheels: 20 25\n"
         "Gearbox settings: 8tpi 1.5mm\n"
         "Options: clearance 3, max teeth 60, error over 1in\n"
         "Fit: tooth counts only (tips clear the other shafts' axes)\n"},
        // A gear file's own leadscrew gives way to the description's.
        {{"-g", "GEARS.DAT"},
         "Change-wheel chart for 7x mini-lathe, 4-wheel trains\n"
         "Stock: GEARS.DAT, 2 wheels: 20 25\n"
         "Leadscrew: 16tpi\n"
         "Options: clearance 3, max teeth 60, error over 1in\n"
         "Fit: tooth counts only (tips clear the other shafts' axes)\n"},
    };
    for (const Case& c : cases) {
        // The description has a geometry, which would be the default rule and would make
        // --clearance a usage error. Asking for tooth counts lets the clearance be replaced and
        // shown.
        std::vector<std::string> args = {"--lathe", "mini.toml", "--fit", "tooth"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("12tpi");
        const ProgramRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Each heading also shows what an option leaves alone: -w changes the stock but not the 60
        // teeth or the clearance of 3, which still come from the file.
        EXPECT_EQ(heading(r), c.heading) << c.args.front();
    }
}

// A gearbox lathe's leadscrew, beside its settings, turns the dial: set to
// 8 tpi over a 4 tpi leadscrew, 20/40 30/60 turns it 1/8 turn a spindle
// turn (anywhere); set to 1.5 mm, 20/30 60/40 turns it 30/127 (closed).
// Options replace the file's dial and leadscrew; a --gearbox alone keeps
// the file's leadscrew for the dial.
TEST_F(LatheDescription, ADialBesideAGearboxAndItsLeadscrew) {
    // Four wheels in a 4-wheel train are all used, so the ratios are only 1/4, 4/9, 1, 9/4 and 4.
    // None cuts 12tpi or 1mm exactly from either setting, hence the large errors in the table.
    writeFile(dir.file("box.toml"),
              "gearbox = [\"8tpi\", \"1.5mm\"]\nleadscrew = \"4tpi\"\nwheels = [20, 30, 40, 60]\n"
              "[dial]\ngears = [40, 42]\nmarks = 8\n");
    const ProgramRun r = run({"--lathe", "box.toml", "--fit", "none", "12tpi", "1mm"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The capital letter picks the heading line, since the table's column is written dial. Should
    // the word be missing, substr throws and the test fails here.
    const std::string table = r.out.substr(r.out.find("Dial"));
    // The 1mm row: 8tpi through 1/4 cuts 32 threads an inch, 3.175 / 4 = 0.79375 mm, and its error
    // is (0.79375 - 1) / 0.79375 = -259842.5 millionths. One thread of the 4tpi leadscrew spans 8
    // of these, so the half-nut may close anywhere.
    EXPECT_EQ(table,
              "Dial wheels: 40 42, 8 marks, on the 4tpi leadscrew\n"
              "\n"
              "thread    setting train        target    pitch           ppm thou/1in dial\n"
              "12tpi     1.5mm   20/30 60/40 12.0000  16.9333 tpi -411111.1  -411.11 closed\n"
              "1mm       8tpi    20/40 30/60 1.00000 0.793750 mm  -259842.5  -259.84 free\n"
              "\n"
              "target: the thread's own pitch\n"
              "ppm: (pitch cut - target) / pitch cut, in millionths: + the train cuts coarser\n"
              "  than the target, - finer\n"
              "thou/1in: that error over 1in of thread, in thousandths of an inch\n"
              "dial: free = anywhere, closed = keep the half-nut closed\n");
    // 18 tpi through 20/30 40/60 on 8 tpi over 8 tpi: r = 4/9, a 16-tooth
    // dial turn is 36 spindle turns, 36k/8 whole at k = 2.
    const ProgramRun given = run({"--lathe", "box.toml", "--fit", "none", "--dial", "16/8", "-l",
                                  "8tpi", "--gearbox", "8tpi", "12tpi"});
    ASSERT_EQ(given.status, 0) << given.err;
    // A dial with one fixed wheel is worded as teeth, not as the list of dial wheels the file's
    // gears give, so this also shows that --dial took the place of the whole table.
    EXPECT_NE(given.out.find("Dial: 16 teeth, 8 marks, on the 8tpi leadscrew\n"), std::string::npos)
        << given.out;
    // Cutting 18 tpi for 12 gives (1/18 - 1/12) / (1/18) = -0.5, which is -500 thou over an inch.
    // One mark would be 36/8 = 4.5 spindle turns, not a whole number, but two are 9, so every 2nd
    // mark will do.
    EXPECT_NE(given.out.find("  -500.00  2nd\n"), std::string::npos) << given.out;
    const ProgramRun gearboxOnly =
        run({"--lathe", "box.toml", "--fit", "none", "--gearbox", "8tpi", "12tpi"});
    EXPECT_NE(gearboxOnly.out.find("on the 4tpi leadscrew\n"), std::string::npos)
        << gearboxOnly.out;
}

TEST_F(LatheDescription, AGearFileIsFoundBesideTheDescription) {
    ::mkdir(dir.file("lathes").c_str(), 0755);
    // This is the only GEARS.DAT in the test's folder tree, and it lies one level below the folder
    // the program is given. Looking for it there instead of beside the description would find
    // nothing.
    writeFile(dir.file("lathes/GEARS.DAT"), "\"i\"\r\n8\r\n20\r\n40\r\n");
    writeFile(dir.file("lathes/small.toml"), "leadscrew = \"8tpi\"\ngears = \"GEARS.DAT\"\n");
    // Two wheels cannot make a 4-wheel train, so the chart is asked for 2-wheel trains.
    const ProgramRun r = run({"--lathe", "lathes/small.toml", "--fit", "none", "-t", "2", "4tpi"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Stock: lathes/GEARS.DAT, 2 wheels: 20 40\n"), std::string::npos) << r.out;
    // From the gear file's leadscrew or the description's, both 8tpi, 40/20 doubles the pitch to
    // 1/4 inch, which is 4tpi exactly.
    EXPECT_NE(r.out.find("4tpi       40/20 idler"), std::string::npos) << r.out;
}

// A bare name is a file of the configuration folder; a '/' or ".toml" makes it a path.
TEST_F(LatheDescription, ABareNameIsLookedUpInTheConfigurationFolder) {
    ::mkdir(dir.file("config").c_str(), 0755);
    ::mkdir(dir.file("config/wheelchart").c_str(), 0755);
    ::mkdir(dir.file("home").c_str(), 0755);
    ::mkdir(dir.file("home/.config").c_str(), 0755);
    ::mkdir(dir.file("home/.config/wheelchart").c_str(), 0755);
    // The two files differ only in their names, so the heading tells which folder was read.
    writeFile(dir.file("config/wheelchart/mini.toml"), "name = \"xdg\"\n" + withoutName());
    writeFile(dir.file("home/.config/wheelchart/mini.toml"), "name = \"home\"\n" + withoutName());
    // A decoy: were a bare mini taken as a path, this text would stop the run with a parse error.
    // The ./mini case reaches it on purpose and expects that error.
    writeFile(dir.file("mini"), "not toml at all [");
    struct Case {
        const char* xdg;  // nullptr: unset
        std::string arg;
        int status;
        // A part of the text to look for, in the heading when the run succeeds and in the error
        // line when it does not. For other it ends in other.toml, which shows that the extension
        // is added to a bare name.
        std::string said;
    } cases[] = {
        {"config", "mini", 0, "Change-wheel chart for xdg,"},
        {nullptr, "mini", 0, "Change-wheel chart for home,"},
        {"", "mini", 0, "Change-wheel chart for home,"},
        // A relative folder is no configuration folder.
        {"config-relative", "mini", 0, "Change-wheel chart for home,"},
        {"config", "./mini", 2, "wheelchart: ./mini:1:"},
        {"config", "other", 1, "/config/wheelchart/other.toml: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        // The variables are set in the test's own process for the program to inherit. HOME is set
        // in every case, so the fallback never reads the configuration of whoever runs the tests.
        setenv("HOME", dir.file("home").c_str(), 1);
        if (c.xdg == nullptr) {
            unsetenv("XDG_CONFIG_HOME");
        } else if (std::string(c.xdg) == "config") {
            // In the table "config" only stands for the folder made above. It is given here as
            // dir.file names it, because a relative value would be passed over.
            setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        } else {
            // The empty and the relative value go through as they are; both must lead to .config
            // under HOME, just as an unset variable does.
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        }
        const ProgramRun r = run({"--lathe", c.arg, "--fit", "none", "12tpi"});
        EXPECT_EQ(r.status, c.status) << c.arg << " " << r.err;
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos)
            << c.arg << ": " << r.out << r.err;
    }
    // The environment outlives the test, so the last case's folder is taken out again before other
    // tests run in this process.
    unsetenv("XDG_CONFIG_HOME");
}

// Status 1 means a file could not be read, status 2 that its content or the command line is wrong.
// A folder is a case of its own, since on Linux it can be opened for reading and fails only when
// read.
TEST_F(LatheDescription, AFileThatCannotBeReadExitsOneWithItsNameAndTheReason) {
    ::mkdir(dir.file("folder.toml").c_str(), 0755);
    // The description itself is sound here; the file it names is missing, and the error must name
    // that file rather than the description.
    writeFile(dir.file("bad-gears.toml"), "leadscrew = \"8tpi\"\ngears = \"missing.dat\"\n");
    struct Case {
        std::string arg;
        std::string err;
    } cases[] = {
        {"absent.toml", "wheelchart: absent.toml: No such file or directory\n"},
        {"folder.toml", "wheelchart: folder.toml: Is a directory\n"},
        {"bad-gears.toml", "wheelchart: missing.dat: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = run({"--lathe", c.arg, "12tpi"});
        EXPECT_EQ(r.status, 1) << c.arg;
        EXPECT_EQ(r.err, c.err);
        // No part of a chart may appear before the failure, or a script reading the output could
        // take it for a result.
        EXPECT_EQ(r.out, "");
    }
}

// Each malformed file gives one line naming the file, the line and the key.
// "\"1tpi\", \"2tpi\", ..." up to `count`.
std::string settingsList(int count) {
    std::string list;
    // The comma goes before every setting but the first, so a count of 2 gives "1tpi", "2tpi" with
    // nothing trailing. The caller asks for 101, one more than a gearbox may have.
    for (int i = 1; i <= count; ++i) list += (i > 1 ? ", \"" : "\"") + std::to_string(i) + "tpi\"";
    return list;
}

TEST_F(LatheDescription, MalformedFilesExitTwoWithOneLineEach) {
    const std::string head = "leadscrew = \"16tpi\"\nwheels = [20, 30]\n";
    const std::string geometry =
        head + "[geometry]\nmodule = 1\ndriver-shaft = [-60, 95]\nstud-radius = [40, 110]\n";
    struct Case {
        std::string text;
        std::string err;
    } cases[] = {
        {head + "colour = \"red\"\n", "bad.toml:3: colour: unknown key"},
        {"leadscrew = \"16tpi\"\n",
         "bad.toml:1: wheels: missing: give wheels = [...] or gears = \"FILE\""},
        {"wheels = [20]\n",
         "bad.toml:1: leadscrew: missing: give leadscrew = \"8tpi\" or gearbox = [...]"},
        {"leadscrew = 16\nwheels = [20]\n",
         "bad.toml:1: leadscrew: give NUMBERtpi or NUMBERmm with a plain decimal or a fraction "
         "above 0, such as 8tpi, 3mm or 14/11mm"},
        {"gearbox = [\"8tpi\"]\nwheels = [20]\n[dial]\nteeth = 16\nmarks = 8\n",
         "a dial on a gearbox lathe needs its leadscrew: give --leadscrew (or the description's "
         "leadscrew) beside the gearbox; it then serves the dial only"},
        {"gearbox = [" + settingsList(101) + "]\nwheels = [20]\n",
         "bad.toml:1: gearbox: give at most 100 settings"},
        {"gearbox = [\"8tpi\", \"M8\"]\nwheels = [20]\n",
         "bad.toml:1: gearbox: give NUMBERtpi or NUMBERmm with a plain decimal or a fraction "
         "above 0, such as 8tpi, 3mm or 14/11mm"},
        {"leadscrew = \"16tpi\"\nwheels = [20, 0]\n",
         "bad.toml:2: wheels: give a list of 1 to 100 tooth counts above 0, such as [20, 25, 30]"},
        {"leadscrew = \"16tpi\"\nwheels = [20, \"30\"]\n",
         "bad.toml:2: wheels: give a list of 1 to 100 tooth counts above 0, such as [20, 25, 30]"},
        {"leadscrew = \"16tpi\"\nwheels = []\n",
         "bad.toml:2: wheels: give a list of 1 to 100 tooth counts above 0, such as [20, 25, 30]"},
        {"leadscrew = \"16tpi\"\nwheels = [20]\ngears = \"G\"\n",
         "bad.toml:3: gears: give wheels or gears, not both"},
        {head + "max-teeth = -5\n", "bad.toml:3: max-teeth: give a tooth count above 0"},
        // Characters the TOML reader cannot take safely, even in a comment or
        // a string, where they can be written as an escape.
        {head + "name = \"f\xc3\xbcr\"\n",
         "bad.toml:3: the character U+00FC cannot be read here; in a quoted string write it as "
         "\\u00FC"},
        {head + "# \xef\xbb\xbb\n",
         "bad.toml:3: the character U+FEFB cannot be read here; in a "
         "quoted string write it as \\uFEFB"},
        {head + "max-teeth = 7\xe3\x80\x81\n",
         "bad.toml:3: the character U+3001 cannot be read "
         "here; in a quoted string write it as \\u3001"},
        // Too small for single precision: it would be a wheel of 0 teeth.
        {head + "require = 1e-50\n", "bad.toml:3: require: give a tooth count above 0"},
        {"leadscrew = \"16tpi\"\nwheels = [20, 1e-50]\n",
         "bad.toml:2: wheels: give a list of 1 to 100 tooth counts above 0, such as [20, 25, 30]"},
        {"leadscrew = \"16tpi\"\nwheels = [20, 1e39]\n",
         "bad.toml:2: wheels: give a list of 1 to 100 tooth counts above 0, such as [20, 25, 30]"},
        {head + "clearance = -1\n", "bad.toml:3: clearance: give a number of teeth, 0 or more"},
        {head + "clearance = nan\n", "bad.toml:3: clearance: give a number of teeth, 0 or more"},
        {head + "leadscrew = \"8tpi\"\n",
         "bad.toml:3: Error while parsing key-value pair: cannot redefine existing "
         "string 'leadscrew'"},
        {"leadscrew = \"16tpi\"\nwheels = [20, 30\n",
         "bad.toml:2: Error while parsing array: encountered end-of-file"},
        {head + "[geometry]\nmodule = 1\n",
         "bad.toml:3: geometry.driver-shaft: missing: give [x, y] from the leadscrew axis"},
        {head + "[geometry]\ndriver-shaft = [1, 2]\n",
         "bad.toml:3: geometry.module: missing: give module = NUMBER or dp = NUMBER"},
        {geometry + "dp = 20\n", "bad.toml:7: geometry.dp: give module or dp, not both"},
        {geometry + "units = \"cm\"\n", "bad.toml:7: geometry.units: give \"mm\" or \"in\""},
        {head + "[geometry]\nmodule = 0\n", "bad.toml:4: geometry.module: give a number above 0"},
        {head + "[geometry]\nmodule = 1\ndriver-shaft = [0, 0]\n",
         "bad.toml:5: geometry.driver-shaft: it stands on the leadscrew axis: give where it "
         "stands"},
        {head + "[geometry]\nmodule = 1\ndriver-shaft = [1e300, 2]\n",
         "bad.toml:5: geometry.driver-shaft: give a size below 1e9"},
        {geometry + "shaft-diameter = { stud = 1e9 }\n",
         "bad.toml:7: geometry.shaft-diameter.stud: give a size below 1e9"},
        {head + "[geometry]\nmodule = 1\ndriver-shaft = [1, 2, 3]\n",
         "bad.toml:5: geometry.driver-shaft: give [x, y] from the leadscrew axis"},
        {head + "[geometry]\nmodule = 1\ndriver-shaft = [1, 2]\nstud-radius = [110, 40]\n",
         "bad.toml:6: geometry.stud-radius: give [least, most], 0 or more, least first"},
        {head + "[geometry]\nmodule = 1\ndriver-shaft = [1, 2]\nstud-radius = [-1, 40]\n",
         "bad.toml:6: geometry.stud-radius: give [least, most], 0 or more, least first"},
        {geometry + "banjo-angle = [0, 400]\n",
         "bad.toml:7: geometry.banjo-angle: give [from, to] in degrees, from first, at most 360 "
         "apart"},
        {geometry + "shaft-diameter = { driver = -12 }\n",
         "bad.toml:7: geometry.shaft-diameter.driver: give a diameter, 0 or more"},
        {geometry + "shaft-diameter = { spindle = 12 }\n",
         "bad.toml:7: geometry.shaft-diameter.spindle: unknown key"},
        {geometry + "gap = -0.5\n", "bad.toml:7: geometry.gap: give a gap, 0 or more"},
        {geometry + "backlash = \"none\"\n",
         "bad.toml:7: geometry.backlash: give a backlash, 0 or more"},
        {geometry + "pivot = [0, 0]\n", "bad.toml:7: geometry.pivot: unknown key"},
        {head + "geometry = 3\n", "bad.toml:3: geometry: give a [geometry] table"},
        {head + "[dial]\nteeth = 20\n",
         "bad.toml:3: dial.marks: missing: give the marks on the dial, such as 8"},
        {head + "[dial]\nmarks = 8\n",
         "bad.toml:3: dial.teeth: missing: give teeth = 16, or gears = [40, 42] for a dial that "
         "takes interchangeable wheels"},
        {head + "[dial]\nteeth = 0\nmarks = 8\n",
         "bad.toml:4: dial.teeth: give a whole number of teeth from 1 to 10000"},
        {head + "[dial]\nteeth = 16.5\nmarks = 8\n",
         "bad.toml:4: dial.teeth: give a whole number of teeth from 1 to 10000"},
        {head + "[dial]\nteeth = 16\ngears = [40]\nmarks = 8\n",
         "bad.toml:5: dial.gears: give teeth or gears, not both"},
        {head + "[dial]\ngears = [40, \"x\"]\nmarks = 8\n",
         "bad.toml:4: dial.gears: give a whole number of teeth from 1 to 10000"},
        {head + "[dial]\ngears = []\nmarks = 8\n",
         "bad.toml:4: dial.gears: give a list of at most 20 tooth counts, such as [40, 42]"},
        {head + "[dial]\nteeth = 16\nmarks = 8.5\n",
         "bad.toml:5: dial.marks: give a whole number of marks from 1 to 1000"},
        {head + "[dial]\nteeth = 16\nmarks = 1001\n",
         "bad.toml:5: dial.marks: give a whole number of marks from 1 to 1000"},
        {head + "[dial]\nteeth = 16\nmarks = 8\nworm = 1\n", "bad.toml:6: dial.worm: unknown key"},
        {head + "dial = 3\n", "bad.toml:3: dial: give a [dial] table"},
        {head + "name = \"a\\u001b[2Jb\"\nname2 = 1\n", "bad.toml:4: name2: unknown key"},
    };
    // Some values are wrong only once stored: as a single-precision number 1e-50 becomes 0 and
    // 1e39 exceeds the largest, about 3.4e38, so both are refused as tooth counts. In the last
    // case the escape character in the name is no error; only name2 is.
    for (const Case& c : cases) {
        // The same name is written over in each pass, which is why every expected line can begin
        // with bad.toml.
        writeFile(dir.file("bad.toml"), c.text);
        const ProgramRun r = run({"--lathe", "bad.toml", "12tpi"});
        EXPECT_EQ(r.status, 2) << c.text;
        // Equality, not a search, holds the program to a single line: a second complaint about the
        // same file would fail the case.
        EXPECT_EQ(r.err, "wheelchart: " + c.err + "\n") << c.text;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace wheelfit::testing
