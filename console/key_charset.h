// Keys from a terminal whose locale has a character set other than UTF-8:
// its bytes are converted to UTF-8 (iconv) before the key decoder sees them,
// so the letters of an ISO 8859, KOI8 or CP125x keyboard stay typable.
#pragma once

#include <iconv.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/renderer.h"

namespace wheelfit {

// How the terminal is spoken to, decided from the locale's character set
// (nl_langinfo(CODESET)): the renderer's output, and the character set keys
// arrive in (empty: UTF-8, decoded as they come).
struct TerminalEncoding {
    TerminalCharset output = TerminalCharset::Utf8;
    std::string keyCharset;
    bool operator==(const TerminalEncoding&) const = default;
};

// UTF-8 stays as it is. Any other character set gets ASCII output; its keys
// are converted, except in the C and POSIX locales (ASCII), whose terminal is
// most often UTF-8 with no locale set.
TerminalEncoding terminalEncodingFor(std::string_view codeset);

class KeyConverter {
  public:
    // A converter from the named character set, or none if iconv does not
    // know it or it does not read ASCII bytes as ASCII (keys are then
    // decoded as UTF-8).
    static std::unique_ptr<KeyConverter> open(const std::string& charset);
    ~KeyConverter();
    KeyConverter(const KeyConverter&) = delete;
    KeyConverter& operator=(const KeyConverter&) = delete;

    // The bytes as UTF-8. A byte the character set does not define comes out
    // as 0xFF, which is never UTF-8, so the decoder refuses it like a
    // malformed character; the start of a multibyte character is held back.
    std::string convert(std::string_view bytes);
    // No more bytes came in time: a held partial character is refused.
    std::string flush();
    bool holding() const { return !held_.empty(); }
    void clear();

  private:
    explicit KeyConverter(iconv_t cd) : cd_(cd) {}
    iconv_t cd_;
    std::string held_;
};

}  // namespace wheelfit
