// How code page 437 is drawn on a terminal whose locale is not UTF-8: such a
// terminal takes bytes above 127 as C1 controls or as letters of its own set,
// so only ASCII is sent. Box lines and corners come from the DEC special
// graphics set, which xterm, the Linux console, tmux and screen draw in any
// encoding (double lines are drawn single); every other character outside
// printable ASCII gets a plain ASCII stand-in. console/TERMINAL.md lists them.
#pragma once

#include <cstdint>

namespace wheelfit {

struct AsciiGlyph {
    char ch = ' ';             // printable ASCII, or a letter of the line-drawing set
    bool lineDrawing = false;  // sent with the line-drawing set selected (ESC ( 0)
    bool operator==(const AsciiGlyph&) const = default;
};

AsciiGlyph asciiGlyph(std::uint8_t code);

}  // namespace wheelfit
