// One hash of the project's own, 64-bit FNV-1a, for seeds and digests that
// are recorded or compared between machines: it folds bytes, never words, so
// it gives the same number on every CPU, word size, compiler and library
// (std::hash promises none of these, and libstdc++'s differs by byte order).
#pragma once

#include <cstdint>
#include <string_view>

namespace wheelfit {

class StableHash {
  public:
    constexpr StableHash& add(std::string_view text) {
        for (const char c : text) addByte(static_cast<unsigned char>(c));
        return *this;
    }
    // The low `count` bytes of `v`, lowest first, whatever the CPU's order.
    constexpr StableHash& addBytesOf(std::uint64_t v, int count) {
        for (int i = 0; i < count; ++i, v >>= 8) addByte(static_cast<unsigned char>(v & 0xFF));
        return *this;
    }
    constexpr std::uint64_t value() const { return state_; }

  private:
    constexpr void addByte(unsigned char b) { state_ = (state_ ^ b) * 0x100000001B3u; }

    std::uint64_t state_ = 0xCBF29CE484222325u;
};

constexpr std::uint64_t stableHash(std::string_view text) {
    return StableHash{}.add(text).value();
}

}  // namespace wheelfit
