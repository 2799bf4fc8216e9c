// Turns the bytes a terminal (or a redirected standard input) sends into the
// keys of the line editor. Pure: the caller reads the bytes and tells it when
// no more came within the Esc timeout, so tests drive it without clocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "core/utf8.h"

namespace wheelfit {

// How long a lone Esc waits for the rest of a sequence before it counts as Esc.
inline constexpr int kEscTimeoutMs = 50;

class KeyDecoder {
  public:
    // Bytes as they arrived; complete keys become available through take().
    void feed(std::string_view bytes);
    void feed(std::uint8_t byte);
    // No further byte arrived in time: an unfinished sequence is decided now
    // (a lone Esc is Esc, a cut-off sequence is Other, cut-off UTF-8 Untypable).
    void timeout();

    std::optional<Key> take();
    bool hasKey() const { return !keys_.empty(); }
    // Bytes are held that only a further byte or timeout() can decide.
    bool undecided() const { return state_ != State::Ground; }
    // Forgets held bytes and decoded keys not yet taken (type-ahead discarded).
    void clear();

  private:
    // ControlString: an OSC, DCS, APC, PM or SOS string (a terminal's reply,
    // never a key), read to its BEL or ST and dropped; only one cut off by the
    // timeout counts as a key (Other), since a person typed it (Alt+P, Alt+]).
    enum class State { Ground, Esc, Csi, Ss3, LinuxFn, Utf8, ControlString, ControlStringEsc };

    void ground(std::uint8_t b);
    void escape(std::uint8_t b);
    void sequence(std::uint8_t b);
    void linuxFunction(std::uint8_t b);
    void utf8(std::uint8_t b);
    void controlString(std::uint8_t b);
    void startUtf8(std::uint8_t lead);
    void finishCsi(std::uint8_t final);
    void finishSs3(std::uint8_t final);
    void emit(Key key);
    void reset();

    State state_ = State::Ground;
    bool lastWasCr_ = false;
    bool alt_ = false;  // Esc then a plain key: Alt+key, which the editor does not know
    // Parameter and intermediate bytes of the sequence being read, bounded;
    // a longer sequence is still consumed to its end and becomes Other.
    static constexpr std::size_t kMaxParams = 16;
    std::string params_;
    bool overlong_ = false;
    utf8::Decoder utf8_;
    std::deque<Key> keys_;
};

}  // namespace wheelfit
