// Small text helpers of the command line: case, comma lists, plain decimals,
// control characters made visible.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wheelfit::chart {

char lowerAscii(char c);
std::string lowerAscii(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Whether `text` ends with `suffix`, ignoring case.
bool endsWithIgnoringCase(std::string_view text, std::string_view suffix);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

// The items of a comma list; an empty item stays (the caller refuses it).
std::vector<std::string> splitCommas(std::string_view list);

// Digits with at most one point and at least one digit: no sign, blank,
// exponent or radix prefix.
bool isPlainDecimal(std::string_view text);

// Which bytes beyond ASCII the reader of a text could obey as controls.
enum class ReaderBytes {
    Utf8,      // a UTF-8 terminal: the C1 code points U+0080..U+009F, and
               // bytes that are no well-formed character
    EightBit,  // a terminal of one byte a character: every byte 0x80..0x9F
    // none: a page, which escapes its texts as markup, or a part of a
    // message that is shown later as a whole
    AsciiControls,
};

// `text` with every byte the reader could obey (C0 controls and DEL always,
// and the bytes of `reader`) written as \xNN, one per byte, so that a file
// name or argument shown to the user cannot move the cursor, recolour the
// terminal or break a message into lines.
std::string visibleText(std::string_view text, ReaderBytes reader);

}  // namespace wheelfit::chart
