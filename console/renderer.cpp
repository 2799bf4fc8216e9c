#include "console/renderer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/ascii_glyphs.h"
#include "console/cp437.h"

namespace wheelfit {
namespace {

constexpr std::uint8_t kDefaultAttr = 0x07;
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kClearWindow = "\x1b[0m\x1b[H\x1b[2J";
// Designates G0: the DEC special graphics (line-drawing) set, or ASCII.
constexpr std::string_view kLineDrawingSet = "\x1b(0";
constexpr std::string_view kAsciiSet = "\x1b(B";
// Rewriting a few unchanged cells is shorter than addressing the next change.
constexpr int kMaxGapRewrite = 3;

// VGA colour numbers (blue is 1, red is 4) to ANSI ones (red is 1, blue is 4).
constexpr std::array<int, 8> kAnsiOfVga = {0, 4, 2, 6, 1, 5, 3, 7};

std::string_view shapeSequence(CursorShape shape) {
    // DECSCUSR: 4 is a steady underline, 2 a steady block (a terminal cannot
    // draw a half-height block; a full one tells insert mode apart just as well).
    return shape == CursorShape::HalfBlock ? "\x1b[2 q" : "\x1b[4 q";
}

void appendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

bool isBlank(const Cell& c) {
    return (c.ch == ' ' || c.ch == 0) && c.background() == 0;
}

const std::array<std::string_view, 2> kTooSmallLines = {
    "Please make this window at least 80 columns by 24 rows:",
    "wheelfit needs them all.",
};

}  // namespace

std::string sgrFor(std::uint8_t attr) {
    Cell c{' ', attr};
    std::string out = "\x1b[0";
    if (c.blink()) out += ";5";
    if (c.foreground() != 7) {
        out += c.foreground() < 8 ? ";3" : ";9";
        appendNumber(out, kAnsiOfVga[static_cast<std::size_t>(c.foreground() & 7)]);
    }
    if (c.background() != 0) {
        out += ";4";
        appendNumber(out, kAnsiOfVga[static_cast<std::size_t>(c.background())]);
    }
    out += 'm';
    return out;
}

std::string Renderer::start(const Screen& screen, TerminalSize size) {
    return resize(screen, size);
}

std::string Renderer::resize(const Screen& screen, TerminalSize size) {
    size_ = size;
    tooSmall_ = size.rows < kMinimumSize.rows || size.cols < kMinimumSize.cols;
    return fullRedraw(screen);
}

std::string Renderer::fullRedraw(const Screen& screen) {
    // After a resize or a stop the terminal may show anything: assume nothing.
    // The cursor is hidden while the window is redrawn and shown again after
    // it wherever a line is being typed.
    std::string out(kHideCursor);
    cursorShown_ = false;
    out += kClearWindow;
    if (charset_ == TerminalCharset::Ascii) out += kAsciiSet;
    lineDrawing_ = false;
    shapeKnown_ = false;
    termAttr_ = kDefaultAttr;
    termRow_ = 1;
    termCol_ = 1;
    drawn_.fill(Cell{' ', kDefaultAttr});
    if (tooSmall_) {
        drawTooSmallMessage(out);
    } else {
        drawCells(screen, out);
        drawCursor(screen, out);
        selectAsciiSet(out);
    }
    soundBells(screen, out);
    revision_ = screen.revision();
    revisionValid_ = true;
    return out;
}

std::string Renderer::update(const Screen& screen) {
    if (revisionValid_ && screen.revision() == revision_) return {};
    std::string out;
    if (!tooSmall_) {
        std::string cells;
        drawCells(screen, cells);
        // The cursor would flit across the window while cells are written.
        if (!cells.empty() && cursorShown_) hideCursor(out);
        out += cells;
        drawCursor(screen, out);
        // Between frames the terminal is left in ASCII, whatever interrupts.
        selectAsciiSet(out);
    }
    soundBells(screen, out);
    revision_ = screen.revision();
    revisionValid_ = true;
    return out;
}

std::string Renderer::finish(const Screen& screen) {
    std::string out = update(screen);
    out += exitSequence(screen);
    return out;
}

int Renderer::exitRow(const Screen& screen) const {
    int lastUsed = 0;
    for (int r = 1; r <= kWindowRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            if (!isBlank(screen.cell(r, c))) {
                lastUsed = r;
                break;
            }
        }
    }
    // The shell follows the last output: on the cursor's line if the cursor
    // stands at its start (as after an answer's Enter), else on the next one,
    // and never over text further down.
    int afterCursor = screen.cursorCol() == 1 ? screen.cursorRow() : screen.cursorRow() + 1;
    return std::min(std::max(afterCursor, lastUsed + 1), kRows);
}

std::string Renderer::exitSequence(const Screen& screen) const {
    std::string out = "\x1b[0m\x1b[0 q";
    out += kShowCursor;
    // A signal may end a frame halfway through the line-drawing set.
    if (charset_ == TerminalCharset::Ascii) out += kAsciiSet;
    int lastRow = std::max(size_.rows, 1);
    // Below the notice's last line, its size line included.
    int row = tooSmall_ ? std::min(static_cast<int>(kTooSmallLines.size()) + 1, lastRow) + 1
                        : exitRow(screen);
    out += "\x1b[";
    appendNumber(out, std::min(row, lastRow));
    out += ";1H";
    // Below the window's last row the terminal scrolls to make room.
    for (int r = lastRow; r < row; ++r) out += "\r\n";
    return out;
}

void Renderer::drawCells(const Screen& screen, std::string& out) {
    for (int r = 1; r <= kWindowRows; ++r) {
        Cell* drawnRow = &drawn_[static_cast<std::size_t>((r - 1) * kCols)];
        const Cell* modelRow = &screen.cell(r, 1);
        if (std::equal(modelRow, modelRow + kCols, drawnRow)) continue;
        for (int c = 1; c <= kCols; ++c) {
            const Cell& want = modelRow[c - 1];
            if (want == drawnRow[c - 1]) continue;
            moveTo(r, c, out);
            setAttr(want.attr, out);
            putGlyph(want.ch, out);
            drawnRow[c - 1] = want;
            // After the last column the terminal's cursor waits to wrap; its
            // position is not to be trusted.
            termCol_ = c == kCols ? kUnknown : c + 1;
        }
    }
}

void Renderer::moveTo(int row, int col, std::string& out) {
    if (termRow_ == row && termCol_ == col) return;
    if (termRow_ == row && termCol_ != kUnknown && termCol_ < col &&
        col - termCol_ <= kMaxGapRewrite) {
        const Cell* gap = &drawn_[static_cast<std::size_t>((row - 1) * kCols + (termCol_ - 1))];
        int n = col - termCol_;
        bool sameAttr =
            std::all_of(gap, gap + n, [&](const Cell& c) { return c.attr == termAttr_; });
        if (sameAttr) {
            for (int i = 0; i < n; ++i) putGlyph(gap[i].ch, out);
            termCol_ = col;
            return;
        }
    }
    out += "\x1b[";
    appendNumber(out, row);
    out += ';';
    appendNumber(out, col);
    out += 'H';
    termRow_ = row;
    termCol_ = col;
}

void Renderer::putGlyph(std::uint8_t code, std::string& out) {
    if (charset_ == TerminalCharset::Utf8) {
        cp437::appendUtf8(out, cp437::toUnicode(code));
        return;
    }
    AsciiGlyph glyph = asciiGlyph(code);
    if (glyph.lineDrawing != lineDrawing_) {
        out += glyph.lineDrawing ? kLineDrawingSet : kAsciiSet;
        lineDrawing_ = glyph.lineDrawing;
    }
    out += glyph.ch;
}

void Renderer::selectAsciiSet(std::string& out) {
    if (!lineDrawing_) return;
    out += kAsciiSet;
    lineDrawing_ = false;
}

void Renderer::setAttr(std::uint8_t attr, std::string& out) {
    if (termAttr_ == attr) return;
    out += sgrFor(attr);
    termAttr_ = attr;
}

void Renderer::hideCursor(std::string& out) {
    out += kHideCursor;
    cursorShown_ = false;
}

void Renderer::drawCursor(const Screen& screen, std::string& out) {
    CursorShape shape = screen.cursorShape();
    if (shape == CursorShape::Hidden) {
        if (cursorShown_) hideCursor(out);
        return;
    }
    if (!shapeKnown_ || shape != shapeSet_) {
        out += shapeSequence(shape);
        shapeSet_ = shape;
        shapeKnown_ = true;
    }
    // Wrap pending shows in the last column, as the console shows it.
    moveTo(std::min(screen.cursorRow(), size_.rows), std::min(screen.cursorCol(), kCols), out);
    if (!cursorShown_) {
        out += kShowCursor;
        cursorShown_ = true;
    }
}

void Renderer::drawTooSmallMessage(std::string& out) {
    if (cursorShown_) hideCursor(out);
    std::array<std::string, kTooSmallLines.size() + 1> lines;
    for (std::size_t i = 0; i < kTooSmallLines.size(); ++i) lines[i] = kTooSmallLines[i];
    lines.back() = "(now " + std::to_string(size_.cols) + " by " + std::to_string(size_.rows) + ")";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int row = static_cast<int>(i) + 1;
        if (row > size_.rows) break;
        moveTo(row, 1, out);
        out += lines[i].substr(0, static_cast<std::size_t>(std::max(size_.cols - 1, 0)));
    }
    // Whatever the message overwrote is redrawn when the window grows again.
    termRow_ = kUnknown;
    termCol_ = kUnknown;
}

void Renderer::soundBells(const Screen& screen, std::string& out) {
    std::uint64_t pending = screen.bellCount() - bellsSounded_;
    out.append(static_cast<std::size_t>(std::min(pending, kMaxBellsPerFrame)), '\a');
    bellsSounded_ = screen.bellCount();
}

}  // namespace wheelfit
