// wheelchart's usage messages, option by option: every option that takes a
// value, given none and given a bad one, says exactly what it needs on one
// line and exits 2. The options come from the program's own table, so an
// option added without a case here fails the test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "chart/command_line.h"
#include "run_program.h"

namespace wheelfit::testing {
namespace {

// A complete gear file: a quoted letter, the leadscrew's 8 threads per inch, then ten wheels from
// 20 to 65 teeth, with every line ended in CR LF.
constexpr const char* kTenWheels =
    "\"i\"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n45\r\n50\r\n55\r\n60\r\n65\r\n";

// The option has to stand first in args, because the test of bad values swaps that one element for
// the long name and runs the case again.
struct BadValue {
    std::vector<std::string> args;  // the option and its bad value first, then what else it needs
    std::string message;            // the whole line on standard error, without its end
};

// The long name goes into the line however the option was typed, so a case run with -w still
// expects --wheels: the value x gives "wheelchart: bad value 'x' for --wheels: " and then what is
// accepted.
std::string badValueLine(const std::string& value, const std::string& option,
                         const std::string& accepted) {
    return "wheelchart: bad value '" + value + "' for --" + option + ": " + accepted;
}

const std::string kSettingAccepted =
    "give NUMBERtpi or NUMBERmm with a plain decimal or a fraction above 0, such as 8tpi, 3mm "
    "or 14/11mm";
// Begins with a blank because it is joined to a limit that differs by option: "give at most 100"
// for --wheels, "give at most 1000" for --candidates.
const std::string kToothListAccepted =
    " tooth counts above 0, separated by commas, or ranges FROM..TO of whole counts, such as "
    "20,25,30 or 20..119";
const std::string kMeshesAccepted =
    "give one to three meshes A/B[,C/D[,E/F]] of tooth counts above 0, such as 20/40,30/60";
const std::string kToothCount = "give a tooth count above 0 (a plain decimal)";

// Each option's bad value, by long name. --lathe and --gears take a file,
// which is read later and refused with exit 1; --title takes any text.
const std::map<std::string, BadValue>& badValues() {
    // Built on the first call, which comes from a running test, so the string constants above are
    // set up by then. The keys must spell the long names exactly, since the test looks them up by
    // OptionEntry::name.
    static const std::map<std::string, BadValue> table = {
        {"wheels",
         {{"-w", "20,x", "-l", "8tpi", "20tpi"},
          badValueLine("x", "wheels", "give at most 100" + kToothListAccepted)}},
        {"leadscrew",
         {{"-l", "8", "-w", "20,40", "20tpi"}, badValueLine("8", "leadscrew", kSettingAccepted)}},
        {"gearbox",
         {{"--gearbox", "8tpi,x", "-w", "20,40", "20tpi"},
          badValueLine("x", "gearbox", kSettingAccepted)}},
        {"dial",
         {{"--dial", "16/8.5", "20tpi"},
          badValueLine("16/8.5", "dial", "give TEETH/MARKS, whole numbers above 0, such as 16/8")}},
        {"dial-gears",
         {{"--dial-gears", "40,42", "20tpi"},
          badValueLine("40,42", "dial-gears",
                       "give the dial's wheels and its marks as T1,T2,.../MARKS, whole numbers "
                       "above 0, such as 40,42/8")}},
        {"train",
         {{"-t", "3", "20tpi"},
          badValueLine("3", "train",
                       "give 2, 4 or 6 wheels, or a comma list of them such as 2,4")}},
        {"format",
         {{"-f", "pdf", "20tpi"}, badValueLine("pdf", "format", "give text, csv or html")}},
        {"alternatives",
         {{"-a", "101", "20tpi"},
          badValueLine("101", "alternatives", "give a whole number from 1 to 100")}},
        {"series",
         {{"-s", "metric"},
          badValueLine("metric", "series",
                       "give one or more of iso-coarse, iso-fine, unc, unf, bsw, bsf, ba, me, bsp, "
                       "module, dp")}},
        {"starts",
         {{"--starts", "0", "20tpi"},
          badValueLine("0", "starts", "give a whole number from 1 to 100")}},
        {"clearance",
         {{"--clearance", "-1", "20tpi"},
          badValueLine("-1", "clearance", "give a number of teeth, 0 or more (a plain decimal)")}},
        {"max-teeth", {{"--max-teeth", "0", "20tpi"}, badValueLine("0", "max-teeth", kToothCount)}},
        {"fixed-driver",
         {{"--fixed-driver", "2e1", "20tpi"}, badValueLine("2e1", "fixed-driver", kToothCount)}},
        {"require", {{"--require", "x", "20tpi"}, badValueLine("x", "require", kToothCount)}},
        {"fit",
         {{"--fit", "loose", "20tpi"},
          badValueLine("loose", "fit", "give tooth, geometry or none")}},
        {"cuts", {{"--cuts", "20/40,30"}, badValueLine("20/40,30", "cuts", kMeshesAccepted)}},
        {"check", {{"--check", "20/0"}, badValueLine("20/0", "check", kMeshesAccepted)}},
        {"length",
         {{"--length", "25", "20tpi"},
          badValueLine("25", "length",
                       "give NUMBERmm or NUMBERin with a plain decimal above 0, such as 25mm or "
                       "1in")}},
        {"tolerance",
         {{"--tolerance", "1e3", "20tpi"},
          badValueLine("1e3", "tolerance",
                       "give parts per million, 0 or more (a plain decimal such as 100)")}},
        {"candidates",
         {{"--candidates", "20..", "--suggest", "--tolerance", "100", "20tpi"},
          badValueLine("20..", "candidates", "give at most 1000" + kToothListAccepted)}},
        {"jobs",
         {{"-j", "1025", "20tpi"},
          badValueLine("1025", "jobs", "give a whole number from 1 to 1024")}},
        // Optional values, given with '='.
        {"suggest",
         {{"--suggest=0", "--tolerance", "100", "20tpi"},
          badValueLine("0", "suggest", "give a whole number from 1 to 1000")}},
        {"suggest-pairs",
         {{"--suggest-pairs=1001", "--tolerance", "100", "20tpi"},
          badValueLine("1001", "suggest-pairs", "give a whole number from 1 to 1000")}},
    };
    return table;
}

// Options whose value is not judged where it is read.
bool valueReadLater(std::string_view name) {
    // A name here excuses an option from having an entry in badValues(). It does not excuse it
    // from the test of a missing value, which goes by takesValue alone.
    return name == "lathe" || name == "gears" || name == "title";
}

class UsageMessages : public ::testing::Test {
  protected:
    // With a good gear file in the working directory, a run that let a bad argument pass could go
    // on to print a chart, which the checks on the status and on the empty output would catch.
    void SetUp() override { writeFile(dir.file("GEARS.DAT"), kTenWheels); }
    void expectUsage(const std::vector<std::string>& args, const std::string& line) {
        const ProgramRun r = runBuiltProgram(WHEELCHART_PROGRAM, args, dir.path());
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        // Compared whole, so a second line, a warning beside the message or a missing line end
        // fails too.
        EXPECT_EQ(r.err, line + "\n") << shown;
    }
    TempDir dir;
};

TEST_F(UsageMessages, EveryOptionThatNeedsAValueSaysSoWhenItIsLast) {
    for (const chart::OptionEntry& o : chart::optionEntries()) {
        if (!o.takesValue) continue;
        const std::string name(o.name);
        const std::string line =
            "wheelchart: option --" + name + " needs a value: see wheelchart --help";
        // The option is the last word, after a valid thread, so nothing is left that it could take
        // as its value.
        expectUsage({"20tpi", "--" + name}, line);
        // A letter of '\0' marks an option without a short form. The expected line does not
        // change, so a bare -w must be reported as --wheels.
        if (o.letter != '\0') expectUsage({"20tpi", std::string("-") + o.letter}, line);
    }
}

TEST_F(UsageMessages, EveryOptionGivenABadValueNamesItAndWhatItTakes) {
    for (const chart::OptionEntry& o : chart::optionEntries()) {
        const std::string name(o.name);
        const auto bad = badValues().find(name);
        if (bad == badValues().end()) {
            // An option without a case passes in two ways: its entry demands no value, or
            // valueReadLater() names it.
            EXPECT_TRUE(!o.takesValue || valueReadLater(name))
                << "--" << name << " takes a value but has no bad-value case";
            // The expectation above does not end the test, so the rest must be skipped here: bad
            // is the end iterator and may not be read.
            continue;
        }
        expectUsage(bad->second.args, bad->second.message);
        // The same value under the short form says the same.
        if (o.letter != '\0' && bad->second.args[0].rfind("--", 0) != 0) {
            // A copy, because the table is const and shared between calls. {-w, 20,x, ...} becomes
            // {--wheels, 20,x, ...}; cases already written with -- do not come here.
            std::vector<std::string> longForm = bad->second.args;
            longForm[0] = "--" + name;
            expectUsage(longForm, bad->second.message);
        }
    }
}

}  // namespace
}  // namespace wheelfit::testing
