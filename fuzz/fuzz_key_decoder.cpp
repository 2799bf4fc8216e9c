// The key decoder on any bytes: however the bytes are split into reads, the
// same keys come out; after the bytes stop nothing is held back; and only
// printable code page 437 characters are ever typed.
#include <vector>

#include "fuzz/fuzz_support.h"

using namespace wheelfit;

namespace {

std::vector<Key> drain(KeyDecoder& decoder, std::vector<Key> keys = {}) {
    while (auto key = decoder.take()) keys.push_back(*key);
    return keys;
}

bool typable(const Key& key) {
    if (key.code != KeyCode::Char) return true;
    return (key.ch >= 0x20 && key.ch <= 0x7E) || (key.ch >= 0x80 && key.ch <= 0xFE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);

    KeyDecoder whole;
    whole.feed(bytes);
    whole.timeout();
    fuzz::require(!whole.undecided(), "bytes held back after the timeout");
    const std::vector<Key> keys = drain(whole);

    // Reads of varying length, as a terminal delivers them; the lengths come
    // from the bytes themselves.
    KeyDecoder split;
    std::vector<Key> splitKeys;
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = 1 + data[at] % 7;
        split.feed(bytes.substr(at, length));
        splitKeys = drain(split, std::move(splitKeys));
        at += length;
    }
    split.timeout();
    splitKeys = drain(split, std::move(splitKeys));
    fuzz::require(splitKeys == keys, "the keys depend on how the bytes were read");

    for (const Key& key : keys) {
        fuzz::require(typable(key), "a control or unmapped character was typed");
        fuzz::require(key.code != KeyCode::EndOfInput, "the decoder ended the input");
    }
    return 0;
}
