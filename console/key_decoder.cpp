#include "console/key_decoder.h"

#include <array>
#include <charconv>
#include <vector>

#include "console/cp437.h"
#include "core/utf8.h"

namespace wheelfit {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCtrlC = 0x03;
// Linux terminals send nothing for Pause/Break, so Ctrl+\ stands in for Ctrl+Break.
constexpr std::uint8_t kCtrlBackslash = 0x1C;
// The Pause key where a terminal reports it (the kitty keyboard protocol).
constexpr int kPauseKeyCode = 57362;

bool isParamByte(std::uint8_t b) {
    return b >= 0x20 && b <= 0x3F;
}
bool isFinalByte(std::uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

// A device-attribute reply, "CSI ? ... c" or "CSI > ... c": the terminal's
// answer to a request (or to a stray byte it took for one), never a key. The
// marker is the first parameter byte, kept even when the rest overflows.
bool isDeviceAttributes(std::string_view params, std::uint8_t final) {
    return final == 'c' && !params.empty() && (params[0] == '?' || params[0] == '>');
}

Key functionKey(int n) {
    return Key{KeyCode::Function, static_cast<std::uint8_t>(n)};
}

// The numbers of a parameter string such as "1;5"; a missing or malformed
// number counts as 0. Sub-parameters (":") are dropped.
std::vector<int> numbersOf(std::string_view params) {
    std::vector<int> out;
    std::size_t start = 0;
    while (start <= params.size()) {
        std::size_t end = params.find(';', start);
        if (end == std::string_view::npos) end = params.size();
        std::string_view field = params.substr(start, end - start);
        field = field.substr(0, field.find(':'));
        int value = 0;
        std::from_chars(field.data(), field.data() + field.size(), value);
        out.push_back(value);
        start = end + 1;
    }
    return out;
}

// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
bool hasCtrl(int modifier) {
    return modifier >= 2 && ((modifier - 1) & 4) != 0;
}

// A key named by a letter final (CSI or SS3), plain or with Ctrl held.
Key letterKey(std::uint8_t final, bool ctrl) {
    switch (final) {
        case 'A':
            return Key::of(ctrl ? KeyCode::Other : KeyCode::Up);
        case 'B':
            return Key::of(ctrl ? KeyCode::Other : KeyCode::Down);
        case 'C':
            return Key::of(ctrl ? KeyCode::CtrlRight : KeyCode::Right);
        case 'D':
            return Key::of(ctrl ? KeyCode::CtrlLeft : KeyCode::Left);
        case 'H':
            return Key::of(ctrl ? KeyCode::Other : KeyCode::Home);
        case 'F':
            return Key::of(ctrl ? KeyCode::CtrlEnd : KeyCode::End);
        case 'P':
            return functionKey(1);
        case 'Q':
            return functionKey(2);
        case 'R':
            return functionKey(3);
        case 'S':
            return functionKey(4);
        default:
            return Key::of(KeyCode::Other);
    }
}

// The keys of "CSI n ~": editing keys and F5-F12 (F1-F4 on some terminals).
Key tildeKey(int n, bool ctrl) {
    switch (n) {
        case 1:
        case 7:
            return Key::of(ctrl ? KeyCode::Other : KeyCode::Home);
        case 4:
        case 8:
            return Key::of(ctrl ? KeyCode::CtrlEnd : KeyCode::End);
        case 2:
            return Key::of(KeyCode::Ins);
        case 3:
            return Key::of(KeyCode::Del);
        default:
            break;
    }
    struct Fn {
        int code;
        int number;
    };
    static constexpr std::array<Fn, 12> kFunctionCodes = {{{11, 1},
                                                           {12, 2},
                                                           {13, 3},
                                                           {14, 4},
                                                           {15, 5},
                                                           {17, 6},
                                                           {18, 7},
                                                           {19, 8},
                                                           {20, 9},
                                                           {21, 10},
                                                           {23, 11},
                                                           {24, 12}}};
    for (const Fn& f : kFunctionCodes) {
        if (f.code == n) return functionKey(f.number);
    }
    return Key::of(KeyCode::Other);  // PgUp (5), PgDn (6), F13 and beyond
}

// A key reported by its character code and modifiers ("CSI code;mod u", or
// xterm's "CSI 27;mod;code ~"): only the break keys and Pause mean anything.
Key codedKey(int code, int modifier) {
    if (code == kPauseKeyCode) return Key::of(KeyCode::CtrlBreak);
    if (hasCtrl(modifier)) {
        if (code == 'c' || code == 'C') return Key::of(KeyCode::CtrlC);
        if (code == '\\') return Key::of(KeyCode::CtrlBreak);
    }
    return Key::of(KeyCode::Other);
}

// Application keypad mode (a terminal left in it by another program): the
// keypad's Enter and characters.
std::optional<Key> keypadKey(std::uint8_t final) {
    if (final == 'M') return Key::of(KeyCode::Enter);
    static constexpr std::string_view kKeypad = "*+,-./0123456789";  // SS3 j to y
    if (final >= 'j' && final <= 'y') {
        return Key::character(static_cast<std::uint8_t>(kKeypad[final - 'j']));
    }
    if (final == 'X') return Key::character('=');
    return std::nullopt;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    for (char c : bytes) feed(static_cast<std::uint8_t>(c));
}

void KeyDecoder::feed(std::uint8_t byte) {
    bool afterCr = lastWasCr_;
    lastWasCr_ = false;
    switch (state_) {
        case State::Ground:
            // CR LF is one Enter.
            if (byte == '\n' && afterCr) return;
            ground(byte);
            break;
        case State::Esc:
            escape(byte);
            break;
        case State::Csi:
        case State::Ss3:
            sequence(byte);
            break;
        case State::LinuxFn:
            linuxFunction(byte);
            break;
        case State::Utf8:
            utf8(byte);
            break;
        case State::ControlString:
        case State::ControlStringEsc:
            controlString(byte);
            break;
    }
}

void KeyDecoder::timeout() {
    switch (state_) {
        case State::Ground:
            return;
        case State::Esc:
            emit(Key::of(KeyCode::Esc));
            break;
        case State::Csi:
        case State::Ss3:
        case State::LinuxFn:
            emit(Key::of(KeyCode::Other));
            break;
        case State::Utf8:
            emit(Key::of(KeyCode::Untypable));
            break;
        case State::ControlString:
        case State::ControlStringEsc:
            emit(Key::of(KeyCode::Other));
            break;
    }
    reset();
}

std::optional<Key> KeyDecoder::take() {
    if (keys_.empty()) return std::nullopt;
    Key k = keys_.front();
    keys_.pop_front();
    return k;
}

void KeyDecoder::clear() {
    keys_.clear();
    reset();
    alt_ = false;
    lastWasCr_ = false;
}

void KeyDecoder::reset() {
    state_ = State::Ground;
    params_.clear();
    overlong_ = false;
    utf8_.reset();
}

void KeyDecoder::emit(Key key) {
    if (alt_) {
        alt_ = false;
        key = Key::of(KeyCode::Other);
    }
    keys_.push_back(key);
}

void KeyDecoder::ground(std::uint8_t b) {
    if (b >= 0x20 && b <= 0x7E) {
        emit(Key::character(b));
        return;
    }
    if (b >= 0x80) {
        startUtf8(b);
        return;
    }
    switch (b) {
        case kEsc:
            state_ = State::Esc;
            return;
        case '\r':
            lastWasCr_ = true;
            emit(Key::of(KeyCode::Enter));
            return;
        case '\n':
            emit(Key::of(KeyCode::Enter));
            return;
        case '\t':
            emit(Key::of(KeyCode::Tab));
            return;
        case 0x08:
        case 0x7F:
            emit(Key::of(KeyCode::Backspace));
            return;
        case kCtrlC:
            emit(Key::of(KeyCode::CtrlC));
            return;
        case kCtrlBackslash:
            emit(Key::of(KeyCode::CtrlBreak));
            return;
        default:
            emit(Key::of(KeyCode::Other));
            return;
    }
}

void KeyDecoder::escape(std::uint8_t b) {
    if (b == '[') {
        state_ = State::Csi;
        return;
    }
    if (b == 'O') {
        state_ = State::Ss3;
        return;
    }
    if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
        state_ = State::ControlString;
        return;
    }
    if (b == kEsc) {
        // Esc pressed twice: the first one stands alone.
        emit(Key::of(KeyCode::Esc));
        return;
    }
    // Alt with a key: decode the key, then report it as Other.
    reset();
    alt_ = true;
    ground(b);
}

// The string is the terminal's, never a key: it goes without a trace.
void KeyDecoder::controlString(std::uint8_t b) {
    if (state_ == State::ControlStringEsc) {
        reset();
        // ESC \ is the string terminator; any other ESC starts a new sequence.
        if (b != '\\') {
            state_ = State::Esc;
            escape(b);
        }
        return;
    }
    if (b == 0x07) {
        reset();
    } else if (b == kEsc) {
        state_ = State::ControlStringEsc;
    }
}

void KeyDecoder::sequence(std::uint8_t b) {
    if (isParamByte(b)) {
        if (params_.size() < kMaxParams) {
            params_ += static_cast<char>(b);
        } else {
            overlong_ = true;
        }
        return;
    }
    if (isFinalByte(b)) {
        if (state_ == State::Csi && b == '[' && params_.empty()) {
            state_ = State::LinuxFn;
            return;
        }
        if (state_ == State::Csi && isDeviceAttributes(params_, b)) {
            // The terminal identifying itself, however long the reply: no key.
        } else if (overlong_) {
            emit(Key::of(KeyCode::Other));
        } else if (state_ == State::Csi) {
            finishCsi(b);
        } else {
            finishSs3(b);
        }
        reset();
        return;
    }
    // A byte that cannot belong to a sequence cuts it off; the byte itself is
    // a key of its own (Esc starts the next sequence).
    emit(Key::of(KeyCode::Other));
    reset();
    ground(b);
}

void KeyDecoder::linuxFunction(std::uint8_t b) {
    if (isFinalByte(b)) {
        emit(b >= 'A' && b <= 'E' ? functionKey(b - 'A' + 1) : Key::of(KeyCode::Other));
        reset();
        return;
    }
    emit(Key::of(KeyCode::Other));
    reset();
    ground(b);
}

void KeyDecoder::finishCsi(std::uint8_t final) {
    // Private markers and intermediates (mouse, focus and status reports, or
    // anything unknown) are no keys of the editor.
    for (char c : params_) {
        if (c < '0' || c > ';') {
            emit(Key::of(KeyCode::Other));
            return;
        }
    }
    std::vector<int> p = numbersOf(params_);
    auto at = [&](std::size_t i, int fallback) {
        return i < p.size() && p[i] != 0 ? p[i] : fallback;
    };
    switch (final) {
        case '~':
            if (at(0, 0) == 27 && p.size() >= 3) {
                emit(codedKey(at(2, 0), at(1, 1)));
            } else {
                emit(tildeKey(at(0, 0), hasCtrl(at(1, 1))));
            }
            return;
        case '^':
            emit(tildeKey(at(0, 0), true));
            return;  // rxvt: Ctrl with an editing key
        case '$':
        case '@':
            emit(tildeKey(at(0, 0), final == '@'));
            return;
        case 'u':
            emit(codedKey(at(0, 0), at(1, 1)));
            return;
        case 'a':
        case 'b':
        case 'c':
        case 'd':  // rxvt: Shift with an arrow
            emit(letterKey(static_cast<std::uint8_t>(final - 'a' + 'A'), false));
            return;
        default:
            break;
    }
    // "CSI 1;5D" carries the modifier second; older terminals send "CSI 5D".
    int modifier = p.size() >= 2 ? at(1, 1) : at(0, 1);
    emit(letterKey(final, hasCtrl(modifier)));
}

void KeyDecoder::finishSs3(std::uint8_t final) {
    if (auto k = keypadKey(final)) {
        emit(*k);
        return;
    }
    if (final >= 'a' && final <= 'd') {  // rxvt: Ctrl with an arrow
        emit(letterKey(static_cast<std::uint8_t>(final - 'a' + 'A'), true));
        return;
    }
    std::vector<int> p = numbersOf(params_);
    int modifier = params_.empty() ? 1 : p.back();
    emit(letterKey(final, hasCtrl(modifier)));
}

void KeyDecoder::startUtf8(std::uint8_t lead) {
    if (utf8_.feed(lead) == utf8::Decoder::Result::Pending) {
        state_ = State::Utf8;
        return;
    }
    emit(Key::of(KeyCode::Untypable));
}

void KeyDecoder::utf8(std::uint8_t b) {
    const utf8::Decoder::Result result = utf8_.feed(b);
    if (result == utf8::Decoder::Result::Pending) return;
    reset();
    if (result == utf8::Decoder::Result::Broken) {
        emit(Key::of(KeyCode::Untypable));
        ground(b);
        return;
    }
    std::optional<std::uint8_t> code;
    if (result == utf8::Decoder::Result::CodePoint) code = cp437::fromUnicode(utf8_.codePoint());
    emit(code && isTypable(*code) ? Key::character(*code) : Key::of(KeyCode::Untypable));
}

}  // namespace wheelfit
