// One calculation from the letter to the closing question: the worked
// examples of the ten-wheel workshop, compared row by row as shown at the
// closing question (the last empty line has scrolled the report up a row).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "calc/train_search.h"
#include "screens/calculation.h"
#include "screens/report_screen.h"
#include "tests/support/calc_fixture.h"
#include "tests/support/case_names.h"

namespace wheelfit {
namespace {

using testing::CalcContext;

// One calculation and the screen it must leave. A row of the table needs nothing else, since the
// stock is the same for all of them and is set in the test body.
struct Example {
    const char* name;
    // Says which quantity the typed number stands for; the other five required figures are derived
    // from it. In D8 a diametral pitch of 8 gives a pitch of pi / 8 = .3926991 inches and a module
    // of 25.4 / 8 = 3.175.
    Measure measure;
    // Ends in a carriage return, which finishes the entry. Nothing follows it, so the input runs
    // out at the closing question.
    const char* typed;
    // Screen rows 1 to 24 in order, so row r is element r - 1. The texts carry no trailing blanks,
    // and an empty string stands for an empty row.
    std::array<const char*, 24> rows;
};

// Pitch is driving product / driven product / leadscrew tpi: T19.2 has 20 * 25 / (30 * 40) / 8 =
// .05208333. A search without an exact match tries 10 * 9 * 8 * 7 = 5040 ordered trains; an exact
// one stops it, in T10 at 7 * 56 + 7 + 5 = 404. The error is measured against the achieved pitch,
// so I.001 gives (1 - .001 / .01602564) * 1000000 = 937600. In "zero", figures that divide by zero
// are missing and their lines are not ended, so labels share a row; the report is a row shorter
// and does not scroll, which puts the frame on row 8 all the same.
const Example kExamples[] = {
    {"T19.2",
     Measure::ThreadsPerInch,
     "19.2\r",
     {
         "",
         "       Required threads/inch are      : 19.2",
         "       Required threads/mm are        : .7559055",
         "       Required pitch in inches is    : 5.208333E-02 inches",
         "       Required pitch in mm is        : 1.322917 mm",
         "       Required diametral pitch is    : 60.31858",
         "       Required Module is             : .4210974",
         "            ╔═══════════════════════════════════════════╗",
         "            ║   Driving Wheels are: 20     25           ║",
         "            ║   Driven Wheels are : 30     40           ║",
         "            ╚═══════════════════════════════════════════╝",
         "       Calculated pitch in inches is  : 5.208333E-02",
         "       Calculated pitch in mm is      : 1.322917",
         "       Calculated threads per inch are: 19.2",
         "       Calculated threads per mm are  : .7559056",
         "       Calculated diametral pitch is  : 60.31858",
         "       Calculated module is           : .4210974",
         "",
         "                        ***** Exact match *****",
         "",
         "    Combinations searched: 2              Leadscrew pitch, tpi: 8",
         "                                                            mm: 3.175 mm",
         "",
         "                 . . .  Return to Menu?  (Y/N)?",
     }},
    {"T10",
     Measure::ThreadsPerInch,
     "10\r",
     {
         "",
         "       Required threads/inch are      : 10",
         "       Required threads/mm are        : .3937008",
         "       Required pitch in inches is    : .1 inches",
         "       Required pitch in mm is        : 2.54 mm",
         "       Required diametral pitch is    : 31.41593",
         "       Required Module is             : .8085071",
         "            ╔═══════════════════════════════════════════╗",
         "            ║   Driving Wheels are: 20     60           ║",
         "            ║   Driven Wheels are : 30     50           ║",
         "            ╚═══════════════════════════════════════════╝",
         "       Calculated pitch in inches is  : .1",
         "       Calculated pitch in mm is      : 2.54",
         "       Calculated threads per inch are: 10",
         "       Calculated threads per mm are  : .3937008",
         "       Calculated diametral pitch is  : 31.41593",
         "       Calculated module is           : .8085071",
         "",
         "                        ***** Exact match *****",
         "",
         "    Combinations searched: 404            Leadscrew pitch, tpi: 8",
         "                                                            mm: 3.175 mm",
         "",
         "                 . . .  Return to Menu?  (Y/N)?",
     }},
    {"T19",
     Measure::ThreadsPerInch,
     "19\r",
     {
         "",
         "       Required threads/inch are      : 19",
         "       Required threads/mm are        : .7480315",
         "       Required pitch in inches is    : 5.263158E-02 inches",
         "       Required pitch in mm is        : 1.336842 mm",
         "       Required diametral pitch is    : 59.69026",
         "       Required Module is             : .42553",
         "            ╔═══════════════════════════════════════════╗",
         "            ║   Driving Wheels are: 25     60           ║",
         "            ║   Driven Wheels are : 55     65           ║",
         "            ╚═══════════════════════════════════════════╝",
         "       Calculated pitch in inches is  : 5.244755E-02",
         "       Calculated pitch in mm is      : 1.332168",
         "       Calculated threads per inch are: 19.06667",
         "       Calculated threads per mm are  : .7506561",
         "       Calculated diametral pitch is  : 59.8997",
         "       Calculated module is           : .4240422",
         "",
         "    Error in pitch=   -3508.75 parts per million",
         "",
         "    Combinations searched: 5040           Leadscrew pitch, tpi: 8",
         "                                                            mm: 3.175 mm",
         "",
         "                 . . .  Return to Menu?  (Y/N)?",
     }},
    {"I.001",
     Measure::PitchInches,
     "0.001\r",
     {
         "",
         "       Required threads/inch are      : 999.9999",
         "       Required threads/mm are        : 39.37008",
         "       Required pitch in inches is    : .001 inches",
         "       Required pitch in mm is        : .0254 mm",
         "       Required diametral pitch is    : 3141.593",
         "       Required Module is             : 8.085071E-03",
         "            ╔═══════════════════════════════════════════╗",
         "            ║   Driving Wheels are: 20     25           ║",
         "            ║   Driven Wheels are : 60     65           ║",
         "            ╚═══════════════════════════════════════════╝",
         "       Calculated pitch in inches is  : 1.602564E-02",
         "       Calculated pitch in mm is      : .4070513",
         "       Calculated threads per inch are: 62.4",
         "       Calculated threads per mm are  : 2.456693",
         "       Calculated diametral pitch is  : 196.0354",
         "       Calculated module is           : .1295684",
         "",
         "    Error in pitch=  937600.00 parts per million",
         "",
         "    Combinations searched: 5040           Leadscrew pitch, tpi: 8",
         "                                                            mm: 3.175 mm",
         "",
         "                 . . .  Return to Menu?  (Y/N)?",
     }},
    {"M1",
     Measure::ThreadsPerMm,
     "1\r",
     {
         "",
         "       Required threads/inch are      : 25.4",
         "       Required threads/mm are        : 1",
         "       Required pitch in inches is    : 3.937008E-02 inches",
         "       Required pitch in mm is        : 1 mm",
         "       Required diametral pitch is    : 79.79646",
         "       Required Module is             : .3183099",
         "            ╔═══════════════════════════════════════════╗",
         "            ║   Driving Wheels are: 25     45           ║",
         "            ║   Driven Wheels are : 55     65           ║",
         "            ╚═══════════════════════════════════════════╝",
         "       Calculated pitch in inches is  : 3.933566E-02",
         "       Calculated pitch in mm is      : .9991258",
         "       Calculated threads per inch are: 25.42222",
         "       Calculated threads per mm are  : 1.000875",
         "       Calculated diametral pitch is  : 79.86627",
         "       Calculated module is           : .3180316",
         "",
         "    Error in pitch=    -874.89 parts per million",
         "",
         "    Combinations searched: 5040           Leadscrew pitch, tpi: 8",
         "                                                            mm: 3.175 mm",
         "",
         "                 . . .  Return to Menu?  (Y/N)?",
     }},
    {"D8",
     Measure::DiametralPitch,
     "8\r",
     {
         "",
         "       Required threads/inch are      : 2.546479",
         "       Required threads/mm are        : .1002551",
         "       Required pitch in inches is    : .3926991 inches",
         "       Required pitch in mm is        : 9.974557 mm",
         "       Required diametral pitch is    : 8",
         "       Required Module is             : 3.175",
         "            ╔═══════════════════════════════════════════╗",
         "            ║   Driving Wheels are: 40     55           ║",
         "            ║   Driven Wheels are : 20     35           ║",
         "            ╚═══════════════════════════════════════════╝",
         "       Calculated pitch in inches is  : .3928571",
         "       Calculated pitch in mm is      : 9.978571",
         "       Calculated threads per inch are: 2.545455",
         "       Calculated threads per mm are  : .1002147",
         "       Calculated diametral pitch is  : 7.996782",
         "       Calculated module is           : 3.176278",
         "",
         "    Error in pitch=     402.29 parts per million",
         "",
         "    Combinations searched: 5040           Leadscrew pitch, tpi: 8",
         "                                                            mm: 3.175 mm",
         "",
         "                 . . .  Return to Menu?  (Y/N)?",
     }},
    {"W2",
     Measure::Module,
     "2\r",
     {
         "",
         "       Required threads/inch are      : 4.042535",
         "       Required threads/mm are        : .1591549",
         "       Required pitch in inches is    : .2473695 inches",
         "       Required pitch in mm is        : 6.283185 mm",
         "       Required diametral pitch is    : 12.7",
         "       Required Module is             : 2",
         "            ╔═══════════════════════════════════════════╗",
         "            ║   Driving Wheels are: 45     55           ║",
         "            ║   Driven Wheels are : 25     50           ║",
         "            ╚═══════════════════════════════════════════╝",
         "       Calculated pitch in inches is  : .2475",
         "       Calculated pitch in mm is      : 6.2865",
         "       Calculated threads per inch are: 4.040404",
         "       Calculated threads per mm are  : .159071",
         "       Calculated diametral pitch is  : 12.6933",
         "       Calculated module is           : 2.001055",
         "",
         "    Error in pitch=     527.23 parts per million",
         "",
         "    Combinations searched: 5040           Leadscrew pitch, tpi: 8",
         "                                                            mm: 3.175 mm",
         "",
         "                 . . .  Return to Menu?  (Y/N)?",
     }},
    {"zero",
     Measure::ThreadsPerInch,
     "0\r",
     {
         "",
         "",
         "       Required threads/inch are      :       Required threads/mm are        :",
         "       Required pitch in inches is    : 0 inches",
         "       Required pitch in mm is        : 0 mm",
         "       Required diametral pitch is    :       Required Module is             :",
         " 0",
         "            ╔═══════════════════════════════════════════╗",
         "            ║   Driving Wheels are: 20     25           ║",
         "            ║   Driven Wheels are : 60     65           ║",
         "            ╚═══════════════════════════════════════════╝",
         "       Calculated pitch in inches is  : 1.602564E-02",
         "       Calculated pitch in mm is      : .4070513",
         "       Calculated threads per inch are: 62.4",
         "       Calculated threads per mm are  : 2.456693",
         "       Calculated diametral pitch is  : 196.0354",
         "       Calculated module is           : .1295684",
         "",
         "    Error in pitch=  %1000000.00 parts per million",
         "",
         "    Combinations searched: 5040           Leadscrew pitch, tpi: 8",
         "                                                            mm: 3.175 mm",
         "",
         "                 . . .  Return to Menu?  (Y/N)?",
     }},
};

// The leading :: is needed: inside wheelfit a plain testing:: finds the project's own
// wheelfit::testing, where CalcContext comes from, and not GoogleTest.
class WorkedExample : public ::testing::TestWithParam<Example> {};

// Compares the whole screen and not chosen figures, so a changed label, number format or line
// break shows up as well as a wrong result.
TEST_P(WorkedExample, ReportRows) {
    const Example& e = GetParam();
    // A new context for each example keeps the best train of one calculation from reaching the
    // next, which would matter as bestTrain outlives a calculation.
    CalcContext t;
    t.setExampleStock();
    // The keys must be queued before the run, because runCalculation reads them as it goes and
    // throws InputEnded once none are left.
    t.keys.type(e.typed);
    // No answer typed: the screen stays as it is at the closing question.
    EXPECT_THROW(runCalculation(t.ctx, e.measure), InputEnded);
    // Screen rows count from 1 and the array from 0. EXPECT_EQ lets the loop go on after a
    // mismatch, so one run lists all the rows that differ.
    for (int r = 1; r <= 24; ++r) {
        EXPECT_EQ(t.screen.rowText(r), e.rows[static_cast<std::size_t>(r - 1)])
            << e.name << ", row " << r;
    }
    // The table covers 24 rows only; this catches text that runs on below the closing question.
    EXPECT_EQ(t.screen.rowText(25), "");
}

// The table's own names become the test names, so a failure reads as T10 or W2 and not as an
// index. They must stay distinct, since GoogleTest refuses duplicates in a suite.
INSTANTIATE_TEST_SUITE_P(TenWheels, WorkedExample, ::testing::ValuesIn(kExamples),
                         [](const auto& param) {
                             // A copy, as the parameter is const and the loop below changes the
                             // name in place.
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 // GoogleTest takes only letters, digits and underscores in a
                                 // parameter name: "T19.2" becomes "T19_2" and "I.001" becomes
                                 // "I_001".
                                 if (c == '.') c = '_';
                             }
                             return name;
                         });

// Row text alone does not show attributes, so the blinking of the exact-match line is checked cell
// by cell, along with its end on the lines after it.
TEST(Report, ExactMatchBlinksAndColourReturnsToGrey) {
    CalcContext t;
    t.setExampleStock();
    t.keys.type("10\r");
    // Running out of input at the closing question leaves the finished report on the screen for
    // the checks below.
    EXPECT_THROW(runCalculation(t.ctx, Measure::ThreadsPerInch), InputEnded);
    // Printed on row 20, shown on row 19 after the scroll.
    for (int c = 1; c <= 47; ++c) EXPECT_TRUE(t.screen.cell(19, c).blink()) << "column " << c;
    // Column 25 holds the first asterisk. The line is 24 blanks and 23 characters, 47 columns in
    // all, and the blanks blink too.
    EXPECT_EQ(t.screen.cell(19, 25).foreground(), 7);
    // The C of "Combinations searched", two rows below the blinking line: the attribute must have
    // been switched off by then.
    EXPECT_FALSE(t.screen.cell(21, 5).blink());
    // The second dot of the closing question, the last line printed.
    EXPECT_FALSE(t.screen.cell(24, 20).blink());
    // The colour that the next printed text would take, as opposed to that of cells already on the
    // screen.
    EXPECT_EQ(t.screen.foreground(), 7);
    // Compared with no tolerance: 20 * 60 / (30 * 50) / 8 has to give the very float that 10
    // threads per inch gave as the target.
    EXPECT_EQ(t.state.achievedPitch, t.state.targetPitch);
}

// The counterpart of the exact match: 19 threads per inch has no exact train in this stock, so the
// same row holds the error line, in steady text.
TEST(Report, ErrorLineIsNotBlinking) {
    CalcContext t;
    t.setExampleStock();
    t.keys.type("19\r");
    EXPECT_THROW(runCalculation(t.ctx, Measure::ThreadsPerInch), InputEnded);
    EXPECT_FALSE(t.screen.cell(19, 10).blink());
    // A train lists its two driving wheels first and then its two driven ones: 25 * 60 / (55 * 65)
    // / 8 = .05244755, the pitch shown in T19. Calling trainPitch here, and not writing the
    // decimal, keeps the comparison exact.
    EXPECT_EQ(t.state.achievedPitch, trainPitch({25, 60, 55, 65}, 8));
}

// The first calculation of a run with no train found: bestTrain is four
// zeros, so the achieved pitch (0 / 0) and every figure dividing by it fail.
// The error figure fails before any of its line is printed, so its row stays
// empty, the rest follows a row higher, and the last empty line does not
// scroll.
TEST(Report, NoTrainFoundYet) {
    CalcContext t;
    // A train takes four wheels, so three leave nothing to try and the search count stays 0.
    t.setStock(8, {20, 25, 30});
    t.keys.type("10\r");
    EXPECT_THROW(runCalculation(t.ctx, Measure::ThreadsPerInch), InputEnded);
    // Threads per inch, 1 / 0, has no figure and its line is not ended, so the next label joins
    // it. The two labels take 78 columns, and the 0 that follows stands on a row of its own.
    // Diametral pitch and module go the same way. Each such pair still takes two rows, so only the
    // missing error line shortens the report.
    const std::array<const char*, 24> rows = {
        "",
        "",
        "       Required threads/inch are      : 10",
        "       Required threads/mm are        : .3937008",
        "       Required pitch in inches is    : .1 inches",
        "       Required pitch in mm is        : 2.54 mm",
        "       Required diametral pitch is    : 31.41593",
        "       Required Module is             : .8085071",
        "            ╔═══════════════════════════════════════════╗",
        "            ║   Driving Wheels are: 0      0            ║",
        "            ║   Driven Wheels are : 0      0            ║",
        "            ╚═══════════════════════════════════════════╝",
        "       Calculated pitch in inches is  : 0",
        "       Calculated pitch in mm is      : 0",
        "       Calculated threads per inch are:       Calculated threads per mm are  :",
        " 0",
        "       Calculated diametral pitch is  :       Calculated module is           :",
        " 0",
        "",
        "",
        "    Combinations searched: 0              Leadscrew pitch, tpi: 8",
        "                                                            mm: 3.175 mm",
        "",
        "                 . . .  Return to Menu?  (Y/N)?",
    };
    for (int r = 1; r <= 24; ++r) {
        EXPECT_EQ(t.screen.rowText(r), rows[static_cast<std::size_t>(r - 1)]) << "row " << r;
    }
    // Tells an unscrolled report from a scrolled one directly; the row texts show it only through
    // the second empty row at the top.
    EXPECT_EQ(t.screen.scrollCount(), 0u);
    // A plain zero is expected here and in achievedTpi, where an unchecked float division would
    // leave a NaN for 0 / 0 and an infinity for 1 / 0.
    EXPECT_EQ(t.state.achievedPitch, 0);
    EXPECT_EQ(t.state.achievedTpi, 0);
    // The colour has to come back to grey even when the error figure fails partway through the
    // report.
    EXPECT_EQ(t.screen.foreground(), 7);
}

// Calls showReport directly with a state set by hand, so no search runs and the count in the
// report is 0. This keeps the zero leadscrew's effect on the report apart from its effect on a
// search.
TEST(Report, LeadscrewOfZeroLeavesTheMmLineWithoutFigure) {
    CalcContext t;
    t.setStock(0, {20, 25, 30, 35});
    t.state.targetPitch = 0.1f;
    // A full train, so that the leadscrew is the only zero: the achieved pitch fails because of it
    // and not for want of wheels.
    t.state.bestTrain = WheelTrain{20, 25, 30, 35};
    EXPECT_THROW(showReport(t.ctx), InputEnded);
    // No achieved pitch either, so the error row stays empty as with no
    // train; the mm line has no figure and the empty line only ends it.
    EXPECT_EQ(t.screen.rowText(20), "");
    // The tpi is printed as it stands, zero included; only the mm figure on the next line needs a
    // division.
    EXPECT_EQ(t.screen.rowText(21),
              "    Combinations searched: 0              Leadscrew pitch, tpi: 0");
    // With 8 tpi this line ends in 25.4 / 8 = 3.175 mm; with 0 there is nothing to print after the
    // label.
    EXPECT_EQ(t.screen.rowText(22),
              "                                                            mm:");
    // One row higher than in the other reports, as the empty line was used up in ending the mm
    // line.
    EXPECT_EQ(t.screen.rowText(23), "                 . . .  Return to Menu?  (Y/N)?");
    EXPECT_EQ(t.screen.scrollCount(), 0u);
}

// What is typed at the closing question, carriage return included, and where the program goes from
// there.
struct AnswerCase {
    const char* typed;
    Next next;
};

class ClosingQuestion : public ::testing::TestWithParam<AnswerCase> {};

// The whole answer counts, not its first letter: blanks around it and its case are ignored, but
// "yes" and "YY" end the program just as "N" and an empty answer do.
TEST_P(ClosingQuestion, OnlyYReturnsToTheMenu) {
    CalcContext t;
    t.setExampleStock();
    t.keys.type("10\r");
    // Adds to the keys already queued, so the calculation reads "10" first and finds this answer
    // waiting at the closing question. With the answer there, runCalculation returns and does not
    // throw.
    t.keys.type(GetParam().typed);
    EXPECT_EQ(runCalculation(t.ctx, Measure::ThreadsPerInch), GetParam().next)
        << "answer \"" << GetParam().typed << "\"";
    // The answer must be read to its carriage return. Keys left over, such as the blanks after the
    // Y, would be taken as input by whatever asks next.
    EXPECT_EQ(t.keys.remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClosingQuestion,
    ::testing::Values(AnswerCase{"Y\r", Next::Menu}, AnswerCase{"y\r", Next::Menu},
                      AnswerCase{"  Y  \r", Next::Menu}, AnswerCase{"N\r", Next::End},
                      AnswerCase{"n\r", Next::End}, AnswerCase{"\r", Next::End},
                      AnswerCase{"yes\r", Next::End}, AnswerCase{"YY\r", Next::End}),
    testing::NameFrom<&AnswerCase::typed>{});

// bestTrain carries over: a later search that finds nothing reports the
// previous calculation's train.
TEST(Calculation, BestTrainCarriesOverToASearchThatFindsNothing) {
    // One context serves both calculations, as the carry-over lives in its state.
    CalcContext t;
    t.setExampleStock();
    // Two calculations in one queue: 10 threads per inch, Y to go back to the menu, then a pitch
    // of 1000 inches with no answer after it, so that the second run stops at its closing
    // question.
    t.keys.type("10\rY\r1000\r");
    EXPECT_EQ(runCalculation(t.ctx, Measure::ThreadsPerInch), Next::Menu);
    EXPECT_THROW(runCalculation(t.ctx, Measure::PitchInches), InputEnded);
    // Still the exact train for 10 threads per inch, 20 * 60 / (30 * 50) / 8 = .1, though the
    // second target is 1000 inches.
    EXPECT_EQ(t.state.bestTrain, (WheelTrain{20, 60, 30, 50}));
    // The error does not carry over with the train: the first calculation matched exactly, yet 100
    // stands here after a search that found nothing.
    EXPECT_EQ(t.state.bestError, 100);
    EXPECT_EQ(t.screen.rowText(9), "            ║   Driving Wheels are: 20     60           ║");
    // The kept train's .1 inch is measured against the new target: (1 - 1000 / .1) * 1000000 =
    // -9999000000, which is -99990.00D+05. The % marks a figure too wide for its field, as in the
    // "zero" example.
    EXPECT_EQ(t.screen.rowText(19), "    Error in pitch=  %-99990.00D+05 parts per million");
}

}  // namespace
}  // namespace wheelfit
