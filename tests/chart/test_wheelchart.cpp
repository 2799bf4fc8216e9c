// wheelchart end to end: the built program on a fixture stock, its output,
// its messages and its exit status, as a person meets them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace wheelfit::testing {
namespace {

// The calculator's worked stock: an 8 tpi leadscrew and ten wheels.
constexpr const char* kTenWheels =
    "\"i\"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n45\r\n50\r\n55\r\n60\r\n65\r\n";

// The last line of a text chart's table, above the legend.
std::string lastRow(const std::string& text) {
    // Searches from the end for the blank line that parts the table from the legend; one step
    // further in reverse order is the line above it, the table's last. A text without a blank
    // line, or with nothing above it, gives its last line instead. The text must hold at least one
    // line, since back() has no meaning on an empty list.
    const std::vector<std::string> lines = linesOf(text);
    const auto blank = std::find(lines.rbegin(), lines.rend(), "");
    return blank == lines.rend() || blank + 1 == lines.rend() ? lines.back() : *(blank + 1);
}

// Splits at every comma and knows nothing of quoting, so it suits rows whose fields hold no
// commas. An empty line gives no fields at all, so callers that index the result check its size
// first or pass a line known to have text.
std::vector<std::string> fieldsOf(const std::string& csvLine) {
    std::vector<std::string> fields;
    std::stringstream s(csvLine);
    for (std::string f; std::getline(s, f, ',');) fields.push_back(f);
    // getline yields nothing after a final comma, so the last empty field is added by hand: "a,b,"
    // gives a, b and an empty third. A row without a train ends in ",,," and would otherwise come
    // out one field short of the header's 25.
    if (!csvLine.empty() && csvLine.back() == ',') fields.emplace_back();
    return fields;
}

// The 25 column names in order, without the line end. The tests below read fields by position,
// counted from 0: 8 is error_ppm, 9 error_over_length, 12 in_tolerance and 24 exact. A column put
// in or moved shifts those numbers and the expected rows with them.
constexpr const char* kCsvHeader =
    "thread,kind,alternative,setting,starts,drivers,driven,pitch_in,error_ppm,error_over_length,"
    "length,length_unit,in_tolerance,pitch_mm,tpi,tpmm,dp,module,dial_gear,dial_k,dial_marks,"
    "target_pitch_in,lead_in,lead_mm,exact";

// GoogleTest makes a new fixture object for each test, so a gear file that one test rewrites or
// removes is back as it was for the next.
class Wheelchart : public ::testing::Test {
  protected:
    // The program looks for GEARS.DAT in its working directory when no option names a stock, so
    // most runs below need not mention one. Tests that want another stock overwrite this file or
    // pass -g or -w.
    void SetUp() override { writeFile(dir.file("GEARS.DAT"), kTenWheels); }
    // Runs the built program with the fixture's directory as its working directory, which is why
    // the tests can give bare file names. The input text reaches the program as its standard input
    // and matters for --gears=-.
    ProgramRun run(const std::vector<std::string>& args, const std::string& input = "") {
        return runBuiltProgram(WHEELCHART_PROGRAM, args, dir.path(), input);
    }
    TempDir dir;
};

TEST_F(Wheelchart, PrintsTheChartOfTheGearFileInTheCurrentDirectory) {
    // The nine threads cover the measures a row can be given in: threads per inch, a named thread,
    // millimetres, module, diametral pitch, inches and threads per millimetre. 20tpi and 1/4BSW
    // are the same thread and so share one row.
    const ProgramRun r =
        run({"19tpi", "20tpi", "1/4BSW", "1.5mm", "mod1", "dp20", "0.05in", "2tpmm", "0.5mm"});
    EXPECT_EQ(r.status, 0);
    // Both named rows are 23622 ppm off, which is 2.4 %. 19tpi at 3508.8 ppm is 0.35 % off and
    // stays under the limit of 1 %, so it is not named.
    EXPECT_EQ(r.err,
              "wheelchart: warning: the nearest train is more than 1 % off for 2tpmm, 0.5mm\n");
    // The first row can be worked by hand. 25/55 times 60/65 is 0.41958, and 8 tpi divided by that
    // is 19.0667 tpi. The error is 1 - 19.0667/19, or -3508.8 ppm, and over one inch of thread
    // that is -3.51 thousandths.
    EXPECT_EQ(r.out,
              "Change-wheel chart, 4-wheel trains\n"
              "Stock: GEARS.DAT, 10 wheels: 20 25 30 35 40 45 50 55 60 65\n"
              "Leadscrew: 8tpi\n"
              "Options: clearance 3, error over 1in\n"
              "Fit: tooth counts only (tips clear the other shafts' axes); describe the lathe\n"
              "  to check it in millimetres\n"
              "\n"
              "thread        train           target      pitch            ppm  thou/1in\n"
              "19tpi         25/55 60/65    19.0000    19.0667 tpi    -3508.8     -3.51\n"
              "20tpi 1/4BSW  20/25 30/60    20.0000    20.0000 tpi      exact\n"
              "1.5mm         20/50 65/55    1.50000    1.50091 mm       605.7      0.61\n"
              "mod1          45/35 50/65    1.00000   0.999528 mod     -472.3     -0.47\n"
              // 20/25 55/35 cuts the same, but 55 reaches the spindle: 20 + 25 < 55 + 3.
              "dp20          40/35 55/50    20.0000    19.9920 dp       402.3      0.40\n"
              "0.05in        20/25 30/60  0.0500000  0.0500000 in       exact\n"
              "2tpmm         20/50 25/65    2.00000    2.04724 tpmm  -23622.0    -23.62\n"
              "0.5mm         20/50 25/65   0.500000   0.488462 mm    -23622.0    -23.62\n"
              "\n"
              "target: the thread's own pitch\n"
              "ppm: (pitch cut - target) / pitch cut, in millionths: + the train cuts coarser\n"
              "  than the target, - finer\n"
              "thou/1in: that error over 1in of thread, in thousandths of an inch\n"
              "exact: the train cuts the target exactly, worked in whole fractions from its\n"
              "  teeth and the leadscrew as given\n");
}

TEST_F(Wheelchart, CsvHasOneHeaderRowCrlfAndEmptyTrainColumnsWhereNoTrainFits) {
    // Threads and options are mixed on purpose, as both may come in any order. Rows of --cuts come
    // first, one for each gearbox setting, and leave the thread's own columns empty. For 19tpi the
    // 2mm setting wins: 2 mm times 20/30 is 1.3333 mm, 2631.6 ppm fine and so within the 4000
    // allowed.
    const ProgramRun r = run({"-f", "csv", "--tolerance", "4000", "19tpi", "10tpi", "-t", "2",
                              "--cuts", "20/40,30/60", "--gearbox", "8tpi,2mm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        r.out,
        std::string(kCsvHeader) +
            "\r\n"
            "cuts,4,,8tpi,,20 30,40 60,0.03125,,,,,,0.79375,32,1.2598425,100.53097,"
            "0.25265846,,,,,,,\r\n"
            "cuts,4,,2mm,,20 30,40 60,0.01968504,,,,,,0.5,50.8,2,159.59291,0.15915494,,,,,,,\r\n"
            "19tpi,2,1,2mm,1,20,30,0.052493438,-2631.590152649545,-2.631590152649545,1,in,"
            "yes,1.3333333,19.05,0.75,59.847343,0.42441317,,,,0.05263158,0.052493438,"
            "1.3333333,no\r\n"
            "10tpi,2,1,8tpi,1,20,25,0.1,0,0,1,in,yes,2.54,10,0.39370078,31.415928,"
            "0.8085071,,,,0.1,0.1,2.54,yes\r\n");
    // The stock has no wheel of 127 teeth, so no train can meet this demand. The row still comes,
    // with the thread, the kind, the starts and the target pitch filled in and the columns that
    // describe a train left empty.
    const ProgramRun none = run({"-f", "csv", "--require", "127", "19tpi"});
    const std::vector<std::string> lines = linesOf(none.out, "\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "19tpi,4,,,1,,,,,,,,,,,,,,,,,0.05263158,,,");
}

// The columns stay as they are whatever the options; with --starts the
// pitch columns hold the pitch and the lead columns the lead; every figure
// in the fewest digits that read back to the single.
TEST_F(Wheelchart, CsvColumnsStayPutAndFiguresAreShortest) {
    // Each set of options changes what the text chart shows or how many rows there are: starts,
    // length, tolerance, kinds of train, settings, cuts, alternatives. None of them may add, drop
    // or move a CSV column, so the header is compared whole and every line must split into 25
    // fields.
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{},
                                               {"--starts", "3"},
                                               {"--length", "25mm"},
                                               {"--length", "0.5in"},
                                               {"--tolerance", "10"},
                                               {"-t", "2,4,6"},
                                               {"--gearbox", "8tpi,1.5mm"},
                                               {"--cuts", "20/40"},
                                               {"-a", "3"},
                                               {"--tolerance", "10", "--fewest-changes"}}) {
        std::vector<std::string> args = {"-f", "csv", "20tpi", "19tpi"};
        args.insert(args.end(), options.begin(), options.end());
        const ProgramRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = linesOf(r.out, "\r\n");
        EXPECT_EQ(lines.front(), kCsvHeader) << options.front();
        for (const std::string& l : lines) EXPECT_EQ(fieldsOf(l).size(), 25u) << l;
    }
    struct Row {
        std::vector<std::string> args;
        std::string row;
    };
    // In the second row 20/30 times 60/50 is 0.8, and 0.8 of the leadscrew's 0.125 in is a lead of
    // 0.1 in. With two starts the pitch is half of that, 0.05 in. In the third row 605.66 ppm over
    // 2 in gives 1.2113 thousandths, so the error over the length follows the unit of --length.
    for (const Row& c : {
             Row{{"20tpi"},
                 "20tpi,4,1,8tpi,1,20 30,25 60,0.05,0,0,1,in,,1.27,20,0.78740156,62.831856,"
                 "0.40425354,,,,0.05,0.05,1.27,yes"},
             Row{{"20tpi", "--starts", "2", "--length", "25mm"},
                 "20tpi,4,1,8tpi,2,20 60,30 50,0.05,0,0,25,mm,,1.27,20,0.78740156,62.831856,"
                 "0.40425354,,,,0.05,0.1,2.54,yes"},
             Row{{"1.5mm", "--length", "2in"},
                 "1.5mm,4,1,8tpi,1,20 65,50 55,0.05909091,605.657701583555,1.2113154031671098,"
                 "2,in,,1.5009091,16.923077,0.66626287,53.165417,0.47775418,,,,0.05905512,"
                 "0.05909091,1.5009091,no"},
         }) {
        // --fit none takes the clearance rule out of the choice of train, so these rows test the
        // figures and their digits and do not change with the rule.
        std::vector<std::string> args = {"-f", "csv", "--fit", "none"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(linesOf(run(args).out, "\r\n").at(1), c.row);
    }
}

TEST_F(Wheelchart, CsvThreadColumnJoinsAllDesignationsAndMarksTolerance) {
    // No thread is named here, so every row comes from the two series. The long options are given
    // with '=' and the short one with its value as the next word.
    const ProgramRun r = run({"--format=csv", "--tolerance=1000", "--series=bsw,unc", "-a", "2"});
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = linesOf(r.out, "\r\n");
    bool sawJoined = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = fieldsOf(lines[i]);
        ASSERT_EQ(f.size(), 25u) << lines[i];
        // The four names are all 24 tpi. They share one row and are joined by blanks, those of bsw
        // before those of unc, as the series were given.
        if (f[0] == "3/16BSW 7/32BSW #10UNC #12UNC") sawJoined = true;
        // std::stod throws on an empty field, so a row without a train fails the test here as
        // well. The check needs an error figure in every row.
        const double ppm = std::stod(f[8]);
        // The tolerance counts either way and includes its limit: an error of exactly 1000 ppm,
        // coarse or fine, is still "yes".
        EXPECT_EQ(f[12], std::abs(ppm) > 1000 ? "no" : "yes") << lines[i];
    }
    EXPECT_TRUE(sawJoined);
}

TEST_F(Wheelchart, TextFitsEightyColumnsAndAHundredWithSixWheels) {
    // One set of arguments and the widest line it may print: 80 columns with trains of 2 and 4
    // wheels, 100 as soon as 6-wheel trains are among them.
    struct Width {
        std::vector<std::string> args;
        std::size_t limit;
    };
    const std::string all = "iso-coarse,iso-fine,unc,unf,bsw,bsf,ba,me,bsp,module,dp";
    std::string hundredWheels = "20";
    // Appends 21 to 119 to the leading 20, which makes 100 wheels, the most that --wheels takes.
    // The long stock line must then wrap within the limit too.
    for (int teeth = 21; teeth < 120; ++teeth) hundredWheels += "," + std::to_string(teeth);
    // The sets are chosen to crowd a line from several sides at once: many settings, long names,
    // wheels of three digits, lead columns from --starts, tolerance marks and wide error figures
    // from a long --length.
    for (const Width& w :
         {Width{{"-s", all, "-t", "2,4", "--tolerance", "10", "--starts", "3", "--gearbox",
                 "8tpi,16tpi,1.5mm", "-a", "2", "--cuts", "20/40,30/60", "--length", "25mm"},
                80},
          Width{{"-s", "me", "--clearance", "10", "--max-teeth", "120", "--fixed-driver", "20",
                 "--require", "127", "-a", "100", "--starts", "100", "--tolerance", "100",
                 "--length", "25mm"},
                80},
          Width{{"-w", hundredWheels, "--gearbox", "4tpi,8tpi,16tpi,1.5mm,3mm", "-s", all, "-t",
                 "2,4", "--tolerance", "10", "--starts", "3", "--length", "100mm"},
                80},
          Width{{"-w", hundredWheels, "--gearbox", "4tpi,8tpi,16tpi,1.5mm,3mm", "-s", all, "-t",
                 "2,4", "-a", "5", "--tolerance", "5", "--starts", "7", "--length", "1000mm"},
                80},
          Width{{"-s", "me,dp", "-t", "6,2", "--tolerance", "10", "--starts", "3", "--gearbox",
                 "8tpi,16tpi,1.5mm", "--cuts", "20/40,30/60,25/50", "--max-teeth", "60"},
                100}}) {
        const ProgramRun r = run(w.args);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string& line : linesOf(r.out)) {
            // size() counts bytes, which equals columns as long as the line is plain ASCII.
            EXPECT_LE(line.size(), w.limit) << line;
        }
    }
}

// Large errors of 2-wheel trains over a long length leave the thread column
// no room: the designations go on a line of their own, in full.
TEST_F(Wheelchart, CrowdedFiguresPutTheDesignationsOnALineOfTheirOwn) {
    // 4tpi with 65/20 and three starts cuts a pitch of 0.25 times 3.25 over 3, or 0.27083 in,
    // which is 11.5997 dp. Against a target of 1 dp the error is 1 - 11.5997, nearly -10.6 million
    // ppm, and over 10000mm that becomes -105997267.5 micrometres. Figures this wide are what push
    // the names out of their column.
    const ProgramRun r =
        run({"--fit", "none", "-t", "2,4", "--gearbox", "4tpi,0.5mm", "--starts", "3",
             "--tolerance", "10", "--length", "10000mm", "dp1", "1/4bsw", "1/4unc"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    // The exact count must hold before the slice below is taken: six lines of heading, ending in a
    // blank one, and then eighteen of table and legend.
    ASSERT_EQ(lines.size(), 24u) << r.out;
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 6, lines.end()),
        (std::vector<std::string>{
            "thread (target)",
            "     kind setting train         pitch        lead         ppm   um/10000mm",
            "dp1 (1.00000 dp)",
            "  2-wheel 4tpi    65/20 idler 11.5997 dp  3.86658 -10599726.8 -105997267.5 *",
            "  4-wheel 4tpi    60/20 65/25 4.83322 dp  1.61107  -3833219.4  -38332193.6 *",
            "1/4bsw 1/4unc (20.0000 tpi)",
            "  2-wheel 4tpi    30/50 idler 20.0000 tpi 6.66667       exact",
            "  4-wheel 4tpi    20/25 30/40 20.0000 tpi 6.66667       exact", "",
            "target: the thread's own pitch",
            "ppm: (pitch cut - target) / pitch cut, in millionths: + the train cuts coarser",
            "  than the target, - finer",
            "um/10000mm: that error over 10000mm of thread, in micrometres",
            "exact: the train cuts the target exactly, worked in whole fractions from its",
            "  teeth and the leadscrew as given",
            "kind: the wheels of the train: 2 (a driver, an idler and a driven wheel), 4 (one",
            "  compound stud) or 6 (two)",
            "*: the error is more than the tolerance of 10 ppm either way"}));
}

// Every designation of a series shows, in text, CSV and the page: in text a
// long list wraps within its column, the first line beside the train.
TEST_F(Wheelchart, EveryDesignationShowsLongListsWrapWithinTheColumn) {
    // 61 wheels from 20 to 80 and one of 127 give exact trains for the common inch threads, so
    // rows with many names keep short figures and the thread column has room to be tested.
    const std::vector<std::string> lathe = {"--fit", "none", "-w", "20..80,127",
                                            "-l",    "8tpi", "-s", "unc,unf,bsw,bsf,bsp,me"};
    const ProgramRun text = run(lathe);
    ASSERT_EQ(text.status, 0);
    const std::vector<std::string> lines = linesOf(text.out);
    const auto at = std::find(lines.begin(), lines.end(),
                              "7/16UNC 7/8UNF 7/16BSW        20/21 24/40  14.0000  14.0000 tpi  "
                              "exact");
    // Has to stop the test on a miss, because the next lines read past this iterator. The line is
    // searched for whole, so the names, the spacing and the train are checked by finding it.
    ASSERT_NE(at, lines.end()) << text.out;
    EXPECT_EQ(*(at + 1), "5/8BSF 11/16BSF 1/2BSP");
    EXPECT_EQ(*(at + 2), "5/8BSP 3/4BSP 7/8BSP");
    const auto eleven = std::find(lines.begin(), lines.end(),
                                  "5/8UNC 5/8BSW 11/16BSW        20/22 24/30  11.0000  11.0000 "
                                  "tpi  exact");
    ASSERT_NE(eleven, lines.end()) << text.out;
    // Takes six lines: five that carry on the names of the 11 tpi thread and then the row for 10
    // tpi. Including that next row proves that the list ends where it should and that nothing is
    // left over or repeated.
    EXPECT_EQ(std::vector<std::string>(eleven + 1, eleven + 7),
              (std::vector<std::string>{"7/8BSF 1BSP 1-1/8BSP", "1-1/4BSP 1-1/2BSP 1-3/4BSP",
                                        "2BSP 2-1/4BSP 2-1/2BSP", "2-3/4BSP 3BSP 3-1/2BSP 4BSP",
                                        "4-1/2BSP 5BSP 5-1/2BSP 6BSP",
                                        "3/4UNC 3/4BSW 13/16BSW 1BSF   20/21 42/50  10.0000  "
                                        "10.0000 tpi  exact"}));
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;

    // Crowded figures put the designations on lines of their own, wrapped too.
    std::vector<std::string> crowded = {"-s",          "iso-coarse,iso-fine,ba",
                                        "-t",          "2,4",
                                        "--starts",    "2",
                                        "--gearbox",   "8tpi,16tpi",
                                        "--tolerance", "10",
                                        "--length",    "25mm"};
    // This run uses the default fit and stock, with two starts, two settings and two kinds of
    // train, which makes the figures wide. Only the width of the lines is checked here, not their
    // wording.
    const ProgramRun own = run(crowded);
    ASSERT_EQ(own.status, 0);
    for (const std::string& line : linesOf(own.out)) EXPECT_LE(line.size(), 80u) << line;

    // Every designation the CSV lists (151 in these six series) is a word of
    // the text and of the page.
    std::vector<std::string> csvArgs = lathe;
    csvArgs.insert(csvArgs.end(), {"-f", "csv"});
    std::vector<std::string> htmlArgs = lathe;
    htmlArgs.insert(htmlArgs.end(), {"-f", "html"});
    const ProgramRun csv = run(csvArgs);
    const ProgramRun page = run(htmlArgs);
    std::set<std::string> textWords;
    std::istringstream words(text.out);
    // Words are cut at white space and later looked up whole, so 1BSP is not taken as found merely
    // because some longer name ends in it.
    for (std::string w; words >> w;) textWords.insert(w);
    std::set<std::string> names;
    for (const std::string& row : linesOf(csv.out, "\r\n")) {
        std::istringstream field(fieldsOf(row).front());
        // The first CSV field holds the names of a thread joined by blanks, so it is split again
        // here. A set keeps a name once, even where alternatives or kinds of train repeat the row.
        for (std::string name; field >> name;) names.insert(name);
    }
    // The loop read the header row as well, and its first field is the word "thread". It has to go
    // before the names are counted.
    names.erase("thread");
    EXPECT_EQ(names.size(), 151u);
    for (const std::string& name : names) {
        EXPECT_TRUE(textWords.count(name)) << name;
        // In the page a name stands between tags or blanks, so a '>' or a blank must come before
        // it and a '<' or a blank after it. Without these bounds 8UNF would be found inside
        // 7/8UNF.
        EXPECT_TRUE(page.out.find(">" + name + " ") != std::string::npos ||
                    page.out.find(" " + name + " ") != std::string::npos ||
                    page.out.find(" " + name + "<") != std::string::npos ||
                    page.out.find(">" + name + "<") != std::string::npos)
            << name;
    }
}

TEST_F(Wheelchart, RowsFollowTheArgumentsThenTheSeriesEachThreadOnce) {
    // The list 6,2,6,4 names 6 twice and counts it once, at its first place, so each thread has
    // rows in the order 6, 2, 4. 2tpmm and 0.5mm are the same pitch but are measured differently,
    // and they keep separate rows. me is asked for twice and appears once.
    const ProgramRun r = run({"-f", "csv", "-t", "6,2,6,4", "2tpmm", "0.5mm", "20tpi", "1/4bsw",
                              "20.0tpi", "-s", "me", "-s", "me,bsw", "--max-teeth", "45"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> rows;
    for (const std::string& line : linesOf(r.out, "\r\n")) {
        const std::vector<std::string> f = fieldsOf(line);
        rows.push_back(f[0] + "|" + f[1]);
    }
    ASSERT_GE(rows.size(), 13u);
    // The first row is the header, so the twelve that follow are four threads of three kinds each.
    // 5/32BSW joins the row of 32ME, which came first, since both are 32 tpi.
    const std::vector<std::string> head(rows.begin() + 1, rows.begin() + 13);
    EXPECT_EQ(head,
              (std::vector<std::string>{"2tpmm|6", "2tpmm|2", "2tpmm|4", "0.5mm|6", "0.5mm|2",
                                        "0.5mm|4", "20tpi 1/4bsw 20.0tpi|6",
                                        "20tpi 1/4bsw 20.0tpi|2", "20tpi 1/4bsw 20.0tpi|4",
                                        "32ME 5/32BSW|6", "32ME 5/32BSW|2", "32ME 5/32BSW|4"}));
    // 1/4BSW of the series is the 20tpi row's thread (already named), not a row of its own.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& s) { return s.rfind("1/4BSW", 0) == 0; }),
              0);
}

TEST_F(Wheelchart, AlternativesAreSubRowsNearestFirst) {
    const ProgramRun r = run({"--fit", "none", "-a", "3", "19tpi"});
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = linesOf(r.out);
    // Fifteen lines are six of heading, the column titles, three trains, a blank line and four of
    // legend. No train here cuts 19 tpi exactly, so the legend does not explain "exact"; that
    // would make two lines more.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[7].substr(0, 6), "19tpi ");
    // The text chart names the thread beside its first train and leaves the column blank for the
    // others. The CSV repeats the name in each row, which lets the loop below pick its rows by the
    // first field.
    EXPECT_EQ(lines[8].substr(0, 6), "      ");
    EXPECT_EQ(lines[9].substr(0, 6), "      ");
    const ProgramRun csv = run({"--fit", "none", "-a", "3", "19tpi", "-f", "csv"});
    std::vector<double> errors;
    for (const std::string& line : linesOf(csv.out, "\r\n")) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f[0] == "19tpi") errors.push_back(std::abs(std::stod(f[8])));
    }
    ASSERT_EQ(errors.size(), 3u);
    // The errors are compared without their signs, because nearest means the smallest distance
    // either way. Equal distances may follow each other and still count as sorted.
    EXPECT_TRUE(std::is_sorted(errors.begin(), errors.end()));
}

TEST_F(Wheelchart, FitRulesStartsLengthAndToleranceShowInRowsAndHeader) {
    // Several options at once make the options line too long for 80 columns, and the two starts
    // bring in the lead column. Together with the wrapped fit line this gives the 19 lines checked
    // below, so a change in how the heading wraps moves the indexes that follow.
    const ProgramRun r =
        run({"--fit", "tooth", "--fixed-driver", "40", "--clearance", "5", "--starts", "2",
             "--length", "25mm", "--tolerance", "100", "10tpi", "19tpi"});
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 19u);
    // The options and the fit wrap within the width, under their labels.
    EXPECT_EQ(lines[3], "Options: clearance 5, fixed driver 40, 2 starts, tolerance 100 ppm,");
    EXPECT_EQ(lines[4], "  error over 25mm");
    EXPECT_EQ(lines[5],
              "Fit: tooth counts only (tips clear the other shafts' axes); describe the lathe");
    EXPECT_EQ(lines[6], "  to check it in millimetres");
    // The lead column stands beside the pitch because of --starts, and the last column is headed
    // um/25mm instead of thou/1in because the length is metric.
    EXPECT_EQ(lines[8], "thread     train         target    pitch         lead     ppm  um/25mm");
    // The fixed wheel drives first; with two starts the lead is half the threads per inch.
    EXPECT_EQ(lines[9], "10tpi      40/20 40/50  10.0000  10.0000 tpi  5.00000   exact");
    // The stock has one wheel of 40 teeth, yet this train holds two: the fixed driver comes on top
    // of the stock. 55/65 of 0.125 in is a lead of 9.45455 tpi, and two starts make the pitch
    // 18.9091 tpi. That is 4784.7 ppm coarse, or 119.6 micrometres over 25 mm, beyond the
    // tolerance of 100 and so marked.
    EXPECT_EQ(lines[10],
              "19tpi      40/40 55/65  19.0000  18.9091 tpi  9.45455  4784.7    119.6  *");
}

// The header gives the tolerance as typed: never an exponent, never rounded.
TEST_F(Wheelchart, TheHeaderGivesTheToleranceAsTyped) {
    // A stream's default format would turn 1000000 into 1e+06 and 0.00001 into 1e-05 and cut
    // 12.3456789 to six digits, so these values show whether the text as typed is kept.
    for (const char* ppm : {"1000000", "12.3456789", "0.00001", "100"}) {
        const ProgramRun r = run({"--fit", "none", "--tolerance", ppm, "20tpi"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(linesOf(r.out)[3],
                  std::string("Options: tolerance ") + ppm + " ppm, error over 1in");
    }
}

TEST_F(Wheelchart, ErrorOverLengthInMicrometresOrThousandths) {
    // Takes what follows the last blank of the table's last row, which is the error over the
    // length. That holds as long as the row ends in a figure, so the runs set no tolerance: a mark
    // for one would come last instead.
    const auto column = [&](const std::vector<std::string>& args) {
        const ProgramRun r = run(args);
        const std::string last = lastRow(r.out);
        return last.substr(last.find_last_of(' ') + 1);
    };
    // -3508.75 ppm over 1 inch: 3.51 thousandths; over 25 mm: 87.7 micrometres.
    EXPECT_EQ(column({"19tpi"}), "-3.51");
    // 25 mm is 25000 micrometres, and 25000 times -0.00350877 is -87.7. The unit of the length
    // picks micrometres or thousandths of an inch.
    EXPECT_EQ(column({"19tpi", "--length", "25mm"}), "-87.7");
    // Ten times the length gives ten times the error, -35.09 and not -35.1, so the figure is
    // worked from the unrounded error and keeps two decimals.
    EXPECT_EQ(column({"19tpi", "--length=10in"}), "-35.09");
}

// With a 127 wheel a metric pitch misses by a hair below: -0.0789 ppm. What
// rounds to zero is shown without a sign; CSV keeps the exact figure.
TEST_F(Wheelchart, AnErrorThatRoundsToZeroHasNoSign) {
    // A leadscrew typed as 8.0000001 tpi is the single 8 to the chain, but no
    // train on it cuts a metric pitch exactly.
    const std::vector<std::string> stock = {"-w", "20,25,30,35,40,45,50,55,60,65,127", "-l",
                                            "8.0000001tpi"};
    struct Rounded {
        std::vector<std::string> args;
        std::string row;
    };
    // M1.4 has a coarse pitch of 0.3 mm, and 20/50 times 30/127 of a true 8 tpi leadscrew, 3.175
    // mm, is exactly that. The error of -0.0789 ppm rounds to -0.1 and keeps its sign, while over
    // any of these lengths it rounds to zero and must lose it. The lengths differ in how many
    // decimals the zero gets.
    for (const Rounded& c : {
             Rounded{{"M1.4"}, "M1.4       20/50 30/127  0.300000  0.300000 mm  -0.1      0.00"},
             Rounded{{"M1.4", "--length", "25mm"},
                     "M1.4       20/50 30/127  0.300000  0.300000 mm  -0.1      0.0"},
             Rounded{{"M1.4", "--length", "0.1in"},
                     "M1.4       20/50 30/127  0.300000  0.300000 mm  -0.1        0.00"},
         }) {
        std::vector<std::string> args = stock;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(lastRow(r.out), c.row);
    }
    std::vector<std::string> csv = stock;
    csv.insert(csv.end(), {"-f", "csv", "M1.4"});
    const std::vector<std::string> f = fieldsOf(linesOf(run(csv).out, "\r\n").back());
    ASSERT_EQ(f.size(), 25u);
    EXPECT_EQ(f[8], "-0.07885197827785702");
    // Over one inch the error in thousandths is the ppm figure divided by 1000. It is written out
    // with its leading zeros rather than with an exponent, and it keeps its minus sign.
    EXPECT_EQ(f[9], "-0.00007885197827785702");
}

// --within leaves only the trains within the tolerance, and says so where
// none is; a row whose nearest train is more than 1 % off is named in one
// warning line, which -q hides.
TEST_F(Wheelchart, WithinDropsTrainsOutOfToleranceAndFarOffRowsAreNamed) {
    // 20tpi asks for three trains and shows two, since the tolerance is applied to the
    // alternatives as well. A thread left with no train keeps its row and its target, and the run
    // still ends with status 0.
    const ProgramRun r = run(
        {"--fit", "none", "--tolerance", "100", "--within", "-a", "3", "19tpi", "20tpi", "0.5tpi"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // the far-off rows have no train left to warn of
    const std::vector<std::string> lines = linesOf(r.out);
    // The first blank line ends the heading, so one past it is the line of column titles.
    const auto table = std::find(lines.begin(), lines.end(), "") + 1;
    EXPECT_EQ(std::vector<std::string>(table, table + 5),
              (std::vector<std::string>{
                  "thread     train                      target    pitch        ppm  thou/1in",
                  "19tpi      no train within 100 ppm   19.0000",
                  "20tpi      20/25 30/60               20.0000  20.0000 tpi  exact",
                  "           30/50 40/60                        20.0000 tpi  exact",
                  "0.5tpi     no train within 100 ppm  0.500000"}));
    EXPECT_EQ(r.out.find('*'), std::string::npos);  // nothing marked, no mark explained
    const ProgramRun csv =
        run({"--fit", "none", "--tolerance", "100", "--within", "19tpi", "-f", "csv"});
    // Looks the same as a row for which no train fits at all: the CSV leaves the train's columns
    // empty in both cases and gives no reason.
    EXPECT_EQ(linesOf(csv.out, "\r\n").at(1), "19tpi,4,,,1,,,,,,,,,,,,,,,,,0.05263158,,,");

    // With two kinds of train the warning must say which kind is meant. For 19 tpi the nearest
    // 2-wheel train is 25/60, which cuts 19.2 tpi and is 1.05 % off, while 4 wheels come within
    // 0.35 %. So 19tpi is named once and 0.5tpi, out of reach of both, twice.
    const std::vector<std::string> far = {"--fit", "none", "-t", "2,4", "19tpi", "20tpi", "0.5tpi"};
    EXPECT_EQ(run(far).err,
              "wheelchart: warning: the nearest train is more than 1 % off for 19tpi (2-wheel), "
              "0.5tpi (2-wheel), 0.5tpi (4-wheel)\n");
    std::vector<std::string> quiet = far;
    quiet.push_back("-q");
    EXPECT_EQ(run(quiet).err, "");
    // --within has nothing to measure by without --tolerance, so giving it alone is a usage error
    // and not an empty chart.
    EXPECT_EQ(run({"--within", "20tpi"}).status, 2);
}

// Exact trains are exact in rational arithmetic: on a 3 mm leadscrew with
// a 127 wheel, 20 tpi is cut exactly although the chain's figure is 0.07
// ppm, and it meets a tolerance of 0; module involves pi and is never
// exact; a leadscrew typed 8.0000001tpi is not 8 tpi.
TEST_F(Wheelchart, ExactTrainsAreShownExactAndMeetAnyTolerance) {
    // A tolerance of 0 lets through just what is exact, which makes the mark at the end of a row a
    // direct test of exactness.
    const std::vector<std::string> lathe = {
        "--fit", "none", "-w", "20,25,30,40,50,60,75,80,127", "-l", "3mm", "--tolerance", "0"};
    std::vector<std::string> text = lathe;
    text.insert(text.end(), {"20tpi", "1.5mm", "mod1"});
    const ProgramRun r = run(text);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    const auto table = std::find(lines.begin(), lines.end(), "") + 1;
    // 20/75 times 127/80 of 3 mm is 1.27 mm, which is 20 tpi to the last digit. For mod1 the pitch
    // cut is 3.1496 mm, and divided by pi that is module 1.00255, so the row has a figure and a
    // mark. Neither exact row is marked, even at a tolerance of 0.
    EXPECT_EQ(std::vector<std::string>(table, table + 4),
              (std::vector<std::string>{
                  "thread     train          target    pitch         ppm  thou/1in",
                  "20tpi      20/75 127/80  20.0000  20.0000 tpi   exact",
                  "1.5mm      20/25 50/80   1.50000  1.50000 mm    exact",
                  "mod1       50/30 80/127  1.00000  1.00255 mod  2544.3      2.54  *"}));
    EXPECT_NE(r.out.find("\nexact: the train cuts the target exactly"), std::string::npos);
    std::vector<std::string> csv = lathe;
    csv.insert(csv.end(), {"-f", "csv", "20tpi"});
    const std::vector<std::string> f = fieldsOf(linesOf(run(csv).out, "\r\n").at(1));
    ASSERT_EQ(f.size(), 25u);
    EXPECT_EQ(f[8], "0.07450579930790073");  // the chain's figure, kept
    EXPECT_EQ(f[12], "yes");                 // within a tolerance of 0
    EXPECT_EQ(f[24], "yes");
    // The same wheels with a leadscrew longer by one part in thirty million. The tolerance is
    // loose enough for the train, but the last column must still say "no", because exactness is
    // judged from the leadscrew as typed.
    const ProgramRun near = run({"--fit", "none", "-w", "20,25,30,40,50,60,75,80,127", "-l",
                                 "3.0000001mm", "--tolerance", "1", "20tpi", "-f", "csv"});
    const std::vector<std::string> g = fieldsOf(linesOf(near.out, "\r\n").at(1));
    EXPECT_EQ(g[24], "no");
}

// Of trains whose chain figures are equal, an exact one comes first: here
// the calculator's chain puts a train that is not exact first in loop order
// at the same figure (-0.1 ppm on a 2 mm leadscrew; 0.0 ppm, an error of 0,
// on 12 tpi), and the exact train shows "exact" above it.
TEST_F(Wheelchart, AnExactTrainComesFirstOfTrainsWhoseFiguresTie) {
    // A leadscrew and a thread, with the two rows expected at the top of the table. Both rows are
    // exact, so a train that merely ties on the rounded figure must not come between them or
    // before them.
    struct Case {
        const char* leadscrew;
        const char* thread;
        std::vector<std::string> rows;
    };
    // By hand, 20/24 times 33/25 times 42/40 is 1.155, and twice that is 2.31 mm. In the second
    // case 26/20 times 33/22 times 52/127 of 12 tpi, 2.11667 mm, is 1.69 mm.
    const std::vector<Case> cases = {
        {"2mm",
         "2.31mm",
         {"2.31mm     20/24 33/25 42/40  2.31000  2.31000 mm  exact",
          "           20/25 33/30 42/32           2.31000 mm  exact"}},
        {"12tpi",
         "1.69mm",
         {"1.69mm     26/20 33/22 52/127  1.69000  1.69000 mm  exact",
          "           26/20 36/24 52/127           1.69000 mm  exact"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thread);
        const ProgramRun r = run({"--fit", "none", "-w", "20..60,127", "-l", c.leadscrew, "-t", "6",
                                  "-a", "2", "-q", c.thread});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = linesOf(r.out);
        // Steps over the blank line and the column titles to reach the first train.
        const auto table = std::find(lines.begin(), lines.end(), "") + 2;
        ASSERT_LE(table + 2, lines.end());
        EXPECT_EQ(std::vector<std::string>(table, table + 2), c.rows);
        // This run asks for no alternatives, so it shows the one train the program would choose by
        // itself. That one must be exact too, not just the first of a longer list.
        const ProgramRun csv = run({"--fit", "none", "-w", "20..60,127", "-l", c.leadscrew, "-t",
                                    "6", "-q", "-f", "csv", c.thread});
        const std::vector<std::string> f = fieldsOf(linesOf(csv.out, "\r\n").at(1));
        ASSERT_EQ(f.size(), 25u);
        EXPECT_EQ(f[24], "yes");
    }
}

TEST_F(Wheelchart, NoTrainFitsIsARowAndStillSuccess) {
    // A thread that the wheels cannot cut is an answer and not a failure, so the status stays 0. A
    // stock with no wheel at all is treated differently and ends with status 1.
    const ProgramRun r = run({"--require", "127", "20tpi"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lastRow(r.out), "20tpi      no train fits  20.0000");
}

TEST_F(Wheelchart, CutsTellsWhatATrainCutsInAllSixMeasures) {
    // The option is given twice, once in each form, and both trains are reported in that order.
    // With no thread named there is no table and no legend, so the output stops after the last
    // block.
    const ProgramRun r = run({"--fit", "none", "--cuts", "20/40,30/60", "--cuts=20/40"});
    EXPECT_EQ(r.status, 0);
    // For 20/40 the pitch is half of 0.125 in, or 0.0625 in. From that come 16 tpi, 1.5875 mm, a
    // diametral pitch of pi/0.0625 = 50.2655 and a module of 1.5875/pi = 0.505317. A train of one
    // mesh is written with the word idler.
    EXPECT_EQ(r.out,
              "Change-wheel chart, 4-wheel trains\n"
              "Stock: GEARS.DAT, 10 wheels: 20 25 30 35 40 45 50 55 60 65\n"
              "Leadscrew: 8tpi\n"
              "Options: error over 1in\n"
              "Fit: none (no clearance or geometry rule)\n"
              "\n"
              "20/40 30/60 with 8tpi cuts\n"
              "  pitch in  0.0312500   tpi   32.0000     dp      100.531\n"
              "  pitch mm  0.793750    tpmm  1.25984     module  0.252658\n"
              "\n"
              "20/40 idler with 8tpi cuts\n"
              "  pitch in  0.0625000   tpi   16.0000     dp      50.2655\n"
              "  pitch mm  1.58750     tpmm  0.629921    module  0.505317\n");
}

// Tiny and huge figures keep two blanks before the next label.
TEST_F(Wheelchart, CutsFiguresOfManyDigitsDoNotRunIntoTheLabels) {
    // A leadscrew of 0.01 tpi moves 100 in a turn, and 127/20 three times over multiplies that by
    // 256.05, which gives 25604.8 in. The train uses the 127 wheel three times although the stock
    // lists it once, so --cuts is not held to the stock.
    const ProgramRun r = run({"-w", "20,127", "-l", "0.01tpi", "--cuts", "127/20,127/20,127/20"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{
                  "  pitch in  25604.8     tpi   0.0000390552   dp      0.000122696",
                  "  pitch mm  650362      tpmm  0.00000153761  module  207017"}));
}

TEST_F(Wheelchart, TheLatheFromAnotherFileStandardInputOrTheCommandLine) {
    // The second line is read as threads per inch even under "m": 25.4 divided by 8.466666 is 3
    // mm, and the letter makes the chart show the leadscrew in that form.
    writeFile(dir.file("metric.dat"), "\"m\"\r\n8.466666\r\n20\r\n30\r\n40\r\n50\r\n60\r\n");
    const ProgramRun file = run({"-g", "metric.dat", "1.5mm"});
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(linesOf(file.out)[1], "Stock: metric.dat, 5 wheels: 20 30 40 50 60");
    EXPECT_EQ(linesOf(file.out)[2], "Leadscrew: 3mm");
    // The bytes of the same file come in through standard input. The stock line then has no file
    // name to show and says "standard input".
    const ProgramRun piped = run({"--gears=-", "1.5mm"}, fileText(dir.file("metric.dat")));
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(linesOf(piped.out)[1], "Stock: standard input, 5 wheels: 20 30 40 50 60");
    EXPECT_EQ(linesOf(piped.out).back(), linesOf(file.out).back());
    // Given both options, the program takes the whole lathe from the command line, and the stock
    // line names --wheels as its source, although a GEARS.DAT lies in the directory.
    const ProgramRun given = run({"--wheels", "20,30,40,50,60", "--leadscrew", "3mm", "1.5mm"});
    EXPECT_EQ(given.status, 0);
    EXPECT_EQ(linesOf(given.out)[1], "Stock: --wheels, 5 wheels: 20 30 40 50 60");
    EXPECT_EQ(linesOf(given.out).back(), linesOf(file.out).back());
}

TEST_F(Wheelchart, TheStockLineWrapsALongFileNameAndShowsItsControlCharacters) {
    const std::string folder = "a_long_folder_name_for_the_workshop_lathe_gear_files";
    ::mkdir(dir.file(folder).c_str(), 0755);
    // The folder has to exist before the file is written into it.
    writeFile(dir.file(folder + "/GEARS.DAT"), kTenWheels);
    const ProgramRun r = run({"-g", folder + "/GEARS.DAT", "20tpi"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_GE(lines.size(), 3u);
    // "Stock: " with this name and its comma takes 70 columns, and " 10 wheels:" would bring it to
    // 81. So the line breaks after the name, and the count moves down together with its wheels.
    EXPECT_EQ(lines[1], "Stock: " + folder + "/GEARS.DAT,");
    EXPECT_EQ(lines[2], "  10 wheels: 20 25 30 35 40 45 50 55 60 65");
    // A name that would move the cursor is shown, not obeyed.
    writeFile(dir.file("G\x1b[2J.DAT"), kTenWheels);
    // The escape byte is shown as the four characters \x1b, so the line stays whole. The file
    // itself is opened under its real name.
    EXPECT_EQ(linesOf(run({"-g", "G\x1b[2J.DAT", "20tpi"}).out)[1],
              "Stock: G\\x1b[2J.DAT, 10 wheels: 20 25 30 35 40 45 50 55 60 65");
}

// A named pipe whose writer comes later is waited for, as cat waits for it.
TEST_F(Wheelchart, ANamedPipeIsReadOnceItsWriterComes) {
    // The pipe must exist before either side starts, or dd would create a plain file of that name.
    ASSERT_EQ(::mkfifo(dir.file("lathe.fifo").c_str(), 0600), 0);
    // The & puts the cd and the writer in the background together, so the program in front relies
    // on the directory passed to runProgram below. The writer sleeps 0.3 s to let the program
    // reach the empty pipe first, and timeout ends dd after 5 s if no reader ever opens it. The
    // echo at the end turns the program's exit status into a line of output.
    const std::string script =
        "cd '" + dir.path() +
        "' && (sleep 0.3; timeout 5 dd if=GEARS.DAT of=lathe.fifo status=none) & " +
        launcherText() + "'" + WHEELCHART_PROGRAM + "' -g lathe.fifo 19tpi; echo \"status $?\"";
    const ProgramRun r = runProgram("/bin/bash", {"-c", script}, dir.path());
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[1], "Stock: lathe.fifo, 10 wheels: 20 25 30 35 40 45 50 55 60 65");
    EXPECT_EQ(lines.back(), "status 0");
}

TEST_F(Wheelchart, WheelsOfNoTeethAreLeftOutWithOneWarning) {
    // A blank line at the end of the file reads as a last wheel of 0 teeth.
    writeFile(
        dir.file("GEARS.DAT"),
        "\"i\"\r\n8\r\n20\r\n0\r\n25\r\n30\r\n-35\r\n40\r\n45\r\n50\r\n55\r\n60\r\n65\r\n\r\n");
    // The positions in the warning count from 1 and start at the first wheel, not at the first
    // line of the file: 0 is the second, -35 the fifth and the blank line at the end the twelfth.
    const ProgramRun r = run({"19tpi"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "wheelchart: warning: GEARS.DAT: left out the wheels at positions 2, 5 and 12: they "
              "have 0 teeth or fewer\n");
    // The stock line still lists the file as it was read, with the wheels left out included in
    // both the count and the list. Just the trains do without them.
    EXPECT_EQ(linesOf(r.out)[1],
              "Stock: GEARS.DAT, 12 wheels (3 left out): 20 0 25 30 -35 40 45 50 55 60 65 0");
    EXPECT_EQ(lastRow(r.out), "19tpi      25/55 60/65  19.0000  19.0667 tpi  -3508.8     -3.51");
    const ProgramRun quiet = run({"-q", "19tpi"});
    EXPECT_EQ(quiet.err, "");
    // -q takes away the warning and nothing else: standard output must match to the byte, with "(3
    // left out)" still in the stock line.
    EXPECT_EQ(quiet.out, r.out);
}

TEST_F(Wheelchart, HelpAndVersion) {
    const ProgramRun version = run({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "wheelchart " WHEELFIT_VERSION "\n");
    EXPECT_EQ(run({"--vers"}).out, "wheelchart " WHEELFIT_VERSION "\n");  // a unique prefix
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with a start of 0 tests the beginning of the text alone, so the usage line has to come
    // first.
    EXPECT_EQ(help.out.rfind("Usage: wheelchart [OPTION]... [THREAD]...\n", 0), 0u);
    for (const char* option :
         {"--gears",     "--wheels",       "--leadscrew",    "--gearbox", "--train",
          "--format",    "--alternatives", "--series",       "--quiet",   "--starts",
          "--clearance", "--max-teeth",    "--fixed-driver", "--require", "--cuts",
          "--length",    "--tolerance",    "--version",      "--dial",    "--dial-gears",
          "--jobs"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    for (const std::string& line : linesOf(help.out)) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(Wheelchart, TheChartIsTheSameOnAnyNumberOfThreads) {
    for (const char* format : {"text", "csv", "html"}) {
        const std::vector<std::string> args = {"-t", "2,4",    "-a", "3",
                                               "-s", "bsw,ba", "-f", format};
        // The yardstick is a run without --jobs, so the program's own choice of thread count is
        // compared with the fixed ones as well.
        const ProgramRun one = run({args.begin(), args.end()});
        ASSERT_EQ(one.status, 0) << one.err;
        // Goes from a single thread to 1024, the highest number --jobs accepts, which is far more
        // threads than this chart has rows of any one kind.
        for (const char* jobs : {"1", "2", "3", "16", "1024"}) {
            std::vector<std::string> more = args;
            more.insert(more.begin(), {"--jobs", jobs});
            const ProgramRun r = run(more);
            EXPECT_EQ(r.status, 0) << jobs;
            EXPECT_EQ(r.out, one.out) << format << " on " << jobs << " threads";
        }
    }
}

TEST_F(Wheelchart, OptionValuesInEitherFormAndDoubleDashEndsOptions) {
    // The forms below must give the same bytes: the value joined with '=', as the next word, or
    // attached to the letter as in -a2; a prefix that fits one option; "--" before the thread; and
    // the option after the thread.
    const std::string expected = run({"-a", "2", "19tpi"}).out;
    EXPECT_EQ(run({"--alternatives=2", "19tpi"}).out, expected);
    EXPECT_EQ(run({"--alternatives", "2", "19tpi"}).out, expected);
    EXPECT_EQ(run({"--alt", "2", "19tpi"}).out, expected);
    EXPECT_EQ(run({"-a2", "--", "19tpi"}).out, expected);
    EXPECT_EQ(run({"19tpi", "-a", "2"}).out, expected);
}

// A gear file written by hand on Unix reads as its CR LF twin, with one
// warning; mixed line ends read as the calculator reads them, with one; a
// stock without a wheel is no chart.
TEST_F(Wheelchart, GearFileLineEndsAreReadAsTheyWereMeant) {
    // One gear file and what comes of it. When status is 0 the stock field is compared with the
    // second line of the chart; otherwise it goes unused and standard output must be empty. err is
    // the whole of standard error in both cases.
    struct LineEndCase {
        const char* name;
        std::string bytes;
        int status;
        const char* stock;  // the stock line, or the one error line
        const char* err;
    };
    std::string unix(kTenWheels);
    // Drops the CR from one CR LF pair at a time until no pair is left. Each pass removes a byte,
    // so the loop ends.
    for (std::size_t at; (at = unix.find("\r\n")) != std::string::npos;) unix.erase(at, 1);
    // In mixed.dat the lone LF between 20 and 25 ends no line, so the two run together as a single
    // wheel of 2025 teeth, and three wheels are counted. In zero.dat the warning about wheels left
    // out comes first and the error second. noend.dat drops the final LF as well and still keeps
    // its last wheel.
    const std::vector<LineEndCase> cases = {
        {"crlf.dat", kTenWheels, 0, "Stock: crlf.dat, 10 wheels: 20 25 30 35 40 45 50 55 60 65",
         ""},
        {"unix.dat", unix, 0, "Stock: unix.dat, 10 wheels: 20 25 30 35 40 45 50 55 60 65",
         "wheelchart: warning: unix.dat: its lines end in LF alone, not CR LF; read as if they "
         "ended in CR LF\n"},
        {"noend.dat", unix.substr(0, unix.size() - 1), 0,
         "Stock: noend.dat, 10 wheels: 20 25 30 35 40 45 50 55 60 65",
         "wheelchart: warning: noend.dat: its lines end in LF alone, not CR LF; read as if they "
         "ended in CR LF\n"},
        {"mixed.dat", "\"i\"\r\n8\r\n20\n25\r\n30\r\n35\r\n", 0,
         "Stock: mixed.dat, 3 wheels: 2025 30 35",
         "wheelchart: warning: mixed.dat: its lines end in CR LF and in LF alone; read as the "
         "calculator reads it, where only CR LF ends a line\n"},
        {"empty.dat", "\"i\"\r\n8\r\n", 1, "",
         "wheelchart: empty.dat: the stock has no wheel to make a train of\n"},
        {"zero.dat", "\"i\"\r\n8\r\n0\r\n-5\r\n", 1, "",
         "wheelchart: warning: zero.dat: left out the wheels at positions 1 and 2: they have 0 "
         "teeth or fewer\nwheelchart: zero.dat: the stock has no wheel to make a train of\n"},
    };
    for (const LineEndCase& c : cases) {
        writeFile(dir.file(c.name), c.bytes);
        const ProgramRun r = run({"-g", c.name, "20tpi"});
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        if (c.status == 0) {
            EXPECT_EQ(linesOf(r.out).at(1), c.stock) << c.name;
            // Run again with -q, the file must be silent, which shows that each of these lines is
            // a warning and not an error.
            EXPECT_EQ(run({"-q", "-g", c.name, "20tpi"}).err, "") << c.name;
        } else {
            EXPECT_EQ(r.out, "") << c.name;
        }
    }
    // Cuts the heading away from the first blank line back, because the stock line names the file
    // and would differ. A text without a blank line makes substr throw, which fails the test.
    auto table = [](const std::string& text) { return text.substr(text.find("\n\n")); };
    EXPECT_EQ(table(run({"-g", "unix.dat", "19tpi", "M8"}).out),
              table(run({"-g", "crlf.dat", "19tpi", "M8"}).out));
    // --cuts needs no stock wheel.
    EXPECT_EQ(run({"-g", "empty.dat", "--cuts", "20/40"}).status, 0);
}

// Ranges of wheels, a leadscrew as a fraction, and the note for a thread no
// table lists, which -q hides.
TEST_F(Wheelchart, WheelRangesFractionSettingsAndNotesOnNamedThreads) {
    // The range takes in both ends, so 20..25,40 is the same seven wheels as the list. The outputs
    // are compared whole, stock line included.
    const std::string listed = run({"-w", "20,21,22,23,24,25,40", "-l", "8tpi", "19tpi"}).out;
    const ProgramRun ranged = run({"-w", "20..25,40", "-l", "8tpi", "19tpi"});
    EXPECT_EQ(ranged.status, 0);
    EXPECT_EQ(ranged.out, listed);
    // The line shows 17 of the 100 wheels and is 79 columns long; " 37" would make it 82, so the
    // rest wrap.
    EXPECT_EQ(linesOf(run({"-w", "20..119", "-l", "8tpi", "19tpi"}).out)[1],
              "Stock: --wheels, 100 wheels: 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36");

    // A fraction is the setting it works out to; the header shows it as typed.
    auto table = [](const std::string& text) { return text.substr(text.find("\n\n")); };
    const std::vector<std::string> small = {"-w", "20..25,30..35", "19tpi", "1.5mm", "M8"};
    // Takes the setting by value, so the wheels and threads can be added without touching the
    // caller's list.
    auto chartWith = [&](std::vector<std::string> setting) {
        setting.insert(setting.end(), small.begin(), small.end());
        return run(setting);
    };
    for (const auto& [plain, fraction] : std::vector<std::pair<std::string, std::string>>{
             {"8tpi", "16/2tpi"}, {"1.5mm", "3/2mm"}, {"2.5mm", "5/2mm"}}) {
        const ProgramRun a = chartWith({"-l", plain});
        const ProgramRun b = chartWith({"-l", fraction});
        EXPECT_EQ(b.status, 0) << fraction;
        // The heading is the one place where the two runs may differ, so it is checked here, and
        // the tables are compared without it.
        EXPECT_EQ(linesOf(b.out)[2], "Leadscrew: " + fraction);
        EXPECT_EQ(table(a.out), table(b.out)) << fraction;
    }
    EXPECT_EQ(linesOf(chartWith({"--gearbox", "16/2tpi,14/11mm"}).out)[2],
              "Gearbox settings: 16/2tpi 14/11mm");

    // Three kinds of name. M8x0.7 is no listed pitch for its size. #10-32 is a listed thread and
    // brings no note. 1/4-28UNC contradicts its own series, which has 20 tpi. The typed pitch is
    // cut in each case, and a note does not change the status.
    const ProgramRun noted = run({"M8x0.7", "#10-32", "1/4-28UNC"});
    EXPECT_EQ(noted.status, 0);
    EXPECT_EQ(noted.err,
              "wheelchart: note: 'M8x0.7' is in no built-in ISO 261 table; cut at 0.7 mm as "
              "typed\n"
              "wheelchart: note: '1/4-28UNC' is in no built-in table (1/4UNC has 20 tpi); cut at "
              "28 tpi as typed\n");
    EXPECT_NE(noted.out.find("\nM8x0.7 "), std::string::npos) << noted.out;
    EXPECT_NE(noted.out.find("\n#10-32 "), std::string::npos) << noted.out;
    const ProgramRun quiet = run({"-q", "M8x0.7", "#10-32", "1/4-28UNC"});
    EXPECT_EQ(quiet.err, "");
    // The notes go to standard error alone, so hiding them must leave the chart as it was.
    EXPECT_EQ(quiet.out, noted.out);
}

// Every combination ISO 261 lists, coarse and fine, is taken without a note:
// its table of sizes to M64 (and the third choice sizes to M65, which have
// fine pitches only, but M9 and M11), row by row as printed.
TEST_F(Wheelchart, EveryIso261CombinationIsTakenWithoutANote) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> iso261 = {
        {"1", {"0.25", "0.2"}},
        {"1.1", {"0.25", "0.2"}},
        {"1.2", {"0.25", "0.2"}},
        {"1.4", {"0.3", "0.2"}},
        {"1.6", {"0.35", "0.2"}},
        {"1.8", {"0.35", "0.2"}},
        {"2", {"0.4", "0.25"}},
        {"2.2", {"0.45", "0.25"}},
        {"2.5", {"0.45", "0.35"}},
        {"3", {"0.5", "0.35"}},
        {"3.5", {"0.6", "0.35"}},
        {"4", {"0.7", "0.5"}},
        {"4.5", {"0.75", "0.5"}},
        {"5", {"0.8", "0.5"}},
        {"5.5", {"0.5"}},
        {"6", {"1", "0.75"}},
        {"7", {"1", "0.75"}},
        {"8", {"1.25", "1", "0.75"}},
        {"9", {"1.25", "1", "0.75"}},
        {"10", {"1.5", "1.25", "1", "0.75"}},
        {"11", {"1.5", "1", "0.75"}},
        {"12", {"1.75", "1.5", "1.25", "1"}},
        {"14", {"2", "1.5", "1.25", "1"}},
        {"15", {"1.5", "1"}},
        {"16", {"2", "1.5", "1"}},
        {"17", {"1.5", "1"}},
        {"18", {"2.5", "2", "1.5", "1"}},
        {"20", {"2.5", "2", "1.5", "1"}},
        {"22", {"2.5", "2", "1.5", "1"}},
        {"24", {"3", "2", "1.5", "1"}},
        {"25", {"2", "1.5", "1"}},
        {"26", {"1.5"}},
        {"27", {"3", "2", "1.5", "1"}},
        {"28", {"2", "1.5", "1"}},
        {"30", {"3.5", "3", "2", "1.5", "1"}},
        {"32", {"2", "1.5"}},
        {"33", {"3.5", "3", "2", "1.5"}},
        {"35", {"1.5"}},
        {"36", {"4", "3", "2", "1.5"}},
        {"38", {"1.5"}},
        {"39", {"4", "3", "2", "1.5"}},
        {"40", {"3", "2", "1.5"}},
        {"42", {"4.5", "4", "3", "2", "1.5"}},
        {"45", {"4.5", "4", "3", "2", "1.5"}},
        {"48", {"5", "4", "3", "2", "1.5"}},
        {"50", {"3", "2", "1.5"}},
        {"52", {"5", "4", "3", "2", "1.5"}},
        {"55", {"4", "3", "2", "1.5"}},
        {"56", {"5.5", "4", "3", "2", "1.5"}},
        {"58", {"4", "3", "2", "1.5"}},
        {"60", {"5.5", "4", "3", "2", "1.5"}},
        {"62", {"4", "3", "2", "1.5"}},
        {"64", {"6", "4", "3", "2", "1.5"}},
        {"65", {"4", "3", "2", "1.5"}},
    };
    // 2-wheel trains without a fit rule keep a run with so many threads short. How near the trains
    // come does not matter here, as the test looks for notes only.
    std::vector<std::string> args = {"-t", "2", "--fit", "none"};
    std::size_t combinations = 0;
    for (const auto& [size, pitches] : iso261) {
        for (const std::string& pitch : pitches) {
            args.push_back("M" + size + "x" + pitch);
            ++combinations;
        }
    }
    // Guards the table itself: a pitch lost or added while editing changes the sum and stops the
    // test before the long run.
    ASSERT_EQ(combinations, 166u);
    const ProgramRun r = run(args);
    EXPECT_EQ(r.status, 0);
    // Searches for "note:" rather than asking for empty output, because some threads may be more
    // than 1 % off with 2 wheels and bring the usual warning.
    EXPECT_EQ(r.err.find("note:"), std::string::npos) << r.err;
    // One beside them is noted.
    EXPECT_NE(run({"-t", "2", "--fit", "none", "M10x0.5"}).err.find("'M10x0.5' is in no built-in"),
              std::string::npos);
}

// The leadscrew beside a gearbox serves the dial alone: the chart is the
// gearbox's, whichever order the two are given in.
TEST_F(Wheelchart, ALeadscrewBesideAGearboxLeavesTheChartAsItWas) {
    // The yardstick is the gearbox without a leadscrew. The other two runs add one of 4tpi after
    // it and one of 6mm before it, and as whole outputs are compared, the heading may not mention
    // the leadscrew either.
    const ProgramRun gearbox = run({"--gearbox", "8tpi,2mm", "-s", "bsw"});
    ASSERT_EQ(gearbox.status, 0);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--gearbox", "8tpi,2mm", "-l", "4tpi", "-s", "bsw"},
             {"-l", "6mm", "--gearbox", "8tpi,2mm", "-s", "bsw"}}) {
        const ProgramRun both = run(args);
        EXPECT_EQ(both.status, 0) << both.err;
        EXPECT_EQ(both.out, gearbox.out);
    }
}

// The stock line at its width limit: 80 columns (100 with 6-wheel trains)
// still fit on one line; one more and the last wheel wraps under the label.
TEST_F(Wheelchart, TheStockLineFillsItsWidthExactlyAndWrapsOneColumnPast) {
    // The length of the file name is the one thing that varies, so each case places the end of the
    // stock line on an exact column.
    struct WidthCase {
        std::size_t nameLength;  // of the gear file, which sets the line's length
        std::vector<std::string> more;
        bool wraps;
    };
    // Besides the name the line has "Stock: " with 7 columns, the comma with 1, " 10 wheels:" with
    // 11 and ten wheels of 3 each with their blanks, 49 together. A name of 31 makes 80 and one of
    // 51 makes 100.
    const std::vector<WidthCase> cases = {
        {31, {}, false},           // 80 columns
        {32, {}, true},            // 81
        {51, {"-t", "6"}, false},  // 100
        {52, {"-t", "6"}, true},   // 101
    };
    for (const WidthCase& c : cases) {
        // The four characters of ".DAT" are part of the wanted length, so that many fewer letters
        // are put before it.
        const std::string name = std::string(c.nameLength - 4, 'g') + ".DAT";
        writeFile(dir.file(name), kTenWheels);
        std::vector<std::string> args = {"-g", name, "20tpi"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const ProgramRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = linesOf(r.out);
        ASSERT_GE(lines.size(), 4u);
        const std::string head = "Stock: " + name + ", 10 wheels: 20 25 30 35 40 45 50 55 60";
        if (c.wraps) {
            EXPECT_EQ(lines[1], head) << name;
            // The wheel that no longer fits moves alone to a line indented by two blanks, and the
            // leadscrew line follows one line later.
            EXPECT_EQ(lines[2], "  65") << name;
            EXPECT_EQ(lines[3], "Leadscrew: 8tpi") << name;
        } else {
            EXPECT_EQ(lines[1], head + " 65") << name;
            EXPECT_EQ(lines[2], "Leadscrew: 8tpi") << name;
        }
    }
}

struct UsageCase {
    std::vector<std::string> args;
    std::string named;  // what the one line must name
};

TEST_F(Wheelchart, BadUsageIsOneLineNamingTheArgumentAndExitTwo) {
    std::string hundredAndOneWheels = "20";
    for (int i = 0; i < 100; ++i) hundredAndOneWheels += ",20";
    // Settings from 1tpi to 100tpi, all different and exactly as many as --gearbox takes. One more
    // is refused when it stands in the same list, and also when a second --gearbox brings it, so
    // the limit is on the sum.
    std::string hundredSettings = "1tpi";
    for (int i = 2; i <= 100; ++i) hundredSettings += "," + std::to_string(i) + "tpi";
    const std::string hundredAndOneSettings = hundredSettings + ",101tpi";
    // The limits on wheels are tried one past the edge: 20..120 is 101 counts, 20,20..119 repeats
    // one to reach 101, and 20..70,71..120 is 51 and 50. Cases that end in a good thread such as
    // 20tpi make sure that the named argument is the cause of the refusal.
    const std::vector<UsageCase> cases = {
        {{}, "usage"},
        {{"-q"}, "usage"},
        {{"20tpx"}, "'20tpx'"},
        {{"--", "-20tpi"}, "'-20tpi'"},
        {{"0tpi"}, "'0tpi'"},
        {{"1e3tpi"}, "'1e3tpi'"},
        {{"&H14tpi"}, "'&H14tpi'"},
        {{"--frobnicate", "20tpi"}, "'--frobnicate'"},
        {{"-z", "20tpi"}, "'-z'"},
        {{"--f=text", "20tpi"}, "'--f=text'"},  // --format or --fixed-driver
        {{"--ge", "GEARS.DAT", "20tpi"}, "ambiguous option '--ge': give --gears or --gearbox"},
        {{"--quiet=yes", "20tpi"}, "option --quiet takes no value, as in '--quiet=yes'"},
        {{"--vers=2"}, "option --version takes no value"},
        {{"-qz", "20tpi"}, "unknown option '-z'"},
        {{"20tpi", "--gears"}, "--gears"},
        {{"-g", "GEARS.DAT", "-w", "20,30", "-l", "8tpi", "20tpi"}, "--gears and --wheels"},
        {{"-w", "20,30,40,50", "20tpi"}, "--wheels needs --leadscrew"},
        {{"-w", "20,0,40,50", "-l", "8tpi", "20tpi"}, "'0'"},
        {{"-w", "20,,40,50", "-l", "8tpi", "20tpi"}, "--wheels"},
        {{"-w", "20..120", "-l", "8tpi", "20tpi"}, "'20..120' for --wheels"},
        {{"-w", "20,20..119", "-l", "8tpi", "20tpi"}, "'20,20..119' for --wheels"},
        {{"-w", "30..20", "-l", "8tpi", "20tpi"}, "'30..20'"},
        {{"-w", "20.5..30", "-l", "8tpi", "20tpi"}, "'20.5..30'"},
        {{"-w", "20..", "-l", "8tpi", "20tpi"}, "'20..'"},
        {{"-w", "0..20", "-l", "8tpi", "20tpi"}, "'0..20'"},
        {{"-w", "20..70,71..120", "-l", "8tpi", "20tpi"}, "at most 100 tooth counts"},
        {{"-l", "14/0mm", "20tpi"}, "'14/0mm'"},
        {{"-l", "14/11/2mm", "20tpi"}, "'14/11/2mm'"},
        {{"-l", "/11mm", "20tpi"}, "'/11mm'"},
        {{"M9"}, "no coarse pitch for M9; give M9x<pitch>"},
        {{"-w", std::string(101 * 3, ',').replace(0, 0, ""), "-l", "8tpi", "20tpi"}, "--wheels"},
        {{"-l", "0tpi", "20tpi"}, "'0tpi'"},
        {{"-l", "0mm", "20tpi"}, "'0mm'"},
        {{"-l", "-8tpi", "20tpi"}, "'-8tpi'"},
        {{"-l", "8", "20tpi"}, "'8'"},
        {{"--gearbox", "16tpi", "--dial", "16/8", "20tpi"}, "needs its leadscrew"},
        {{"--gearbox", "16tpi", "--dial-gears", "40,42/8", "20tpi"}, "needs its leadscrew"},
        {{"--dial", "0/8", "20tpi"}, "bad value '0/8' for --dial: give TEETH/MARKS"},
        {{"--dial", "16/0", "20tpi"}, "'16/0' for --dial"},
        {{"--dial", "x", "20tpi"}, "'x' for --dial"},
        {{"--dial", "16", "20tpi"}, "'16' for --dial"},
        {{"--dial", "16.5/8", "20tpi"}, "'16.5/8' for --dial"},
        {{"--dial", "16/8/2", "20tpi"}, "'16/8/2' for --dial"},
        {{"--dial", "16,20/8", "20tpi"}, "'16,20/8' for --dial"},
        {{"--dial", "16/1001", "20tpi"}, "'16/1001' for --dial"},
        {{"--dial-gears", "40,x/8", "20tpi"}, "bad value '40,x/8' for --dial-gears"},
        {{"--dial-gears", "40,,42/8", "20tpi"}, "'40,,42/8' for --dial-gears"},
        {{"--dial-gears", "40,42", "20tpi"}, "'40,42' for --dial-gears"},
        {{"--dial-gears", "/8", "20tpi"}, "'/8' for --dial-gears"},
        {{"--dial", "16/8", "--dial-gears", "40/8", "20tpi"}, "--dial and --dial-gears"},
        {{"--gearbox", "16tpi,", "20tpi"}, "--gearbox"},
        {{"-t", "3", "20tpi"}, "--train"},
        {{"-t", "2,8", "20tpi"}, "'2,8'"},
        {{"-f", "pdf", "20tpi"}, "'pdf'"},
        {{"-a", "0", "20tpi"}, "--alternatives"},
        {{"-a", "101", "20tpi"}, "'101'"},
        {{"-a", "2x", "20tpi"}, "'2x'"},
        {{"-s", "metric"}, "'metric'"},
        {{"--starts", "0", "20tpi"}, "--starts"},
        {{"--starts", "1.5", "20tpi"}, "'1.5'"},
        {{"--clearance", "-1", "20tpi"}, "--clearance"},
        {{"--max-teeth", "0", "20tpi"}, "--max-teeth"},
        {{"--fixed-driver", "x", "20tpi"}, "--fixed-driver"},
        {{"--require", "", "20tpi"}, "--require"},
        {{"--cuts", "20/40,30"}, "'20/40,30'"},
        {{"--cuts", "20/40,30/60,25/50,40/40"}, "--cuts"},
        {{"--cuts", "20/0"}, "'20/0'"},
        {{"--length", "25", "20tpi"}, "'25'"},
        {{"--length", "0mm", "20tpi"}, "--length"},
        {{"--tolerance", "1e3", "20tpi"}, "'1e3'"},
        {{"-j", "0", "20tpi"}, "--jobs"},
        {{"--gearbox", hundredAndOneSettings, "-w", "20,40", "20tpi"},
         "for --gearbox: give at most 100 settings"},
        {{"--gearbox", hundredSettings, "--gearbox", "4tpi", "-w", "20,40", "20tpi"},
         "'4tpi' for --gearbox: give at most 100 settings"},
        {{"--jobs", "1025", "20tpi"}, "'1025'"},
        {{"-g", "missing.dat", "20tpx"}, "'20tpx'"},  // before the file is read
        // Control characters typed are shown, not sent to the terminal.
        {{"20\x1b[31mtpi"}, "'20\\x1b[31mtpi'"},
        {{"1.5mm\n2"}, "'1.5mm\\x0a2'"},
    };
    // Every case must leave standard output empty and give one line that begins with the program's
    // name and ends in a line feed. The text to be named is searched for anywhere in that line, so
    // a case need not repeat the full wording.
    for (const UsageCase& c : cases) {
        const ProgramRun r = run(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        // Stops the test on an empty message, because back() below may not be called on an empty
        // string.
        ASSERT_FALSE(r.err.empty()) << shown;
        EXPECT_EQ(r.err.rfind("wheelchart: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.back(), '\n') << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << shown << "-> " << r.err;
    }
}

TEST_F(Wheelchart, AGearFileThatCannotBeReadIsNamedWithTheSystemsReasonAndExitOne) {
    ::mkdir(dir.file("folder").c_str(), 0755);
    struct ReadCase {
        std::vector<std::string> args;
        std::string message;
    };
    // The reasons are the system's own texts. GEARS.DAT/x fails because GEARS.DAT is a file and
    // not a folder. An empty name is shown as a pair of quotes, since nothing would be visible
    // otherwise, and control characters in a name come out as \x07, \x0d and \x0a, which keeps the
    // message on one line.
    const std::vector<ReadCase> cases = {
        {{"-g", "missing.dat", "20tpi"}, "wheelchart: missing.dat: No such file or directory\n"},
        {{"-g", "folder", "20tpi"}, "wheelchart: folder: Is a directory\n"},
        {{"-g", "GEARS.DAT/x", "20tpi"}, "wheelchart: GEARS.DAT/x: Not a directory\n"},
        {{"-g", "", "20tpi"}, "wheelchart: '': No such file or directory\n"},
        {{"-g", "bad\aname\r\n.dat", "20tpi"},
         "wheelchart: bad\\x07name\\x0d\\x0a.dat: No such file or directory\n"},
    };
    for (const ReadCase& c : cases) {
        const ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
    ::unlink(dir.file("GEARS.DAT").c_str());
    // With the fixture's file removed and no option naming another, the message must name the
    // default file that was looked for.
    const ProgramRun missing = run({"20tpi"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "wheelchart: GEARS.DAT: No such file or directory\n");
    // An empty file reads as the calculator reads it: no leadscrew, no wheels.
    writeFile(dir.file("GEARS.DAT"), "");
    const ProgramRun empty = run({"20tpi"});
    EXPECT_EQ(empty.status, 1);
    // The leadscrew is checked before the wheels: both are lacking here, and the message speaks of
    // the leadscrew.
    EXPECT_NE(empty.err.find("GEARS.DAT: the leadscrew is 0tpi"), std::string::npos) << empty.err;
    // Given a leadscrew, the stock still has no wheel: no chart.
    const ProgramRun given = run({"-l", "8tpi", "20tpi"});
    // -l replaces the leadscrew of the file but still takes the wheels from it, so the run gets
    // one step further and stops at the empty stock.
    EXPECT_EQ(given.status, 1);
    EXPECT_EQ(given.out, "");
    EXPECT_EQ(given.err, "wheelchart: GEARS.DAT: the stock has no wheel to make a train of\n");
}

TEST_F(Wheelchart, AWriteErrorIsReportedAndExitsOne) {
    // The last argument sends standard output to /dev/full, a Linux device on which every write
    // fails as if the disk were full. The chart itself is good, so the status of 1 can come from
    // the failed write alone.
    const ProgramRun r =
        runBuiltProgram(WHEELCHART_PROGRAM, {"20tpi"}, dir.path(), "", "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "wheelchart: write error: No space left on device\n");
}

TEST_F(Wheelchart, AClosedPipeEndsItQuietlyBySigpipe) {
    // head leaves after one line, and the eight series with 30 alternatives each make a chart long
    // enough for the program to be still writing by then. PIPESTATUS[0] is the status of the
    // program and not that of head; it is a feature of bash, so the script cannot run under plain
    // sh.
    const std::string script = "cd '" + dir.path() + "' && " + launcherText() + "'" +
                               WHEELCHART_PROGRAM +
                               "' -q -s iso-coarse,iso-fine,unc,unf,bsw,bsf,ba,bsp -a 30 "
                               "2>err | head -n 1 >/dev/null; echo ${PIPESTATUS[0]}";
    const ProgramRun r = runProgram("/bin/bash", {"-c", script}, dir.path());
    // A shell reports a process ended by a signal as 128 plus the signal's number. SIGPIPE is 13
    // on Linux, so the line reads 141.
    EXPECT_EQ(r.out, std::to_string(128 + SIGPIPE) + "\n");
    // Standard error went to a file inside the fixture's directory, and it must be empty: the
    // program may not report the closed pipe as a write error.
    EXPECT_EQ(fileText(dir.file("err")), "");
}

}  // namespace
}  // namespace wheelfit::testing
