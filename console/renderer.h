// Brings an xterm-compatible terminal up to date with the screen model. Pure:
// it returns the bytes to write and remembers what the terminal shows, so the
// next frame sends only the cells that changed.
//
// The screen is drawn in the terminal's normal screen (no alternate screen) at
// its top left, rows 1 to 24 only: row 25 is always blank, so an 80x24 window
// shows everything. Cells of light grey on black use the terminal's own
// default colours, so the screen sits naturally in any colour scheme.
//
// Characters go out as UTF-8, or, for a terminal whose locale is not UTF-8,
// as ASCII with the line-drawing set for the boxes (console/ascii_glyphs).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/screen.h"

namespace wheelfit {

struct TerminalSize {
    int rows = kWindowRows;
    int cols = kCols;
    bool operator==(const TerminalSize&) const = default;
};

// What the terminal's character set can show; the platform decides it from
// the locale, so the renderer stays a function of its frames and settings.
enum class TerminalCharset { Utf8, Ascii };

class Renderer {
  public:
    explicit Renderer(TerminalCharset charset = TerminalCharset::Utf8) : charset_(charset) {}

    // The smallest window that shows the whole screen.
    static constexpr TerminalSize kMinimumSize{kWindowRows, kCols};
    // Bells sounded for one frame at most, however many were rung: a flood of
    // refused keys should not turn into a long buzz.
    static constexpr std::uint64_t kMaxBellsPerFrame = 8;

    // The first frame: clears the window once and draws the whole model.
    std::string start(const Screen& screen, TerminalSize size);
    // Everything that changed since the last frame; nothing if nothing did.
    std::string update(const Screen& screen);
    // The window changed size: clears it and draws everything again.
    std::string resize(const Screen& screen, TerminalSize size);
    // The last frame and the way out: default cursor shape, cursor shown,
    // colours reset, and the cursor on the line where the shell should follow.
    std::string finish(const Screen& screen);
    // The way out alone, for a signal that ends the program between frames.
    std::string exitSequence(const Screen& screen) const;

    bool tooSmall() const { return tooSmall_; }

  private:
    static constexpr int kUnknown = -1;

    std::string fullRedraw(const Screen& screen);
    void drawCells(const Screen& screen, std::string& out);
    void drawCursor(const Screen& screen, std::string& out);
    void drawTooSmallMessage(std::string& out);
    void putGlyph(std::uint8_t code, std::string& out);
    void selectAsciiSet(std::string& out);
    void soundBells(const Screen& screen, std::string& out);
    void moveTo(int row, int col, std::string& out);
    void setAttr(std::uint8_t attr, std::string& out);
    void hideCursor(std::string& out);
    int exitRow(const Screen& screen) const;

    TerminalCharset charset_;
    TerminalSize size_;
    bool tooSmall_ = false;
    // What the terminal shows, rows 1 to 24.
    std::array<Cell, kWindowRows * kCols> drawn_{};
    std::uint64_t bellsSounded_ = 0;
    std::uint64_t revision_ = 0;
    bool revisionValid_ = false;
    // The terminal's state: cursor position (kUnknown when not known, as after
    // a character in the last column), SGR attribute, cursor visibility and shape.
    int termRow_ = kUnknown;
    int termCol_ = kUnknown;
    int termAttr_ = kUnknown;
    bool cursorShown_ = true;
    bool lineDrawing_ = false;  // the line-drawing set is selected (ASCII output only)
    CursorShape shapeSet_ = CursorShape::Hidden;
    bool shapeKnown_ = false;
};

// The SGR sequence for a VGA attribute (foreground 0-15, background 0-7, blink).
std::string sgrFor(std::uint8_t attr);

}  // namespace wheelfit
