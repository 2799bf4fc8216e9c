// Prompted line input: the prompt, the line editor with its keys, the taking
// of a text or a number from the line, "Redo from start", and the key wait.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "core/failure.h"
#include "core/number_parse.h"

namespace wheelfit {
namespace {

constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kTabWidth = 8;

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isTrailingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

std::size_t skipBlanks(const std::string& line, std::size_t pos) {
    while (pos < line.size() && isTrailingBlank(line[pos])) ++pos;
    return pos;
}

// The cursor is visible only while a line is typed, whichever way reading ends.
class VisibleCursor {
  public:
    explicit VisibleCursor(Screen& screen) : screen_(screen) {}
    ~VisibleCursor() { screen_.setCursorShape(CursorShape::Hidden); }
    VisibleCursor(const VisibleCursor&) = delete;
    VisibleCursor& operator=(const VisibleCursor&) = delete;

  private:
    Screen& screen_;
};

// One line being typed. The screen shows the buffer from where the prompt
// ended, wrapping at column 80; the start moves up when the window scrolls.
// 255 characters span at most five rows, so the start never leaves the window.
class LineEditor {
  public:
    explicit LineEditor(Screen& screen)
        : screen_(screen),
          startRow_(screen.cursorRow()),
          startCol_(screen.cursorCol()),
          scrolls_(screen.scrollCount()) {
        showCursorShape();
    }

    // Applies one key; true when the key ended the line.
    bool apply(const Key& key);

    const std::string& line() const { return line_; }

    // Where Enter does its new line from: the row of the editing position.
    void placeAtEditingPosition() { placeCaret(pos_); }
    void placeAtEnd() { placeCaret(line_.size()); }

  private:
    // Row and column of the cell that shows character i.
    int rowOf(std::size_t i) const { return startRow_ + offsetOf(i) / kCols; }
    int colOf(std::size_t i) const { return offsetOf(i) % kCols + 1; }
    int offsetOf(std::size_t i) const { return startCol_ - 1 + static_cast<int>(i); }

    void placeCaret(std::size_t i);
    void placeAfter(std::size_t count);
    void show(std::size_t from, std::size_t oldLength);
    void showCursorShape() {
        screen_.setCursorShape(insert_ ? CursorShape::HalfBlock : CursorShape::Underline);
    }

    bool type(std::uint8_t ch);
    void typeTab();
    void erase(std::size_t from, std::size_t count);
    void moveTo(std::size_t pos);
    std::size_t wordStartLeft() const;
    std::size_t wordStartRight() const;

    Screen& screen_;
    std::string line_;
    std::size_t pos_ = 0;
    bool insert_ = false;
    int startRow_;
    int startCol_;
    std::uint64_t scrolls_;
};

// The cursor stands on character i, or just after the last one: column 81 of
// its row when that was column 80, so the next character wraps as printing does.
void LineEditor::placeCaret(std::size_t i) {
    if (i < line_.size()) {
        screen_.placeCursor(rowOf(i), colOf(i));
    } else {
        placeAfter(i);
    }
}

// Right after the first `count` characters, as printing them would leave it;
// writing from here wraps and scrolls as printing does.
void LineEditor::placeAfter(std::size_t count) {
    if (count == 0) {
        screen_.placeCursor(startRow_, startCol_);
    } else {
        screen_.placeCursor(rowOf(count - 1), colOf(count - 1) + 1);
    }
}

// Redraws characters from `from` to the end and blanks the cells of a longer
// former line, then puts the cursor back on the editing position.
void LineEditor::show(std::size_t from, std::size_t oldLength) {
    const std::size_t extent = std::max(line_.size(), oldLength);
    if (from < extent) {
        placeAfter(from);
        for (std::size_t i = from; i < line_.size(); ++i) {
            screen_.putChar(static_cast<std::uint8_t>(line_[i]));
        }
        for (std::size_t i = std::max(from, line_.size()); i < oldLength; ++i) screen_.putChar(' ');
        startRow_ -= static_cast<int>(screen_.scrollCount() - scrolls_);
        scrolls_ = screen_.scrollCount();
    }
    placeCaret(pos_);
}

bool LineEditor::type(std::uint8_t ch) {
    const bool grows = insert_ || pos_ == line_.size();
    if (grows && line_.size() >= kMaxLine) {
        screen_.beep();
        return false;
    }
    const std::size_t oldLength = line_.size();
    const char c = static_cast<char>(ch);
    if (grows) {
        line_.insert(pos_, 1, c);
    } else {
        line_[pos_] = c;
    }
    ++pos_;
    show(pos_ - 1, oldLength);
    return true;
}

void LineEditor::typeTab() {
    const std::size_t blanks = kTabWidth - pos_ % kTabWidth;
    for (std::size_t i = 0; i < blanks; ++i) {
        if (!type(' ')) return;
    }
}

void LineEditor::erase(std::size_t from, std::size_t count) {
    if (from >= line_.size() || count == 0) return;
    const std::size_t oldLength = line_.size();
    line_.erase(from, count);
    show(from, oldLength);
}

void LineEditor::moveTo(std::size_t pos) {
    pos_ = pos;
    placeCaret(pos_);
}

std::size_t LineEditor::wordStartLeft() const {
    std::size_t i = pos_;
    while (i > 0 && !isWordChar(line_[i - 1])) --i;
    while (i > 0 && isWordChar(line_[i - 1])) --i;
    return i;
}

std::size_t LineEditor::wordStartRight() const {
    std::size_t i = pos_;
    while (i < line_.size() && isWordChar(line_[i])) ++i;
    while (i < line_.size() && !isWordChar(line_[i])) ++i;
    return i;
}

bool LineEditor::apply(const Key& key) {
    switch (key.code) {
        case KeyCode::Char:
            if (isTypable(key.ch)) {
                type(key.ch);
            } else {
                screen_.beep();
            }
            break;
        case KeyCode::Enter:
            return true;
        case KeyCode::Backspace:
            if (pos_ > 0) {
                --pos_;
                erase(pos_, 1);
            } else {
                erase(0, 1);
            }
            break;
        case KeyCode::Del:
            erase(pos_, 1);
            break;
        case KeyCode::Left:
            insert_ = false;
            if (pos_ > 0) moveTo(pos_ - 1);
            break;
        case KeyCode::Right:
            insert_ = false;
            if (pos_ < line_.size()) {
                moveTo(pos_ + 1);
            } else {
                type(' ');
            }
            break;
        case KeyCode::Home:
            insert_ = false;
            moveTo(0);
            break;
        case KeyCode::End:
            insert_ = false;
            moveTo(line_.size());
            break;
        case KeyCode::CtrlLeft:
            insert_ = false;
            moveTo(wordStartLeft());
            break;
        case KeyCode::CtrlRight:
            insert_ = false;
            moveTo(wordStartRight());
            break;
        case KeyCode::CtrlEnd:
            insert_ = false;
            erase(pos_, line_.size() - pos_);
            break;
        case KeyCode::Esc:
            insert_ = false;
            pos_ = 0;
            erase(0, line_.size());
            break;
        case KeyCode::Tab:
            typeTab();
            break;
        case KeyCode::Ins:
            insert_ = !insert_;
            break;
        case KeyCode::CtrlC:
        case KeyCode::CtrlBreak:
            placeAtEnd();
            throw BreakRequested{};
        case KeyCode::EndOfInput:
            placeAtEnd();
            throw InputEnded{};
        case KeyCode::Function:
            break;  // ignored without a sound
        case KeyCode::Up:
        case KeyCode::Down:
        case KeyCode::Other:
        case KeyCode::Untypable:
            screen_.beep();
            break;
    }
    showCursorShape();
    return false;
}

// The text rule: a quoted answer, or everything up to a comma without its
// trailing blanks. Empty when the rest cannot be taken.
std::optional<std::string> takeText(const std::string& line) {
    std::size_t pos = skipBlanks(line, 0);
    std::string answer;
    if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        const std::size_t stop = close == std::string::npos ? line.size() : close;
        answer = line.substr(pos + 1, stop - pos - 1);
        pos = close == std::string::npos ? line.size() : close + 1;
    } else {
        const std::size_t comma = line.find(',', pos);
        const std::size_t stop = comma == std::string::npos ? line.size() : comma;
        answer = line.substr(pos, stop - pos);
        while (!answer.empty() && answer.back() == ' ') answer.pop_back();
        pos = stop;
    }
    if (skipBlanks(line, pos) != line.size()) return std::nullopt;
    return answer;
}

// A number from the line, or empty when the rest cannot be taken; a failure of
// the parse is left to the caller, which shows its message.
std::optional<float> takeNumber(const std::string& line) {
    const ParsedNumber parsed = parseNumber(line, 0);
    if (skipBlanks(line, parsed.end) != line.size()) return std::nullopt;
    return parsed.value;
}

}  // namespace

std::string Console::readLine() {
    LineEditor editor(screen_);
    VisibleCursor visible(screen_);
    presenter_.beforeInput(screen_);
    for (bool first = true;; first = false) {
        if (!first) presenter_.beforeKey(screen_);
        if (editor.apply(keys_.readKey())) break;
    }
    editor.placeAtEditingPosition();
    screen_.newLine();
    return editor.line();
}

void Console::askPrompt(std::string_view prompt, bool questionMark) {
    screen_.putText(prompt);
    if (questionMark) screen_.putText("? ");
}

void Console::redoFromStart() {
    screen_.newLine();
    screen_.putText("Redo from start");
    screen_.newLine();
}

std::string Console::inputText(std::string_view prompt, bool questionMark) {
    for (;;) {
        askPrompt(prompt, questionMark);
        if (std::optional<std::string> answer = takeText(readLine())) return *answer;
        redoFromStart();
    }
}

float Console::inputNumber(std::string_view prompt, bool questionMark) {
    for (;;) {
        askPrompt(prompt, questionMark);
        const std::string line = readLine();
        try {
            if (std::optional<float> answer = takeNumber(line)) return *answer;
        } catch (const Failure& failure) {
            // Reported here and asked again; the failure policy never sees it.
            screen_.newLine();
            screen_.putText(failureText(failure.kind()));
        }
        redoFromStart();
    }
}

std::string Console::waitKey() {
    screen_.setCursorShape(CursorShape::Hidden);
    presenter_.beforeInput(screen_);
    const Key key = keys_.readKey();
    switch (key.code) {
        case KeyCode::EndOfInput:
            throw InputEnded{};
        case KeyCode::Char:
            return std::string(1, static_cast<char>(key.ch));
        case KeyCode::Enter:
            return "\r";
        case KeyCode::Backspace:
            return "\b";
        case KeyCode::Tab:
            return "\t";
        case KeyCode::Esc:
            return "\x1b";
        case KeyCode::CtrlC:
            return "\x03";
        default:
            return std::string(1, '\0');
    }
}

}  // namespace wheelfit
