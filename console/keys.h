// Keys as the line editor and key waits see them, whatever sent them.
#pragma once

#include <cstdint>
#include <string>

namespace wheelfit {

enum class KeyCode {
    Char,  // a printable code page 437 character, in Key::ch
    Enter,
    Backspace,
    Del,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    CtrlLeft,
    CtrlRight,
    CtrlEnd,
    Esc,
    Tab,
    Ins,
    CtrlC,
    CtrlBreak,
    Function,   // F1 to F12, number in Key::ch
    Other,      // a key outside the table (PgUp, Ctrl+letter...): refused with the bell
    Untypable,  // a character with no code page 437 equivalent: refused with the bell
    EndOfInput,
};

struct Key {
    KeyCode code = KeyCode::Other;
    std::uint8_t ch = 0;
    bool operator==(const Key&) const = default;

    static Key character(std::uint8_t c) { return Key{KeyCode::Char, c}; }
    static Key of(KeyCode k) { return Key{k, 0}; }
};

// The code page 437 characters a key may type: letters, digits, punctuation,
// the blank and codes 128 to 254.
inline bool isTypable(std::uint8_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE);
}

// Where keys come from: the terminal, a redirected standard input, or a script.
class KeySource {
  public:
    virtual ~KeySource() = default;
    // Blocks until a key is available; KeyCode::EndOfInput once input has ended.
    virtual Key readKey() = 0;
    // Drops keys typed ahead and not yet read.
    virtual void discardTypeAhead() = 0;
};

}  // namespace wheelfit
