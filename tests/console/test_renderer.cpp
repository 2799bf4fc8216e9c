/*
 * Plays the bytes a Renderer returns into a small imitation of a terminal and compares what it
 * then shows with the Screen model. A test changes the screen, hands the result of start, update,
 * resize or finish to apply, and reads rows, cursor, colours and counters from the terminal. An
 * update carries only what changed since the renderer's last frame, so updates must be applied in
 * order to the terminal that got the frames before them; start and resize draw the whole picture.
 * The same checks run for UTF-8 output and for ASCII output, which draws boxes with the terminal's
 * line-drawing set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/renderer.h"
#include "screens/program_flow.h"
#include "tests/support/harness.h"

namespace wheelfit {
namespace {

// A small xterm: just the sequences the renderer may send, so a test sees
// what a person would see. Anything else fails the test.
class FakeTerminal {
  public:
    // Starts blank, with the cursor in row 1, column 1 and visible, so a test that finds it hidden
    // knows that the renderer hid it.
    FakeTerminal(int rows, int cols)
        : rows_(rows),
          cols_(cols),
          cells_(static_cast<std::size_t>(rows * cols), U' '),
          attrs_(cells_.size(), "") {}

    // Cursor, colours, character set and pending wrap carry over from call to call, as an update
    // goes on from where the last frame stopped. An escape sequence has to lie whole within one
    // call, since no half-read one is kept.
    void apply(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1B) {
                i = escape(bytes, i);
            } else if (b == '\a') {
                ++bells;
                ++i;
            } else if (b == '\r') {
                // A carriage return also cancels a pending wrap, so the next character goes to
                // column 1 of the same row and not of the next one.
                col_ = 1;
                pendingWrap_ = false;
                ++i;
            } else if (b == '\n') {
                lineFeed();
                ++i;
            } else {
                // Escape, bell, return and line feed are the only controls imitated. ASSERT leaves
                // apply at once, so the rest of the frame is not played after any other.
                ASSERT_GE(b, 0x20) << "control byte " << int{b};
                i = printable(bytes, i);
            }
        }
    }

    // The window changes size; like a real terminal it keeps the cursor's
    // visibility and shape.
    void resize(int rows, int cols) {
        rows_ = rows;
        cols_ = cols;
        // The old contents are dropped, not rearranged, so whatever is seen after a resize has
        // been sent again by the renderer.
        cells_.assign(static_cast<std::size_t>(rows * cols), U' ');
        attrs_.assign(cells_.size(), "");
        // Pulls the cursor back inside the new window: from row 23 it comes to row 20 when 20 rows
        // are left.
        row_ = std::min(row_, rows_);
        col_ = std::min(col_, cols_);
    }

    // UTF-8 without trailing blanks, the same form as the model's rowText, so the two can be
    // compared directly.
    std::string rowText(int row) const {
        std::string out;
        for (int c = 1; c <= cols_; ++c) cp437::appendUtf8(out, at(row, c));
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
    // The colour parameters in force when the cell was last written, such as "0;31". The string is
    // empty after a plain reset and for cells not written since the last clear.
    const std::string& attrAt(int row, int col) const {
        return attrs_[static_cast<std::size_t>((row - 1) * cols_ + col - 1)];
    }

    // The counters run for the terminal's whole life, so tests expect totals and not numbers per
    // frame.
    int bells = 0;
    int clears = 0;
    int scrolls = 0;
    int highBytes = 0;     // bytes above 127
    int designations = 0;  // G0 character set changes
    bool cursorVisible = true;
    // The digit from the last cursor style sequence. It is 0 before any has come, and 0 is also
    // the terminal's default shape.
    int cursorStyle = 0;
    int row() const { return row_; }
    int col() const { return col_; }
    bool lineDrawing() const { return lineDrawing_; }

  private:
    // Rows and columns count from 1: with 80 columns, row 2, column 1 is index 80.
    char32_t& at(int row, int col) {
        return cells_[static_cast<std::size_t>((row - 1) * cols_ + col - 1)];
    }
    char32_t at(int row, int col) const {
        return cells_[static_cast<std::size_t>((row - 1) * cols_ + col - 1)];
    }

    // Moves down and keeps the column. On the bottom row the cursor stays and the text moves up
    // instead, which is what scrolls counts.
    void lineFeed() {
        pendingWrap_ = false;
        if (row_ < rows_) {
            ++row_;
            return;
        }
        ++scrolls;
        // Source and target overlap, which std::copy allows here because the target begins before
        // the source.
        std::copy(cells_.begin() + cols_, cells_.end(), cells_.begin());
        std::fill(cells_.end() - cols_, cells_.end(), U' ');
    }

    // Reads one UTF-8 character at i, puts it in the cursor's cell and returns the index of the
    // byte after it.
    std::size_t printable(std::string_view bytes, std::size_t i) {
        char32_t cp = static_cast<unsigned char>(bytes[i]);
        if (cp > 0x7F) ++highBytes;
        // The first byte tells how many more belong to the character and which of its own bits
        // count. For the bytes E2 94 80, extra is 2, the mask 0x0F leaves 2, and adding six bits
        // twice gives 0x94 and then 0x2500, a horizontal line.
        int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
        if (extra > 0) cp &= (0x3Fu >> extra);
        ++i;
        for (int k = 0; k < extra && i < bytes.size(); ++k, ++i) {
            ++highBytes;
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3Fu);
        }
        if (lineDrawing_) cp = lineDrawingGlyph(cp);
        // The wrap happens only when another character comes. A character in the last cell of the
        // bottom row therefore scrolls nothing by itself, but the next one does.
        if (pendingWrap_) {
            col_ = 1;
            lineFeed();
        }
        at(row_, col_) = cp;
        attrs_[static_cast<std::size_t>((row_ - 1) * cols_ + col_ - 1)] = sgr_;
        // The cursor rests on the last column, so col() says 80 where the model says 81.
        if (col_ == cols_) {
            pendingWrap_ = true;
        } else {
            ++col_;
        }
        return i;
    }

    // The line and corner letters of the DEC special graphics set.
    static char32_t lineDrawingGlyph(char32_t c) {
        switch (c) {
            case 'j':
                return U'\u2518';
            case 'k':
                return U'\u2510';
            case 'l':
                return U'\u250C';
            case 'm':
                return U'\u2514';
            case 'n':
                return U'\u253C';
            case 'q':
                return U'\u2500';
            case 't':
                return U'\u251C';
            case 'u':
                return U'\u2524';
            case 'v':
                return U'\u2534';
            case 'w':
                return U'\u252C';
            case 'x':
                return U'\u2502';
            default:
                // Blanks and ordinary text end up here too, so a frame fails if it sends them
                // before going back to the ASCII set.
                ADD_FAILURE() << "no line is drawn with " << static_cast<int>(c);
                return c;
        }
    }

    // Handles the sequence that starts at i and returns the index just after it. It knows two
    // forms: ESC ( with one letter, which picks the character set, and ESC [ with parameters and a
    // final letter.
    std::size_t escape(std::string_view bytes, std::size_t i) {
        EXPECT_LT(i + 2, bytes.size());
        if (bytes[i + 1] == '(') {
            EXPECT_TRUE(bytes[i + 2] == '0' || bytes[i + 2] == 'B') << "G0 set " << bytes[i + 2];
            lineDrawing_ = bytes[i + 2] == '0';
            ++designations;
            return i + 3;
        }
        EXPECT_EQ(bytes[i + 1], '[') << "only CSI sequences and G0 sets are expected";
        std::size_t j = i + 2;
        std::string params;
        // Digits, semicolons, '?' and blanks are all below 0x40 and the final letter is above it.
        // ESC [ 1 2 ; 2 7 H gives the parameters "12;27" and the final H.
        while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) < 0x40)
            params += bytes[j++];
        EXPECT_LT(j, bytes.size());
        char final = bytes[j];
        csi(params, final);
        return j + 1;
    }

    void csi(const std::string& params, char final) {
        switch (final) {
            case 'H': {
                // A missing number means 1, so a bare CSI H goes to the top left corner, and
                // sscanf leaves the column at 1 when only a row is given.
                int r = 1, c = 1;
                if (!params.empty()) std::sscanf(params.c_str(), "%d;%d", &r, &c);
                row_ = std::clamp(r, 1, rows_);
                col_ = std::clamp(c, 1, cols_);
                // Moving the cursor cancels a pending wrap, so the next character is written
                // exactly where the sequence said.
                pendingWrap_ = false;
                return;
            }
            case 'J':
                // Clears every cell but leaves the cursor where it is; a renderer that wants it
                // elsewhere has to move it.
                EXPECT_EQ(params, "2");
                std::fill(cells_.begin(), cells_.end(), U' ');
                std::fill(attrs_.begin(), attrs_.end(), "");
                ++clears;
                return;
            case 'm':
                // Replaces the earlier colours instead of adding to them. This fits parameters
                // that begin with 0, a reset, as in "0;5". A lone 0 is kept as the empty string,
                // the same as a cell that has no colours.
                sgr_ = params == "0" ? "" : params;
                return;
            case 'l':
            case 'h':
                EXPECT_EQ(params, "?25");
                cursorVisible = final == 'h';
                return;
            case 'q':
                // The parameters are one digit and a blank, as in "4 " before the final q.
                ASSERT_EQ(params.size(), 2u);
                EXPECT_EQ(params[1], ' ');
                cursorStyle = params[0] - '0';
                return;
            default:
                ADD_FAILURE() << "unexpected sequence CSI " << params << final;
        }
    }

    // These four must stay in this order: the constructor sizes attrs_ from cells_, and members
    // are initialised in the order of their declaration.
    int rows_;
    int cols_;
    std::vector<char32_t> cells_;
    std::vector<std::string> attrs_;
    std::string sgr_;
    int row_ = 1;
    int col_ = 1;
    bool pendingWrap_ = false;
    bool lineDrawing_ = false;
};

class RendererTest : public ::testing::Test {
  protected:
    // Covers the window's rows only. Row 25 of the model is not drawn and has a test of its own.
    void expectTerminalShowsModel(const FakeTerminal& shown) {
        for (int r = 1; r <= kWindowRows; ++r) {
            EXPECT_EQ(shown.rowText(r), screen.rowText(r)) << "row " << r;
        }
    }
    // The screen holds code page characters, so the UTF-8 text of a test is converted first.
    // ItemEnd::Stay leaves the cursor right behind the text, where a following putText goes on.
    void printAt(int row, int col, std::string_view utf8) {
        screen.moveCursor(row, col);
        screen.printText(cp437::fromUtf8(utf8), ItemEnd::Stay);
    }

    Screen screen;
    Renderer renderer;
    // One row taller than the 24 that are drawn, like a standard 80 by 25 terminal.
    FakeTerminal term{25, 80};
};

// The text on row 24 reaches column 80, and the frame must still end without a scroll. No cursor
// shape has been set, so the first frame has to hide the terminal's cursor.
TEST_F(RendererTest, FirstFrameClearsOnceAndDrawsEverything) {
    printAt(4, 14, "╔═══╗");
    printAt(5, 14, "║ Wheelfitting ║");
    printAt(24, 1, std::string(80, 'x'));
    term.apply(renderer.start(screen, {25, 80}));
    EXPECT_EQ(term.clears, 1);
    EXPECT_EQ(term.scrolls, 0);
    expectTerminalShowsModel(term);
    EXPECT_EQ(term.rowText(4), "             ╔═══╗");
    EXPECT_FALSE(term.cursorVisible);
}

// The result must be an empty string, so not even a cursor move or a colour reset may be sent for
// nothing.
TEST_F(RendererTest, AnUnchangedFrameSendsNothing) {
    printAt(10, 5, "hello");
    term.apply(renderer.start(screen, {25, 80}));
    EXPECT_EQ(renderer.update(screen), "");
    // A change that puts back what was there is no change for the terminal.
    printAt(10, 5, "hello");
    EXPECT_EQ(renderer.update(screen), "");
}

TEST_F(RendererTest, OneChangedCellSendsAShortUpdate) {
    printAt(12, 10, "Trains to try: 100");
    term.apply(renderer.start(screen, {25, 80}));
    // The 18 characters from column 10 end in column 27, so this turns 100 into 101. The cursor
    // move takes eight bytes and the digit one, nine in all against a limit of ten.
    printAt(12, 27, "1");
    std::string out = renderer.update(screen);
    EXPECT_LE(out.size(), 10u) << out;
    EXPECT_NE(out.find("\x1b[12;27H1"), std::string::npos) << out;
    term.apply(out);
    expectTerminalShowsModel(term);
}

TEST_F(RendererTest, ManyFramesKeepTheTerminalEqualToTheModel) {
    term.apply(renderer.start(screen, {25, 80}));
    // Scrolling, wrapping past column 80, blinking and plain text, frame by frame.
    for (int i = 0; i < 60; ++i) {
        screen.setColour(i % 3 == 0 ? 23 : 7);
        // The lengths run from 0 to 81, so some lines are empty and the last one is longer than a
        // row.
        screen.printText(
            std::string(static_cast<std::size_t>(i * 7 % 83), static_cast<char>('a' + i % 26)),
            i % 2 ? ItemEnd::NewLine : ItemEnd::NextZone);
        screen.printNumber(static_cast<float>(i), ItemEnd::NewLine);
        term.apply(renderer.update(screen));
        expectTerminalShowsModel(term);
        // Stops at the first frame that differs, since the ones after it would mostly repeat the
        // same difference.
        if (HasFailure()) return;
    }
    // The model has scrolled many times by now, but the terminal must not: the renderer rewrites
    // the changed cells in place, and the one clear comes from start.
    EXPECT_EQ(term.clears, 1);
    EXPECT_EQ(term.scrolls, 0);
}

TEST_F(RendererTest, AllCodePageCharactersAreSentAsTheirUnicode) {
    for (int code = 0; code < 256; ++code) {
        // Lays the 256 codes out 80 to a row: code 200 goes to row 3, column 41. Codes below 32
        // are stored as characters too, and apply would fail if one were sent as a raw control
        // byte.
        screen.moveCursor(1 + code / 80, 1 + code % 80);
        screen.putChar(static_cast<std::uint8_t>(code));
    }
    term.apply(renderer.start(screen, {25, 80}));
    for (int code = 0; code < 256; ++code) {
        std::string want;
        cp437::appendUtf8(want, cp437::toUnicode(static_cast<std::uint8_t>(code)));
        // rowText drops trailing blanks, so the row is filled up again to have a character in
        // every column the walk below may reach.
        std::string row = term.rowText(1 + code / 80) + std::string(80, ' ');
        // Find the cell by walking UTF-8 characters of the row.
        std::size_t pos = 0;
        for (int c = 0; c < code % 80; ++c) {
            // Steps over one whole character: its first byte and the bytes of the form 10xxxxxx
            // that continue it. Characters differ in length, so a column number is not a byte
            // position.
            do ++pos;
            while (pos < row.size() && (static_cast<unsigned char>(row[pos]) & 0xC0) == 0x80);
        }
        EXPECT_EQ(row.compare(pos, want.size(), want), 0) << "code " << code;
    }
    EXPECT_EQ(term.designations, 0) << "a UTF-8 terminal never changes its character set";
}

TEST_F(RendererTest, BellsSoundOncePerBellSinceTheLastFrame) {
    term.apply(renderer.start(screen, {25, 80}));
    screen.beep();
    screen.beep();
    term.apply(renderer.update(screen));
    EXPECT_EQ(term.bells, 2);
    term.apply(renderer.update(screen));
    EXPECT_EQ(term.bells, 2);
    // A flood of bells is cut to kMaxBellsPerFrame, added to the two from before.
    for (int i = 0; i < 1000; ++i) screen.beep();
    term.apply(renderer.update(screen));
    EXPECT_EQ(term.bells, 2 + static_cast<int>(Renderer::kMaxBellsPerFrame));
}

// A bell sounds in the frame after it and never again: later frames that
// change the screen, a resize redraw and the last frame ring nothing old.
TEST_F(RendererTest, ABellIsNotSoundedAgainByLaterFrames) {
    term.apply(renderer.start(screen, {25, 80}));
    screen.beep();
    term.apply(renderer.update(screen));
    ASSERT_EQ(term.bells, 1);
    // Each pass changes a cell, so the update has something to send and could wrongly ring the old
    // bell along with it.
    for (int frame = 0; frame < 3; ++frame) {
        screen.moveCursor(1, 1);
        screen.putText(std::string(1, static_cast<char>('a' + frame)));
        term.apply(renderer.update(screen));
    }
    EXPECT_EQ(term.bells, 1);
    // Enough bells to reach the limit for one frame. Any beyond it are dropped, not saved up for
    // the frame after.
    for (int i = 0; i < 20; ++i) screen.beep();
    term.apply(renderer.update(screen));
    screen.putText("x");
    term.apply(renderer.update(screen));
    EXPECT_EQ(term.bells, 1 + static_cast<int>(Renderer::kMaxBellsPerFrame));
    term.apply(renderer.resize(screen, {25, 80}));
    term.apply(renderer.finish(screen));
    EXPECT_EQ(term.bells, 1 + static_cast<int>(Renderer::kMaxBellsPerFrame));
}

TEST_F(RendererTest, CursorShapesFollowLineEntry) {
    screen.moveCursor(23, 18);
    term.apply(renderer.start(screen, {25, 80}));
    EXPECT_FALSE(term.cursorVisible);

    // The steps share one renderer and one terminal, so their order counts: the hidden cursor
    // keeps style 4 from the step before. In the terminal's numbering 4 is a steady underline and
    // 2 a steady block, which is used for the half block.
    struct Step {
        CursorShape shape;
        bool visible;
        int style;
    };
    const Step steps[] = {
        {CursorShape::Underline, true, 4},
        {CursorShape::HalfBlock, true, 2},
        {CursorShape::Underline, true, 4},
        {CursorShape::Hidden, false, 4},
    };
    for (const Step& s : steps) {
        screen.setCursorShape(s.shape);
        term.apply(renderer.update(screen));
        EXPECT_EQ(term.cursorVisible, s.visible);
        EXPECT_EQ(term.cursorStyle, s.style);
        // A hidden cursor may be left anywhere, so its place matters only while it is shown.
        if (s.visible) {
            EXPECT_EQ(term.row(), 23);
            EXPECT_EQ(term.col(), 18);
        }
    }
}

// The three letters from column 78 leave the model's cursor in column 81. The terminal has no such
// column, so it must show the cursor on column 80.
TEST_F(RendererTest, TheCursorFollowsTypingAndShowsWrapPendingInColumn80) {
    screen.setCursorShape(CursorShape::Underline);
    screen.moveCursor(3, 78);
    term.apply(renderer.start(screen, {25, 80}));
    screen.putText("abc");  // ends in column 80, wrap pending
    term.apply(renderer.update(screen));
    EXPECT_TRUE(term.cursorVisible);
    EXPECT_EQ(term.row(), 3);
    EXPECT_EQ(term.col(), 80);
    expectTerminalShowsModel(term);
}

TEST_F(RendererTest, BlinkIsSgr5AndColoursAreAnsi) {
    // 23 is 16 + 7: adding 16 to a colour makes it blink.
    screen.setColour(23);
    printAt(5, 1, "EXACT");
    screen.setColour(7);
    printAt(6, 1, "plain");
    // VGA and ANSI number red and blue the other way round, so colour 4 becomes 31, where 30 + 4
    // would be blue. Yellow is 14, that is 8 + 6: the 8 selects the bright codes from 90 on, and 6
    // becomes ANSI's 3, which makes 93.
    screen.setColour(4);  // VGA red
    printAt(7, 1, "red");
    screen.setColour(14);  // VGA yellow, bright
    printAt(8, 1, "yellow");
    term.apply(renderer.start(screen, {25, 80}));
    EXPECT_EQ(term.attrAt(5, 1), "0;5");
    EXPECT_EQ(term.attrAt(6, 1), "");
    EXPECT_EQ(term.attrAt(7, 1), "0;31");
    EXPECT_EQ(term.attrAt(8, 1), "0;93");
    // The attribute byte has the blink bit on top, then the background, then the foreground. 0x07
    // is plain text and needs only a reset; 0x9F is 0x80 for blinking, background 1 and foreground
    // 15.
    EXPECT_EQ(sgrFor(0x07), "\x1b[0m");
    EXPECT_EQ(sgrFor(0x9F), "\x1b[0;5;97;44m");  // bright white on blue, blinking
}

TEST_F(RendererTest, Row25IsNeverDrawn) {
    screen.moveCursor(25, 1);
    screen.putText("row twenty-five");
    printAt(24, 1, "row twenty-four");
    // Thirty rows would have room for row 25, so it is left out on purpose and not for want of
    // space.
    term.apply(renderer.start(screen, {30, 100}));
    screen.putText(" more");
    term.apply(renderer.update(screen));
    EXPECT_EQ(term.rowText(24), "row twenty-four more");
    EXPECT_EQ(term.rowText(25), "");
    EXPECT_EQ(term.scrolls, 0);
}

TEST_F(RendererTest, ASmallWindowGetsAMessageAndARedrawWhenItGrows) {
    printAt(4, 1, "the menu");
    std::string out = renderer.start(screen, {20, 60});
    // Sizes are passed as rows and then columns, while the notice names the columns first, hence
    // "60 by 20".
    FakeTerminal small(20, 60);
    small.apply(out);
    EXPECT_TRUE(renderer.tooSmall());
    EXPECT_EQ(small.rowText(1), "Please make this window at least 80 columns by 24 rows:");
    EXPECT_EQ(small.rowText(3), "(now 60 by 20)");
    EXPECT_EQ(small.rowText(4), "");
    // Changes while too small draw nothing, but bells still sound.
    printAt(5, 1, "more");
    screen.beep();
    small.apply(renderer.update(screen));
    EXPECT_EQ(small.rowText(5), "");
    EXPECT_EQ(small.bells, 1);

    // This terminal is still blank, so the redraw has to bring the whole screen, including the
    // "more" that was printed while the window was too small.
    term.apply(renderer.resize(screen, {25, 80}));
    EXPECT_FALSE(renderer.tooSmall());
    expectTerminalShowsModel(term);
}

// Both the renderer and the terminal remember the cursor's state across a redraw. If the two
// disagreed, the user would be left at a prompt without a cursor, so each way of redrawing is
// tried.
TEST_F(RendererTest, TheCursorIsShownAgainAfterEveryRedrawAtAPrompt) {
    struct Case {
        const char* name;
        std::vector<TerminalSize> sizes;  // the window's sizes after the first frame
    };
    const Case cases[] = {
        {"too small, then large enough", {{20, 60}, {25, 80}}},
        {"too small twice, then large enough", {{20, 60}, {10, 40}, {24, 80}}},
        {"larger", {{40, 120}}},
        {"the same size (stopped and continued)", {{25, 80}}},
    };
    for (const Case& c : cases) {
        Screen s;
        s.moveCursor(23, 1);
        // The text has 30 characters, which puts the cursor in column 31.
        s.putText("Enter the letter required: ? t");
        s.setCursorShape(CursorShape::Underline);
        Renderer r;
        FakeTerminal t(25, 80);
        t.apply(r.start(s, {25, 80}));
        ASSERT_TRUE(t.cursorVisible) << c.name;
        for (TerminalSize size : c.sizes) {
            // The terminal changes first and the renderer answers afterwards, as with a real
            // window.
            t.resize(size.rows, size.cols);
            t.apply(r.resize(s, size));
        }
        EXPECT_TRUE(t.cursorVisible) << c.name;
        EXPECT_EQ(t.cursorStyle, 4) << c.name;
        EXPECT_EQ(t.row(), 23) << c.name;
        EXPECT_EQ(t.col(), 31) << c.name;
        // At a key wait the cursor stays hidden through the same redraws.
        s.setCursorShape(CursorShape::Hidden);
        t.apply(r.update(s));
        t.apply(r.resize(s, c.sizes.back()));
        EXPECT_FALSE(t.cursorVisible) << c.name;
    }
}

// Sends all 256 codes through the ASCII renderer. Box characters must arrive as letters of the
// line-drawing set and everything else as one printable ASCII character, so the columns still line
// up.
TEST_F(RendererTest, AsciiOutputSendsNoByteAbove127) {
    for (int code = 0; code < 256; ++code) {
        screen.moveCursor(1 + code / 80, 1 + code % 80);
        screen.putChar(static_cast<std::uint8_t>(code));
    }
    Renderer ascii(TerminalCharset::Ascii);
    std::string out = ascii.start(screen, {25, 80});
    term.apply(out);
    EXPECT_EQ(term.highBytes, 0);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(),
                            [](char b) { return static_cast<unsigned char>(b) <= 0x7F; }));
    EXPECT_FALSE(term.lineDrawing()) << "a frame ends in the ASCII set";
    std::u32string shown;
    for (int code = 0; code < 256; ++code) {
        std::string row = term.rowText(1 + code / 80) + std::string(80, ' ');
        std::u32string cells;
        // Turns the row back into one code point per column. Two continuation bytes are enough,
        // since the cells hold ASCII or lines from U+2500 upwards.
        for (std::size_t i = 0; i < row.size();) {
            auto b = static_cast<unsigned char>(row[i]);
            int extra = b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
            char32_t cp = extra ? b & (0x3Fu >> extra) : b;
            for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (row[i + k] & 0x3Fu);
            cells += cp;
            i += static_cast<std::size_t>(extra) + 1;
        }
        shown += cells[static_cast<std::size_t>(code % 80)];
    }
    for (int code = 0; code < 256; ++code) {
        char32_t cp = shown[static_cast<std::size_t>(code)];
        // In code page 437 the single and double box characters are 0xB3 to 0xDA. The shades
        // before them and the solid blocks after them are not lines and get ASCII characters
        // instead.
        bool boxLine = code >= 0xB3 && code <= 0xDA;
        if (boxLine) {
            // The eleven shapes the fake terminal can draw run from U+2500 to U+253C, and double
            // lines are among them as single ones.
            EXPECT_TRUE(cp >= 0x2500 && cp <= 0x253C) << "code " << code << " drawn as a line";
        } else {
            EXPECT_TRUE(cp >= 0x20 && cp <= 0x7E) << "code " << code << " has an ASCII stand-in";
        }
    }
    // A few stand-ins as a reader expects them.
    const std::pair<std::uint8_t, char32_t> standIns[] = {
        {0x82, U'e'},      {0x8E, U'A'},      {0xA4, U'n'},      {0xAB, U'?'},
        {0xB0, U'#'},      {0xE6, U'u'},      {0xF1, U'+'},      {0xF8, U'o'},
        {0x01, U'o'},      {0x00, U' '},      {0xCD, U'\u2500'}, {0xBA, U'\u2502'},
        {0xC9, U'\u250C'}, {0xBB, U'\u2510'}, {0xC8, U'\u2514'}, {0xBC, U'\u2518'},
        {0xCE, U'\u253C'}, {0xB4, U'\u2524'},
    };
    for (auto [code, want] : standIns) EXPECT_EQ(shown[code], want) << "code " << int{code};
    EXPECT_NE(ascii.exitSequence(screen).find("\x1b(B"), std::string::npos)
        << "the way out selects ASCII, whatever a signal interrupted";
}

// The title screen on a terminal that is not UTF-8: the same rows, its double
// boxes drawn with single lines from the line-drawing set, and no byte above 127.
TEST(AsciiRenderer, DrawsTheTitleBoxesWithTheLineDrawingSet) {
    testing::Rig rig;
    // The key has to be queued before showTitle is called, as nothing can add one while it runs.
    rig.keys.type("\r");
    showTitle(rig.ctx);
    Renderer ascii(TerminalCharset::Ascii);
    std::string out = ascii.start(rig.screen, {25, 80});
    FakeTerminal shown(25, 80);
    shown.apply(out);
    EXPECT_EQ(shown.highBytes, 0);
    // In the line-drawing set l is the upper left corner and q a horizontal line. Finding them
    // together shows that a run of lines is sent after a single switch of the set.
    EXPECT_NE(out.find("\x1b(0lqqq"), std::string::npos) << "a box top from the line-drawing set";
    const std::pair<std::string_view, std::string_view> singleOfDouble[] = {
        {"═", "─"}, {"║", "│"}, {"╔", "┌"}, {"╗", "┐"}, {"╚", "└"}, {"╝", "┘"}};
    int boxRows = 0;
    for (int r = 1; r <= kWindowRows; ++r) {
        // The expected row is the model's row with every double line character replaced by its
        // single form.
        std::string want = rig.screen.rowText(r);
        for (auto [twin, single] : singleOfDouble) {
            // Each pass removes one double character and puts in none, so the search comes to an
            // end.
            for (std::size_t at = want.find(twin); at != std::string::npos; at = want.find(twin)) {
                want.replace(at, twin.size(), single);
            }
        }
        // A row that was altered holds part of a box. Counting these guards against a title
        // without boxes, which would pass the row comparison with nothing to convert.
        if (want != rig.screen.rowText(r)) ++boxRows;
        EXPECT_EQ(shown.rowText(r), want) << "row " << r;
    }
    EXPECT_EQ(boxRows, 14) << "the title's three boxes";
}

TEST_F(RendererTest, AsciiUpdatesKeepBoxesAndTextInTheirSets) {
    Renderer ascii(TerminalCharset::Ascii);
    printAt(4, 14, "╔══╗ab╔╗");
    term.apply(ascii.start(screen, {25, 80}));
    EXPECT_EQ(term.rowText(4), "             ┌──┐ab┌┐");
    // Changes next to box characters, close enough for the gap to be rewritten.
    printAt(4, 16, "x");
    // Column 17, the corner between x and c, has not changed but is sent again. The update must
    // switch to the line-drawing set for that one cell and back to ASCII before the c.
    printAt(4, 18, "c");
    printAt(4, 22, "║");
    std::string out = ascii.update(screen);
    EXPECT_EQ(out.find("\x1b[4;18H"), std::string::npos) << "the gap is rewritten: " << out;
    term.apply(out);
    EXPECT_EQ(term.rowText(4), "             ┌─x┐cb┌┐│");
    EXPECT_EQ(term.highBytes, 0);
    EXPECT_FALSE(term.lineDrawing());
}

TEST_F(RendererTest, AResizeRedrawsEverything) {
    printAt(4, 1, "the menu");
    term.apply(renderer.start(screen, {25, 80}));
    // A new, blank terminal takes the place of the resized one, so a row the renderer left out
    // because it had been sent before would be missing here.
    FakeTerminal bigger(40, 120);
    bigger.apply(renderer.resize(screen, {40, 120}));
    EXPECT_EQ(bigger.clears, 1);
    EXPECT_EQ(bigger.rowText(4), "the menu");
}

TEST_F(RendererTest, FinishLeavesTheCursorShownBelowTheOutput) {
    struct Case {
        int cursorRow, cursorCol, lastTextRow, terminalRows, expectRow, expectScrolls;
    };
    // Wherever the cursor was, the shell gets the row after the last text. In the last case that
    // would be row 25 of 24, so the terminal scrolls once and the shell gets row 24.
    const Case cases[] = {
        {24, 1, 23, 25, 24, 0},   // after an answer's Enter: the shell takes the empty row
        {12, 30, 12, 25, 13, 0},  // mid-line: the next line
        {5, 1, 20, 25, 21, 0},    // never over text further down
        {24, 8, 24, 25, 25, 0},   // the row below the window
        {24, 8, 24, 24, 24, 1},   // ... which a 24-row window makes by scrolling
    };
    for (const Case& c : cases) {
        Screen s;
        s.moveCursor(c.lastTextRow, 1);
        s.putText("text");
        // Not the default shape, so finish has something to put back.
        s.setCursorShape(CursorShape::HalfBlock);
        // Comes after putText, which moves the cursor itself.
        s.placeCursor(c.cursorRow, c.cursorCol);
        Renderer r;
        FakeTerminal t(c.terminalRows, 80);
        t.apply(r.start(s, {c.terminalRows, 80}));
        t.apply(r.finish(s));
        EXPECT_TRUE(t.cursorVisible);
        EXPECT_EQ(t.cursorStyle, 0) << "default cursor shape";
        EXPECT_EQ(t.row(), c.expectRow) << "cursor " << c.cursorRow << "," << c.cursorCol;
        EXPECT_EQ(t.col(), 1);
        EXPECT_EQ(t.scrolls, c.expectScrolls);
    }
}

// Ended while the window is too small (a signal, the end of input): the shell
// follows the whole notice, its size line included, and overwrites none of it.
TEST_F(RendererTest, FinishInATooSmallWindowLeavesTheNoticeWhole) {
    struct Case {
        int rows, cols, expectRow, expectScrolls;
        std::vector<std::string> notice;
    };
    // The notice has three lines, and each case lists the rows as they stand after finish. With 20
    // rows it fits, and the shell gets row 4. With three rows it fills the window, so making room
    // scrolls its first line away. With two rows the size line was not drawn at all, and the
    // scroll leaves only the second line.
    const Case cases[] = {
        {20,
         60,
         4,
         0,
         {"Please make this window at least 80 columns by 24 rows:", "wheelfit needs them all.",
          "(now 60 by 20)"}},
        {3, 70, 3, 1, {"wheelfit needs them all.", "(now 70 by 3)", ""}},
        {2, 70, 2, 1, {"wheelfit needs them all.", ""}},
    };
    for (const Case& c : cases) {
        printAt(4, 1, "the menu");
        Renderer r;
        FakeTerminal t(c.rows, c.cols);
        t.apply(r.start(screen, {c.rows, c.cols}));
        t.apply(r.finish(screen));
        const std::string size = std::to_string(c.cols) + "x" + std::to_string(c.rows);
        for (std::size_t i = 0; i < c.notice.size(); ++i) {
            EXPECT_EQ(t.rowText(static_cast<int>(i) + 1), c.notice[i]) << size << " row " << i + 1;
        }
        // The model's cursor is hidden here, as no shape was set, but the shell needs a visible
        // one.
        EXPECT_TRUE(t.cursorVisible) << size;
        EXPECT_EQ(t.row(), c.expectRow) << size;
        EXPECT_EQ(t.col(), 1) << size;
        EXPECT_EQ(t.scrolls, c.expectScrolls) << size;
    }
}

}  // namespace
}  // namespace wheelfit
