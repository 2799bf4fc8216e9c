/*
 * Decodes UTF-8 one byte at a time: a lead byte sets how many continuation bytes must follow and
 * the least value that length may hold, each continuation byte shifts in six bits, and the last
 * one brings the range check.
 */
#include "core/utf8.h"

namespace wheelfit::utf8 {

Decoder::Result Decoder::feed(std::uint8_t b) {
    if (left_ == 0) {
        if (b < 0x80) {
            codePoint_ = b;
            return Result::CodePoint;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            left_ = 1;
            codePoint_ = b & 0x1Fu;
            least_ = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            left_ = 2;
            codePoint_ = b & 0x0Fu;
            least_ = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            left_ = 3;
            codePoint_ = b & 0x07u;
            least_ = 0x10000;
        } else {
            // A stray continuation byte, an overlong lead or no lead at all.
            return Result::Invalid;
        }
        return Result::Pending;
    }
    if ((b & 0xC0) != 0x80) {
        left_ = 0;
        return Result::Broken;
    }
    codePoint_ = (codePoint_ << 6) | (b & 0x3Fu);
    if (--left_ > 0) return Result::Pending;
    const char32_t cp = codePoint_;
    // The lead byte alone cannot rule these out: F4 90 80 80 gives 0x110000, E0 80 80 gives 0.
    const bool valid = cp >= least_ && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    return valid ? Result::CodePoint : Result::Invalid;
}

}  // namespace wheelfit::utf8
