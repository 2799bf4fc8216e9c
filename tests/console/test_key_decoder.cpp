/*
 * Feeds KeyDecoder the bytes a terminal sends and compares the keys that come out. Bytes go in
 * with feed(), timeout() tells the decoder that no more are coming, and take() hands out the
 * finished keys one by one. A table of cases is run twice, once with the bytes whole and once byte
 * by byte, and both runs must give the same keys. The tests after it cover what passes between
 * calls: waiting, splitting, clearing, very long input and each byte value after a set of
 * prefixes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "tests/support/case_names.h"

namespace wheelfit {
namespace {

// Every key decoded from the bytes, then from a timeout (the bytes stopped).
std::vector<Key> decodeAll(KeyDecoder& d, std::string_view bytes) {
    // The timeout has to come after the bytes and before the keys are taken: it settles what is
    // still held, such as a lone Esc or half a sequence, which would otherwise give no key. The
    // decoder is the caller's, so its state can be checked afterwards.
    d.feed(bytes);
    d.timeout();
    std::vector<Key> keys;
    while (auto k = d.take()) keys.push_back(*k);
    return keys;
}

// A new decoder for each call, so nothing carries over; a CR at the end of one input would
// otherwise swallow an LF at the start of the next.
std::vector<Key> decodeAll(std::string_view bytes) {
    KeyDecoder d;
    return decodeAll(d, bytes);
}

Key k(KeyCode code) {
    return Key::of(code);
}
Key ch(std::uint8_t c) {
    return Key::character(c);
}
// A function key keeps its number in the byte where a character key keeps its character, so fn(5)
// and fn(6) differ only there.
Key fn(int n) {
    return Key{KeyCode::Function, static_cast<std::uint8_t>(n)};
}

// Turns keys into text so that a failed comparison shows both lists at once. The character is
// printed as a number, 97 for 'a', which keeps control and code page 437 characters readable. A
// missing or extra key changes the text too.
std::string show(const std::vector<Key>& keys) {
    std::string out;
    for (const Key& key : keys) {
        out += '{';
        out += std::to_string(static_cast<int>(key.code));
        out += ',';
        out += std::to_string(key.ch);
        out += '}';
    }
    return out;
}

// One input and the keys it must give, in order. The name also goes into the test's name, so it
// must be unique in the table. The bytes are a std::string because an input may hold a zero byte;
// such a case has to give its length, or the literal would end there.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
};

// Some literals are split in two on purpose: a hex escape takes all the hex digits that follow, so
// "\x07" joined to "ab" would be read as one escape. An empty key list means that the bytes must
// vanish without a trace, as with terminal replies. Bytes cut off by the timeout give one key for
// the whole remainder: Esc if it stood alone, Other for a sequence, Untypable for part of a
// character.
const std::vector<Case> kCases = {
    // Plain bytes.
    {"letters", "aZ9 ~", {ch('a'), ch('Z'), ch('9'), ch(' '), ch('~')}},
    {"enter CR", "\r", {k(KeyCode::Enter)}},
    {"enter LF", "\n", {k(KeyCode::Enter)}},
    {"CR LF is one Enter", "\r\n", {k(KeyCode::Enter)}},
    {"LF CR is two", "\n\r", {k(KeyCode::Enter), k(KeyCode::Enter)}},
    {"CR CR LF", "\r\r\n", {k(KeyCode::Enter), k(KeyCode::Enter)}},
    {"LF after CR and a key", "\rx\n", {k(KeyCode::Enter), ch('x'), k(KeyCode::Enter)}},
    {"backspace DEL", "\x7f", {k(KeyCode::Backspace)}},
    {"backspace BS", "\x08", {k(KeyCode::Backspace)}},
    {"tab", "\t", {k(KeyCode::Tab)}},
    {"ctrl C", "\x03", {k(KeyCode::CtrlC)}},
    {"ctrl backslash is Ctrl+Break", "\x1c", {k(KeyCode::CtrlBreak)}},
    {"other control bytes",
     std::string("\x01\x04\x1a\x00", 4),
     {k(KeyCode::Other), k(KeyCode::Other), k(KeyCode::Other), k(KeyCode::Other)}},
    // Esc alone, and Alt with a key.
    {"esc alone", "\x1b", {k(KeyCode::Esc)}},
    {"esc esc", "\x1b\x1b", {k(KeyCode::Esc), k(KeyCode::Esc)}},
    {"alt letter", "\x1bx", {k(KeyCode::Other)}},
    {"alt enter", "\x1b\r", {k(KeyCode::Other)}},
    {"alt utf-8 letter", "\x1b\xc3\xa9", {k(KeyCode::Other)}},
    {"esc then a sequence", "\x1b\x1b[A", {k(KeyCode::Esc), k(KeyCode::Up)}},
    // Arrows, CSI and SS3.
    {"csi arrows",
     "\x1b[A\x1b[B\x1b[C\x1b[D",
     {k(KeyCode::Up), k(KeyCode::Down), k(KeyCode::Right), k(KeyCode::Left)}},
    {"ss3 arrows",
     "\x1bOA\x1bOB\x1bOC\x1bOD",
     {k(KeyCode::Up), k(KeyCode::Down), k(KeyCode::Right), k(KeyCode::Left)}},
    {"shift arrow is the arrow", "\x1b[1;2D", {k(KeyCode::Left)}},
    // Home and End in their forms.
    {"csi H F", "\x1b[H\x1b[F", {k(KeyCode::Home), k(KeyCode::End)}},
    {"ss3 H F", "\x1bOH\x1bOF", {k(KeyCode::Home), k(KeyCode::End)}},
    {"tilde home end",
     "\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {k(KeyCode::Home), k(KeyCode::End), k(KeyCode::Home), k(KeyCode::End)}},
    {"ins del", "\x1b[2~\x1b[3~", {k(KeyCode::Ins), k(KeyCode::Del)}},
    // Ctrl with arrows and End.
    {"ctrl arrows xterm", "\x1b[1;5D\x1b[1;5C", {k(KeyCode::CtrlLeft), k(KeyCode::CtrlRight)}},
    {"ctrl+shift and ctrl+alt arrows",
     "\x1b[1;6D\x1b[1;7C",
     {k(KeyCode::CtrlLeft), k(KeyCode::CtrlRight)}},
    {"ctrl arrows old form", "\x1b[5D\x1b[5C", {k(KeyCode::CtrlLeft), k(KeyCode::CtrlRight)}},
    {"ctrl arrows ss3 modifier", "\x1bO5D\x1bO5C", {k(KeyCode::CtrlLeft), k(KeyCode::CtrlRight)}},
    {"ctrl arrows rxvt", "\x1bOd\x1bOc", {k(KeyCode::CtrlLeft), k(KeyCode::CtrlRight)}},
    {"ctrl end forms",
     "\x1b[1;5F\x1b[8;5~\x1b[4;5~\x1b[8^",
     {k(KeyCode::CtrlEnd), k(KeyCode::CtrlEnd), k(KeyCode::CtrlEnd), k(KeyCode::CtrlEnd)}},
    {"ctrl up is no key of the editor", "\x1b[1;5A", {k(KeyCode::Other)}},
    // Function keys.
    {"ss3 F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {fn(1), fn(2), fn(3), fn(4)}},
    {"csi F1-F4 with modifier", "\x1b[1;2P\x1b[1;5S", {fn(1), fn(4)}},
    {"tilde F1-F12",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b["
     "24~",
     {fn(1), fn(2), fn(3), fn(4), fn(5), fn(6), fn(7), fn(8), fn(9), fn(10), fn(11), fn(12)}},
    {"linux console F1-F5",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {fn(1), fn(2), fn(3), fn(4), fn(5)}},
    // Known keys the editor does not use.
    {"pgup pgdn", "\x1b[5~\x1b[6~", {k(KeyCode::Other), k(KeyCode::Other)}},
    {"F13 and shift-tab", "\x1b[25~\x1b[Z", {k(KeyCode::Other), k(KeyCode::Other)}},
    {"pause key is Ctrl+Break", "\x1b[57362u", {k(KeyCode::CtrlBreak)}},
    {"reported ctrl+c", "\x1b[99;5u\x1b[27;5;99~", {k(KeyCode::CtrlC), k(KeyCode::CtrlC)}},
    {"keypad in application mode", "\x1bOM\x1bOq\x1bOn", {k(KeyCode::Enter), ch('1'), ch('.')}},
    // Unknown or malformed sequences: one Other each, never text.
    {"mouse report", "\x1b[<0;12;5M", {k(KeyCode::Other)}},
    {"private and intermediate", "\x1b[?25h\x1b[2 q", {k(KeyCode::Other), k(KeyCode::Other)}},
    {"unknown final", "\x1b[99x", {k(KeyCode::Other)}},
    {"sequence cut by a control byte", "\x1b[12\r", {k(KeyCode::Other), k(KeyCode::Enter)}},
    {"sequence cut by esc", "\x1b[1\x1b[A", {k(KeyCode::Other), k(KeyCode::Up)}},
    {"cut-off csi", "\x1b[", {k(KeyCode::Other)}},
    // Replies the program never asked for: no key at all, their text never typed.
    {"osc ended by bel",
     "\x1b]0;title\x07"
     "ab",
     {ch('a'), ch('b')}},
    {"dcs ended by st", "\x1bPabc\x1b\\x", {ch('x')}},
    {"apc pm sos",
     "\x1b_a\x07"
     "\x1b^b\x1b\\"
     "\x1bXc\x07",
     {}},
    {"osc cut by a sequence", "\x1b]0;t\x1b[A", {k(KeyCode::Up)}},
    {"cut-off osc is a key typed", "\x1b]0;title", {k(KeyCode::Other)}},
    {"primary device attributes", "\x1b[?64;1;2;6;9;15;18;21;22cx", {ch('x')}},
    {"secondary device attributes", "\x1b[>41;380;0c", {}},
    {"device attributes however long",
     "\x1b[?" + std::string(200, '1') + ";2c\x1b[>" + std::string(40, ';') + "cq",
     {ch('q')}},
    {"rxvt shift+right is no reply", "\x1b[c", {k(KeyCode::Right)}},
    // A sequence too long to keep leaves no trace: the keys after it decode.
    {"an arrow after an overlong sequence",
     "\x1b[" + std::string(20, '1') + "~\x1b[D\x1b[C",
     {k(KeyCode::Other), k(KeyCode::Left), k(KeyCode::Right)}},
    {"an arrow after an overlong reply",
     "\x1b[?" + std::string(20, '1') + "c\x1b[D",
     {k(KeyCode::Left)}},
    {"cut-off ss3", "\x1bO", {k(KeyCode::Other)}},
    {"cut-off csi with params", "\x1b[1;5", {k(KeyCode::Other)}},
    {"cut-off linux function key", "\x1b[[", {k(KeyCode::Other)}},
    {"linux form with odd final", "\x1b[[Z", {k(KeyCode::Other)}},
    {"text after garbage is text",
     "\x1b[999999999999999999999999999999~ab",
     {k(KeyCode::Other), ch('a'), ch('b')}},
    // UTF-8.
    {"utf-8 two bytes", "\xc3\xa9\xc3\x87", {ch(0x82), ch(0x80)}},
    {"utf-8 three bytes", "\xe2\x95\x90\xe2\x96\x91", {ch(0xCD), ch(0xB0)}},
    {"no code page 437 equivalent", "\xe2\x82\xac", {k(KeyCode::Untypable)}},
    {"four-byte character", "\xf0\x9f\x98\x80", {k(KeyCode::Untypable)}},
    {"nbsp is 0xFF, not typable", "\xc2\xa0", {k(KeyCode::Untypable)}},
    {"control glyph is not typable", "\xe2\x98\xba", {k(KeyCode::Untypable)}},
    {"stray continuation", "\x80x", {k(KeyCode::Untypable), ch('x')}},
    {"overlong", "\xc0\xaf", {k(KeyCode::Untypable), k(KeyCode::Untypable)}},
    {"overlong zero is never typed", "\xe0\x80\xb0", {k(KeyCode::Untypable)}},
    {"encoded surrogate", "\xed\xa0\x80", {k(KeyCode::Untypable)}},
    {"beyond unicode", "\xf5\x80", {k(KeyCode::Untypable), k(KeyCode::Untypable)}},
    {"cut by ascii", "\xc3x", {k(KeyCode::Untypable), ch('x')}},
    {"cut by esc", "\xe2\x95\x1b[D", {k(KeyCode::Untypable), k(KeyCode::Left)}},
    {"cut off at the end", "\xe2\x95", {k(KeyCode::Untypable)}},
};

// Holds no state; each test below makes its own decoder, so the cases may run in any order.
class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, DecodesWhole) {
    const Case& c = GetParam();
    EXPECT_EQ(show(decodeAll(c.bytes)), show(c.keys));
}

// Bytes arrive in any chunks: one at a time gives the same keys.
TEST_P(KeyDecoderTable, DecodesByteByByte) {
    const Case& c = GetParam();
    KeyDecoder d;
    std::vector<Key> keys;
    // The cast matters where char is signed: 0xC3 would otherwise be a negative number. Keys are
    // taken after each byte, so a key given out too early, before its sequence is complete, shows
    // up as a difference.
    for (char b : c.bytes) {
        d.feed(static_cast<std::uint8_t>(b));
        while (auto key = d.take()) keys.push_back(*key);
    }
    // One timeout, after the last byte. Between the bytes it would break sequences apart: Esc,
    // timeout, "[A" is an Esc and two characters, not Up.
    d.timeout();
    while (auto key = d.take()) keys.push_back(*key);
    EXPECT_EQ(show(keys), show(c.keys));
}

// Runs each case through both tests above, so a new line in the table is checked whole and byte by
// byte.
INSTANTIATE_TEST_SUITE_P(Sequences, KeyDecoderTable, ::testing::ValuesIn(kCases),
                         testing::NamedCase{});

// Esc is a key but also the start of most sequences, so on its own it gives no key yet and leaves
// the decoder undecided. That is the sign for the caller that a timeout is needed.
TEST(KeyDecoder, EscWaitsForTheTimeoutBeforeItCounts) {
    KeyDecoder d;
    d.feed("\x1b");
    EXPECT_FALSE(d.hasKey());
    EXPECT_TRUE(d.undecided());
    d.timeout();
    EXPECT_EQ(d.take(), Key::of(KeyCode::Esc));
    EXPECT_FALSE(d.undecided());
    // The next bytes start afresh: "[A" after a timed-out Esc is text.
    d.feed("[A");
    EXPECT_EQ(d.take(), Key::character('['));
    EXPECT_EQ(d.take(), Key::character('A'));
}

// The three reads add up to "\x1b[1;5C" and a "z". The parameters are held without giving a key
// until the final C arrives, and the z from the same read is then a key of its own. Once both are
// taken, take() returns an empty optional.
TEST(KeyDecoder, ASequenceSplitAcrossReadsIsOneKey) {
    KeyDecoder d;
    d.feed("\x1b[1;");
    EXPECT_FALSE(d.hasKey());
    d.feed("5");
    EXPECT_FALSE(d.hasKey());
    d.feed("Cz");
    EXPECT_EQ(d.take(), Key::of(KeyCode::CtrlRight));
    EXPECT_EQ(d.take(), Key::character('z'));
    EXPECT_FALSE(d.take().has_value());
}

TEST(KeyDecoder, ClearDropsHeldBytesAndKeys) {
    KeyDecoder d;
    // Leaves two finished keys and an unfinished sequence in the decoder, so that clear() has both
    // kinds to drop.
    d.feed("ab\x1b[1");
    d.clear();
    EXPECT_FALSE(d.hasKey());
    EXPECT_FALSE(d.undecided());
    // Had the "\x1b[1" been kept, this A would end the sequence and not arrive as a letter.
    d.feed("A");
    EXPECT_EQ(d.take(), Key::character('A'));
}

TEST(KeyDecoder, LongGarbageIsConsumedAsOneKeyAndNeverTyped) {
    KeyDecoder d;
    // Two parameters of 100000 digits each, far more than any real sequence. The whole run up to
    // the "~" must come out as a single Other, with no digit typed as text, and the x after it
    // must decode normally.
    std::string garbage = "\x1b[";
    garbage += std::string(100000, '7');
    garbage += ";";
    garbage += std::string(100000, '1');
    garbage += "~x";
    auto keys = decodeAll(d, garbage);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], Key::of(KeyCode::Other));
    EXPECT_EQ(keys[1], Key::character('x'));
}

TEST(KeyDecoder, EveryByteValueInEveryStateDecodesWithoutText) {
    // After each prefix, every byte value: the decoder must settle (no held
    // bytes after a timeout), and a sequence prefix never leaks as text.
    const std::vector<std::string> prefixes = {
        "", "\x1b", "\x1b[", "\x1bO", "\x1b[[", "\x1b[1;", "\xc3", "\xe2\x95", "\xf0\x9f\x98"};
    for (const std::string& prefix : prefixes) {
        // Nine prefixes with 256 bytes each make 2304 inputs, each on a fresh decoder so that a
        // failure cannot disturb the next one.
        for (int b = 0; b < 256; ++b) {
            KeyDecoder d;
            // Appending a char keeps the zero byte in the string, where a C string would end
            // before it.
            std::string bytes = prefix + static_cast<char>(b);
            auto keys = decodeAll(d, bytes);
            EXPECT_FALSE(d.undecided());
            EXPECT_FALSE(keys.empty());
            // Two keys are the most one added byte can cause: the prefix given up as one key and
            // the byte as another. "\x1b[1;" with CR gives Other and Enter, and "\xc3" with x
            // gives Untypable and x.
            EXPECT_LE(keys.size(), 2u) << "prefix size " << prefix.size() << " byte " << b;
            // The keypad in application mode sends its characters as SS3 keys.
            bool keypad = prefix == "\x1bO" && ((b >= 'j' && b <= 'y') || b == 'X');
            // Only prefixes that begin with Esc are held to this. The empty one leaves plain text,
            // and the UTF-8 ones may be completed to a character, as "\xc3" with 0xA9 is.
            if (!prefix.empty() && prefix[0] == '\x1b' && !keypad) {
                // Only the first key is looked at, since a byte that cuts the sequence off may
                // rightly follow as a key of its own.
                EXPECT_NE(keys[0].code, KeyCode::Char) << "byte " << b;
            }
        }
    }
}

// Takes each code to Unicode, to UTF-8 and back through the decoder: 0x82 becomes C3 A9 and must
// return as 0x82. If two codes shared one Unicode character, one of them would come back wrong.
TEST(KeyDecoder, EveryTypableCodePageCharacterRoundTripsThroughUtf8) {
    // Stops at 0xFE because 0xFF is the no-break space, which the table above expects to be
    // untypable. Codes below 0x80 are left out: there the printable ones are plain ASCII and the
    // rest are control bytes.
    for (int code = 0x80; code <= 0xFE; ++code) {
        std::string utf8;
        cp437::appendUtf8(utf8, cp437::toUnicode(static_cast<std::uint8_t>(code)));
        auto keys = decodeAll(utf8);
        // An ASSERT, as the next line reads the first key.
        ASSERT_EQ(keys.size(), 1u) << code;
        EXPECT_EQ(keys[0], Key::character(static_cast<std::uint8_t>(code))) << code;
    }
}

}  // namespace
}  // namespace wheelfit
