/*
 * Writes text into a 25 by 80 grid of cells at the cursor, in the current attribute, and reads
 * rows back as bytes or UTF-8. A number becomes text with a trailing space and takes the same path
 * as other items: fit rule, cells, item end. Column 81 means the row is full and the wrap waits
 * for the next character. Changes to cells, cursor, colour or bells raise the revision, by which
 * the renderer skips idle frames.
 */
#include "console/screen.h"

#include <algorithm>

#include "console/cp437.h"
#include "core/failure.h"
#include "core/number_text.h"

namespace wheelfit {

Screen::Screen() {
    cells_.fill(Cell{' ', attr_});
}

void Screen::blankRow(int row) {
    std::fill_n(cells_.begin() + index(row, 1), kCols, Cell{' ', attr_});
}

void Screen::clearScreen() {
    for (int r = 1; r <= kRows; ++r) blankRow(r);
    row_ = 1;
    col_ = 1;
    ++revision_;
}

void Screen::moveCursor(int row, int col) {
    if (row < 1 || row > kRows || col < 1 || col > kCols) raiseFailure(kIllegalFunctionCall);
    row_ = row;
    col_ = col;
    ++revision_;
}

void Screen::setColour(int foreground) {
    if (foreground < 0 || foreground > 31) raiseFailure(kIllegalFunctionCall);
    foreground_ = foreground;
    // Foreground 20 gives 4 with the blink bit, 0x84 on a black background.
    attr_ = static_cast<std::uint8_t>((foreground & 0x0F) | (background_ << 4) |
                                      (foreground >= 16 ? 0x80 : 0));
    ++revision_;
}

void Screen::beep() {
    ++bells_;
    ++revision_;
}

void Screen::scrollWindow() {
    // The copy stops where row 25 begins, so that row never moves.
    std::copy(cells_.begin() + index(2, 1), cells_.begin() + index(kWindowRows + 1, 1),
              cells_.begin());
    blankRow(kWindowRows);
    ++scrolls_;
}

void Screen::newLine() {
    // From row 25 this also scrolls rows 1 to 24 and puts the cursor on row 24.
    if (row_ >= kWindowRows) {
        scrollWindow();
        row_ = kWindowRows;
    } else {
        ++row_;
    }
    col_ = 1;
    ++revision_;
}

void Screen::putText(std::string_view text) {
    // Fast path for the common case of a text that ends on this row.
    if (col_ != kWrapPending && text.size() <= static_cast<std::size_t>(kWrapPending - col_)) {
        Cell* out = &cells_[index(row_, col_)];
        for (char c : text) *out++ = Cell{static_cast<std::uint8_t>(c), attr_};
        col_ += static_cast<int>(text.size());
        ++revision_;
        return;
    }
    for (char c : text) putChar(static_cast<std::uint8_t>(c));
}

void Screen::fitItem(std::size_t length) {
    // With wrap pending the room is 0, so even one character starts a new line here. An item begun
    // in column 1 stays put and wraps inside putText if it exceeds 80.
    auto room = static_cast<std::size_t>(kWrapPending - col_);
    if (length > room && col_ != 1) newLine();
}

void Screen::applyItemEnd(ItemEnd end) {
    switch (end) {
        case ItemEnd::NewLine:
            newLine();
            break;
        case ItemEnd::Stay:
            break;
        case ItemEnd::NextZone: {
            int c = col_ - 1;
            int n = 14 - (c % 14);
            // A zone must have all 14 columns: column 15 pads to 29, but column 57 would reach 84,
            // so a new line starts instead.
            if (c + n + 14 > kCols) {
                newLine();
            } else {
                for (int i = 0; i < n; ++i) putChar(' ');
            }
            break;
        }
    }
}

void Screen::printText(std::string_view text, ItemEnd end) {
    fitItem(text.size());
    putText(text);
    applyItemEnd(end);
}

void Screen::printNumber(float value, ItemEnd end) {
    std::string t = numberText(value);
    t += ' ';
    printText(t, end);
}

std::string Screen::rowBytes(int row) const {
    std::string out(kCols, ' ');
    for (int c = 1; c <= kCols; ++c) out[c - 1] = static_cast<char>(cell(row, c).ch);
    return out;
}

std::string Screen::rowText(int row) const {
    std::string bytes = rowBytes(row);
    auto end = bytes.find_last_not_of(' ');
    bytes.resize(end == std::string::npos ? 0 : end + 1);
    std::string out = cp437::toUtf8(bytes);
    // Code 0 and 0xFF show as blanks too; trim what the conversion left.
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace wheelfit
