// The entry dialog as the user meets it: each question, each refusal and its
// message, the restarts, the summary and the save.

#include "core/bit_copy.h"
#include "screens/stock_entry.h"
#include "screens/stock_file.h"
#include "tests/gears/gears_test_support.h"

namespace wheelfit {
namespace {

using testing::expectScreen;
using testing::expectSnapshot;
using testing::kExampleGearFile;
using testing::Rig;
using testing::Rows;
using testing::rowsWith;
using testing::TempDir;

// Answers up to the fifth wheel: inch, 8 tpi, five gears and their teeth. The Y/N answer is left
// off so that each test can add its own ending.
const std::string kExampleKeys = "i\r8\r5\r20\r25\r30\r35\r40\r";
// The blanks in front of the ? on the row below the tooth question. A refused count is asked again
// with this row alone, without the question's text.
const std::string kTeeth36 = "                                    ";

// A round begins with these two rows. Two tests expect the screen back in this state: after a
// refused unit and after N at the final question.
const Rows kStartScreen = rowsWith({
    {10, "    . . .You can now enter new data. . ."},
    {14, "Is the leadscrew inch or millimetre (i/m)?"},
});

// Runs the dialog from a key script typed in advance. A script that stops early leaves the screen
// at the question still waiting, which is how the tests look at a screen in mid-dialog.
class StockEntry : public ::testing::Test {
  protected:
    // Types the keys, runs the dialog; true if it ended (in the menu) rather
    // than running out of keys.
    bool enter(std::string_view typed) {
        rig.keys.type(typed);
        try {
            // Menu is the one result expected here. ProgramEnd is not caught, so tests that expect
            // the failure report call enterGearStock themselves.
            EXPECT_EQ(enterGearStock(rig.ctx), Next::Menu);
            return true;
        } catch (const InputEnded&) {
            return false;
        }
    }
    // Tells only that something of that name exists; a directory would count too. Tests that care
    // about the contents read the file and compare its text.
    bool saved() const { return std::filesystem::exists(dir.path() / kGearFileName); }
    // Declared before the rig, so it exists before any dialog runs and outlives the rig. The
    // dialog is given no path, yet its save is read back from here.
    TempDir dir;
    Rig rig;
};

// The plain path through the dialog: the saved text, the stock in memory and the summary must all
// agree with the typed answers.
TEST_F(StockEntry, TheWorkedExampleIsSavedAndSummarised) {
    ASSERT_TRUE(enter(kExampleKeys + "Y\r"));
    EXPECT_EQ(dir.read(kGearFileName), kExampleGearFile);
    const GearStock& stock = rig.state.stock;
    EXPECT_EQ(stock.leadscrewUnit, "i");
    EXPECT_EQ(stock.leadscrewTpi(), 8);
    EXPECT_EQ(stock.wheelCount, 5);
    // The summary stays on the screen until the menu clears it.
    expectScreen(rig.screen, rowsWith({
                                 {4, "The leadscrew pitch is: 8 tpi"},
                                 {6, ". . . Your current selection of gears is:"},
                                 {8, " 1             20"},
                                 {9, " 2             25"},
                                 {10, " 3             30"},
                                 {11, " 4             35"},
                                 {12, " 5             40"},
                                 {15, "     Is this data correct (Y/N)? Y"},
                             }));
}

// The keys end after the leadscrew, so the dialog stops at the count question. The earlier
// questions stay above it with their answers, because nothing is cleared between these three.
TEST_F(StockEntry, TheFirstScreenAndTheQuestionsFollowOneAnother) {
    ASSERT_FALSE(enter("i\r8\r"));
    expectScreen(rig.screen, rowsWith({
                                 {10, "    . . .You can now enter new data. . ."},
                                 {14, "Is the leadscrew inch or millimetre (i/m)?  i"},
                                 {18, "Enter leadscrew tpi? 8"},
                                 {21, "How many gears in total do you have?"},
                             }));
}

// 25.4 / 2 = 12.7 threads per inch goes into the stock and the file, while the summary shows the 2
// mm that was typed. The unit keeps its capital M. The file has no line for the count: the wheels
// follow the leadscrew directly.
TEST_F(StockEntry, AMetricLeadscrewIsStoredInThreadsPerInchAndShownInMm) {
    ASSERT_TRUE(enter("M\r2\r4\r10\r20\r30\r40\rY\r"));
    // Compared by bit pattern, so the quotient must round to the very single that 12.7f is; a
    // result one unit off in the last place fails.
    EXPECT_EQ(bitCopy<std::uint32_t>(rig.state.stock.leadscrewTpi()),
              bitCopy<std::uint32_t>(12.7f));
    EXPECT_EQ(rig.state.enteredLeadscrewPitchMm, 2);
    EXPECT_EQ(dir.read(kGearFileName), "\"M\"\r\n12.7\r\n10\r\n20\r\n30\r\n40\r\n");
    EXPECT_EQ(rig.screen.rowText(4), "The leadscrew pitch is: 2 mm");
}

// The answer must be exactly one of the offered letters, so "inch" is refused although it begins
// with i. The unit is stored before it is checked, which is why the refused text is found in the
// stock afterwards.
TEST_F(StockEntry, AUnitNotOfferedStartsOverSilently) {
    for (const char* unit : {"x", "inch", ""}) {
        SCOPED_TRACE(unit);
        // A new rig for each unit, so the start screen must come from this refusal and not from an
        // earlier pass.
        Rig fresh;
        fresh.keys.type(std::string(unit) + "\r");
        EXPECT_THROW(enterGearStock(fresh.ctx), InputEnded);
        EXPECT_EQ(fresh.state.stock.leadscrewUnit, unit);
        expectScreen(fresh.screen, kStartScreen);
    }
}

// Pairs a unit with the leadscrew question it leads to. The prompt is expected twice on the
// screen: once with the typed 0 and once asked again.
struct ZeroLeadscrew {
    const char* unit;
    const char* prompt;
};

// On a first run every failure ends the program, so there too the dialog
// must refuse a zero pitch before it works anything out from it: the same
// question again, no failure report.
TEST_F(StockEntry, AZeroLeadscrewIsRefusedInEitherUnitOnAnyRun) {
    for (bool firstRun : {false, true}) {
        for (ZeroLeadscrew z : {ZeroLeadscrew{"i", "Enter leadscrew tpi?"},
                                ZeroLeadscrew{"m", "Enter leadscrew pitch, mm?"}}) {
            SCOPED_TRACE(std::string(z.unit) + (firstRun ? ", first run" : ""));
            Rig fresh;
            // In the handling state a failure would end in ProgramEnd. Getting InputEnded below
            // therefore shows that the zero was refused before the division 25.4 / 0 was tried.
            if (firstRun) testing::enterHandlingState(fresh);
            fresh.keys.type(std::string(z.unit) + "\r0\r");
            EXPECT_THROW(enterGearStock(fresh.ctx), InputEnded);
            // The same leadscrew question again, the unit not asked again.
            expectScreen(
                fresh.screen,
                rowsWith({
                    {10, "    . . .You can now enter new data. . ."},
                    {14, "Is the leadscrew inch or millimetre (i/m)?  " + std::string(z.unit)},
                    {18, std::string(z.prompt) + " 0"},
                    {21, "Cannot have zero pitch for leadscrew"},
                    {22, z.prompt},
                }));
            EXPECT_EQ(fresh.state.stock.leadscrewTpi(), 0) << "not stored";
        }
    }
}

// Zero is the one leadscrew value refused. A negative value passes through to the save, so code
// that uses the stock can meet a negative pitch.
TEST_F(StockEntry, ANegativeOrFractionalLeadscrewIsTakenAsTyped) {
    ASSERT_TRUE(enter("i\r-2.5\r4\r10\r20\r30\r40\rY\r"));
    EXPECT_EQ(rig.state.stock.leadscrewTpi(), -2.5f);
}

// A typed count and the refusal it brings; the message pointer also selects which of the two
// screens the test expects.
struct CountCase {
    const char* typed;
    const char* message;  // nullptr: accepted
};

// The limits apply to the number as typed, not to its whole part: 100.5 is refused though its
// whole part is 100, and 4.5 is accepted. Both 4 and 100 are accepted.
TEST_F(StockEntry, CountsBelow4AndAbove100AreRefused) {
    const CountCase cases[] = {
        {"3", ". . . You need at least 4 gears for the programme to work properly. . ."},
        {"-1", ". . . You need at least 4 gears for the programme to work properly. . ."},
        {"101", ". . . You have to have less than 100 gears for the programme to work properly."},
        {"100.5", ". . . You have to have less than 100 gears for the programme to work properly."},
        {"4", nullptr},
        {"100", nullptr},
        {"4.5", nullptr},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.typed);
        Rig fresh;
        fresh.keys.type(std::string("i\r8\r") + c.typed + "\r");
        EXPECT_THROW(enterGearStock(fresh.ctx), InputEnded);
        const std::string countLine =
            std::string("How many gears in total do you have? ") + c.typed;
        // A refusal keeps the earlier answers in view, two rows higher: the unit question moves
        // from row 14 to 12 and the leadscrew from 18 to 16. An accepted count clears them and
        // starts the wheel questions on a new screen.
        if (c.message != nullptr) {
            // The message, then the two empty lines and the count question
            // again; the screen has scrolled up two rows.
            expectScreen(fresh.screen, rowsWith({
                                           {8, "    . . .You can now enter new data. . ."},
                                           {12, "Is the leadscrew inch or millimetre (i/m)?  i"},
                                           {16, "Enter leadscrew tpi? 8"},
                                           {19, countLine},
                                           {21, c.message},
                                           {24, "How many gears in total do you have?"},
                                       }));
        } else {
            expectScreen(fresh.screen,
                         rowsWith({
                             {4,
                              "If you have two gears with the same number of teeth, then "
                              "enter both gears"},
                             {5, "in the list, as you can use both gears in a compound train."},
                             {10, "Input number of teeth for gear number 1"},
                             {11, kTeeth36 + "?"},
                         }));
        }
    }
}

// Zero has a message of its own; 9 and -20 share the other. Each refusal takes two rows, so the ?
// moves from row 11 to 13, 15 and 17. Then 10.5 is accepted and gear 2 is asked for.
TEST_F(StockEntry, ToothCountsBelow10AreAskedAgainBelowTheirMessage) {
    ASSERT_FALSE(enter("i\r8\r4\r0\r9\r-20\r10.5\r"));
    expectScreen(rig.screen,
                 rowsWith({
                     {4,
                      "If you have two gears with the same number of teeth, then enter both "
                      "gears"},
                     {5, "in the list, as you can use both gears in a compound train."},
                     {10, "Input number of teeth for gear number 1"},
                     {11, kTeeth36 + "? 0"},
                     {12, ". . . Cannot have no teeth on a gear - input again"},
                     {13, kTeeth36 + "? 9"},
                     {14, ". . . Cannot have less than 10 teeth on a gear - input again"},
                     {15, kTeeth36 + "? -20"},
                     {16, ". . . Cannot have less than 10 teeth on a gear - input again"},
                     {17, kTeeth36 + "? 10.5"},
                     {19, "Input number of teeth for gear number 2"},
                     {20, kTeeth36 + "?"},
                 }));
    // The fraction is kept: a tooth count is checked against 10 but not rounded to a whole number.
    EXPECT_EQ(rig.state.stock.wheel(1), 10.5f);
}

// With 4.5 the loop asks for wheels 1 to 4. A fifth question would take the Y as its answer and
// the dialog would run out of keys, so the true result already shows that it stopped at four.
TEST_F(StockEntry, AFractionalCountAsksUpToItsWholePart) {
    ASSERT_TRUE(enter("i\r8\r4.5\r10\r20\r30\r40\rY\r"));
    EXPECT_EQ(dir.read(kGearFileName), "\"i\"\r\n8\r\n10\r\n20\r\n30\r\n40\r\n");
    EXPECT_EQ(rig.screen.rowText(11), " 4             40");
    EXPECT_EQ(rig.screen.rowText(12), "");
}

// N goes back to the first question inside the same call, so the dialog runs out of keys there
// instead of returning. Nothing has been written by then, but the count and the wheels from the
// first round are still in memory.
TEST_F(StockEntry, NAtTheQuestionStartsOverKeepingWhatWasTyped) {
    ASSERT_FALSE(enter(kExampleKeys + "n\r"));
    expectScreen(rig.screen, kStartScreen);
    EXPECT_FALSE(saved());
    EXPECT_EQ(rig.state.stock.wheelCount, 5);
    EXPECT_EQ(rig.state.stock.wheel(5), 40);
    // The second round is what gets saved.
    ASSERT_TRUE(enter("i\r8\r5\r20\r25\r30\r35\r40\rY\r"));
    EXPECT_EQ(dir.read(kGearFileName), kExampleGearFile);
}

// The box stays on the screen after its key, and the question is asked directly below it. The
// summary is not drawn again.
const Rows kBadChoiceThenQuestion = rowsWith({
    {11, "                      ╔══════════════════════════════╗"},
    {12, "                      ║  Bad choice error.           ║"},
    {13, "                      ║  Press any key to continue.  ║"},
    {14, "                      ╚══════════════════════════════╝"},
    {15, "     Is this data correct (Y/N)?"},
});

// Any answer other than a single Y or N is refused, including an empty one and "YY". The refusal
// rings the bell once, and the dialog then carries on to a normal save.
TEST_F(StockEntry, OtherAnswersShowTheBadChoiceScreenThenAskAgain) {
    for (const char* answer : {"yes", "", "YY", "Y N"}) {
        SCOPED_TRACE(answer);
        TempDir own;
        Rig fresh;
        fresh.keys.type(kExampleKeys + answer + "\r");
        // Needed before the next answer: without it the key wait would take the y and leave the
        // question with an empty line.
        fresh.keys.type("k");  // the bad-choice key wait
        fresh.keys.type("y\r");
        const std::uint64_t bells = fresh.screen.bellCount();
        EXPECT_EQ(enterGearStock(fresh.ctx), Next::Menu);
        EXPECT_EQ(fresh.screen.bellCount(), bells + 1);
        EXPECT_EQ(own.read(kGearFileName), kExampleGearFile);
        const auto& waits = fresh.presenter.waits;
        // The final screen will not do, because the y has been added to its question row by then.
        // The snapshot wanted is the one with both the box and the unanswered question; the box's
        // own key wait comes before the question is written.
        auto asked = std::find_if(waits.begin(), waits.end(), [](const testing::Snapshot& snap) {
            return snap.row(12).find("Bad choice") != std::string::npos &&
                   snap.row(15) == "     Is this data correct (Y/N)?";
        });
        // Stops the test here if no snapshot matched, since the next line reads through the
        // iterator.
        ASSERT_NE(asked, waits.end());
        expectSnapshot(*asked, kBadChoiceThenQuestion);
    }
}

// 25.4 / 1E-38 is about 2.5E39, past the largest single of about 3.4E38. The assignment is
// abandoned, so the 5 set beforehand is what the stock and the file receive. The first 8
// characters are the quoted unit, the 5 and their line ends.
TEST_F(StockEntry, AMetricPitchTooSmallKeepsThePreviousThreadsPerInch) {
    rig.state.enteredTpi = 5;
    ASSERT_TRUE(enter("m\r1E-38\r4\r10\r20\r30\r40\rY\r"));
    EXPECT_EQ(rig.state.stock.leadscrewTpi(), 5);
    EXPECT_EQ(rig.policy.lastAbsorbedKind(), kOverflow);
    EXPECT_EQ(dir.read(kGearFileName).substr(0, 8), "\"m\"\r\n5\r\n");
}

// The same overflow as above, but in the handling state it is not absorbed. The keys stop at the
// pitch because the program ends there.
TEST_F(StockEntry, AfterTheFirstRunPathTheOverflowEndsWithTheReport) {
    testing::enterHandlingState(rig);
    rig.keys.type("m\r1E-38\r");
    EXPECT_THROW(enterGearStock(rig.ctx), ProgramEnd);
    EXPECT_TRUE(
        testing::screenHasRowStarting(rig.screen, "Overflow in line 1000 of module WHEELFIT"));
}

TEST_F(StockEntry, AFailedSaveShowsTheNoticeThenTheMenu) {
    // A directory under the file's name makes the save fail. The k in the script answers the
    // notice's key wait.
    std::filesystem::create_directory(dir.path() / kGearFileName);
    ASSERT_TRUE(enter(kExampleKeys + "Y\rk"));
    ASSERT_FALSE(rig.presenter.waits.empty());
    // The notice is the last thing that waited for a key, so it is the last snapshot. The dialog
    // still returns to the menu.
    expectSnapshot(rig.presenter.waits.back(),
                   rowsWith({
                       {11, "                      ╔══════════════════════════════╗"},
                       {12, "                      ║  Path/File access error.     ║"},
                       {13, "                      ║  The gears were not saved.   ║"},
                       {14, "                      ║  Press any key to continue.  ║"},
                       {15, "                      ╚══════════════════════════════╝"},
                   }));
    EXPECT_EQ(rig.state.stock.wheel(5), 40) << "the new stock stays in memory";
}

}  // namespace
}  // namespace wheelfit
