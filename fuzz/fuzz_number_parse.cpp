// The number parse of typed answers and gear file items: any bytes give a
// finite single or one of its two failures, and it never reads past them.
#include <cmath>
#include <cstring>

#include "core/number_parse.h"
#include "fuzz/fuzz_support.h"

using namespace wheelfit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::bytesOf(data, size);
    // The first byte picks where the parse starts, as a gear file item or a
    // typed line starts anywhere.
    const std::size_t from = size == 0 ? 0 : data[0] % (size + 1);
    try {
        const ParsedNumber parsed = parseNumber(text, from);
        fuzz::require(std::isfinite(parsed.value), "a parse gave no finite value");
        fuzz::require(parsed.end <= size, "a parse ended beyond its text");
        const ParsedNumber again = parseNumber(text, from);
        fuzz::require(again.end == parsed.end &&
                          std::memcmp(&again.value, &parsed.value, sizeof parsed.value) == 0,
                      "the same text parsed twice differs");
    } catch (const Failure& failure) {
        fuzz::require(failure.kind() == kOverflow || failure.kind() == kTypeMismatch,
                      "a parse raised a kind other than Overflow or Type mismatch");
    }
    return 0;
}
