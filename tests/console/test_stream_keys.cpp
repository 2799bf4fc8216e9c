// Keys as the program reads them from a terminal: bytes through the
// character-set converter and the key decoder into a key wait or a line.
#include <gtest/gtest.h>
#include <iconv.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/key_charset.h"
#include "console/presenter.h"
#include "console/screen.h"
#include "console/stream_keys.h"

namespace wheelfit {
namespace {

// The reads a terminal would deliver, one chunk each, then the end of input.
class ChunkedBytes : public ByteSource {
  public:
    explicit ChunkedBytes(std::vector<std::string> chunks)
        : chunks_(chunks.begin(), chunks.end()) {}
    terminal::ReadStatus read(int, std::string& out) override {
        if (chunks_.empty()) return terminal::ReadStatus::Ended;
        out += chunks_.front();
        chunks_.pop_front();
        return terminal::ReadStatus::Data;
    }
    bool discard() override { return true; }

  private:
    std::deque<std::string> chunks_;
};

// A console reading keys from terminal bytes, as the program wires it.
struct TerminalRig {
    explicit TerminalRig(std::vector<std::string> chunks, std::string charset = "")
        : bytes(std::move(chunks)),
          keys(bytes, charset.empty() ? nullptr : KeyConverter::open(charset), nullptr) {}
    ChunkedBytes bytes;
    StreamKeys keys;
    Screen screen;
    NullPresenter presenter;
    Console console{screen, keys, presenter};
};

struct Reply {
    const char* name;
    std::vector<std::string> chunks;  // as the terminal's reads deliver them
};

const std::vector<Reply> kReplies = {
    {"primary device attributes", {"\x1b[?64;1;2;6;9;15;18;21;22c"}},
    {"secondary device attributes", {"\x1b[>41;380;0c"}},
    {"device attributes longer than any key", {"\x1b[?" + std::string(300, '6') + ";1c"}},
    {"device attributes in two reads", {"\x1b[?64;1;", "2c"}},
    {"OSC ended by BEL", {"\x1b]11;rgb:0000/0000/0000\x07"}},
    {"OSC ended by ST", {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\"}},
    {"DCS", {"\x1bP1$r0m\x1b\\"}},
    {"APC", {"\x1b_Gi=1;OK\x1b\\"}},
    {"PM", {"\x1b^privacy\x1b\\"}},
    {"SOS", {"\x1bXstring\x07"}},
};

TEST(TerminalReplies, AreNoKeyAtAKeyWait) {
    for (const Reply& reply : kReplies) {
        std::vector<std::string> chunks = reply.chunks;
        chunks.push_back("x");
        TerminalRig rig(chunks);
        EXPECT_EQ(rig.console.waitKey(), "x") << reply.name;
        EXPECT_EQ(rig.screen.bellCount(), 0u) << reply.name;
    }
}

TEST(TerminalReplies, AreNoKeyWhileALineIsTyped) {
    for (const Reply& reply : kReplies) {
        std::vector<std::string> chunks = {"q"};
        chunks.insert(chunks.end(), reply.chunks.begin(), reply.chunks.end());
        chunks.push_back("\r");
        TerminalRig rig(chunks);
        EXPECT_EQ(rig.console.inputText("Letter:", false), "q") << reply.name;
        EXPECT_EQ(rig.screen.bellCount(), 0u) << reply.name;
        EXPECT_EQ(rig.screen.rowText(1), "Letter:q") << reply.name;
    }
}

TEST(KeyCharset, TheLocaleDecidesOutputAndKeys) {
    struct Case {
        const char* codeset;
        TerminalEncoding expected;
    };
    const Case cases[] = {
        {"UTF-8", {TerminalCharset::Utf8, ""}},
        {"utf8", {TerminalCharset::Utf8, ""}},
        {"ANSI_X3.4-1968", {TerminalCharset::Ascii, ""}},  // C and POSIX
        {"ISO-8859-1", {TerminalCharset::Ascii, "ISO-8859-1"}},
        {"ISO-8859-15", {TerminalCharset::Ascii, "ISO-8859-15"}},
        {"KOI8-R", {TerminalCharset::Ascii, "KOI8-R"}},
        {"CP1252", {TerminalCharset::Ascii, "CP1252"}},
    };
    for (const Case& c : cases) EXPECT_EQ(terminalEncodingFor(c.codeset), c.expected) << c.codeset;
}

// Whether the C library can convert from these character sets at all: a
// cross build's C library under an emulator comes without its conversion
// modules, and only UTF-8 and ASCII are built in.
bool converterInstalled(std::initializer_list<const char*> charsets) {
    for (const char* charset : charsets) {
        const iconv_t cd = ::iconv_open("UTF-8", charset);
        if (cd == reinterpret_cast<iconv_t>(-1)) return false;
        ::iconv_close(cd);
    }
    return true;
}

constexpr const char* kNoConverter = "this C library has no converter for the character set";

TEST(KeyCharset, Latin1KeysBecomeUtf8) {
    if (!converterInstalled({"ISO-8859-1"})) GTEST_SKIP() << kNoConverter;
    auto latin1 = KeyConverter::open("ISO-8859-1");
    ASSERT_NE(latin1, nullptr);
    EXPECT_EQ(latin1->convert("caf\xE9 \xC7\xFC"), "caf\u00E9 \u00C7\u00FC");
    // Escape sequences and control bytes pass unchanged.
    EXPECT_EQ(latin1->convert("\x1b[A\r\x7f"), "\x1b[A\r\x7f");
}

TEST(KeyCharset, UndefinedBytesAndHeldCharacters) {
    if (!converterInstalled({"CP1252", "EUC-JP"})) GTEST_SKIP() << kNoConverter;
    auto cp1252 = KeyConverter::open("CP1252");
    ASSERT_NE(cp1252, nullptr);
    EXPECT_EQ(cp1252->convert("a\x81"
                              "b"),
              "a\xFF"
              "b")
        << "0x81 is not a CP1252 character";
    // A multibyte set's character split across reads is held, then completed
    // or, cut off, refused.
    auto eucJp = KeyConverter::open("EUC-JP");
    ASSERT_NE(eucJp, nullptr);
    EXPECT_EQ(eucJp->convert("\xA4"), "");
    EXPECT_TRUE(eucJp->holding());
    EXPECT_EQ(eucJp->convert("\xA2"), "\u3042");
    EXPECT_EQ(eucJp->convert("\xA4"), "");
    EXPECT_EQ(eucJp->flush(), "\xFF");
    EXPECT_FALSE(eucJp->holding());
    EXPECT_EQ(KeyConverter::open("NO-SUCH-CHARSET"), nullptr);
}

TEST(KeyCharset, LettersTypedInLatin1ReachTheLine) {
    if (!converterInstalled({"ISO-8859-1"})) GTEST_SKIP() << kNoConverter;
    // "Grüße" and a code page 437 letter typed at an ISO 8859-1 terminal.
    TerminalRig rig({"Gr\xFC\xDF", "e \xE9\r"}, "ISO-8859-1");
    EXPECT_EQ(rig.console.inputText("Name:", false), cp437::fromUtf8("Grüße é"));
    EXPECT_EQ(rig.screen.bellCount(), 0u);
}

// A locale may name a character set no terminal can send keys in, one that
// does not read ASCII as ASCII: converted from it, Enter, Esc and every letter
// would be lost and the program could not even be quit. Its keys are read as
// UTF-8, as with no locale at all (the line editor starts in overwrite mode).
TEST(KeyCharset, ASetThatIsNotAsciiBelow128IsNotConvertedFrom) {
    for (const char* charset : {"UTF-16", "UTF-16LE", "UCS-4", "UTF-32", "UTF-7"}) {
        if (!converterInstalled({charset})) continue;
        EXPECT_EQ(KeyConverter::open(charset), nullptr) << charset;
        TerminalRig rig({"q", "+\x1b[D\x1b[D", "-\r"}, charset);
        EXPECT_EQ(rig.console.inputText("Letter:", false), "-+") << charset;
        EXPECT_EQ(rig.screen.bellCount(), 0u) << charset;
    }
}

TEST(KeyCharset, UntypableLettersAreRefusedWithTheBell) {
    // KOI8-R 0xC1 is a Cyrillic letter, which code page 437 lacks.
    TerminalRig rig({"a\xC1"
                     "b\r"},
                    "KOI8-R");
    EXPECT_EQ(rig.console.inputText("Name:", false), "ab");
    EXPECT_EQ(rig.screen.bellCount(), 1u);
}

}  // namespace
}  // namespace wheelfit
