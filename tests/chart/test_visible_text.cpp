// Texts the chart shows as they are (file names, arguments): every byte a
// terminal could obey comes out as \xNN, what the terminal takes for a
// control depending on how it reads bytes beyond ASCII; a page escapes its
// texts as markup, so there only C0 controls and DEL are made visible.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "chart/text_util.h"
#include "run_program.h"
#include "tests/support/case_names.h"

namespace wheelfit::chart {
namespace {

struct ShownCase {
    const char* name;
    std::string text;
    std::string utf8;           // on a UTF-8 terminal
    std::string eightBit;       // on a terminal of one byte a character
    std::string asciiControls;  // on a page, or inside a message
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

const ShownCase kShown[] = {
    {"ascii", "lathe/GEARS.DAT", "lathe/GEARS.DAT", "lathe/GEARS.DAT", "lathe/GEARS.DAT"},
    {"escape sequence", "a\x1b[2Jb", "a\\x1b[2Jb", "a\\x1b[2Jb", "a\\x1b[2Jb"},
    {"line breaks and tab", "\t\n\r", "\\x09\\x0a\\x0d", "\\x09\\x0a\\x0d", "\\x09\\x0a\\x0d"},
    {"nul", std::string("a\0b", 3), "a\\x00b", "a\\x00b", "a\\x00b"},
    {"unit separator and blank", "\x1f ~", "\\x1f ~", "\\x1f ~", "\\x1f ~"},
    {"del", "\x7f", "\\x7f", "\\x7f", "\\x7f"},
    // The C1 code points, U+0080 to U+009F, and the first character past them.
    {"u0080", "\xc2\x80", "\\xc2\\x80", "\xc2\\x80", "\xc2\x80"},
    {"csi u009b",
     "x\xc2\x9b"
     "2J",
     "x\\xc2\\x9b"
     "2J",
     "x\xc2\\x9b"
     "2J",
     "x\xc2\x9b"
     "2J"},
    {"u009f", "\xc2\x9f", "\\xc2\\x9f", "\xc2\\x9f", "\xc2\x9f"},
    {"no-break space u00a0", "\xc2\xa0", "\xc2\xa0", "\xc2\xa0", "\xc2\xa0"},
    // Ordinary characters: their continuation bytes may lie in 0x80..0x9F,
    // which only a terminal of one byte a character obeys.
    {"e acute", "\xc3\xa9", "\xc3\xa9", "\xc3\xa9", "\xc3\xa9"},
    {"s acute", "\xc5\x9b", "\xc5\x9b", "\xc5\\x9b", "\xc5\x9b"},
    {"euro sign", "\xe2\x82\xac", "\xe2\x82\xac", "\xe2\\x82\xac", "\xe2\x82\xac"},
    {"four bytes", "\xf0\x9d\x84\x9e", "\xf0\x9d\x84\x9e", "\xf0\\x9d\\x84\\x9e",
     "\xf0\x9d\x84\x9e"},
    // Bytes that form no character, each escaped on a UTF-8 terminal.
    {"raw csi", "\x9b", "\\x9b", "\\x9b", "\x9b"},
    {"stray continuation", "a\xa9", "a\\xa9", "a\xa9", "a\xa9"},
    {"cut by ascii", "\xc3(", "\\xc3(", "\xc3(", "\xc3("},
    {"cut by a control", "\xc3\x1b", "\\xc3\\x1b", "\xc3\\x1b", "\xc3\\x1b"},
    {"cut by a lead", "\xc3\xc3\xa9", "\\xc3\xc3\xa9", "\xc3\xc3\xa9", "\xc3\xc3\xa9"},
    {"cut by the end", "a\xe2\x82", "a\\xe2\\x82", "a\xe2\\x82", "a\xe2\x82"},
    {"overlong slash", "\xc0\xaf", "\\xc0\\xaf", "\xc0\xaf", "\xc0\xaf"},
    {"overlong csi", "\xc1\x9b", "\\xc1\\x9b", "\xc1\\x9b", "\xc1\x9b"},
    {"overlong three bytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf", "\xe0\\x80\xaf", "\xe0\x80\xaf"},
    {"encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\xed\xa0\\x80", "\xed\xa0\x80"},
    {"beyond unicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\xf4\\x90\\x80\\x80",
     "\xf4\x90\x80\x80"},
    {"ff", "\xff", "\\xff", "\xff", "\xff"},
};

class VisibleText : public ::testing::TestWithParam<ShownCase> {};

TEST_P(VisibleText, EscapesEveryByteTheReaderCouldObey) {
    const ShownCase& c = GetParam();
    EXPECT_EQ(visibleText(c.text, ReaderBytes::Utf8), c.utf8);
    EXPECT_EQ(visibleText(c.text, ReaderBytes::EightBit), c.eightBit);
    EXPECT_EQ(visibleText(c.text, ReaderBytes::AsciiControls), c.asciiControls);
}

INSTANTIATE_TEST_SUITE_P(Chart, VisibleText, ::testing::ValuesIn(kShown), testing::NamedCase());

// The locale the programs started from here see; the one before is put back.
class LocaleForPrograms {
  public:
    explicit LocaleForPrograms(const char* locale) {
        if (const char* old = std::getenv("LC_ALL")) old_ = old;
        ::setenv("LC_ALL", locale, 1);
    }
    ~LocaleForPrograms() {
        if (old_) {
            ::setenv("LC_ALL", old_->c_str(), 1);
        } else {
            ::unsetenv("LC_ALL");
        }
    }
    LocaleForPrograms(const LocaleForPrograms&) = delete;
    LocaleForPrograms& operator=(const LocaleForPrograms&) = delete;

  private:
    std::optional<std::string> old_;
};

struct LocaleCase {
    const char* locale;
    std::string shown;  // the file name as the message and the text chart show it
    std::string name;   // the lathe's name in the text chart's title
};

// A name with a C1 control as a character (U+0085), one as a raw byte (0x9B),
// an ordinary character whose second byte is 0x9B, and an escape.
const std::string kName = "G\xc2\x85-\x9b-\xc5\x9b-\x1b[2J.DAT";

const LocaleCase kLocales[] = {
    {"C.UTF-8", "G\\xc2\\x85-\\x9b-\xc5\x9b-\\x1b[2J.DAT", "Lathe \\xc2\\x9b \xc5\x9b"},
    {"C", "G\xc2\\x85-\\x9b-\xc5\\x9b-\\x1b[2J.DAT", "Lathe \xc2\\x9b \xc5\\x9b"},
    {"POSIX", "G\xc2\\x85-\\x9b-\xc5\\x9b-\\x1b[2J.DAT", "Lathe \xc2\\x9b \xc5\\x9b"},
    {"de_DE.ISO-8859-1", "G\xc2\\x85-\\x9b-\xc5\\x9b-\\x1b[2J.DAT", "Lathe \xc2\\x9b \xc5\\x9b"},
};

// The real program: its message and its text chart show the name as the
// locale's terminal would safely show it; the page carries the name itself.
TEST(WheelchartShownText, TheMessageAndTheTextChartEscapeWhatTheLocalesTerminalObeys) {
    using testing::ProgramRun;
    testing::TempDir dir;
    testing::writeFile(dir.file(kName), "\"i\"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n");
    // A lathe named with a C1 control (U+009B) and an ordinary character
    // (U+015B, escaped: the description's reader takes none of its block raw).
    testing::writeFile(dir.file("lathe.toml"),
                       "name = \"Lathe \\u009b \\u015b\"\n"
                       "leadscrew = \"8tpi\"\nwheels = [20, 25, 30, 35]\n");
    for (const LocaleCase& c : kLocales) {
        const LocaleForPrograms locale(c.locale);
        const ProgramRun missing =
            testing::runBuiltProgram(WHEELCHART_PROGRAM, {"-g", kName + "x", "20tpi"}, dir.path());
        EXPECT_EQ(missing.status, 1) << c.locale;
        EXPECT_EQ(missing.err, "wheelchart: " + c.shown + "x: No such file or directory\n")
            << c.locale;

        const ProgramRun text =
            testing::runBuiltProgram(WHEELCHART_PROGRAM, {"-g", kName, "20tpi"}, dir.path());
        EXPECT_EQ(text.status, 0) << c.locale << text.err;
        const std::string stock = "\nStock: " + c.shown + ", 4 wheels: 20 25 30 35\n";
        EXPECT_NE(text.out.find(stock), std::string::npos) << c.locale << "\n" << text.out;

        const ProgramRun named = testing::runBuiltProgram(
            WHEELCHART_PROGRAM, {"--lathe", "./lathe.toml", "20tpi"}, dir.path());
        EXPECT_EQ(named.status, 0) << c.locale << named.err;
        EXPECT_EQ(named.out.rfind("Change-wheel chart for " + c.name + ", 4-wheel trains\n", 0), 0u)
            << c.locale << "\n"
            << named.out;

        const ProgramRun page = testing::runBuiltProgram(
            WHEELCHART_PROGRAM, {"-g", kName, "-f", "html", "20tpi"}, dir.path());
        EXPECT_EQ(page.status, 0) << c.locale << page.err;
        EXPECT_NE(page.out.find("Stock: G\xc2\x85-\x9b-\xc5\x9b-\\x1b[2J.DAT,"), std::string::npos)
            << c.locale;
    }
}

}  // namespace
}  // namespace wheelfit::chart
