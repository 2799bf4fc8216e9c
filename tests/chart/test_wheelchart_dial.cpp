// The thread dial end to end: the built wheelchart with --dial or
// --dial-gears, its rows in text, CSV and HTML, and --cuts with --starts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "run_program.h"

namespace wheelfit::testing {
namespace {

// The lines from the first that starts with `first` to the end.
std::vector<std::string> linesFrom(const std::string& text, const std::string& first) {
    const std::vector<std::string> all = linesOf(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].rfind(first, 0) == 0) return {all.begin() + static_cast<long>(i), all.end()};
    }
    return {};
}

// The key below every text chart here, before the dial's own lines.
const std::vector<std::string> kKey = {
    "",
    "target: the thread's own pitch",
    "ppm: (pitch cut - target) / pitch cut, in millionths: + the train cuts coarser",
    "  than the target, - finer",
    "thou/1in: that error over 1in of thread, in thousandths of an inch",
    "exact: the train cuts the target exactly, worked in whole fractions from its",
    "  teeth and the leadscrew as given",
};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class WheelchartDial : public ::testing::Test {
  protected:
    // No fit rule: the trains are the nearest of the wheels, the dial's subject.
    ProgramRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--fit", "none"});
        return runBuiltProgram(WHEELCHART_PROGRAM, args, dir.path(), "");
    }
    TempDir dir;
};

// Every train here cuts its thread exactly, so r = 8/n for n tpi and the
// column is the classic chart of a 16-tooth dial of 8 marks: multiples of
// 8 anywhere, of 4 any mark, even counts every other mark, odd counts
// opposite marks, half counts the same mark; metric through 127 closed but
// for 0.4 mm, which divides the dial's 50.8 mm of travel.
TEST_F(WheelchartDial, TheClassicChartOfAnEightTpiLeadscrew) {
    const ProgramRun r =
        run({"-w", "20..80,127", "-l", "8tpi", "--dial", "16/8", "8tpi", "16tpi", "4tpi", "12tpi",
             "10tpi", "11tpi", "4.5tpi", "11.5tpi", "1mm", "0.4mm", "1.5mm"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(linesFrom(r.out, "Dial").front(), "Dial: 16 teeth, 8 marks");
    EXPECT_EQ(
        linesFrom(r.out, "thread"),
        joined(
            {{
                 "thread     train           target     pitch        ppm  thou/1in  dial",
                 "8tpi       20/24 30/25    8.00000   8.00000 tpi  exact            free",
                 "16tpi      20/24 21/35    16.0000   16.0000 tpi  exact            free",
                 "4tpi       20/22 55/25    4.00000   4.00000 tpi  exact            any",
                 "12tpi      20/21 28/40    12.0000   12.0000 tpi  exact            any",
                 "10tpi      20/21 42/50    10.0000   10.0000 tpi  exact            2nd",
                 "11tpi      20/22 24/30    11.0000   11.0000 tpi  exact            opp",
                 "4.5tpi     20/21 56/30    4.50000   4.50000 tpi  exact            same",
                 "11.5tpi    20/23 24/30    11.5000   11.5000 tpi  exact            same",
                 "1mm        20/21 42/127   1.00000   1.00000 mm   exact            closed",
                 "0.4mm      20/30 24/127  0.400000  0.400000 mm   exact            same",
                 "1.5mm      20/21 63/127   1.50000   1.50000 mm   exact            closed",
             },
             kKey,
             {
                 "dial: free = anywhere, any = any mark, 2nd = every other mark,",
                 "  opp = opposite marks, same = the same mark, closed = keep the half-nut closed",
             }}));
}

// A 3 mm leadscrew, a dial taking a 40, 42 or 45 wheel, 4 marks, two
// starts: each row works on the lead, r = 2p/3. 0.7 mm (lead 1.4): 7/15,
// only 42 whole (90), 42k/4 needs k = 2. 1.25 mm: 5/6, 40 gives 48, any
// mark. 0.8 mm: 8/15, 40 gives 75, 75k/4 needs k = 4; 2 marks on are 20
// pitches, 37.5 turns: the next start. 1.1 mm: 11/15, no wheel. A 9 tpi
// thread's train is no exact ratio of these: closed; its first driver of
// 47 teeth does not take two starts.
TEST_F(WheelchartDial, DialWheelsOnAMetricLeadscrewWithTwoStarts) {
    const ProgramRun r = run({"-w", "20..80", "-l", "3mm", "--dial-gears", "40,42,45/4", "--starts",
                              "2", "1.5mm", "0.7mm", "1.25mm", "0.8mm", "1.1mm", "9tpi"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(linesFrom(r.out, "Dial").front(), "Dial wheels: 40 42 45, 4 marks");
    EXPECT_EQ(
        linesFrom(r.out, "thread"),
        joined(
            {{
                 "thread (target)",
                 "  train          pitch        lead   ppm thou/1in dial    next start",
                 "1.5mm (1.50000 mm)",
                 "  20/24 30/25  1.50000 mm  3.00000 exact          free    A top",
                 "0.7mm (0.700000 mm)",
                 "  20/25 21/36 0.700000 mm  1.40000 exact          42:opp  A top",
                 "1.25mm (1.25000 mm)",
                 "  20/21 28/32  1.25000 mm  2.50000 exact          40:any  A top",
                 "0.8mm (0.800000 mm)",
                 "  20/25 22/33 0.800000 mm  1.60000 exact          40:same dial+2 A top",
                 "1.1mm (1.10000 mm)",
                 "  20/24 22/25  1.10000 mm  2.20000 exact          closed  A top",
                 "9tpi (9.00000 tpi)",
                 "  47/26 51/49  9.00003 tpi 4.50001  -3.0     0.00 closed  top",
             },
             kKey,
             {
                 "dial: free = anywhere, any = any mark, opp = opposite marks,",
                 "  same = the same mark, closed = keep the half-nut closed",
                 "next start: dial+m = m marks on, A = by the first driver, top = by the top slide",
             }}));
}

// --cuts says the dial and the ways to the next start, best first. 40/50
// is 10 tpi: every other mark, and one mark on (2 pitches, 2.5 turns) is
// half a lead further. On a gearbox the leadscrew beside it turns the dial:
// set to 4 tpi over 8 tpi, 20/40 turns it once a spindle turn (anywhere);
// set to 1.5 mm, 30/127 (closed). A gearbox lathe is not indexed by A.
TEST_F(WheelchartDial, CutsGivesTheDialAndTheWaysToTheNextStart) {
    const ProgramRun plain =
        run({"-w", "20,40,50", "-l", "8tpi", "--dial", "16/8", "--starts", "2", "--cuts", "40/50"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(linesFrom(plain.out, "40/50"),
              (std::vector<std::string>{
                  "40/50 idler with 8tpi cuts",
                  "  pitch in  0.100000    tpi   10.0000     dp      31.4159",
                  "  pitch mm  2.54000     tpmm  0.393701    module  0.808507",
                  "  dial      every other mark (1, 3, 5, 7)",
                  "  to the next of 2 starts:",
                  "    by the dial: 1 mark on from the last start's mark (1/2 of a lead further)",
                  "    by the first driver: unmesh A (40) and turn the spindle 1/2 turn, 20 "
                  "teeth of A",
                  "    by the top slide: 0.0500000 in along the axis, the slide set parallel to it",
              }));

    const ProgramRun gearbox = run({"-w", "20,40", "--gearbox", "4tpi,1.5mm", "-l", "8tpi",
                                    "--dial", "16/8", "--cuts", "20/40", "--starts", "4"});
    ASSERT_EQ(gearbox.status, 0) << gearbox.err;
    EXPECT_EQ(linesFrom(gearbox.out, "Dial"),
              (std::vector<std::string>{
                  "Dial: 16 teeth, 8 marks, on the 8tpi leadscrew",
                  "",
                  "20/40 idler with 4tpi cuts",
                  "  pitch in  0.125000    tpi   8.00000     dp      25.1327",
                  "  pitch mm  3.17500     tpmm  0.314961    module  1.01063",
                  "  dial      anywhere",
                  "  to the next of 4 starts:",
                  "    by the top slide: 0.0312500 in along the axis, the slide set parallel to it",
                  "",
                  "20/40 idler with 1.5mm cuts",
                  "  pitch in  0.0295276   tpi   33.8667     dp      106.395",
                  "  pitch mm  0.750000    tpmm  1.33333     module  0.238732",
                  "  dial      keep the half-nut closed",
                  "  to the next of 4 starts:",
                  "    by the top slide: 0.187500 mm along the axis, the slide set parallel to it",
              }));
}

// The dial's three columns, empty without a dial: the wheel, the step or
// "anywhere" / "closed", and the marks used.
TEST_F(WheelchartDial, CsvGivesTheWheelTheStepAndTheMarks) {
    const ProgramRun r = run({"-w", "20..80,127", "-l", "8tpi", "--dial", "16/8", "-f", "csv",
                              "8tpi", "10tpi", "9tpi", "1mm", "--cuts", "20/40"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        linesOf(r.out, "\r\n"),
        (std::vector<std::string>{
            "thread,kind,alternative,setting,starts,drivers,driven,pitch_in,error_ppm,error_over_"
            "length,length,length_unit,in_tolerance,pitch_mm,tpi,tpmm,dp,module,dial_gear,dial_k,"
            "dial_marks,target_pitch_in,lead_in,lead_mm,exact",
            "cuts,2,,8tpi,,20,40,0.0625,,,,,,1.5875,16,0.62992126,50.265484,0.5053169,,anywhere,,,,"
            ",",
            "8tpi,4,1,8tpi,1,20 30,24 "
            "25,0.125,0,0,1,in,,3.175,8,0.31496063,25.132742,1.0106338,,anywhere,,0.125,0.125,3."
            "175,yes",
            "10tpi,4,1,8tpi,1,20 42,21 "
            "50,0.1,0,0,1,in,,2.54,10,0.39370078,31.415928,0.8085071,16,2,1 3 5 7,0.1,0.1,2.54,yes",
            "9tpi,4,1,8tpi,1,20 28,21 "
            "30,0.11111111,0,0,1,in,,2.8222222,9,0.35433072,28.274334,0.8983412,16,4,1 "
            "5,0.11111111,0.11111111,2.8222222,yes",
            "1mm,4,1,8tpi,1,20 42,21 "
            "127,0.03937008,0,0,1,in,,1,25.4,1,79.796455,0.31830987,,closed,,0.03937008,0.03937008,"
            "1,yes",
        }));
    const ProgramRun wheels = run(
        {"-w", "20..80", "-l", "3mm", "--dial-gears", "40,42,45/4", "-f", "csv", "0.7mm", "1.1mm"});
    const std::vector<std::string> lines = linesOf(wheels.out, "\r\n");
    ASSERT_EQ(lines.size(), 3u) << wheels.out;
    EXPECT_NE(lines[1].find(",42,2,1 3,"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(",,closed,,"), std::string::npos) << lines[2];
}

TEST_F(WheelchartDial, ThePageSaysTheDialInWords) {
    const ProgramRun r = run({"-w", "20..80,127", "-l", "8tpi", "--dial-gears", "16,20/8", "-f",
                              "html", "--starts", "2", "10tpi", "1mm", "8tpi", "16tpi"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* text :
         {"<p>Dial wheels: 16 20, 8 marks</p>",
          "<p>Next start: dial+m = m marks on, A = by the first driver, top = by the top slide</p>",
          "<th class=\"words\">dial</th><th class=\"words\">next start</th>",
          "<td class=\"words\">16 wheel: opposite marks (1, 5)</td>",
          "<td class=\"words\">keep the half-nut closed</td>",
          "<td class=\"words\">16 wheel: any mark</td>", "<td class=\"words\">anywhere</td>"}) {
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }
}

TEST_F(WheelchartDial, TextKeepsWithinItsWidth) {
    struct Width {
        std::vector<std::string> args;
        std::size_t limit;
    };
    const std::string all = "iso-coarse,iso-fine,unc,unf,bsw,bsf,ba,me,bsp,module,dp";
    // Every column shown and a pitch below 0.1 mm, whose figures take nine
    // places: the dial cells wrap onto a line below.
    const std::vector<std::string> fine = {
        "-w",       "20..119", "--gearbox",    "4tpi,8tpi,16tpi,1.5mm,3mm",
        "-l",       "6tpi",    "--dial-gears", "40,42,44,45,48,50,52,54,56,60/12",
        "-s",       all,       "--tolerance",  "10",
        "--starts", "7",       "--length",     "1000mm",
        "-a",       "3",       "0.07mm"};
    auto withKinds = [&](const char* kinds) {
        std::vector<std::string> args = fine;
        args.insert(args.end(), {"-t", kinds});
        return args;
    };
    // A lathe's name too long for the title line.
    writeFile(dir.file("long.toml"),
              "name = \"8 tpi lathe with a 127 wheel, its name running on past the end\"\n"
              "leadscrew = \"8tpi\"\nwheels = [20, 25, 30, 35]\n");
    for (const Width& w :
         {Width{{"-w",          "20..119", "--gearbox",    "4tpi,8tpi,16tpi,1.5mm,3mm",
                 "-l",          "6tpi",    "--dial-gears", "40,42,44,45,48,50,52,54,56,60/12",
                 "-s",          all,       "-t",           "2,4",
                 "--tolerance", "10",      "--starts",     "7",
                 "--length",    "1000mm",  "-a",           "3"},
                80},
          Width{{"-w", "20..80,127", "-l", "8tpi", "--dial", "16/8", "-s", "me,dp", "-t", "6,2",
                 "--starts", "3", "--tolerance", "10", "--cuts", "20/40,30/60,25/50"},
                100},
          Width{withKinds("2,4"), 80}, Width{withKinds("2,4,6"), 100},
          Width{{"--lathe", dir.file("long.toml"), "-t", "2,4", "20tpi"}, 80}}) {
        const ProgramRun r = run(w.args);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string& line : linesOf(r.out)) EXPECT_LE(line.size(), w.limit) << line;
    }
    // The dial cell that would not fit is broken after its colon, the rest
    // below it in its column.
    const std::vector<std::string> wrapped = linesFrom(run(withKinds("2,4")).out, "1/2UNC ");
    ASSERT_GE(wrapped.size(), 3u);
    EXPECT_EQ(wrapped[1],
              "   2 4tpi    56/26 idler     13.0000 tpi  1.85714      exact              42:");
    EXPECT_EQ(wrapped[2], std::string(74, ' ') + "same");
}

}  // namespace
}  // namespace wheelfit::testing
