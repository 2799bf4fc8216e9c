// Code page 437: the screen's character set, and its Unicode equivalents for
// the terminal (UTF-8) and for readable screen tables in the source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wheelfit::cp437 {

// The Unicode code point shown for a code page 437 byte (0 is shown as a blank).
char32_t toUnicode(std::uint8_t code);

// The code page 437 byte for a code point, if it has one.
std::optional<std::uint8_t> fromUnicode(char32_t cp);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t cp);

// Code page 437 bytes to UTF-8 text.
std::string toUtf8(std::string_view cp437);

// UTF-8 text (as written in the source) to code page 437 bytes; characters
// without an equivalent become '?'.
std::string fromUtf8(std::string_view utf8);

}  // namespace wheelfit::cp437
