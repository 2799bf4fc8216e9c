// wheelchart against the calculator: for a few dozen threads on two stocks,
// every 4-wheel row shows the train, pitch and error of wheelfit's report on
// the same stock, read from its scripted screen dumps.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calc/report_figures.h"
#include "core/number_text.h"
#include "run_program.h"

namespace wheelfit::testing {
namespace {

// Feeds one list of threads to two programs run on the same stock file and compares their answers
// pair by pair. The calculator is driven by one long string of keystrokes and its screen text is
// parsed into reports, while the chart takes the threads as arguments and prints CSV. Position
// ties everything together: thread i, report i and row i must describe the same calculation, so
// the counts are checked before the comparison starts.
struct Thread {
    const char* chart;   // as wheelchart takes it
    char letter;         // the calculator's menu letter
    const char* number;  // what is typed at its prompt
};

// A new entry must name the same thread both ways, and its chart text must be spelled as the chart
// prints it back, because the first CSV field is compared with it.
const std::vector<Thread> kThreads = {
    {"19tpi", 'T', "19"},    {"10tpi", 'T', "10"},      {"11.5tpi", 'T', "11.5"},
    {"13tpi", 'T', "13"},    {"27tpi", 'T', "27"},      {"40tpi", 'T', "40"},
    {"4.5tpi", 'T', "4.5"},  {"56tpi", 'T', "56"},      {"1.5mm", 'P', "1.5"},
    {"1.25mm", 'P', "1.25"}, {"0.7mm", 'P', "0.7"},     {"1.75mm", 'P', "1.75"},
    {"3.5mm", 'P', "3.5"},   {"0.81mm", 'P', "0.81"},   {"2.5mm", 'P', "2.5"},
    {"0.2mm", 'P', "0.2"},   {"0.05in", 'I', "0.05"},   {"0.0625in", 'I', "0.0625"},
    {"0.1in", 'I', "0.1"},   {"0.001in", 'I', "0.001"}, {"0.3in", 'I', "0.3"},
    {"2tpmm", 'M', "2"},     {"1tpmm", 'M', "1"},       {"0.8tpmm", 'M', "0.8"},
    {"3tpmm", 'M', "3"},     {"mod1", 'W', "1"},        {"mod1.25", 'W', "1.25"},
    {"mod0.5", 'W', "0.5"},  {"mod2", 'W', "2"},        {"mod3", 'W', "3"},
    {"dp20", 'D', "20"},     {"dp16", 'D', "16"},       {"dp8", 'D', "8"},
    {"dp32", 'D', "32"},     {"dp12", 'D', "12"},       {"19.2tpi", 'T', "19.2"},
};

// Wheels and figures stay as text, so the comparison is of what is printed, not of numeric values.
struct Report {
    std::vector<std::string> driving, driven;
    std::string pitchInches;
    std::string error;  // the error field, or "exact"
};

// The label must occur in the line, as the callers check first. Splitting at whitespace drops the
// padding, and the frame character is skipped: "40 20 ║" after the label gives "40" and "20".
std::vector<std::string> numbersAfter(const std::string& line, const std::string& label) {
    std::stringstream s(line.substr(line.find(label) + label.size()));
    std::vector<std::string> numbers;
    for (std::string w; s >> w;) {
        if (w != "║") numbers.push_back(w);
    }
    return numbers;
}

// Strips spaces only, not tabs or line ends. Text made up only of spaces becomes empty.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The reports in the order the calculations ran: each report's screen is
// dumped once, as it waits for "Return to Menu?".
std::vector<Report> reportsOf(const std::string& dumps) {
    std::vector<Report> reports;
    std::stringstream s(dumps);
    Report current;
    for (std::string line; std::getline(s, line);) {
        // The wheel line starts a fresh report, so no figure from the previous calculation can
        // linger in one whose own line is absent.
        if (line.find("Driving Wheels are:") != std::string::npos) {
            current = Report{};
            current.driving = numbersAfter(line, "Driving Wheels are:");
        } else if (line.find("Driven Wheels are :") != std::string::npos) {
            current.driven = numbersAfter(line, "Driven Wheels are :");
        } else if (line.find("Calculated pitch in inches is  :") != std::string::npos) {
            current.pitchInches = trimmed(line.substr(line.find(':') + 1));
        } else if (line.find("***** Exact match *****") != std::string::npos) {
            current.error = "exact";
        } else if (auto at = line.find("Error in pitch=  "); at != std::string::npos) {
            // 17 is the length of the label, its two trailing spaces included. The rest is not
            // trimmed, so any padding takes part in the comparison with errorField.
            const std::string rest = line.substr(at + 17);
            current.error = rest.substr(0, rest.find(" parts per million"));
        } else if (line.find("Return to Menu?") != std::string::npos) {
            // Every prompt adds a report, so a screen dumped twice would shift the later ones and
            // upset the count.
            reports.push_back(current);
        }
    }
    return reports;
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    for (std::string p; std::getline(s, p, by);) parts.push_back(p);
    // getline yields no empty last part, so it is added here: "a,b," gives "a", "b" and "". Empty
    // text gives no parts.
    if (!text.empty() && text.back() == by) parts.emplace_back();
    return parts;
}

// The name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation. The file is the exact content of GEARS.DAT.
struct Stock {
    const char* name;
    const char* file;
};

class CrossCheck : public ::testing::TestWithParam<Stock> {};

TEST_P(CrossCheck, FourWheelRowsAreTheCalculatorsReports) {
    TempDir dir;
    writeFile(dir.file("GEARS.DAT"), GetParam().file);
    std::string keys = "\n";
    // No fit rule: the calculator has none.
    std::vector<std::string> args = {"--format=csv", "--fit", "none"};
    for (const Thread& t : kThreads) {
        // For 19 tpi this types T, 19 and y, each followed by Enter.
        keys += std::string(1, t.letter) + "\n" + t.number + "\ny\n";
        args.emplace_back(t.chart);
    }
    keys += "q\n";
    const ProgramRun calculator = runBuiltProgram(WHEELFIT_PROGRAM, {}, dir.path(), keys);
    ASSERT_EQ(calculator.status, 0);
    const std::vector<Report> reports = reportsOf(calculator.out);
    const ProgramRun chart = runBuiltProgram(WHEELCHART_PROGRAM, args, dir.path());
    ASSERT_EQ(chart.status, 0) << chart.err;
    std::vector<std::string> rows = split(chart.out, '\n');
    rows.erase(rows.begin());  // the header
    rows.pop_back();           // after the last line end
    ASSERT_EQ(reports.size(), kThreads.size());
    ASSERT_EQ(rows.size(), kThreads.size());
    for (std::size_t i = 0; i < kThreads.size(); ++i) {
        // Cuts the row's last character, which would otherwise stay in the last field.
        const std::vector<std::string> f = split(rows[i].substr(0, rows[i].size() - 1), ',');
        const Report& r = reports[i];
        SCOPED_TRACE(kThreads[i].chart);
        // Stops the test before fields 0 to 8 are indexed, whereas the EXPECT checks below let the
        // remaining threads run.
        ASSERT_EQ(f.size(), 25u) << rows[i];
        EXPECT_EQ(f[0], kThreads[i].chart);
        EXPECT_EQ(split(f[5], ' '), r.driving);
        EXPECT_EQ(split(f[6], ' '), r.driven);
        // The chart's figure goes through float and numberText to get the calculator's notation
        // before the texts are compared.
        EXPECT_EQ(trimmed(numberText(std::stof(f[7]))), r.pitchInches);
        const double ppm = std::stod(f[8]);
        EXPECT_EQ(ppm == 0 ? std::string("exact") : errorField(ppm), r.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chart, CrossCheck,
    ::testing::Values(
        Stock{"TenWheelsEightTpi",
              "\"i\"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n45\r\n50\r\n55\r\n60\r\n65\r\n"},
        Stock{"MetricLeadscrewWithTransposingWheel",
              "\"m\"\r\n8.466666\r\n20\r\n24\r\n25\r\n30\r\n32\r\n35\r\n36\r\n40\r\n45\r\n48\r\n"
              "50\r\n55\r\n57\r\n60\r\n63\r\n65\r\n70\r\n75\r\n80\r\n100\r\n127\r\n"},
        // A hundred wheels drawn at random from 18 to 127 teeth, repeats included.
        Stock{"HundredWheelsWithRepeats",
              "\"i\"\r\n8\r\n"
              "59\r\n37\r\n68\r\n101\r\n24\r\n27\r\n123\r\n86\r\n30\r\n64\r\n92\r\n"
              "25\r\n82\r\n45\r\n22\r\n29\r\n73\r\n71\r\n26\r\n48\r\n29\r\n88\r\n72\r\n"
              "25\r\n123\r\n90\r\n33\r\n46\r\n98\r\n98\r\n92\r\n25\r\n91\r\n92\r\n"
              "68\r\n24\r\n46\r\n23\r\n89\r\n127\r\n35\r\n55\r\n71\r\n36\r\n87\r\n"
              "33\r\n91\r\n57\r\n89\r\n122\r\n105\r\n41\r\n31\r\n92\r\n91\r\n99\r\n"
              "42\r\n65\r\n30\r\n88\r\n109\r\n26\r\n90\r\n25\r\n97\r\n44\r\n81\r\n"
              "105\r\n86\r\n72\r\n117\r\n58\r\n77\r\n92\r\n76\r\n64\r\n56\r\n49\r\n"
              "119\r\n41\r\n107\r\n117\r\n49\r\n28\r\n91\r\n56\r\n85\r\n81\r\n61\r\n"
              "111\r\n75\r\n54\r\n95\r\n27\r\n33\r\n83\r\n71\r\n39\r\n114\r\n127\r\n"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace wheelfit::testing
