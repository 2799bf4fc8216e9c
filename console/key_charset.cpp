#include "console/key_charset.h"

#include <array>
#include <cerrno>
#include <cstddef>

namespace wheelfit {
namespace {

// Never part of UTF-8: the key decoder takes it as a malformed character.
constexpr char kRefusedByte = '\xFF';
// No character set spreads a character over more bytes than this.
constexpr std::size_t kMaxHeld = 8;

// "UTF-8", "utf8", "ISO_8859-1" and "iso88591" name the same sets.
std::string canonicalName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '-' || c == '_' || c == ' ') continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

bool isUtf8(std::string_view codeset) {
    return canonicalName(codeset) == "UTF8";
}

// The C and POSIX locales' character set, under the names C libraries give it.
bool isPlainAscii(std::string_view codeset) {
    static constexpr std::array<std::string_view, 5> kNames = {"ANSIX3.41968", "ASCII", "USASCII",
                                                               "646", ""};
    std::string name = canonicalName(codeset);
    for (std::string_view known : kNames) {
        if (name == known) return true;
    }
    return false;
}

// Whatever its locale, a terminal sends Enter, Esc and the letters of ASCII
// as ASCII bytes. A set that reads them otherwise (UTF-16, UTF-7, ISO-2022)
// is no terminal's, and converting from it would swallow every key.
bool readsAsciiAsItself(iconv_t cd) {
    std::array<char, 128> ascii{};
    for (std::size_t i = 0; i < ascii.size(); ++i) ascii[i] = static_cast<char>(i);
    std::array<char, 4 * ascii.size()> out{};
    char* inPtr = ascii.data();
    std::size_t inLeft = ascii.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    const bool ended =
        ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::string_view converted(out.data(), out.size() - outLeft);
    return done != static_cast<std::size_t>(-1) && ended && inLeft == 0 &&
           converted == std::string_view(ascii.data(), ascii.size());
}

}  // namespace

TerminalEncoding terminalEncodingFor(std::string_view codeset) {
    if (isUtf8(codeset)) return {TerminalCharset::Utf8, ""};
    if (isPlainAscii(codeset)) return {TerminalCharset::Ascii, ""};
    return {TerminalCharset::Ascii, std::string(codeset)};
}

std::unique_ptr<KeyConverter> KeyConverter::open(const std::string& charset) {
    iconv_t cd = ::iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    if (!readsAsciiAsItself(cd)) {
        ::iconv_close(cd);
        return nullptr;
    }
    return std::unique_ptr<KeyConverter>(new KeyConverter(cd));
}

KeyConverter::~KeyConverter() {
    ::iconv_close(cd_);
}

std::string KeyConverter::convert(std::string_view bytes) {
    std::string in = held_;
    in.append(bytes);
    held_.clear();
    std::string out;
    std::array<char, 256> buf;
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
        char* outPtr = buf.data();
        std::size_t outLeft = buf.size();
        std::size_t done = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf.data(), buf.size() - outLeft);
        if (done != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        if (errno == EINVAL && inLeft < kMaxHeld) {
            held_.assign(inPtr, inLeft);
            break;
        }
        // Not a character of the set (EILSEQ): refuse the byte, go on after it.
        out += kRefusedByte;
        ++inPtr;
        --inLeft;
    }
    return out;
}

std::string KeyConverter::flush() {
    if (held_.empty()) return {};
    clear();
    return std::string(1, kRefusedByte);
}

void KeyConverter::clear() {
    held_.clear();
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace wheelfit
