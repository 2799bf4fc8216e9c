// The spine as a person sees it: title, menu, bad choice, the ways out.
#include <gtest/gtest.h>

#include <regex>

#include "screens/program_flow.h"
#include "tests/support/case_names.h"
#include "tests/support/harness.h"

namespace wheelfit {
namespace {

using testing::kExampleGearFile;
using testing::Rig;
using testing::Snapshot;
using testing::TempDir;

// Runs the whole program on scripted keys and compares what the screen held at key waits, and at
// the end, with full pictures of the expected screens. The tests through `ProgramFlow` queue their
// keys first and then call `runProgram`, so each string must answer the waits in the order the
// program reaches them. The presenter keeps the results: `waits` holds one snapshot per wait and
// `last` the closing screen. The `FailurePolicy` tests skip the program and raise failures inside
// `step`, or call the policy itself, then read the screen and the policy's state.
const std::array<std::string, 25> kTitleRows = {
    "",
    "",
    "",
    "             ╔═══════════════════════════════════════════════════╗",
    "             ║         Wheelfitting Calculation Programme.       ║",
    "             ║                                                   ║",
    "             ║  Calculates the best fit for changewheels to cut  ║",
    "             ║         a thread nearest to that specified.       ║",
    "             ║                                                   ║",
    "             ║  E&OE                                  April 2000 ║",
    "             ╚═══════════════════════════════════════════════════╝",
    "",
    "                   ╔═══════════════════════════════════════╗",
    "                   ║       Version 1.0    Release 1.0      ║",
    "                   ╚═══════════════════════════════════════╝",
    "",
    "                        ╔══════════════════════════════╗",
    "                        ║  Press any key to continue.  ║",
    "                        ╚══════════════════════════════╝",
    "",
    "",
    "",
    "",
    "",
    "",
};

// Rows are compared without trailing blanks, so the prompt on row 23 ends at its question mark
// here although a blank follows it on screen.
const std::array<std::string, 25> kMenuRows = {
    "",
    "",
    "",
    "             ╔═══════════════════════════════════════════════════╗",
    "             ║  Choose the calculation type required:            ║",
    "             ║                                                   ║",
    "             ║                                                   ║",
    "             ║   For threads per inch. . . . . . .  type T       ║",
    "             ║   For threads per millimetre. . . .  type M       ║",
    "             ║                                                   ║",
    "             ║   For thread pitch in inches. . . .  type I       ║",
    "             ║   For thread pitch in millimetres .  type P       ║",
    "             ║                                                   ║",
    "             ║   For diametral pitch for worms . .  type D       ║",
    "             ║   For module pitch for worms. . . .  type W       ║",
    "             ║                                                   ║",
    "             ║                                                   ║",
    "             ║   To change the gears used. . . . .  type C       ║",
    "             ║                                                   ║",
    "             ║   To quit programme . . . . . . . .  type Q       ║",
    "             ╚═══════════════════════════════════════════════════╝",
    "",
    "                 Enter the letter required: ?",
    "",
    "",
};

// The empty rows matter as much as the box: they make the comparison fail if any of the menu is
// left around it.
const std::array<std::string, 25> kBadChoiceRows = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "                      ╔══════════════════════════════╗",
    "                      ║  Bad choice error.           ║",
    "                      ║  Press any key to continue.  ║",
    "                      ╚══════════════════════════════╝",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

// Screen rows count from 1 and the array from 0, hence `r - 1`. EXPECT rather than ASSERT lets one
// run report every row that differs.
void expectRows(const Snapshot& snap, const std::array<std::string, 25>& rows) {
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(snap.row(r), rows[r - 1]) << "row " << r;
}

class ProgramFlow : public ::testing::Test {
  protected:
    // The gear file is written while the fixture is built, so it is there before a test body
    // starts the program, including tests that make their own `Rig`.
    ProgramFlow() { dir.write("GEARS.DAT", kExampleGearFile); }
    // All keys are queued before the program starts. If they run out the program ends with status
    // 0, so a script may stop at the screen it wants to look at.
    int run(std::string_view typed) {
        rig.keys.type(typed);
        return runProgram(rig.console, false);
    }
    // Declared before `rig`, so it is destroyed after it and the folder outlasts everything that
    // ran in it.
    TempDir dir;
    Rig rig;
};

TEST_F(ProgramFlow, TitleThenMenuThenQuitLeavesTheMenuOnScreen) {
    // The blank ends the title wait; "q" and Enter answer the menu.
    EXPECT_EQ(run(" q\r"), 0);
    // ASSERT, because the next lines index the first two waits and must not run if they are
    // absent.
    ASSERT_GE(rig.presenter.waits.size(), 2u);
    expectRows(rig.presenter.waits[0], kTitleRows);
    expectRows(rig.presenter.waits[1], kMenuRows);
    // The answer is typed from column 47, after ": ? ".
    EXPECT_EQ(rig.presenter.waits[1].cursorRow, 23);
    // The prompt is 17 blanks and 28 characters, ending in column 45; column 46 is the blank after
    // the question mark, so typing starts in 47.
    EXPECT_EQ(rig.presenter.waits[1].cursorCol, 47);
    EXPECT_TRUE(rig.presenter.finished);
    EXPECT_EQ(rig.presenter.last.row(23), "                 Enter the letter required: ? q");
    EXPECT_EQ(rig.keys.remaining(), 0u);
}

TEST_F(ProgramFlow, TheTitleKeyIsNotTakenAsTheMenuAnswer) {
    // "t" ends the title wait; the menu then reads "q" and ends.
    EXPECT_EQ(run("tq\r"), 0);
    EXPECT_EQ(rig.presenter.last.row(23), "                 Enter the letter required: ? q");
}

TEST_F(ProgramFlow, AnswersNotOfferedShowTheBadChoiceScreenThenTheMenu) {
    // "tt" and "T1" begin with a letter the menu offers, so they fail if only the first character
    // is matched. The empty string is Enter pressed alone.
    for (std::string answer : {"x", "tt", "T1", ""}) {
        SCOPED_TRACE("answer '" + answer + "'");
        Rig fresh;
        fresh.keys.type(" " + answer + "\r");
        fresh.keys.type("k");  // the bad-choice key wait
        fresh.keys.type("Q\r");
        // Read before the run, so that the later check counts just this run's bells: exactly one
        // for the bad choice.
        std::uint64_t bellsBefore = fresh.screen.bellCount();
        runProgram(fresh.console, false);
        const auto& waits = fresh.presenter.waits;
        // Row 12 tells the screens apart: it is empty on the title and holds the millimetre pitch
        // line on the menu.
        auto bad = std::find_if(waits.begin(), waits.end(), [](const Snapshot& s) {
            return s.row(12).find("Bad choice") != std::string::npos;
        });
        ASSERT_NE(bad, waits.end());
        expectRows(*bad, kBadChoiceRows);
        EXPECT_EQ(fresh.screen.bellCount(), bellsBefore + 1);
        // After the key the menu is drawn afresh on a cleared screen.
        ASSERT_NE(bad + 1, waits.end());
        expectRows(*(bad + 1), kMenuRows);
    }
}

TEST_F(ProgramFlow, AnAnswerWithACommaIsAskedAgainWithoutTheBadChoiceScreen) {
    EXPECT_EQ(run(" Q,\rq\r"), 0);
    // The refusal and the final Enter scroll the menu up by three rows.
    EXPECT_EQ(rig.presenter.last.row(18), kMenuRows[20]);
    // The first prompt has moved from row 23 to row 20, three rows up like the menu's bottom
    // border, which went from 21 to 18. Below it come an empty row, the refusal and the new
    // prompt.
    EXPECT_EQ(rig.presenter.last.row(20), "                 Enter the letter required: ? Q,");
    EXPECT_EQ(rig.presenter.last.row(21), "");
    EXPECT_EQ(rig.presenter.last.row(22), "Redo from start");
    EXPECT_EQ(rig.presenter.last.row(23), "                 Enter the letter required: ? q");
    for (const Snapshot& s : rig.presenter.waits)
        EXPECT_EQ(s.row(12).find("Bad choice"), std::string::npos);
}

TEST_F(ProgramFlow, LettersAreMatchedWholeAfterTrimmingBlanksAndQuotes) {
    for (std::string answer : {"q", "Q", "  q  ", "\"q\""}) {
        SCOPED_TRACE(answer);
        Rig fresh;
        fresh.keys.type(" " + answer + "\r");
        EXPECT_EQ(runProgram(fresh.console, false), 0);
        EXPECT_EQ(fresh.keys.remaining(), 0u);
        // One wait for the title and one for the menu, however many characters the answer has.
        EXPECT_EQ(fresh.presenter.waits.size(), 2u) << "no bad-choice screen";
    }
}

// Each letter of the menu, in either case, opens its own screen: the first
// question that screen asks is on the screen when the input ends.
struct MenuLetter {
    const char* typed;
    const char* firstQuestion;
};

const MenuLetter kMenuLetters[] = {
    {"T", "                 Enter required threads per inch: ?"},
    {"m", "                 Enter required threads per mm:  ?"},
    {"I", "                 Enter required pitch in inches:  ?"},
    {"p", "                 Enter required pitch in millimetres:"},
    {"D", "                 Enter Diametral pitch of gear :?"},
    {"w", "                 Enter Module for gear :?"},
    {"c", "     Are these correct (Y/N)?"},
};

// `ProgramFlow` brings the gear file and `run`; the second base adds only `GetParam`, so the
// fixture derives from `Test` just once.
class MenuLetters : public ProgramFlow, public ::testing::WithParamInterface<MenuLetter> {};

TEST_P(MenuLetters, OpenTheirScreen) {
    EXPECT_EQ(run(std::string(" ") + GetParam().typed + "\r"), 0);
    bool asked = false;
    // The table does not say on which row a question appears, so the whole screen is searched, and
    // a prefix match allows for text after the question.
    for (int r = 1; r <= kRows; ++r)
        asked = asked || rig.presenter.last.row(r).starts_with(GetParam().firstQuestion);
    EXPECT_TRUE(asked) << "no row starts with \"" << GetParam().firstQuestion << "\"";
}

// Cases are named after the typed letter. Googletest needs these names to be unique, so a new
// table row must not repeat a `typed` value.
INSTANTIATE_TEST_SUITE_P(Table, MenuLetters, ::testing::ValuesIn(kMenuLetters),
                         testing::NameFrom<&MenuLetter::typed>{});

TEST_F(ProgramFlow, CtrlCWhileTypingEndsWithBreakAfterTheTypedText) {
    rig.keys.type(" t\x03");
    // These keys follow Ctrl-C in the queue; none of them may show up in the closing screen.
    rig.keys.type("more keys typed ahead\r");
    EXPECT_EQ(runProgram(rig.console, false), 0);
    EXPECT_EQ(rig.presenter.last.row(23), "                 Enter the letter required: ? t*Break*");
    EXPECT_EQ(rig.presenter.last.row(24), "");
    EXPECT_GE(rig.keys.discards(), 1);
}

TEST_F(ProgramFlow, TheEndOfInputEndsTheProgramWithStatusZero) {
    // The input ends while the menu waits for its answer. The menu must stay as drawn, without the
    // *Break* that Ctrl-C adds.
    EXPECT_EQ(run(" "), 0);
    EXPECT_TRUE(rig.presenter.finished);
    expectRows(rig.presenter.last, kMenuRows);
}

// ---- The failure policy ---------------------------------------------------

TEST(FailurePolicy, AnAbsorbedFailureAbandonsTheRestOfItsStepOnly) {
    Rig rig;
    int before = 0;
    int after = 0;
    bool completed = rig.ctx.step([&] {
        before = 1;
        // Leaves the step at once, so `after = 1` is never reached. `step` then returns false
        // instead of letting the failure out.
        raiseFailure(kDivisionByZero);
        after = 1;
    });
    // A second step has to run normally, which shows that the absorbed failure did not stop later
    // work.
    rig.ctx.step([&] { after = 2; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 2);
    EXPECT_FALSE(rig.policy.handlingFailure());
    // The current failure is cleared back to 0 once absorbed; only `lastAbsorbedKind` still
    // remembers which one it was.
    EXPECT_EQ(rig.policy.lastFailure().kind, 0);
    EXPECT_EQ(rig.policy.lastAbsorbedKind(), kDivisionByZero);
}

TEST(FailurePolicy, FileNotFoundStartsTheFirstRunPathAndKeepsHandling) {
    Rig rig;
    try {
        rig.ctx.step([] { raiseFailure(kFileNotFound); });
        FAIL() << "no transfer";
    } catch (const Transfer& t) {
        EXPECT_EQ(t.next, Next::FirstRunHelp);
    }
    // The policy goes on handling after the transfer, which is what makes a second failure fatal
    // in the next test.
    EXPECT_TRUE(rig.policy.handlingFailure());
}

TEST(FailurePolicy, AFailureWhileHandlingPrintsTheReportAndEnds) {
    Rig rig;
    // Puts the policy into its handling state. Without this the division by zero below would be
    // absorbed, as in the first test of this group.
    EXPECT_THROW(rig.ctx.step([] { raiseFailure(kFileNotFound); }), Transfer);
    rig.screen.moveCursor(5, 1);
    rig.screen.putText("typed");
    rig.ctx.section(kSectionTargetT);
    EXPECT_THROW(rig.ctx.step([] { raiseFailure(kDivisionByZero); }), ProgramEnd);
    // A line end, then the report line from column 1; nothing waits when redirected.
    EXPECT_EQ(rig.screen.rowText(5), "typed");
    // The address depends on where this test raises the failure, so only its form is checked: two
    // groups of four hexadecimal digits.
    EXPECT_TRUE(std::regex_match(
        rig.screen.rowText(6),
        std::regex(
            "Division by zero in line 20 of module WHEELFIT at address [0-9A-F]{4}:[0-9A-F]{4}")))
        << rig.screen.rowText(6);
    EXPECT_EQ(rig.screen.rowText(7), "");
    EXPECT_EQ(rig.screen.cursorRow(), 7);
}

// The address is fixed by the failing step's file name (not its folder) and
// line: the same step always reports the same address.
TEST(FailurePolicy, TheAddressIsTheFileNameHashThenTheLine) {
    struct Address {
        const char* file;
        unsigned line;
        const char* shown;
    };
    for (const Address& a : {Address{"target_entry.cpp", 42, "04AD:002A"},
                             Address{"/build/tree/screens/target_entry.cpp", 42, "04AD:002A"},
                             Address{"stock_file.cpp", 0x1234, "C4DF:1234"},
                             Address{"stock_file.cpp", 0x12345, "C4DF:2345"}}) {
        SCOPED_TRACE(a.file);
        Rig rig;
        rig.ctx.section(kSectionTargetT);
        EXPECT_THROW(rig.policy.reportAndEnd(kDivisionByZero, SourcePosition{a.file, a.line}),
                     ProgramEnd);
        EXPECT_EQ(
            rig.screen.rowText(2),
            std::string("Division by zero in line 20 of module WHEELFIT at address ") + a.shown);
    }
}

// Going back to the menu forgets the last thread: a target that cannot be
// worked out (1 / 0, absorbed) is 0, not the previous calculation's.
TEST_F(ProgramFlow, TheMenuForgetsThePreviousTarget) {
    // Enter leaves the title, "t" and "10" work out a first thread, and "y" goes back to the menu.
    // Then "t", "0" and "n" repeat exactly what the second rig types on its own.
    run("\rt\r10\ry\rt\r0\rn\r");
    const Snapshot afterTen = rig.presenter.last;
    Rig alone;
    alone.keys.type("\rt\r0\rn\r");
    runProgram(alone.console, false);
    for (int r = 1; r <= kRows; ++r) {
        EXPECT_EQ(afterTen.row(r), alone.presenter.last.row(r)) << "row " << r;
    }
    // Comparing the two runs would also pass if both were wrong in the same way, so the zero
    // itself is checked too.
    EXPECT_EQ(afterTen.row(3), "       Required pitch in inches is    : 0 inches");
}

TEST(FailurePolicy, KindsWithoutATextAreUnprintable) {
    EXPECT_EQ(failureText(kPermissionDenied), "Permission denied");
    EXPECT_EQ(failureText(kPathFileAccessError), "Path/File access error");
    EXPECT_EQ(failureText(99), "Unprintable error");
    EXPECT_EQ(failureText(0), "Unprintable error");
}

TEST(FailurePolicy, InteractiveEndingsWaitForAKeyAfterAnEmptyRow) {
    Screen screen;
    ScriptedKeys keys("x");
    testing::RecordingPresenter presenter;
    Console console(screen, keys, presenter);
    // Built by hand to pass true, the interactive setting, under which an ending waits for a key.
    FailurePolicy policy(console, true);
    screen.moveCursor(10, 1);
    screen.putText("Enter leadscrew tpi? 8");
    policy.breakEnding();
    EXPECT_EQ(screen.rowText(10), "Enter leadscrew tpi? 8*Break*");
    EXPECT_EQ(screen.rowText(11), "Hit any key to return to system");
    EXPECT_EQ(keys.remaining(), 0u) << "the key was waited for";
    EXPECT_GE(keys.discards(), 2)
        << "typed-ahead keys are dropped before *Break* and before the wait";
    // The message on row 11 is followed by a line end, which leaves the cursor on row 12.
    EXPECT_EQ(screen.cursorRow(), 12);
}

}  // namespace
}  // namespace wheelfit
