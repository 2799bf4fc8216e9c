// The one UTF-8 decoder, for keys, for the screen texts in the source and
// for the texts the chart shows as they are. Strict: overlong forms, surrogates and code points
// beyond U+10FFFF are invalid, as is a lead byte that no well-formed character starts with.
#pragma once

#include <cstdint>

namespace wheelfit::utf8 {

// Fed one byte at a time, so a character may arrive in pieces.
class Decoder {
  public:
    enum class Result {
        Pending,    // more bytes of this character are needed
        CodePoint,  // codePoint() is complete
        Invalid,    // this byte ends an invalid character
        Broken,     // the character before this byte is invalid; the byte was
                    // not used and starts afresh
    };

    Result feed(std::uint8_t b);
    char32_t codePoint() const { return codePoint_; }
    // Part of a character has been fed.
    bool pending() const { return left_ > 0; }
    void reset() { left_ = 0; }

  private:
    char32_t codePoint_ = 0;
    char32_t least_ = 0;  // below this the form is overlong
    int left_ = 0;
};

}  // namespace wheelfit::utf8
