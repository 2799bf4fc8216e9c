// wheelchart's --fewest-changes and --format html end to end: the built
// program on a fixture stock, as a person runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace wheelfit::testing {
namespace {

// The stock each test runs on: a quoted "i", an 8 that the page shows as "Leadscrew: 8tpi", and
// ten tooth counts from 20 to 65 in steps of 5, with CR LF line ends. The trains, errors and
// warnings expected below all follow from these numbers, so a changed wheel changes them too.
constexpr const char* kTenWheels =
    "\"i\"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n45\r\n50\r\n55\r\n60\r\n65\r\n";

// Splits at LF only, so a CR would stay on its line. A final newline adds no empty line after it,
// and empty text gives no lines at all, which lets the tests compare line counts directly.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
}

// The tooth counts of a table line's train, in mesh order.
std::vector<std::string> trainTeeth(const std::string& line) {
    // The blank after a mesh is looked at but not consumed, since the next mesh needs it as its
    // leading blank. In "20/50 65/55" a consumed blank would hide 65/55. The result here is 20,
    // 50, 65, 55, kept as text and compared as text. A line without a train gives an empty vector.
    static const std::regex mesh(R"((?:^|\s)([0-9.]+)/([0-9.]+)(?=\s|$))");
    std::vector<std::string> teeth;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), mesh);
         it != std::sregex_iterator(); ++it) {
        teeth.push_back((*it)[1]);
        teeth.push_back((*it)[2]);
    }
    return teeth;
}

// The table of a text chart: the lines after the first empty one, heading
// first, without the lines that only carry on a row's designations.
std::vector<std::string> tableLines(const std::string& text) {
    const std::vector<std::string> all = lines(text);
    // Without an empty line `at` ends at the size of the text, and the table comes back empty.
    std::size_t at = 0;
    while (at < all.size() && !all[at].empty()) ++at;
    std::vector<std::string> table;
    for (std::size_t i = at + 1; i < all.size(); ++i) {
        // The heading is kept by its position, as it holds no train. After it a line counts if it
        // has a mesh or says that no train fits, so a thread without a train still takes its place
        // in the row count.
        if (i == at + 1 || !trainTeeth(all[i]).empty() ||
            all[i].find("no train fits") != std::string::npos)
            table.push_back(all[i]);
    }
    return table;
}

// The star that ends a line in the text chart tells that its train is out of tolerance. It must be
// the very last character, and a line that is nothing but a star does not count.
bool marked(const std::string& line) {
    return line.size() > 1 && line.substr(line.size() - 1) == "*";
}

// Gives every test a directory of its own with the stock in it. No test names GEARS.DAT in its
// arguments: the program finds it in the directory it is run for.
class WheelchartPage : public ::testing::Test {
  protected:
    void SetUp() override { writeFile(dir.file("GEARS.DAT"), kTenWheels); }
    ProgramRun run(const std::vector<std::string>& args) {
        return runBuiltProgram(WHEELCHART_PROGRAM, args, dir.path());
    }
    TempDir dir;
};

TEST_F(WheelchartPage, UsageErrorsNameTheArgument) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The first case leaves out --tolerance, the second gives a format that does not exist.
    // Messages are compared whole, newline included, so a second line on standard error would fail
    // as well.
    const Case cases[] = {
        {{"--fewest-changes", "20tpi"},
         "wheelchart: --fewest-changes needs --tolerance PPM: the trains within it are the "
         "choices\n"},
        {{"-f", "pdf", "20tpi"},
         "wheelchart: bad value 'pdf' for --format: give text, csv or html\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = run(c.args);
        // A usage error is status 2 with nothing on standard output, so a redirected chart is left
        // empty rather than half written.
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(WheelchartPage, FewestChangesShowsOneCandidatePerRowAndCountsItsChanges) {
    const std::vector<std::string> common = {"--fit", "none",     "--tolerance",
                                             "300",   "--series", "bsw,bsf"};
    // Two runs that differ only in --fewest-changes: `nearest` lists up to five trains for each
    // thread, and `fewest` must pick its single train out of that list.
    std::vector<std::string> fewest = common;
    fewest.insert(fewest.end(), {"--fewest-changes", "-a", "5"});
    std::vector<std::string> nearest = common;
    nearest.insert(nearest.end(), {"-a", "5"});
    const ProgramRun chosen = run(fewest);
    const ProgramRun offered = run(nearest);
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    ASSERT_EQ(offered.status, 0);

    const std::vector<std::string> header = lines(chosen.out);
    // The header lines are taken by fixed position: options at 3, fit at 4, wheel changes at 5. A
    // header line added before them shifts all three.
    EXPECT_EQ(header[3],
              "Options: fewest changes among the 5 nearest, tolerance 300 ppm, error over 1in");
    EXPECT_EQ(header[4], "Fit: none (no clearance or geometry rule)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        header[5], m,
        std::regex(R"(Wheel changes: (\d+) going down the chart, (\d+) with the best trains)")))
        << header[5];
    // The first number belongs to the chart as shown, the second to a chart that takes the nearest
    // train in each row.
    const long changes = std::stol(m[1]), bestTrains = std::stol(m[2]);

    // Each row once; its train one of the five offered within the tolerance,
    // or the best one, marked, when none is.
    const std::vector<std::string> shown = tableLines(chosen.out);
    const std::vector<std::string> all = tableLines(offered.out);
    // Two vectors that run in step, one entry per thread: the teeth of its first train, and the
    // teeth of each of its trains within the tolerance. The second entry stays empty when all of a
    // thread's trains are marked.
    std::vector<std::vector<std::string>> bestPerRow;
    std::vector<std::vector<std::vector<std::string>>> withinPerRow;
    for (std::size_t i = 1; i < all.size(); ++i) {
        // A line that starts with text opens a new thread; one that starts with a blank is a
        // further train of the thread above. The first table row must therefore open a thread, or
        // there would be no entry to add to.
        if (all[i][0] != ' ') {
            bestPerRow.push_back(trainTeeth(all[i]));
            withinPerRow.emplace_back();
        }
        if (!marked(all[i])) withinPerRow.back().push_back(trainTeeth(all[i]));
    }
    // The heading is left out of the count. This has to be an ASSERT, because the loop below uses
    // one index for both tables.
    ASSERT_EQ(shown.size() - 1, withinPerRow.size());
    long recounted = 0;
    std::vector<std::string> previous;
    std::vector<std::vector<std::string>> trains;
    for (std::size_t r = 0; r + 1 < shown.size(); ++r) {
        const std::string& line = shown[r + 1];
        trains.push_back(trainTeeth(line));
        // A marked row is right only if the thread had no train within the tolerance, and then it
        // shows the nearest. The `continue` leaves `previous` alone, so the next unmarked row is
        // compared with the last unmarked one before it.
        if (marked(line)) {  // takes no part
            EXPECT_TRUE(withinPerRow[r].empty()) << line;
            EXPECT_EQ(trains.back(), bestPerRow[r]) << line;
            continue;
        }
        bool offeredThere = false;
        for (const auto& t : withinPerRow[r]) offeredThere |= t == trains.back();
        EXPECT_TRUE(offeredThere) << line;
        // Counts position by position. The first row that takes part adds all its wheels, four for
        // a 4-wheel train, because nothing is mounted yet. Going from 20/50 65/55 to 20/50 60/55
        // would add one. The empty test comes first so that `previous[p]` is not read before there
        // is a row.
        for (std::size_t p = 0; p < trains.back().size(); ++p)
            recounted += previous.empty() || previous[p] != trains.back()[p];
        previous = trains.back();
    }
    EXPECT_EQ(recounted, changes);
    // Strictly fewer: on this stock the choice must save at least one change, so a program that
    // simply kept the nearest trains would fail here.
    EXPECT_LT(changes, bestTrains);
}

// With several kinds, one row per thread: its train chosen among the
// candidates of every kind, counted position by position.
TEST_F(WheelchartPage, FewestChangesAcrossKindsKeepsOneRowPerThread) {
    const std::vector<std::string> args = {
        "--fit", "none", "--fewest-changes", "--tolerance", "300", "-t", "2,4,6", "-s", "bsw"};
    const ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> table = tableLines(r.out);
    const std::size_t bswThreads = 26;  // the distinct pitches of the BSW sizes
    EXPECT_EQ(table.size() - 1, bswThreads) << r.out;
    std::set<std::string> kinds;
    for (std::size_t i = 1; i < table.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(table[i], m, std::regex(" ([246])-wheel "))) << table[i];
        kinds.insert(m[1]);
        // The kind named in the row must agree with the train printed: two tooth counts to a mesh,
        // so a 4-wheel row has two meshes and four counts.
        EXPECT_EQ(trainTeeth(table[i]).size(), static_cast<std::size_t>(std::stoi(m[1])))
            << table[i];
    }
    // Guards the test itself: if all rows used one kind, nothing would have been chosen across
    // kinds.
    EXPECT_GE(kinds.size(), 2u);
    std::smatch m;
    const std::string header = lines(r.out)[5];
    ASSERT_TRUE(std::regex_match(
        header, m,
        std::regex(R"(Wheel changes: (\d+) going down the chart, (\d+) with the best trains)")))
        << header;
    EXPECT_LT(std::stol(m[1]), std::stol(m[2]));
}

// With -a 1 each row has a single candidate, so there is nothing to choose and the table must
// equal that of the plain run. Only the tables are compared, since the plain run was not asked for
// a count of changes.
TEST_F(WheelchartPage, OneCandidateGivesTheChartOfBestTrains) {
    const std::vector<std::string> common = {"--fit",    "none", "--tolerance", "300",
                                             "--series", "bsw",  "19tpi"};
    std::vector<std::string> fewest = common;
    fewest.insert(fewest.end(), {"--fewest-changes", "-a", "1"});
    const ProgramRun chosen = run(fewest), plain = run(common);
    ASSERT_EQ(chosen.status, 0);
    EXPECT_EQ(tableLines(chosen.out), tableLines(plain.out));
    std::smatch m;
    const std::string line = lines(chosen.out)[5];
    ASSERT_TRUE(std::regex_match(
        line, m,
        std::regex(R"(Wheel changes: (\d+) going down the chart, (\d+) with the best trains)")));
    // The same trains give the same count, so both numbers must agree.
    EXPECT_EQ(m[1], m[2]);
}

TEST_F(WheelchartPage, CsvTellsTheChangesOnStandardError) {
    const std::vector<std::string> args = {
        "--fit", "none", "--fewest-changes", "--tolerance", "300", "--series", "bsw"};
    std::vector<std::string> csv = args;
    csv.insert(csv.end(), {"-f", "csv"});
    const ProgramRun text = run(args), table = run(csv);
    ASSERT_EQ(table.status, 0);
    // The count goes out after the warning, worded exactly as in the text header. It is taken from
    // the text run, so the two formats cannot drift apart.
    EXPECT_EQ(table.err,
              "wheelchart: warning: the nearest train is more than 1 % off for 1/16BSW\n" +
                  lines(text.out)[5] + "\n");
    // The CSV has one line for each table line, heading included, and no header block. Together
    // with the next check this keeps standard output a pure table for whatever reads it.
    EXPECT_EQ(lines(table.out).size(), tableLines(text.out).size());
    EXPECT_EQ(table.out.find("Wheel changes"), std::string::npos);
}

// The page for a person: its title, its date (SOURCE_DATE_EPOCH, so that
// the same chart makes the same page) and the program's version, a phone's
// viewport, and rows out of tolerance grey rather than bold.
TEST_F(WheelchartPage, ThePageHasItsTitleDateAndVersion) {
    const std::string version = run({"--version"}).out;  // "wheelchart 1.1.0\n"
    ::setenv("SOURCE_DATE_EPOCH", "31536000", 1);        // 1971-01-01
    // The title holds angle brackets to show that it is escaped. The 10 ppm limit makes sure of a
    // marked row: the nearest train for 19tpi is about 3500 ppm off on this stock. Both runs must
    // come before the variable is unset, and that comes before the first ASSERT, so that a failure
    // cannot leave the date set for later tests.
    const ProgramRun titled =
        run({"-f", "html", "--title", "Myford <ML7>", "--tolerance", "10", "19tpi", "20tpi"});
    const ProgramRun plain = run({"-f", "html", "20tpi"});
    ::unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(titled.status, 0) << titled.err;
    // The version output without its closing newline, as it stands inside the paragraph.
    const std::string made =
        "<p>Made by " + version.substr(0, version.size() - 1) + ", 1971-01-01</p>";
    for (const std::string& html : {titled.out, plain.out}) {
        EXPECT_NE(html.find(made), std::string::npos) << html.substr(0, 3000);
        EXPECT_NE(html.find("<meta name=\"viewport\" content=\"width=device-width, "
                            "initial-scale=1\">"),
                  std::string::npos);
        EXPECT_EQ(html.find("font-weight: bold"), std::string::npos);
        EXPECT_NE(html.find("tr.marked td { color: #707070; }"), std::string::npos);
    }
    EXPECT_NE(titled.out.find("<title>Myford &lt;ML7&gt;</title>"), std::string::npos);
    // A title given by the user takes the heading, and the usual heading moves down to the first
    // paragraph of the chart header. Without a title it is the h1 itself, as the plain page shows.
    EXPECT_NE(titled.out.find("<h1>Myford &lt;ML7&gt;</h1>\n<div class=\"chart-header\">\n<p>"
                              "Change-wheel chart, 4-wheel trains</p>"),
              std::string::npos);
    EXPECT_NE(plain.out.find("<h1>Change-wheel chart, 4-wheel trains</h1>"), std::string::npos);
    EXPECT_NE(titled.out.find("<tr class=\"marked\">"), std::string::npos);
}

TEST_F(WheelchartPage, HtmlShowsTheTextRowsEachWithItsDrawing) {
    const std::vector<std::string> args = {"--tolerance", "100",   "-a",    "2",      "-t",
                                           "2,4",         "19tpi", "20tpi", "1/4BSW", "mod1"};
    std::vector<std::string> html = args;
    html.insert(html.end(), {"--format", "html"});
    const ProgramRun text = run(args), page = run(html);
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(
        page.err,
        "wheelchart: warning: the nearest train is more than 1 % off for 19tpi (2-wheel), mod1 "
        "(2-wheel)\n");
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // page begins with the doctype.
    EXPECT_EQ(page.out.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(page.out.find("<h1>Change-wheel chart, 2 and 4-wheel trains</h1>"),
              std::string::npos);
    EXPECT_NE(page.out.find("<p>Stock: GEARS.DAT, 10 wheels: 20 25 30 35 40 45 50 55 60 65</p>"),
              std::string::npos);
    EXPECT_NE(page.out.find("<p>Leadscrew: 8tpi</p>"), std::string::npos);

    // The page's rows in order, their cells as the text format's, blanks aside.
    const std::regex row(R"(<tr( class="[a-z ]+")?>(.*?)</tr>)");
    // Matches only cells of pure text. The cell with the drawing has tags inside and is passed
    // over, so it adds nothing to the joined line.
    const std::regex cell(R"(<td[^>]*>([^<]*)</td>)");
    std::vector<std::string> pageLines;
    std::vector<bool> drawn, markedRows;
    // Starts at the table body so that the heading row is not counted. A page without one makes
    // `substr` throw, which fails the test.
    const std::string body = page.out.substr(page.out.find("<tbody>"));
    for (auto it = std::sregex_iterator(body.begin(), body.end(), row);
         it != std::sregex_iterator(); ++it) {
        // A named copy, because the cell iterator keeps pointing into the string it searches.
        const std::string cells = (*it)[2];
        std::string joined;
        for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell);
             c != std::sregex_iterator(); ++c)
            if (!(*c)[1].str().empty()) joined += (joined.empty() ? "" : " ") + (*c)[1].str();
        pageLines.push_back(joined);
        drawn.push_back(cells.find("<svg") != std::string::npos);
        markedRows.push_back((*it)[1].str().find("marked") != std::string::npos);
    }
    const std::vector<std::string> table = tableLines(text.out);
    // Must hold before the loop, which reads the text row at `i + 1`, past the heading.
    ASSERT_EQ(pageLines.size(), table.size() - 1);
    for (std::size_t i = 0; i < pageLines.size(); ++i) {
        // Runs of blanks shrink to one, as the page's cells were joined, so only the words and
        // their order are compared and not the column widths.
        std::istringstream words(table[i + 1]);
        std::string squeezed, w;
        while (words >> w) squeezed += (squeezed.empty() ? "" : " ") + w;
        EXPECT_EQ(pageLines[i], squeezed);
        // A drawing is there exactly when there is a train to draw.
        EXPECT_EQ(drawn[i], table[i + 1].find("no train fits") == std::string::npos);
        EXPECT_EQ(markedRows[i], marked(table[i + 1])) << table[i + 1];
    }
}

// Each row's class on its own, not by comparison with the text chart, which
// shares the tolerance test: within the tolerance (exact or not) plain, past
// it marked (greyed), a thread's later trains alternative.
TEST_F(WheelchartPage, RowsPastTheToleranceAreMarkedAndOnlyThose) {
    const ProgramRun page =
        run({"--tolerance", "1000", "-a", "2", "1.5mm", "20tpi", "19tpi", "--format", "html"});
    ASSERT_EQ(page.status, 0) << page.err;
    const std::string body = page.out.substr(page.out.find("<tbody>"));
    // Takes the opening tag with its classes and the second cell, the train; the first cell is
    // skipped.
    const std::regex row(R"re((<tr[^>]*>)<td>[^<]*</td><td>([^<]*)</td>)re");
    std::vector<std::string> rows;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), row);
         it != std::sregex_iterator(); ++it)
        rows.push_back((*it)[1].str() + " " + (*it)[2].str());
    // 20tpi from an 8tpi leadscrew needs 8/20 = 0.4, and 20/25 times 30/60 is 0.8 times 0.5, so it
    // is exact. 19tpi needs 8/19 = 0.42105, but 25/55 times 60/65 and 30/55 times 50/65 both come
    // to 1500/3575 = 0.41958, so both are past 1000 ppm and marked. The second train of each
    // thread is the alternative, marked or not.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "<tr> 20/50 65/55",                               // 605.7 ppm: within
                        "<tr class=\"alternative marked\"> 25/45 55/65",  // -5010.8 ppm
                        "<tr> 20/25 30/60",                               // exact
                        "<tr class=\"alternative\"> 30/50 40/60",         // exact
                        "<tr class=\"marked\"> 25/55 60/65",              // -3508.8 ppm
                        "<tr class=\"alternative marked\"> 30/55 50/65",
                    }));
    EXPECT_NE(page.out.find("tr.marked td { color: #707070; }"), std::string::npos);
}

}  // namespace
}  // namespace wheelfit::testing
