#include "console/ascii_glyphs.h"

#include <string_view>

namespace wheelfit {
namespace {

// Stand-ins for codes 0x00 to 0x1F: the symbols code page 437 shows there.
constexpr std::string_view kLowStandIns = " oo*****#o#*****><|!PS-|^v><L-^v";

// Stand-ins for codes 0x80 to 0xFF, sixteen a line. Accented letters lose
// their accents, Greek letters become their Latin look-alikes; in 0xB3 to
// 0xDA the letters name line-drawing characters.
constexpr std::string_view kHighStandIns =
    "CueaaaaceeeiiiAA"   // 0x80 ÇüéâäàåçêëèïîìÄÅ
    "EaAooouuyOUcLYPf"   // 0x90 ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    "aiounNao?--?\?!<>"  // 0xA0 áíóúñÑªº¿⌐¬½¼¡«»
    "###xuuukkuxkjjjk"   // 0xB0 ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "mvwtqnttmlvwtqnv"   // 0xC0 └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "vwwmmllnnjl#####"   // 0xD0 ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    "aBGpSsutFOOd8fen"   // 0xE0 αßΓπΣσµτΦΘΩδ∞φε∩
    "=+><()/~o..vn2# ";  // 0xF0 ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ and the no-break blank

static_assert(kLowStandIns.size() == 0x20);
static_assert(kHighStandIns.size() == 0x80);

constexpr std::uint8_t kFirstLine = 0xB3;  // │
constexpr std::uint8_t kLastLine = 0xDA;   // ┌
constexpr char kHouseStandIn = '^';        // ⌂ at 0x7F

}  // namespace

AsciiGlyph asciiGlyph(std::uint8_t code) {
    if (code < 0x20) return {kLowStandIns[code], false};
    if (code < 0x7F) return {static_cast<char>(code), false};
    if (code == 0x7F) return {kHouseStandIn, false};
    bool line = code >= kFirstLine && code <= kLastLine;
    return {kHighStandIns[code - 0x80u], line};
}

}  // namespace wheelfit
