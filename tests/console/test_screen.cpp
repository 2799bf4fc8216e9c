/*
 * Checks the cell grid, cursor and colour rules of Screen without a terminal: each test prints or
 * moves the cursor, then reads the result back through rowText, cell and the cursor position. Rows
 * and columns count from 1. The fixture supplies a fresh screen and helpers that compare the
 * cursor, a run of rows, or the kind of a thrown Failure. Tests that loop over many starting
 * columns build a local Screen per case instead, so that no text or cursor position carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "core/failure.h"

namespace wheelfit {
namespace {

class ScreenModel : public ::testing::Test {
  protected:
    void expectCursor(int row, int col) {
        EXPECT_EQ(screen.cursorRow(), row);
        EXPECT_EQ(screen.cursorCol(), col);
    }
    // Expected strings end at the last printed character, because rowText leaves out trailing
    // blanks: the number 20 prints as " 20 " but reads back as " 20". Rows outside the list are
    // not looked at.
    void expectRows(int first, const std::vector<std::string>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = first + static_cast<int>(i);
            EXPECT_EQ(screen.rowText(row), rows[i]) << "row " << row;
        }
    }
    // Moves to each row instead of using new lines, so nothing scrolls and row 25 gets its text
    // too. The cursor ends on row 25.
    void fillRows() {
        for (int r = 1; r <= kRows; ++r) {
            screen.moveCursor(r, 1);
            screen.putText("row " + std::to_string(r));
        }
    }
    // Runs against the fixture's own screen, so a test can check afterwards that a refused call
    // changed nothing. The plain function pointer accepts only lambdas without captures. A result
    // of 0 means nothing was thrown.
    int failureOf(void (*f)(Screen&)) {
        try {
            f(screen);
        } catch (const Failure& failure) {
            return failure.kind();
        }
        return 0;
    }

    Screen screen;
};

// The 80th character leaves the cursor waiting on row 3, so the new line uses up that wait and
// goes to row 4, not 5.
TEST_F(ScreenModel, EightyCharactersThenNewLineLeaveNoEmptyRow) {
    screen.moveCursor(3, 1);
    screen.printText(std::string(80, 'a'), ItemEnd::NewLine);
    expectCursor(4, 1);
    screen.printText("next", ItemEnd::NewLine);
    expectRows(3, {std::string(80, 'a'), "next"});
}

TEST_F(ScreenModel, EmptyTextWithNewLineLeavesOneEmptyRow) {
    screen.printText("one", ItemEnd::NewLine);
    screen.printText("", ItemEnd::NewLine);
    screen.printText("three", ItemEnd::NewLine);
    expectRows(1, {"one", "", "three"});
}

// Where an item of a given length starts when the cursor stands at a column.
struct FitCase {
    int col;
    std::size_t length;
    int row;  // 1: stays on the row, 2: moved to the next
    int startCol;
};

TEST_F(ScreenModel, FitRule) {
    const FitCase cases[] = {
        {78, 4, 2, 1},                   // " 20 " does not fit in 78-80
        {77, 4, 1, 77},                  // fits exactly, ends in column 80
        {1, 80, 1, 1},                   // a full row
        {2, 80, 2, 1},                   // one too many
        {1, 85, 1, 1},                   // at column 1 never moved (wraps instead)
        {80, 1, 1, 80},                  // the last cell
        {80, 2, 2, 1},  {40, 0, 1, 40},  // an empty text never moves
    };
    for (const FitCase& c : cases) {
        Screen s;
        s.moveCursor(1, c.col);
        s.printText(std::string(c.length, 'x'), ItemEnd::Stay);
        // The 85 characters from column 1 fill row 1 and spill 5 onto row 2, so the cursor ends a
        // row below the start. A text of exactly 80 stays on its row with the wrap pending.
        const int lastRow = c.length > 80 ? 2 : c.row;
        EXPECT_EQ(s.cursorRow(), lastRow) << "col " << c.col << " length " << c.length;
        if (c.length > 0) {
            EXPECT_EQ(s.cell(c.row, c.startCol).ch, 'x')
                << "col " << c.col << " length " << c.length;
            // A blank to the left proves that startCol holds the first character. Column 1 has no
            // such neighbour.
            if (c.startCol > 1) {
                EXPECT_EQ(s.cell(c.row, c.startCol - 1).ch, ' ');
            }
        }
    }
}

// The number takes four cells: sign place, two digits, trailing blank. From column 78 it would
// need column 81, so all of it moves to row 6 and the cursor ends at 5. From 77 it fills 77-80 and
// leaves the wrap pending.
TEST_F(ScreenModel, NumberAtColumn78MovesAt77Fits) {
    screen.moveCursor(5, 78);
    screen.printNumber(20.0f, ItemEnd::Stay);
    expectRows(5, {""});
    expectRows(6, {" 20"});
    expectCursor(6, 5);
    screen.moveCursor(8, 77);
    screen.printNumber(20.0f, ItemEnd::Stay);
    EXPECT_EQ(screen.rowText(8), std::string(76, ' ') + " 20");
    expectCursor(8, kWrapPending);
}

TEST_F(ScreenModel, StayItemIsNeverSplit) {
    screen.printText(std::string(70, '-'), ItemEnd::Stay);
    screen.printText("twelve chars", ItemEnd::Stay);
    expectRows(1, {std::string(70, '-'), "twelve chars"});
    expectCursor(2, 13);
}

// A positive number has a blank in the sign place, a negative one its minus, and the zero before
// the point is dropped: " 8 ", "x", "-.5 ", "y".
TEST_F(ScreenModel, NumbersShowSignAndTrailingBlank) {
    screen.printNumber(8.0f, ItemEnd::Stay);
    screen.printText("x", ItemEnd::Stay);
    screen.printNumber(-0.5f, ItemEnd::Stay);
    screen.printText("y", ItemEnd::NewLine);
    expectRows(1, {" 8 x-.5 y"});
}

// Zones start at columns 1, 15, 29, 43 and 57, and digits stand one column later because of the
// sign place. After the 5 no zone is left on the row, so the 6 starts row 2.
TEST_F(ScreenModel, SixNumbersInZones) {
    for (int i = 1; i <= 6; ++i) screen.printNumber(static_cast<float>(i), ItemEnd::NextZone);
    expectRows(1, {" 1             2             3             4             5", " 6"});
    EXPECT_EQ(screen.cell(1, 15).ch, ' ');
    EXPECT_EQ(screen.cell(1, 16).ch, '2');
    EXPECT_EQ(screen.cell(1, 58).ch, '5');
    expectCursor(2, 15);
}

TEST_F(ScreenModel, NextZoneFromEveryColumn) {
    for (int col = 1; col <= kWrapPending; ++col) {
        Screen s;
        // placeCursor is needed here because the loop includes the wrap-pending column 81, which
        // moveCursor refuses.
        s.placeCursor(3, col);
        s.applyItemEnd(ItemEnd::NextZone);
        int row = 3;
        // A cursor already at a zone start moves on to the next zone: 14 gives 15, but 15 gives
        // 29. From 57 onwards, wrap-pending included, it goes to column 1 of the next row.
        int expect = col <= 14 ? 15 : col <= 28 ? 29 : col <= 42 ? 43 : col <= 56 ? 57 : 1;
        if (expect == 1) row = 4;
        EXPECT_EQ(s.cursorRow(), row) << "from column " << col;
        EXPECT_EQ(s.cursorCol(), expect) << "from column " << col;
        if (row == 3) {
            EXPECT_EQ(s.rowText(3), "") << "the zone is reached with blanks";
        }
    }
}

// The first number covers 36-39 and leaves the cursor at 40, so the next zone is 43; the second
// covers 43-46 and goes on to 57.
TEST_F(ScreenModel, ZonesAfterAStayText) {
    screen.printText(std::string(35, 'L'), ItemEnd::Stay);
    expectCursor(1, 36);
    screen.printNumber(20.0f, ItemEnd::NextZone);
    expectCursor(1, 43);
    screen.printNumber(20.0f, ItemEnd::NextZone);
    expectCursor(1, 57);
    EXPECT_EQ(screen.rowText(1), std::string(35, 'L') + " 20     20");
}

TEST_F(ScreenModel, WrapPendingAtColumn81) {
    screen.moveCursor(2, 80);
    screen.putChar('a');
    expectCursor(2, kWrapPending);
    screen.putChar('b');
    expectCursor(3, 2);
    EXPECT_EQ(screen.cell(3, 1).ch, 'b');
    // A new line from the wrap-pending state advances one row only.
    screen.moveCursor(5, 80);
    screen.putChar('c');
    screen.newLine();
    expectCursor(6, 1);
    // moveCursor simply replaces a pending wrap.
    screen.moveCursor(7, 80);
    screen.putChar('d');
    screen.moveCursor(7, 10);
    screen.putChar('e');
    expectRows(5, {std::string(79, ' ') + "c", "",
                   std::string(9, ' ') + "e" + std::string(69, ' ') + "d"});
}

TEST_F(ScreenModel, NewLineOnRow24ScrollsTheWindowAndKeepsRow25) {
    fillRows();
    // Colour 23 is 16 for blink plus 7. It is set after the rows are filled, so blinking cells can
    // only come from the scroll.
    screen.setColour(23);
    screen.moveCursor(24, 5);
    screen.newLine();
    expectCursor(24, 1);
    EXPECT_EQ(screen.scrollCount(), 1u);
    EXPECT_EQ(screen.rowText(1), "row 2");
    EXPECT_EQ(screen.rowText(23), "row 24");
    EXPECT_EQ(screen.rowText(24), "");
    EXPECT_EQ(screen.rowText(25), "row 25");
    // The new row 24 is blank in the current colour.
    EXPECT_TRUE(screen.cell(24, 1).blink());
    EXPECT_FALSE(screen.cell(25, 1).blink());
}

// Row 25 lies outside the scrolling window: the cursor goes to row 24 and rows 1-24 move up by
// one.
TEST_F(ScreenModel, NewLineOnRow25ActsAsOnRow24) {
    fillRows();
    screen.moveCursor(25, 3);
    screen.newLine();
    expectCursor(24, 1);
    EXPECT_EQ(screen.rowText(23), "row 24");
    EXPECT_EQ(screen.rowText(25), "row 25");
}

// Filling row 24 does not scroll yet. The first letter of "more" completes the pending wrap, which
// moves the full row to 23 and leaves row 25 empty.
TEST_F(ScreenModel, PrintingPastRow24ScrollsInsteadOfUsingRow25) {
    screen.moveCursor(24, 1);
    screen.printText(std::string(80, 'x'), ItemEnd::Stay);
    screen.printText("more", ItemEnd::Stay);
    expectRows(23, {std::string(80, 'x'), "more", ""});
    expectCursor(24, 5);
}

TEST_F(ScreenModel, ClearScreenBlanksAllRowsInTheCurrentColour) {
    fillRows();
    screen.setColour(23);
    screen.clearScreen();
    expectCursor(1, 1);
    // The screen reports the number as it was set, blink included, while a cell splits it into
    // colour 7 and a blink flag.
    EXPECT_EQ(screen.foreground(), 23);
    for (int r = 1; r <= kRows; ++r) {
        EXPECT_EQ(screen.rowText(r), "");
        EXPECT_TRUE(screen.cell(r, 80).blink());
    }
}

// Column 81 is refused as an argument although printing can leave the cursor there. The last check
// shows that the four failed calls left the cursor where it was.
TEST_F(ScreenModel, MoveCursorChecksItsArguments) {
    screen.moveCursor(25, 80);
    expectCursor(25, 80);
    screen.moveCursor(1, 1);
    EXPECT_EQ(failureOf([](Screen& s) { s.moveCursor(0, 1); }), kIllegalFunctionCall);
    EXPECT_EQ(failureOf([](Screen& s) { s.moveCursor(26, 1); }), kIllegalFunctionCall);
    EXPECT_EQ(failureOf([](Screen& s) { s.moveCursor(1, 0); }), kIllegalFunctionCall);
    EXPECT_EQ(failureOf([](Screen& s) { s.moveCursor(1, 81); }), kIllegalFunctionCall);
    expectCursor(1, 1);
}

// Tries the values just outside 0-31; the starting colour 7 has to survive both.
TEST_F(ScreenModel, SetColourChecksItsArgument) {
    EXPECT_EQ(failureOf([](Screen& s) { s.setColour(-1); }), kIllegalFunctionCall);
    EXPECT_EQ(failureOf([](Screen& s) { s.setColour(32); }), kIllegalFunctionCall);
    EXPECT_EQ(screen.foreground(), 7);
    EXPECT_EQ(screen.currentAttr(), 0x07);
}

TEST_F(ScreenModel, ColourAppliesToLaterOutputOnly) {
    screen.setColour(23);
    screen.printText("blinking", ItemEnd::NewLine);
    screen.setColour(7);
    screen.printText("plain", ItemEnd::NewLine);
    const Cell& b = screen.cell(1, 1);
    EXPECT_TRUE(b.blink());
    EXPECT_EQ(b.foreground(), 7);
    EXPECT_EQ(b.background(), 0);
    EXPECT_TRUE(screen.cell(1, 8).blink());
    EXPECT_FALSE(screen.cell(1, 9).blink());  // not printed
    EXPECT_FALSE(screen.cell(2, 1).blink());
    EXPECT_EQ(screen.cell(2, 1).foreground(), 7);
    screen.setColour(30);  // colour 14 with blink
    screen.putChar('z');
    EXPECT_EQ(screen.cell(3, 1).foreground(), 14);
    EXPECT_TRUE(screen.cell(3, 1).blink());
}

TEST_F(ScreenModel, BeepPrintsNothingAndLeavesTheCursor) {
    screen.moveCursor(4, 9);
    screen.beep();
    screen.beep();
    EXPECT_EQ(screen.bellCount(), 2u);
    expectCursor(4, 9);
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(screen.rowText(r), "");
}

// Text goes in as code page 437, one byte per cell, and rowText gives it back as UTF-8, where each
// box character takes three bytes.
TEST_F(ScreenModel, BoxCharactersReadAsUtf8) {
    screen.printText("\xC9\xCD\xBB", ItemEnd::NewLine);
    screen.printText("\xBA \xBA", ItemEnd::NewLine);
    screen.printText("\xC8\xCD\xBC", ItemEnd::NewLine);
    expectRows(1, {"╔═╗", "║ ║", "╚═╝"});
}

}  // namespace
}  // namespace wheelfit
