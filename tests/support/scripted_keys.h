// Keys from a script, for tests: a list of keys, then the end of input.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>

#include "console/keys.h"

namespace wheelfit {

class ScriptedKeys : public KeySource {
  public:
    ScriptedKeys() = default;
    // Text typed as characters; '\r' or '\n' is Enter, 0x03 is Ctrl+C.
    explicit ScriptedKeys(std::string_view typed) { type(typed); }

    void type(std::string_view typed) {
        for (char c : typed) {
            auto b = static_cast<unsigned char>(c);
            if (c == '\r' || c == '\n') {
                keys_.push_back(Key::of(KeyCode::Enter));
            } else if (b == 0x03) {
                keys_.push_back(Key::of(KeyCode::CtrlC));
            } else {
                keys_.push_back(Key::character(b));
            }
        }
    }
    void press(Key key) { keys_.push_back(key); }
    void press(KeyCode code) { keys_.push_back(Key::of(code)); }

    Key readKey() override {
        if (keys_.empty()) return Key::of(KeyCode::EndOfInput);
        Key k = keys_.front();
        keys_.pop_front();
        return k;
    }
    void discardTypeAhead() override { discards_++; }

    std::size_t remaining() const { return keys_.size(); }
    int discards() const { return discards_; }

  private:
    std::deque<Key> keys_;
    int discards_ = 0;
};

}  // namespace wheelfit
