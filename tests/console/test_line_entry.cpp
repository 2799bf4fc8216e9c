/*
 * Plays scripted keys into a Console and checks the answer it returns, the Screen model it leaves
 * behind, the bells and the cursor. The console works on the fixture's own screen, keys and
 * presenter, so a test reads its results there. The keys have to be queued before the question is
 * asked, because the call runs until it has an answer, a break key or no more keys. States in the
 * middle of a line are gone by then; the recording presenter keeps the cursor as it stood before
 * each read. Three tables cover the number rules, the text rules and the editing keys, and single
 * tests cover wrapping, scrolling, breaks and single-key waits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/presenter.h"
#include "console/screen.h"
#include "core/failure.h"
#include "tests/support/case_names.h"
#include "tests/support/scripted_keys.h"

namespace wheelfit {
namespace {

// Records what the display would have shown at each read.
class RecordingPresenter : public Presenter {
  public:
    // The cursor as the model held it at one read. A col of 81 means that a character has just
    // filled column 80 and the wrap is still pending.
    struct Seen {
        CursorShape shape;
        int row;
        int col;
    };
    void refresh(const Screen&) override {}
    // Comes before the first key of a line, beforeKey before each later one. Both append to seen,
    // so an index into it counts reads of either kind: "ab" and Enter give one line start and two
    // key reads.
    void beforeInput(const Screen& s) override {
        ++lineStarts;
        seen.push_back({s.cursorShape(), s.cursorRow(), s.cursorCol()});
    }
    void beforeKey(const Screen& s) override {
        ++keyReads;
        seen.push_back({s.cursorShape(), s.cursorRow(), s.cursorCol()});
    }
    void finish(const Screen&) override {}

    int lineStarts = 0;
    int keyReads = 0;
    // Not emptied between questions, so a test that asks several and looks at single entries has
    // to clear it itself.
    std::vector<Seen> seen;
};

// One step of a key script: typed text, or one special key.
struct Step {
    // Neither constructor is explicit, so a braced list can mix text and keys, as in {"abc",
    // KeyCode::Left, "X"}. This one leaves code at Char, by which press tells text from a special
    // key.
    Step(const char* t) : text(t) {}
    Step(KeyCode c) : code(c) {}
    std::string text;
    KeyCode code = KeyCode::Char;
};

class LineEntry : public ::testing::Test {
  protected:
    // Only queues the steps; the editor sees them when a console call reads them.
    void press(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (s.code == KeyCode::Char) {
                keys.type(s.text);
            } else {
                keys.press(s.code);
            }
        }
    }
    // Puts the cursor where the prompt is to begin. Rows and columns count from 1.
    void startAt(int row, int col = 1) { screen.moveCursor(row, col); }
    // Compares consecutive rows from first downwards. rowText drops trailing blanks, so "" stands
    // for a row with nothing visible on it.
    void expectRows(int first, const std::vector<std::string>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = first + static_cast<int>(i);
            EXPECT_EQ(screen.rowText(row), rows[i]) << "row " << row;
        }
    }
    void expectCursor(int row, int col) {
        EXPECT_EQ(screen.cursorRow(), row);
        EXPECT_EQ(screen.cursorCol(), col);
    }

    // The console is built from the three members before it, and members are built in the order of
    // their declaration, so it has to stay last.
    Screen screen;
    ScriptedKeys keys;
    RecordingPresenter presenter;
    Console console{screen, keys, presenter};
};

// The refused line is on row 10, a blank row and the message follow, and the new prompt is on row
// 13. The second Enter therefore leaves the cursor on row 14.
TEST_F(LineEntry, RefusedNumberLeavesAnEmptyRowThenRedo) {
    startAt(10);
    keys.type("8x\r8\r");
    EXPECT_EQ(console.inputNumber("Enter leadscrew tpi", true), 8.0f);
    expectRows(10,
               {"Enter leadscrew tpi? 8x", "", "Redo from start", "Enter leadscrew tpi? 8", ""});
    expectCursor(14, 1);
}

// Only the refused answer is queued, so the second prompt finds no key and InputEnded stops the
// console right there, with the cursor still where the user would see it.
TEST_F(LineEntry, RefusedNumberShowsTheCursorAfterTheNewPrompt) {
    startAt(10);
    keys.type("8x\r");
    EXPECT_THROW(console.inputNumber("Enter leadscrew tpi", true), InputEnded);
    // The last line start is the second prompt, cursor after "? ".
    ASSERT_EQ(presenter.lineStarts, 2);
    // The prompt's 19 characters and "? " fill columns 1 to 21, which leaves the cursor in column
    // 22.
    EXPECT_EQ(presenter.seen.back().row, 13);
    EXPECT_EQ(presenter.seen.back().col, 22);
}

// 1E39 is beyond the largest float, about 3.4E38. The message takes a row of its own, so the
// second prompt comes one row lower than after a plain refusal.
TEST_F(LineEntry, OverflowShowsItsMessageBeforeRedo) {
    startAt(10);
    keys.type("1E39\r7\r");
    EXPECT_EQ(console.inputNumber("Enter leadscrew tpi", true), 7.0f);
    expectRows(10, {"Enter leadscrew tpi? 1E39", "", "Overflow", "Redo from start",
                    "Enter leadscrew tpi? 7"});
}

// The true argument adds "? " straight after the prompt, with no blank between, even when the
// prompt ends in a colon of its own.
TEST_F(LineEntry, QuestionMarkFollowsTheColonDirectly) {
    startAt(5);
    keys.type("2\r");
    EXPECT_EQ(console.inputNumber("                 Enter Module for gear :", true), 2.0f);
    expectRows(5, {"                 Enter Module for gear :? 2"});
}

// With false no "? " is added, and the repeated prompt must start with the same three blanks. The
// bare Enter that follows is a valid answer and counts as 0.
TEST_F(LineEntry, RedoPromptKeepsItsIndent) {
    startAt(3);
    keys.type("1,2\r\r");
    EXPECT_EQ(console.inputNumber("   Teeth", false), 0.0f);
    expectRows(3, {"   Teeth1,2", "", "Redo from start", "   Teeth", ""});
}

// From column 70 there are 11 cells left, so "Twenty char" stays on row 1 and the other nine
// characters go to row 2. The prompt is split, not moved as a whole to the next row.
TEST_F(LineEntry, LongPromptWrapsWithoutTheFitRule) {
    startAt(1, 70);
    keys.type("5\r");
    EXPECT_EQ(console.inputNumber("Twenty characters!!!", true), 5.0f);
    expectRows(1, {std::string(69, ' ') + "Twenty char", "acters!!!? 5"});
}

// One answer typed at the prompt "N? ". When accepted is false and message is null, "Redo from
// start" is expected alone.
struct NumberAnswer {
    const char* typed;
    bool accepted;
    float value;          // when accepted
    const char* message;  // the row before "Redo from start" when refused with one
};

// Blanks inside a decimal number are skipped ("1 2 . 5" is 12.5), but in a hexadecimal one they
// refuse the line. E, e and D all start an exponent, and an E without digits adds nothing. &H1F is
// 1 * 16 + 15 = 31, and &H10000 is 65536, one more than 16 bits hold. The accepted values have an
// exact float form, so the test may compare them with EXPECT_EQ.
const NumberAnswer kNumberAnswers[] = {
    {"12", true, 12.0f, nullptr},      {"", true, 0.0f, nullptr},
    {"-3.5", true, -3.5f, nullptr},    {"1 2 . 5", true, 12.5f, nullptr},
    {".5", true, 0.5f, nullptr},       {"2.5E3", true, 2500.0f, nullptr},
    {"2.5e3", true, 2500.0f, nullptr}, {"2.5D3", true, 2500.0f, nullptr},
    {"1E", true, 1.0f, nullptr},       {"&H1F", true, 31.0f, nullptr},
    {"20#", true, 20.0f, nullptr},     {"  7  ", true, 7.0f, nullptr},
    {"12x", false, 0, nullptr},        {"1,2", false, 0, nullptr},
    {"1.2.3", false, 0, nullptr},      {"abc", false, 0, nullptr},
    {"&H1 F", false, 0, nullptr},      {"1E39", false, 0, "Overflow"},
    {"&H10000", false, 0, "Overflow"}, {"1.5%", false, 0, "Type mismatch"},
};

// Adds WithParamInterface to the fixture rather than TestWithParam, which would bring in a second
// ::testing::Test base.
class NumberAnswers : public LineEntry, public ::testing::WithParamInterface<NumberAnswer> {};

// A second answer, 99, waits behind each one from the table. A refused answer makes the console
// read on and return 99; an accepted one must leave those three keys in the queue.
TEST_P(NumberAnswers, AcceptOrRedo) {
    const NumberAnswer& a = GetParam();
    startAt(2);
    keys.type(a.typed);
    keys.type("\r99\r");
    const float got = console.inputNumber("N", true);
    const std::string echo = std::string("N? ") + a.typed;
    // rowText has no trailing blanks, so the expected echo must lose them too: an empty answer
    // leaves "N?". The loop stops at the N at the latest.
    std::string trimmed = echo;
    while (trimmed.back() == ' ') trimmed.pop_back();
    if (a.accepted) {
        EXPECT_EQ(got, a.value);
        expectRows(2, {trimmed, ""});
        EXPECT_EQ(keys.remaining(), 3u);  // "99" and Enter not read
    } else if (a.message == nullptr) {
        EXPECT_EQ(got, 99.0f);
        expectRows(2, {trimmed, "", "Redo from start", "N? 99"});
    } else {
        // The message is on row 4, which moves "Redo from start" to row 5 and the new prompt to
        // row 6.
        EXPECT_EQ(got, 99.0f);
        expectRows(2, {trimmed, "", a.message, "Redo from start", "N? 99"});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NumberAnswers, ::testing::ValuesIn(kNumberAnswers),
                         testing::NameFrom<&NumberAnswer::typed>{});

// A null answer means refusal, while "" is an empty answer that was accepted; the two must not be
// mixed up.
struct TextAnswer {
    const char* typed;
    const char* answer;  // nullptr: refused
};

// Blanks around an unquoted answer are dropped, while quotes keep the blanks and commas between
// them and are removed themselves. A comma outside quotes or text after the closing quote refuses
// the line. A missing closing quote is accepted, and a quote in the middle of a word is an
// ordinary character.
const TextAnswer kTextAnswers[] = {
    {"Y", "Y"},
    {"y", "y"},
    {"  Y  ", "Y"},
    {"\"Y\"", "Y"},
    {"  \"Y\"  ", "Y"},
    {"Y,N", nullptr},
    {",", nullptr},
    {"\"Y\"x", nullptr},
    {"\"a, b \"", "a, b "},
    {"\"open to the end ", "open to the end "},
    {"\"\"", ""},
    {"", ""},
    {"    ", ""},
    {"two words", "two words"},
    {"a\"b", "a\"b"},
};

class TextAnswers : public LineEntry, public ::testing::WithParamInterface<TextAnswer> {};

// No answer in the table is "Z", so getting it back shows that the first line was refused and the
// second one read.
TEST_P(TextAnswers, TextRule) {
    const TextAnswer& a = GetParam();
    startAt(4);
    keys.type(a.typed);
    keys.type("\rZ\r");
    const std::string got = console.inputText("Choice", true);
    if (a.answer != nullptr) {
        EXPECT_EQ(got, a.answer);
    } else {
        EXPECT_EQ(got, "Z");
        // Row 4 keeps the refused line and row 5 is blank, so the message is on row 6.
        EXPECT_EQ(screen.rowText(6), "Redo from start");
        EXPECT_EQ(screen.rowText(7), "Choice? Z");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TextAnswers, ::testing::ValuesIn(kTextAnswers),
                         testing::NameFrom<&TextAnswer::typed>{});

// Each editing key: the keys, then what the row shows just before Enter (the
// row keeps it) and the text returned.
struct EditCase {
    const char* name;
    // Without the final Enter, which the test adds.
    std::vector<Step> steps;
    // UTF-8, as rowText returns it, whereas answer holds code page bytes: the byte 9C is shown as
    // a pound sign and returned unchanged. The two also differ in leading blanks, which the row
    // shows and the answer loses.
    const char* row;
    const char* answer;
    std::uint64_t bells;
};

// Typing overwrites until Ins is pressed. EditsKeepInsertOn goes furthest: with "abcd" and the
// cursor on c, Backspace removes b, Del removes c, Tab puts seven blanks before d to reach the
// stop at eight, and X is still inserted, which gives "a", seven blanks and "Xd". In the last
// entry the literal is split because \x7Fb would be read as one longer hexadecimal escape.
const EditCase kEdits[] = {
    {"Overwrite", {"abc", KeyCode::Left, KeyCode::Left, "X"}, "aXc", "aXc", 0},
    {"Insert", {"abc", KeyCode::Left, KeyCode::Left, KeyCode::Ins, "XY"}, "aXYbc", "aXYbc", 0},
    {"InsTwiceIsOverwrite",
     {"abc", KeyCode::Home, KeyCode::Ins, KeyCode::Ins, "X"},
     "Xbc",
     "Xbc",
     0},
    {"BackspaceBlanksTheFreedCell", {"abc", KeyCode::Backspace}, "ab", "ab", 0},
    {"BackspaceMidLine", {"abcd", KeyCode::Left, KeyCode::Backspace, "X"}, "abX", "abX", 0},
    {"BackspaceAtStartDeletesFirst", {"abc", KeyCode::Home, KeyCode::Backspace}, "bc", "bc", 0},
    {"BackspaceOnEmptyLine", {KeyCode::Backspace, "a"}, "a", "a", 0},
    {"Del", {"abc", KeyCode::Home, KeyCode::Del, KeyCode::Del}, "c", "c", 0},
    {"DelAtEnd", {"abc", KeyCode::Del}, "abc", "abc", 0},
    {"LeftAtStart", {"ab", KeyCode::Home, KeyCode::Left, "X"}, "Xb", "Xb", 0},
    {"RightMoves", {"abc", KeyCode::Home, KeyCode::Right, "X"}, "aXc", "aXc", 0},
    {"RightAtEndAddsBlank", {"ab", KeyCode::Right, KeyCode::Right, "c"}, "ab  c", "ab  c", 0},
    {"HomeEnd", {"abc", KeyCode::Home, KeyCode::End, "d"}, "abcd", "abcd", 0},
    {"CtrlLeftToWordStart", {"one two", KeyCode::CtrlLeft, "X"}, "one Xwo", "one Xwo", 0},
    {"CtrlLeftTwice",
     {"one two", KeyCode::CtrlLeft, KeyCode::CtrlLeft, "X"},
     "Xne two",
     "Xne two",
     0},
    {"CtrlLeftOverPunctuation", {"ab--cd  ", KeyCode::CtrlLeft, "X"}, "ab--Xd", "ab--Xd", 0},
    {"CtrlLeftNoWord", {"--", KeyCode::CtrlLeft, "X"}, "X-", "X-", 0},
    {"CtrlRight",
     {"one  (two", KeyCode::Home, KeyCode::CtrlRight, "X"},
     "one  (Xwo",
     "one  (Xwo",
     0},
    {"CtrlRightLastWordToEnd",
     {"one two", KeyCode::Home, KeyCode::CtrlRight, KeyCode::CtrlRight, "!"},
     "one two!",
     "one two!",
     0},
    {"CtrlEnd",
     {"abcdef", KeyCode::Left, KeyCode::Left, KeyCode::Left, KeyCode::CtrlEnd, "X"},
     "abcX",
     "abcX",
     0},
    {"Esc", {"abcdef", KeyCode::Left, KeyCode::Esc, "x"}, "x", "x", 0},
    {"TabFromStart", {KeyCode::Tab, "a"}, "        a", "a", 0},
    {"TabToNextEight", {"ab", KeyCode::Tab, "c"}, "ab      c", "ab      c", 0},
    {"TabAtEight", {"abcdefgh", KeyCode::Tab, "c"}, "abcdefgh        c", "abcdefgh        c", 0},
    {"TabOverwrites", {"abcdefghij", KeyCode::Home, KeyCode::Tab}, "        ij", "ij", 0},
    {"TabInserts", {"ab", KeyCode::Home, KeyCode::Ins, KeyCode::Tab}, "        ab", "ab", 0},
    {"MovesTurnInsertOff", {"abc", KeyCode::Ins, KeyCode::Home, "X"}, "Xbc", "Xbc", 0},
    {"LeftTurnsInsertOff", {"abc", KeyCode::Ins, KeyCode::Left, "X"}, "abX", "abX", 0},
    {"RightTurnsInsertOff",
     {"abc", KeyCode::Home, KeyCode::Ins, KeyCode::Right, "X"},
     "aXc",
     "aXc",
     0},
    {"CtrlLeftTurnsInsertOff",
     {"one two", KeyCode::Ins, KeyCode::CtrlLeft, "X"},
     "one Xwo",
     "one Xwo",
     0},
    {"CtrlRightTurnsInsertOff",
     {"one two", KeyCode::Home, KeyCode::Ins, KeyCode::CtrlRight, "X"},
     "one Xwo",
     "one Xwo",
     0},
    {"EscTurnsInsertOff",
     {"abc", KeyCode::Ins, KeyCode::Esc, "ab", KeyCode::Home, "X"},
     "Xb",
     "Xb",
     0},
    {"CtrlEndTurnsInsertOff",
     {"abc", KeyCode::Left, KeyCode::Ins, KeyCode::CtrlEnd, "XY", KeyCode::Home, "Z"},
     "ZbXY",
     "ZbXY",
     0},
    {"EditsKeepInsertOn",
     {"abcd", KeyCode::Left, KeyCode::Left, KeyCode::Ins, KeyCode::Backspace, KeyCode::Del,
      KeyCode::Tab, "X"},
     "a       Xd",
     "a       Xd",
     0},
    {"UpDownRefused", {"ab", KeyCode::Up, KeyCode::Down, "c"}, "abc", "abc", 2},
    {"FunctionKeysSilent", {"ab", KeyCode::Function, "c"}, "abc", "abc", 0},
    {"OtherAndUntypableRefused", {"ab", KeyCode::Other, KeyCode::Untypable, "c"}, "abc", "abc", 2},
    {"HighCharacters", {"\x9C\xFE"}, "£■", "\x9C\xFE", 0},
    {"ControlCharacterRefused",
     {"a\x07\x1b\x7F"
      "b"},
     "ab",
     "ab",
     3},
};

class Editing : public LineEntry, public ::testing::WithParamInterface<EditCase> {};

// The empty prompt without "? " puts the first typed character in column 1, so row 8 holds the
// edited line and nothing else. Every table entry gets a fresh screen, so bellCount counts that
// entry alone.
TEST_P(Editing, Key) {
    const EditCase& c = GetParam();
    startAt(8);
    press(c.steps);
    keys.press(KeyCode::Enter);
    keys.type("ok\r");  // a second line, in case the first is refused
    const std::string got = console.inputText("", false);
    EXPECT_EQ(screen.rowText(8), c.row);
    // A null answer leaves the returned text unchecked.
    if (c.answer != nullptr) {
        EXPECT_EQ(got, c.answer);
    }
    EXPECT_EQ(screen.bellCount(), c.bells);
}

// gtest builds the test names from these, so a name must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, Editing, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& p) { return p.param.name; });

// Enter comes with the cursor on 'e'. It must not cut the answer there, and the cursor still goes
// to column 1 of the next row.
TEST_F(LineEntry, EnterTakesTheWholeLineWhereverTheCursorIs) {
    startAt(3);
    press({"hello", KeyCode::Home, KeyCode::Right});
    keys.press(KeyCode::Enter);
    EXPECT_EQ(console.inputText("", false), "hello");
    expectCursor(4, 1);
}

// A line holds 255 characters. The five keys beyond that are dropped with a bell each, and the
// editor goes on waiting for Enter instead of ending the line.
TEST_F(LineEntry, LineStopsAt255WithABellForEachRefusedKey) {
    startAt(1);
    keys.type(std::string(260, 'a'));
    keys.type("\r");
    EXPECT_EQ(console.inputText("", false), std::string(255, 'a'));
    EXPECT_EQ(screen.bellCount(), 5u);
    // 255 is 3 * 80 + 15, so the text ends in column 15 of row 4 and Enter moves on to row 5.
    expectRows(1, {std::string(80, 'a'), std::string(80, 'a'), std::string(80, 'a'),
                   std::string(15, 'a'), ""});
    expectCursor(5, 1);
}

TEST_F(LineEntry, FullLineRefusesGrowthButAllowsOverwrite) {
    startAt(1);
    keys.type(std::string(255, 'a'));
    // The refused "b" leaves insert on, so the next Ins turns it off and "c" can overwrite.
    // Counted from 0, two Lefts from the end reach position 253; the next tab stop is 256, so a
    // Tab there wants three blanks.
    press({KeyCode::Right, KeyCode::Home, KeyCode::Ins, "b", KeyCode::Ins, "c", KeyCode::End,
           KeyCode::Left, KeyCode::Left, KeyCode::Ins, KeyCode::Tab, KeyCode::Ins, KeyCode::Tab});
    keys.type("\r");
    const std::string got = console.inputText("", false);
    // Right at the end, the insert, the inserting Tab: one bell each. The
    // overwriting Tab from 253 overwrites the last two characters, then its
    // third blank would grow the line: a bell, and it stops.
    EXPECT_EQ(screen.bellCount(), 4u);
    EXPECT_EQ(got, "c" + std::string(252, 'a'));  // the two blanks at the end are trimmed
}

// From position 250 the next tab stop is 256. Five blanks fit and bring the line to 255, and the
// sixth is refused. The answer loses the five again, so the bells are what shows that the line was
// full.
TEST_F(LineEntry, TabStopsAtTheLimit) {
    startAt(1);
    keys.type(std::string(250, 'a'));
    press({KeyCode::Tab, "b"});
    keys.type("\r");
    EXPECT_EQ(console.inputText("", false), std::string(250, 'a'));
    EXPECT_EQ(screen.bellCount(), 2u);  // one for the sixth blank, one for b: the line is full
}

// A prompt of 75 columns leaves five cells on the row; the rest wraps.
class WrappedLine : public LineEntry {
  protected:
    // The tests pass it with false, so no "? " follows and the answer begins in column 76.
    const std::string prompt = std::string(75, 'P');
};

// Five letters fill row 5 and five go to row 6. The cursor is at the end of the text when Enter
// comes, so the new line is row 7.
TEST_F(WrappedLine, WrapsAtColumnEighty) {
    startAt(5);
    keys.type("abcdefghij\r");
    EXPECT_EQ(console.inputText(prompt, false), "abcdefghij");
    expectRows(5, {prompt + "abcde", "fghij", ""});
    expectCursor(7, 1);
}

TEST_F(WrappedLine, EditsAcrossTheRowBoundary) {
    startAt(5);
    keys.type("abcdefghij");
    press({KeyCode::Left, KeyCode::Left, KeyCode::Left, KeyCode::Left, KeyCode::Left});
    // On 'f', column 1 of the second row.
    press({KeyCode::Backspace});                 // deletes 'e' in column 80; the rest moves back
    press({KeyCode::Left, KeyCode::Ins, "XY"});  // inserted before 'd' in column 79
    keys.press(KeyCode::End);
    keys.type("\r");
    EXPECT_EQ(console.inputText(prompt, false), "abcXYdfghij");
    expectRows(5, {prompt + "abcXY", "dfghij", ""});
    // Where the cursor stood before each key (read 0 is the line start).
    const auto& seen = presenter.seen;
    // Ten letters, five Lefts, Backspace, Left, Ins, X, Y, End and Enter make 22 reads, so entry n
    // shows the cursor after n keys. At the end the line has 11 characters, five on row 5 and six
    // on row 6, hence column 7 in entry 21.
    ASSERT_EQ(seen.size(), 22u);
    auto at = [&](std::size_t read, int row, int col) {
        EXPECT_EQ(seen[read].row, row) << "read " << read;
        EXPECT_EQ(seen[read].col, col) << "read " << read;
    };
    at(0, 5, 76);
    at(5, 5, 81);   // after 'e' in column 80: wrap pending
    at(10, 6, 6);   // after all ten
    at(15, 6, 1);   // five Lefts: on 'f'
    at(16, 5, 80);  // Backspace removed 'e'; 'f' moved up into column 80
    at(17, 5, 79);  // Left: on 'd'
    at(20, 6, 1);   // after the inserted "XY": on 'd', pushed onto the second row
    at(21, 6, 7);   // End: after 'j'
}

// Ctrl-End at the start erases all ten letters, including the five on row 6, although the line no
// longer reaches that row. With only "z" left on row 5, Enter goes to row 6.
TEST_F(WrappedLine, ShrinkingBlanksTheSecondRow) {
    startAt(5);
    keys.type("abcdefghij");
    press({KeyCode::Home, KeyCode::CtrlEnd, "z"});
    keys.type("\r");
    EXPECT_EQ(console.inputText(prompt, false), "z");
    expectRows(5, {prompt + "z", "", ""});
    expectCursor(6, 1);
}

// Home takes the editing position back to row 5 while the text reaches row 6. With the cursor at
// the end, the same text makes Enter go to row 7.
TEST_F(WrappedLine, EnterStartsTheNewLineBelowTheEditingPosition) {
    startAt(5);
    keys.type("abcdefghij");
    keys.press(KeyCode::Home);
    keys.type("\r");
    EXPECT_EQ(console.inputText(prompt, false), "abcdefghij");
    expectCursor(6, 1);  // the row under the editing position, not under the text
}

// Prompt and answer fill the 80 columns exactly. The wrap is still pending when Enter comes, so
// one new line is started, not two.
TEST_F(LineEntry, TextEndingInColumnEightyLeavesNoEmptyRow) {
    startAt(5);
    keys.type(std::string(75, 'x') + "\r");
    EXPECT_EQ(console.inputText("Fives", false), std::string(75, 'x'));
    expectCursor(6, 1);
    expectRows(5, {"Fives" + std::string(75, 'x'), ""});
}

// The 78 characters and "? " fill the row, and the first letter goes to row 4. Home has to return
// to that letter and not to the pending place at the end of row 3, or "X" would not replace 'a'.
TEST_F(LineEntry, PromptEndingInColumnEightyPutsTheTextOnTheNextRow) {
    startAt(3);
    const std::string prompt(78, 'p');
    press({"abc", KeyCode::Home});
    keys.press(KeyCode::End);  // read 5: the cursor is on 'a'
    press({KeyCode::Home, "X"});
    keys.type("\r");
    EXPECT_EQ(console.inputText(prompt, true), "Xbc");
    expectRows(3, {prompt + "?", "Xbc", ""});
    ASSERT_GE(presenter.seen.size(), 6u);
    EXPECT_EQ(presenter.seen[0].row, 3);  // wrap pending after "? "
    EXPECT_EQ(presenter.seen[0].col, 81);
    EXPECT_EQ(presenter.seen[4].row, 4);  // after Home: on 'a', column 1 of the next row
    EXPECT_EQ(presenter.seen[4].col, 1);
}

TEST_F(LineEntry, TypingPastRowTwentyFourScrollsTheWindow) {
    // Row 25 lies outside the window of 24 rows that scrolls, so its text must still be there at
    // the end.
    screen.moveCursor(25, 1);
    screen.putText("fixed row");
    screen.moveCursor(1, 1);
    screen.putText("top row");
    startAt(24);
    const std::string prompt(70, 'Q');
    // The prompt leaves ten cells on row 24, so the eleventh letter scrolls the window and the
    // line now starts on row 23. Home must find it there.
    keys.type(std::string(20, 'b'));
    // Back to the start, across the scrolled boundary, and overwrite there.
    press({KeyCode::Home, "A", KeyCode::End, KeyCode::Backspace});
    keys.type("\r");
    EXPECT_EQ(console.inputText(prompt, false), "A" + std::string(18, 'b'));
    // Typing scrolled once, the new line after Enter once more.
    expectRows(22, {prompt + "A" + std::string(9, 'b'), std::string(9, 'b'), ""});
    EXPECT_EQ(screen.rowText(25), "fixed row");
    EXPECT_EQ(screen.rowText(1), "");  // "top row" scrolled away twice
    EXPECT_EQ(screen.scrollCount(), 2u);
}

TEST_F(LineEntry, LongPromptAndWrappedAnswerScrollTogether) {
    // The prompt fills the screen; the answer starts in column 79 of row 24.
    startAt(1);
    const std::string prompt(24 * 80 - 2, 'p');
    // Two letters finish row 24, and the other 78 with "bc" fill the row below exactly, so the
    // line ends with a wrap pending after one scroll.
    keys.type(std::string(80, 'a') + "bc");
    // On 'b', Backspace across the boundary, then overwrite "bc".
    press({KeyCode::Left, KeyCode::Left, KeyCode::Backspace, "XY"});
    keys.type("\r");
    EXPECT_EQ(console.inputText(prompt, false), std::string(79, 'a') + "XY");
    // Backspace leaves 79 of the letters a: two behind the prompt and 77 on the next row. The wrap
    // and the Enter scroll once each, which puts these rows at 22 and 23.
    expectRows(
        21, {std::string(80, 'p'), std::string(78, 'p') + "aa", std::string(77, 'a') + "XY", ""});
    EXPECT_EQ(screen.rowText(25), "");
    expectCursor(24, 1);
}

// The cursor is hidden outside line entry. During it, an underline means overwriting and a half
// block inserting. The six keys, Enter included, give six reads.
TEST_F(LineEntry, CursorShapeFollowsTheInsertFlag) {
    startAt(1);
    EXPECT_EQ(screen.cursorShape(), CursorShape::Hidden);
    press({"a", KeyCode::Ins, "b", KeyCode::Left, "c"});
    keys.type("\r");
    console.inputText("", false);
    const std::vector<CursorShape> expected = {
        CursorShape::Underline,  // line start
        CursorShape::Underline,  // after a
        CursorShape::HalfBlock,  // after Ins
        CursorShape::HalfBlock,  // after b
        CursorShape::Underline,  // Left turned insert off
        CursorShape::Underline,  // after c
    };
    ASSERT_EQ(presenter.seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(presenter.seen[i].shape, expected[i]) << "read " << i;
    }
    EXPECT_EQ(screen.cursorShape(), CursorShape::Hidden);
}

// Every cursor move ends insert mode, End included (at the end of the line
// only the cursor's shape shows it).
TEST_F(LineEntry, EveryMoveShowsTheOverwriteCursorAgain) {
    for (KeyCode move : {KeyCode::Home, KeyCode::End, KeyCode::Left, KeyCode::Right,
                         KeyCode::CtrlLeft, KeyCode::CtrlRight}) {
        SCOPED_TRACE(static_cast<int>(move));
        // The fixture lives through all the moves, so entries left from an earlier one could
        // satisfy the size check below.
        presenter.seen.clear();
        startAt(1);
        // Left puts the cursor on 'd', so each of the moves has somewhere to go. It comes before
        // Ins because it would turn insert off again.
        press({"ab cd", KeyCode::Left, KeyCode::Ins, move});
        keys.type("\r");
        console.inputText("", false);
        ASSERT_GE(presenter.seen.size(), 2u);
        // The last read is Enter and the one before it is the move itself, so these two entries
        // are the shapes just before and just after the move.
        EXPECT_EQ(presenter.seen[presenter.seen.size() - 2].shape, CursorShape::HalfBlock);
        EXPECT_EQ(presenter.seen.back().shape, CursorShape::Underline);
    }
}

// The first key of a line is announced by beforeInput, so 'a' and '1' do not add to keyReads.
TEST_F(LineEntry, PresenterSeesEachLineStartAndEachFurtherKey) {
    startAt(1);
    keys.type("ab\r1\r");
    console.inputNumber("", false);
    EXPECT_EQ(presenter.lineStarts, 2);  // the refused line and the second one
    EXPECT_EQ(presenter.keyReads, 3);    // b, Enter; then Enter of the second line
}

// The break comes with the cursor on 'b'. It must end in column 10, after the six columns of
// "Menu? " and the three letters, so that later output does not overwrite the answer.
TEST_F(LineEntry, BreakMidLinePutsTheCursorAfterTheText) {
    startAt(7);
    press({"abc", KeyCode::Left, KeyCode::Left});
    keys.press(KeyCode::CtrlC);
    keys.type("more");
    EXPECT_THROW(console.inputText("Menu", true), BreakRequested);
    expectRows(7, {"Menu? abc"});
    expectCursor(7, 10);
    EXPECT_EQ(screen.cursorShape(), CursorShape::Hidden);
    EXPECT_EQ(keys.remaining(), 4u);  // the break ending discards them, not the editor
}

// The break key is already waiting when the question is asked and is read as the first key of its
// line, where it must work as it does further on.
TEST_F(LineEntry, BreakKeysTypedAheadEndTheNextLine) {
    for (KeyCode k : {KeyCode::CtrlC, KeyCode::CtrlBreak}) {
        keys.press(k);
        EXPECT_THROW(console.inputNumber("N", true), BreakRequested);
    }
}

// Home has moved the cursor to column 6, so column 81 shows that the break took it back to the end
// of the text, without starting an empty row.
TEST_F(LineEntry, BreakAfterAWrappedLineStaysOnItsLastRow) {
    startAt(5);
    keys.type(std::string(75, 'x'));
    press({KeyCode::Home, KeyCode::CtrlBreak});
    EXPECT_THROW(console.inputText("Fives", false), BreakRequested);
    expectCursor(5, 81);  // after the character in column 80; "*Break*" wraps from here
}

// Digits without an Enter are not an answer: the exception comes out instead of 12, and the cursor
// must be hidden on this way out as well.
TEST_F(LineEntry, EndOfInputWhileTypingEndsTheQuestion) {
    keys.type("12");
    EXPECT_THROW(console.inputNumber("N", true), InputEnded);
    EXPECT_EQ(screen.cursorShape(), CursorShape::Hidden);
}

struct WaitCase {
    Key key;
    // A std::string because the expected answer can be one zero byte, which needs the (1, '\0')
    // constructor; the literal "\0" would convert to an empty string.
    std::string result;
};

// A key wait hands Ctrl-C and Ctrl-Break back as results, where line entry throws BreakRequested.
// Ctrl-Break, Left and the function key come back as one zero byte.
TEST_F(LineEntry, WaitKeyTakesAnyKeyWithoutEcho) {
    const WaitCase cases[] = {
        {Key::character('x'), "x"},
        {Key::character(0x9C), "\x9C"},
        {Key::of(KeyCode::CtrlC), "\x03"},
        {Key::of(KeyCode::CtrlBreak), std::string(1, '\0')},
        {Key::of(KeyCode::Left), std::string(1, '\0')},
        {Key::of(KeyCode::Function), std::string(1, '\0')},
        {Key::of(KeyCode::Enter), "\r"},
        {Key::of(KeyCode::Esc), "\x1b"},
    };
    startAt(12, 30);
    // Copied after the cursor is placed and before any key is read, to show below that no row has
    // changed.
    const Screen before = screen;
    for (const WaitCase& c : cases) {
        keys.press(c.key);
        EXPECT_EQ(console.waitKey(), c.result);
        EXPECT_EQ(screen.cursorShape(), CursorShape::Hidden);
        expectCursor(12, 30);
    }
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(screen.rowBytes(r), before.rowBytes(r));
    // Each wait is announced through beforeInput, so there is one line start for each key.
    EXPECT_EQ(presenter.lineStarts, static_cast<int>(std::size(cases)));
    EXPECT_THROW(console.waitKey(), InputEnded);
}

}  // namespace
}  // namespace wheelfit
