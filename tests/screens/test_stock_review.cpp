// The review screen (menu letter C): the leadscrew in its unit, the numbered
// wheels, and the question.
#include "core/numeric.h"
#include "screens/stock_review.h"
#include "tests/gears/gears_test_support.h"

namespace wheelfit {
namespace {

using testing::expectScreen;
using testing::expectSnapshot;
using testing::Rig;
using testing::Rows;
using testing::rowsWith;

// 29 characters with the five leading blanks. The cursor test below depends on this length.
const char* kQuestion = "     Are these correct (Y/N)?";

// Starts with the worked example in memory. No answer is typed beforehand, so a test that only
// looks at the screen lets the review stop at its question.
class StockReview : public ::testing::Test {
  protected:
    StockReview() { testing::setExampleStock(rig.state.stock); }
    // Shows the review up to its question (the keys then run out).
    void showUpToTheQuestion() { EXPECT_THROW(reviewGearStock(rig.ctx), InputEnded); }
    Rig rig;
};

// The question comes two empty rows after the last wheel: five wheels fill rows 8 to 12, so it
// stands on row 15.
TEST_F(StockReview, TheWorkedExampleShowsRowByRow) {
    showUpToTheQuestion();
    expectScreen(rig.screen, rowsWith({
                                 {4, ". . . The leadscrew pitch is: 8 tpi"},
                                 {6, ". . . Your current selection of gears is:"},
                                 {8, " 1             20"},
                                 {9, " 2             25"},
                                 {10, " 3             30"},
                                 {11, " 4             35"},
                                 {12, " 5             40"},
                                 {15, kQuestion},
                             }));
    EXPECT_EQ(rig.screen.cursorRow(), 15);
    // The question ends in column 29 and a blank follows it, so the answer is typed from column
    // 31.
    EXPECT_EQ(rig.screen.cursorCol(), 31);
}

// Only the inch unit has a display of its own; everything tried here, even "x", falls to
// millimetres.
TEST_F(StockReview, AnyUnitButInchShowsMillimetres) {
    for (const char* unit : {"m", "M", "x", "mm"}) {
        SCOPED_TRACE(unit);
        Rig fresh;
        testing::setExampleStock(fresh.state.stock);
        fresh.state.stock.leadscrewUnit = unit;
        // Stores 25.4 / 3, about 8.4667 threads per inch, as a single. The review divides 25.4 by
        // it again, and the rounding in between must not show: the row reads 3, not a value close
        // to it.
        fresh.state.stock.setLeadscrewTpi(
            num::store(num::div(num::ext(num::kMmPerInch), num::ext(3.0f))));
        EXPECT_THROW(reviewGearStock(fresh.ctx), InputEnded);
        EXPECT_EQ(fresh.screen.rowText(4), ". . . The leadscrew pitch is: 3 mm");
        EXPECT_EQ(fresh.screen.rowText(8), " 1             20");
    }
}

// With no wheel rows the question moves up by five, from row 15 to row 10. The heading is still
// written.
TEST_F(StockReview, AStockWithoutWheelsShowsNoWheelLines) {
    rig.state.stock.wheelCount = 0;
    showUpToTheQuestion();
    expectScreen(rig.screen, rowsWith({
                                 {4, ". . . The leadscrew pitch is: 8 tpi"},
                                 {6, ". . . Your current selection of gears is:"},
                                 {10, kQuestion},
                             }));
}

// Everything below the label stands one row higher than with a complete leadscrew line: the
// heading on 5 instead of 6, the question on 9 instead of 10.
TEST_F(StockReview, AnEmptyFileStockShowsTheLeadscrewLabelAlone) {
    rig.state.stock = GearStock{};
    showUpToTheQuestion();
    // The division by 0 abandons the figure and "mm"; the empty line that
    // follows ends the label's row instead of leaving one empty.
    expectScreen(rig.screen, rowsWith({
                                 {4, ". . . The leadscrew pitch is:"},
                                 {5, ". . . Your current selection of gears is:"},
                                 {9, kQuestion},
                             }));
    EXPECT_EQ(rig.policy.lastAbsorbedKind(), kDivisionByZero);
}

// Threads per inch are printed as stored, with no division, so a zero is no failure in this unit.
TEST_F(StockReview, AnInchLeadscrewOfZeroIsShownAsZero) {
    rig.state.stock.setLeadscrewTpi(0);
    showUpToTheQuestion();
    EXPECT_EQ(rig.screen.rowText(4), ". . . The leadscrew pitch is: 0 tpi");
}

// The millimetre division by zero again, now in the handling state: the report ends the program
// where the earlier test went on to the wheels.
TEST_F(StockReview, AfterTheFirstRunPathAZeroMetricLeadscrewEndsWithTheReport) {
    testing::enterHandlingState(rig);
    rig.state.stock.leadscrewUnit = "m";
    rig.state.stock.setLeadscrewTpi(0);
    EXPECT_THROW(reviewGearStock(rig.ctx), ProgramEnd);
    EXPECT_TRUE(testing::screenHasRowStarting(
        rig.screen, "Division by zero in line 80 of module WHEELFIT at address "));
}

TEST_F(StockReview, ALongListScrollsAndTheQuestionFollowsTheLastWheel) {
    GearStock& stock = rig.state.stock;
    // Tooth counts of 101 to 130 tie each row to its wheel number, so a list shifted by one row
    // would be noticed.
    for (int k = 1; k <= 30; ++k) stock.setWheel(k, static_cast<float>(100 + k));
    stock.wheelCount = 30;
    showUpToTheQuestion();
    // 39 rows of content and the question: the window scrolled by 16, so row
    // 1 shows wheel 10 and row 21 wheel 30.
    Rows rows;
    // Before scrolling, wheel k stands on row k + 7; 16 rows up puts it on row k - 9, which is
    // index k - 10 here. Wheel 10 gives index 0 and wheel 30 index 20.
    for (int k = 10; k <= 30; ++k) {
        std::string number = " " + std::to_string(k);
        // The number is padded to 14 characters and one blank follows, so the teeth line up for
        // one-digit and two-digit numbers alike.
        rows[static_cast<std::size_t>(k - 10)] =
            number + std::string(14 - number.size(), ' ') + " " + std::to_string(100 + k);
    }
    // Index 23 is row 24, the bottom row: 8 + 30 + 2 = 40 before scrolling, less 16.
    rows[23] = kQuestion;
    expectScreen(rig.screen, rows);
}

// A typed answer and the screen the review hands control to.
struct ReviewAnswer {
    const char* typed;
    Next next;
};

// Case does not matter, and blanks around the letter are ignored. N only names the next screen;
// the review itself does not open the entry dialog or touch the stock.
TEST_F(StockReview, YGoesToTheMenuAndNToTheEntryDialog) {
    for (ReviewAnswer a : {ReviewAnswer{"Y", Next::Menu}, ReviewAnswer{"y", Next::Menu},
                           ReviewAnswer{"N", Next::EnterStock}, ReviewAnswer{"n", Next::EnterStock},
                           ReviewAnswer{"  n  ", Next::EnterStock}}) {
        SCOPED_TRACE(a.typed);
        Rig fresh;
        testing::setExampleStock(fresh.state.stock);
        fresh.keys.type(std::string(a.typed) + "\r");
        const std::uint64_t bells = fresh.screen.bellCount();
        EXPECT_EQ(reviewGearStock(fresh.ctx), a.next);
        EXPECT_EQ(fresh.screen.bellCount(), bells) << "no bad-choice screen";
        EXPECT_EQ(fresh.state.stock.wheel(5), 40) << "the review changes nothing";
    }
}

// The refused answer replaces the review with the box, and the question returns below it without
// the wheel list. "NY" shows that the first letter alone does not decide.
TEST_F(StockReview, OtherAnswersShowTheBadChoiceScreenThenTheQuestionAlone) {
    for (const char* answer : {"yes", "", "x", "NY"}) {
        SCOPED_TRACE(answer);
        Rig fresh;
        testing::setExampleStock(fresh.state.stock);
        // The k answers the box's key wait; the keys then run out at the repeated question.
        fresh.keys.type(std::string(answer) + "\rk");
        const std::uint64_t bells = fresh.screen.bellCount();
        EXPECT_THROW(reviewGearStock(fresh.ctx), InputEnded);
        EXPECT_EQ(fresh.screen.bellCount(), bells + 1);
        expectScreen(fresh.screen,
                     rowsWith({
                         {11, "                      ╔══════════════════════════════╗"},
                         {12, "                      ║  Bad choice error.           ║"},
                         {13, "                      ║  Press any key to continue.  ║"},
                         {14, "                      ╚══════════════════════════════╝"},
                         {15, kQuestion},
                     }));
        // A second call on the same rig, after the first ended for lack of keys, takes a valid
        // answer as usual.
        fresh.keys.type("N\r");
        EXPECT_EQ(reviewGearStock(fresh.ctx), Next::EnterStock);
    }
}

}  // namespace
}  // namespace wheelfit
