/*
 * Compares, splits and checks short texts without regard to locale, and rewrites text for display
 * with its control characters as \xNN. The comparisons that ignore case all rest on one folding of
 * A to Z. For display, the reader's kind selects a pass byte by byte or one through a UTF-8
 * decoder, and both share one control test and one escaper.
 */
#include "chart/text_util.h"

#include <cstdint>

#include "core/utf8.h"

namespace wheelfit::chart {

char lowerAscii(char c) {
    // Bytes beyond ASCII stay as they are, so a UTF-8 sequence is never altered.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    // The length test must come first, or the subtraction would wrap and substr would throw. For
    // "8TPI" and "tpi" the tail starts at 4 - 3 = 1.
    return text.size() >= suffix.size() &&
           equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::vector<std::string> splitCommas(std::string_view list) {
    std::vector<std::string> items;
    for (;;) {
        auto comma = list.find(',');
        // Without a comma left, substr takes the whole rest. "a,,b" gives "a", "" and "b"; an
        // empty list gives one empty item.
        items.emplace_back(list.substr(0, comma));
        if (comma == std::string_view::npos) return items;
        list.remove_prefix(comma + 1);
    }
}

bool isPlainDecimal(std::string_view text) {
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Refuses "" and ".", while "8." and ".5" pass.
    return digit;
}

namespace {

void appendEscaped(std::string& out, std::string_view bytes) {
    constexpr std::string_view kHex = "0123456789abcdef";
    for (char c : bytes) {
        // Unsigned, since a negative char would shift to an index outside the digits.
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// Byte by byte: C0 and DEL always, 0x80..0x9F too unless `keepHigh`.
std::string visibleBytes(std::string_view text, bool keepHigh) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isControl(byte) && !(keepHigh && byte >= 0x80)) {
            appendEscaped(out, text.substr(i, 1));
        } else {
            out += text[i];
        }
    }
    return out;
}

// Character by character: a control code point, or bytes that form no
// character, each byte escaped; every other character as it is.
std::string visibleUtf8(std::string_view text) {
    std::string out;
    utf8::Decoder decoder;
    std::size_t start = 0;  // of the character being decoded
    std::size_t i = 0;
    while (i < text.size()) {
        switch (decoder.feed(static_cast<std::uint8_t>(text[i]))) {
            case utf8::Decoder::Result::Pending:
                ++i;
                break;
            case utf8::Decoder::Result::CodePoint: {
                const std::string_view character = text.substr(start, i + 1 - start);
                // Every byte of the character is escaped: U+009B, stored as C2 9B, becomes
                // \xc2\x9b.
                if (isControl(decoder.codePoint())) {
                    appendEscaped(out, character);
                } else {
                    out += character;
                }
                start = ++i;
                break;
            }
            case utf8::Decoder::Result::Invalid:
                appendEscaped(out, text.substr(start, i + 1 - start));
                start = ++i;
                break;
            case utf8::Decoder::Result::Broken:
                // The byte at i was not taken: it starts afresh.
                appendEscaped(out, text.substr(start, i - start));
                // Only start moves, so the same byte is fed again. In C3 41 the C3 is escaped,
                // then 41 is decoded anew and kept as "A".
                start = i;
                break;
        }
    }
    // Escapes a sequence cut off by the end of the text; otherwise start equals the size and
    // nothing is added.
    appendEscaped(out, text.substr(start));
    return out;
}

}  // namespace

std::string visibleText(std::string_view text, ReaderBytes reader) {
    switch (reader) {
        case ReaderBytes::Utf8:
            return visibleUtf8(text);
        case ReaderBytes::EightBit:
            return visibleBytes(text, false);
        case ReaderBytes::AsciiControls:
            break;
    }
    return visibleBytes(text, true);
}

}  // namespace wheelfit::chart
