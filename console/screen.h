// The screen: a pure model of 25 rows by 80 columns of code page 437 cells with
// a cursor and a colour. It does no I/O; a presenter draws it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace wheelfit {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kWindowRows = 24;  // rows 1 to 24 scroll; row 25 is fixed
inline constexpr int kWrapPending = kCols + 1;

enum class ItemEnd { NewLine, Stay, NextZone };

// VGA-style attribute byte: bits 0-3 foreground, 4-6 background, 7 blink.
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
    int foreground() const { return attr & 0x0F; }
    int background() const { return (attr >> 4) & 0x07; }
    bool blink() const { return (attr & 0x80) != 0; }
};

enum class CursorShape { Hidden, Underline, HalfBlock };

class Screen {
  public:
    Screen();

    // The six output operations.
    void clearScreen();
    void moveCursor(int row, int col);  // failure 5 outside rows 1-25, columns 1-80
    void setColour(int foreground);     // failure 5 outside 0-31
    void beep();
    void printText(std::string_view text, ItemEnd end);
    void printNumber(float value, ItemEnd end);

    // Lower-level steps the operations are made of, used by line entry and the
    // failure report: one character without the fit rule, and a new line.
    // Inline: the search's progress line calls it for every train.
    void putChar(std::uint8_t ch) {
        if (col_ == kWrapPending) newLine();
        cells_[index(row_, col_)] = Cell{ch, attr_};
        ++col_;
        ++revision_;
    }
    void putText(std::string_view text);
    void newLine();
    void applyItemEnd(ItemEnd end);

    // Puts the cursor anywhere, column 81 (wrap pending) included; for line
    // entry, which tracks its own position. Row 1-25, column 1-81.
    void placeCursor(int row, int col) {
        row_ = std::clamp(row, 1, kRows);
        col_ = std::clamp(col, 1, kWrapPending);
        ++revision_;
    }

    const Cell& cell(int row, int col) const { return cells_[index(row, col)]; }
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    int foreground() const { return foreground_; }
    std::uint8_t currentAttr() const { return attr_; }

    // Cursor visibility and shape: hidden except while a line is typed.
    CursorShape cursorShape() const { return cursorShape_; }
    void setCursorShape(CursorShape shape) {
        cursorShape_ = shape;
        ++revision_;
    }

    // Bells rung so far; a presenter sounds the ones it has not yet sounded.
    std::uint64_t bellCount() const { return bells_; }
    // Grows with every change of cells, cursor, colour or bells.
    std::uint64_t revision() const { return revision_; }
    // Grows when rows 1-24 scroll up (line entry follows its text with it).
    std::uint64_t scrollCount() const { return scrolls_; }

    // A row as code page 437 bytes, all 80 of them.
    std::string rowBytes(int row) const;
    // A row as UTF-8 with its trailing blanks removed: what a person reads.
    std::string rowText(int row) const;

  private:
    static int index(int row, int col) { return (row - 1) * kCols + (col - 1); }
    void fitItem(std::size_t length);
    void scrollWindow();
    void blankRow(int row);

    std::array<Cell, kRows * kCols> cells_{};
    int row_ = 1;
    int col_ = 1;
    int foreground_ = 7;
    int background_ = 0;
    std::uint8_t attr_ = 0x07;
    CursorShape cursorShape_ = CursorShape::Hidden;
    std::uint64_t bells_ = 0;
    std::uint64_t revision_ = 0;
    std::uint64_t scrolls_ = 0;
};

}  // namespace wheelfit
