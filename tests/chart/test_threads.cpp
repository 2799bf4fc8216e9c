// Threads as the command line states them, and the built-in series.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>

#include "calc/target.h"
#include "chart/chart.h"
#include "chart/exit_status.h"
#include "chart/formats.h"
#include "chart/number_words.h"
#include "chart/text_util.h"
#include "chart/thread_list.h"
#include "chart/thread_series.h"
#include "chart/thread_value.h"
#include "core/bit_copy.h"
#include "core/numeric.h"

namespace wheelfit::chart {
namespace {

// Equality of these patterns is stricter than == on floats: 0.0f and -0.0f compare equal as floats
// but differ here, and a result off by one unit in the last place fails.
std::uint32_t bits(float v) {
    return bitCopy<std::uint32_t>(v);
}

// What a thread is refused with; status 0 where it is accepted.
ChartExit refusalOf(const std::string& text) {
    // The value parseThread returns is dropped, since what matters here is whether it throws. An
    // exception of another type than ChartExit is not caught and fails the calling test.
    try {
        parseThread(text);
    } catch (const ChartExit& e) {
        return e;
    }
    // An accepted text thus gives an ordinary ChartExit, so callers can compare status and message
    // without a separate branch, and a wrongly accepted text shows "accepted" in the failure
    // output.
    return {0, "accepted"};
}

// Each text refused as a usage error, in one line that quotes it.
void expectRefusedNamingIt(std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        const ChartExit e = refusalOf(text);
        EXPECT_EQ(e.status, kExitUsage) << text;
        // The quotes are part of the search, so a message that merely contains the characters of a
        // short text such as 20 does not pass; it must contain '20'.
        EXPECT_NE(e.message.find(std::string("'") + text + "'"), std::string::npos)
            << text << ": " << e.message;
        EXPECT_EQ(e.message.find('\n'), std::string::npos) << e.message;
    }
}

// One accepted spelling with the measure and number it stands for. For a named thread the number
// is the pitch looked up or typed, not the size: M8 has entered 1.25, and 1/4bsw has 20.
struct ThreadCase {
    const char* text;
    Measure measure;
    float entered;  // what the calculator is typed for the same thread
};

class ThreadForms : public ::testing::TestWithParam<ThreadCase> {};

// The same pitch, bit for bit, as the calculator's target for the typed number.
TEST_P(ThreadForms, GiveTheCalculatorsTarget) {
    const ThreadCase& c = GetParam();
    const ThreadValue v = parseThread(c.text);
    EXPECT_EQ(v.measure, c.measure);
    // The figure is checked before the pitch so that a failure tells a misread number from a wrong
    // conversion: if this line passes and the next one fails, the text was read correctly and the
    // conversion to a pitch differs.
    EXPECT_EQ(bits(v.figure), bits(c.entered));
    // The expected pitch is computed from the same measure and number by targetPitchOf instead of
    // being written as a literal, so both routes must round alike to the last bit.
    EXPECT_EQ(bits(v.pitch), bits(targetPitchOf(c.measure, c.entered, num::piFromArctangent())));
}

// Hyphens have two roles in these cases. In 1-1/2UNF the hyphen joins a whole number to a
// fraction, in 3-20 it parts a 3 in size from 20 threads per inch, and in 1-1/2-6UNC it does both.
// The 3.25 of 3-1/4BSW is its listed threads per inch, which happens to equal the size; it is not
// the size read back.
INSTANTIATE_TEST_SUITE_P(
    Chart, ThreadForms,
    ::testing::Values(
        ThreadCase{"20tpi", Measure::ThreadsPerInch, 20.0f},
        ThreadCase{"19.2TPI", Measure::ThreadsPerInch, 19.2f},
        ThreadCase{"1.5mm", Measure::PitchMm, 1.5f}, ThreadCase{".75MM", Measure::PitchMm, 0.75f},
        ThreadCase{"0.05in", Measure::PitchInches, 0.05f},
        ThreadCase{"2tpmm", Measure::ThreadsPerMm, 2.0f},
        ThreadCase{"mod1.25", Measure::Module, 1.25f}, ThreadCase{"MOD2", Measure::Module, 2.0f},
        ThreadCase{"dp20", Measure::DiametralPitch, 20.0f},
        ThreadCase{"M8", Measure::PitchMm, 1.25f}, ThreadCase{"m8X1", Measure::PitchMm, 1.0f},
        ThreadCase{"1/4bsw", Measure::ThreadsPerInch, 20.0f},
        ThreadCase{"#10UNC", Measure::ThreadsPerInch, 24.0f},
        ThreadCase{"2BA", Measure::PitchMm, 0.81f},
        ThreadCase{"1-1/2UNF", Measure::ThreadsPerInch, 12.0f},
        ThreadCase{"3-1/4BSW", Measure::ThreadsPerInch, 3.25f},
        ThreadCase{"40ME", Measure::ThreadsPerInch, 40.0f},
        ThreadCase{"1/2BSP", Measure::ThreadsPerInch, 14.0f},
        ThreadCase{"DP48", Measure::DiametralPitch, 48.0f},
        // Names as machinists write them.
        ThreadCase{"M10x1.5", Measure::PitchMm, 1.5f},
        ThreadCase{"M8x1.25", Measure::PitchMm, 1.25f},
        ThreadCase{"M3x0.5", Measure::PitchMm, 0.5f},
        ThreadCase{"M8x0.75", Measure::PitchMm, 0.75f},
        ThreadCase{"M10 x 1.5", Measure::PitchMm, 1.5f},
        ThreadCase{"m100X7", Measure::PitchMm, 7.0f}, ThreadCase{"M12", Measure::PitchMm, 1.75f},
        ThreadCase{"M8.0", Measure::PitchMm, 1.25f}, ThreadCase{"M1.6", Measure::PitchMm, 0.35f},
        ThreadCase{"1/4-20UNC", Measure::ThreadsPerInch, 20.0f},
        ThreadCase{"1/4-20", Measure::ThreadsPerInch, 20.0f},
        ThreadCase{"#10-32", Measure::ThreadsPerInch, 32.0f},
        ThreadCase{"#10-24unc", Measure::ThreadsPerInch, 24.0f},
        ThreadCase{"3/8-16", Measure::ThreadsPerInch, 16.0f},
        ThreadCase{"3/8-16UNC", Measure::ThreadsPerInch, 16.0f},
        ThreadCase{"3/8-24UNF", Measure::ThreadsPerInch, 24.0f},
        ThreadCase{"5/16-32UNEF", Measure::ThreadsPerInch, 32.0f},
        ThreadCase{"1/4-28UN", Measure::ThreadsPerInch, 28.0f},
        ThreadCase{"1-1/2-6UNC", Measure::ThreadsPerInch, 6.0f},
        ThreadCase{"1 1/2-6 UNC", Measure::ThreadsPerInch, 6.0f},
        ThreadCase{"1/4 - 20 unc", Measure::ThreadsPerInch, 20.0f},
        ThreadCase{"2-4.5UNC", Measure::ThreadsPerInch, 4.5f},
        ThreadCase{"3-20", Measure::ThreadsPerInch, 20.0f},
        ThreadCase{"1-3/8UNC", Measure::ThreadsPerInch, 6.0f},
        ThreadCase{"1-3/8 UNF", Measure::ThreadsPerInch, 12.0f},
        ThreadCase{"1/4-20BSW", Measure::ThreadsPerInch, 20.0f},
        ThreadCase{"1/4 BSW", Measure::ThreadsPerInch, 20.0f},
        ThreadCase{"1 1/8 BSW", Measure::ThreadsPerInch, 7.0f},
        ThreadCase{"1-1/8-7BSW", Measure::ThreadsPerInch, 7.0f},
        ThreadCase{"1/4-26BSF", Measure::ThreadsPerInch, 26.0f},
        ThreadCase{"1/2-14BSP", Measure::ThreadsPerInch, 14.0f},
        ThreadCase{"2 BA", Measure::PitchMm, 0.81f}),
    [](const auto& param) {
        // GoogleTest accepts letters, digits and underscores in parameter names, and the names
        // within a suite must be unique. Other characters become underscores here, so texts that
        // differ just in punctuation can collide: 1-1/2-6UNC gives 1_1_2_6UNC, and a new case 1
        // 1/2-6UNC would give the same name.
        std::string name;
        for (char ch : std::string(param.param.text)) {
            // The cast is needed because isalnum is undefined for negative values other than EOF,
            // which a plain char can hold.
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST(ChartThreads, TwentyTpiIsTheCalculatorsTwentyThreadsPerInch) {
    // 1/20 in single precision, as the calculator's T 20 stores it.
    EXPECT_EQ(bits(parseThread("20tpi").pitch), bits(0.05f));
}

TEST(ChartThreads, RefuseWhatIsNotAThreadWithAUsageError) {
    // The list covers a number without a unit, a unit without a number, unknown units, signs,
    // exponents, a second decimal point and zeros. Spaces are refused before a plain unit, as in
    // 20 tpi, although named threads such as 2 BA and M10 x 1.5 may have them. The last text is
    // positive but smaller than the least positive single, so it cannot be kept as a usable pitch.
    expectRefusedNamingIt({"20", "tpi", "20tpx", "-20tpi", "+20tpi", "2e1tpi", "&H14tpi", "20 tpi",
                           "1..5mm", "0tpi", "0.000mm", "mod", "dp0", "M9", "1/4", "", "1e400tpi",
                           "0.00000000000000000000000000000000000000000000000001in"});
}

// A named combination no built-in table lists still cuts, with a note; a
// listed one has none.
TEST(ChartThreads, NamesNoTableListsCarryANote) {
    struct NoteCase {
        const char* text;
        const char* note;  // empty: none
    };
    // The figure is checked against the series the suffix names. 28 tpi is listed for 1/4UNF, so
    // 1/4-28UNF has no note, but 1/4-28UNC has one that quotes the 20 tpi of 1/4UNC. 5/32-40UNC
    // has no UNC row of its size, so its note has no figure to quote. With UN and UNEF, for which
    // there is no built-in series, the combinations here carry no note.
    for (const NoteCase& c :
         {NoteCase{"M10x1.5", ""}, NoteCase{"M10x1.25", ""}, NoteCase{"M8 x 1", ""},
          NoteCase{"M8x0.7", "'M8x0.7' is in no built-in ISO 261 table; cut at 0.7 mm as typed"},
          NoteCase{"M9x0.5", "'M9x0.5' is in no built-in ISO 261 table; cut at 0.5 mm as typed"},
          NoteCase{"M66x4", "'M66x4' is in no built-in ISO 261 table; cut at 4 mm as typed"},
          NoteCase{"1/4-20UNC", ""}, NoteCase{"1/4-20", ""}, NoteCase{"1/4-28UN", ""},
          NoteCase{"5/16-32UNEF", ""}, NoteCase{"1/4-28UNF", ""}, NoteCase{"1/4-20BSW", ""},
          NoteCase{
              "1/4-28UNC",
              "'1/4-28UNC' is in no built-in table (1/4UNC has 20 tpi); cut at 28 tpi as typed"},
          NoteCase{"5/32-40UNC", "'5/32-40UNC' is in no built-in table; cut at 40 tpi as typed"},
          NoteCase{"1/4-19BSW",
                   "'1/4-19BSW' is in no built-in table (1/4BSW has 20 tpi); cut at 19 tpi as "
                   "typed"},
          NoteCase{"20tpi", ""}, NoteCase{"M8", ""}}) {
        // The whole note is compared, so a change of wording, or of how the typed pitch is printed
        // back, has to be made here as well.
        EXPECT_EQ(parseThread(c.text).note, c.note) << c.text;
    }
}

// A name that says too little, or is no name at all, is refused in one line
// that names it and says what to give.
TEST(ChartThreads, RefuseNamesThatSayTooLittle) {
    struct Refusal {
        const char* text;
        const char* message;
    };
    // M9 is refused for want of a pitch, not for its size: M9x0.5 is accepted with a note in the
    // test above. The messages therefore show the form to type, with the user's own size filled
    // in. M10x0 does state a pitch, so it gets the message for a zero number instead.
    for (const Refusal& c :
         {Refusal{"M9", "bad thread 'M9': no coarse pitch for M9; give M9x<pitch>"},
          Refusal{"M7.5", "bad thread 'M7.5': no coarse pitch for M7.5; give M7.5x<pitch>"},
          Refusal{"5/16UNEF",
                  "bad thread '5/16UNEF': no built-in 5/16UNEF; give its threads per inch, as in "
                  "5/16-<tpi>UNEF"},
          Refusal{"1/4UN",
                  "bad thread '1/4UN': no built-in 1/4UN; give its threads per inch, as "
                  "in 1/4-<tpi>UN"},
          Refusal{"M10x0", "'M10x0' is 0: give a number above 0"}}) {
        const ChartExit e = refusalOf(c.text);
        EXPECT_EQ(e.status, kExitUsage) << c.text;
        EXPECT_EQ(e.message, c.message);
    }
    // For these malformed names just the status, the quoted text and the single line are checked,
    // which leaves the wording free. They include a missing size or pitch, a repeated pitch, a
    // zero denominator, a decimal inside a fraction and an unknown suffix. 1-1/2 is a size with no
    // pitch, unlike 3-20, where a whole number follows the hyphen.
    expectRefusedNamingIt({"1/4-", "-20", "1/4-20-20", "1/0-20", "1-1/2-", "1-1/2", "Mx1", "M10x",
                           "M10x1.5x2", "#-32", "#a-32", "1/4-x", "1/4-20UNX", "1/4--20",
                           "1.5/4-20", "M-8", "1/4 20 tpi"});
}

TEST(ChartThreads, TooManyDigitsOrATinyPitchIsOutOfRange) {
    const std::string huge(60, '9');
    // Both texts are well formed, so it is their size that must stop them. Sixty nines are about
    // 1e60, past the largest single of about 3.4e38, and the second text is 1e-51, below the least
    // positive single of about 1.4e-45. A double could hold either, so a range check made on
    // doubles alone would let them through.
    for (const std::string& text : {huge + "tpi", "0." + std::string(50, '0') + "1tpi"}) {
        const ChartExit e = refusalOf(text);
        EXPECT_EQ(e.status, kExitUsage) << text;
        EXPECT_NE(e.message.find("out of range"), std::string::npos) << e.message;
    }
}

TEST(ChartThreads, LeadIsPitchTimesStarts) {
    const float pitch = parseThread("20tpi").pitch;
    // A single start must return the pitch unchanged, with no rounding step that could move its
    // last bit.
    EXPECT_EQ(bits(leadOf(pitch, 1, "20tpi")), bits(pitch));
    // The expected lead is built from the num operations and not with the float operator, so
    // leadOf is held to their rounding bit for bit.
    EXPECT_EQ(bits(leadOf(pitch, 3, "20tpi")),
              bits(num::store(num::mul(num::ext(pitch), num::ext(3.0f)))));
}

// The outer list of designations has one entry per resulting thread, in order of first appearance;
// the inner list holds the spellings that fell together, the first one given at the front.
struct ThreadListCase {
    std::vector<std::string> arguments;
    std::vector<std::vector<std::string>> designations;  // per thread, in chart order
};

TEST(ChartThreads, EachThreadOnceWithEverySpellingOnceInTheOrderGiven) {
    // In the first case 20TPI and the second 20tpi repeat a spelling already kept, so they vanish,
    // while 20.0tpi is a new spelling of the same pitch and joins the first thread even though
    // 19tpi was not yet seen. In the third, 1.25mm joins M8 because M8 is itself a pitch of 1.25
    // mm. In the last, equal figures in different measures stay apart.
    const std::vector<ThreadListCase> cases = {
        {{"20tpi", "20TPI", "19tpi", "20.0tpi", "20tpi"}, {{"20tpi", "20.0tpi"}, {"19tpi"}}},
        // The same pitch in another measure is another thread.
        {{"1mm", "25.4tpmm", "1.0MM", "1mm"}, {{"1mm", "1.0MM"}, {"25.4tpmm"}}},
        {{"M8", "m8", "1.25mm", "M8x1.25"}, {{"M8", "1.25mm", "M8x1.25"}}},
        {{"8tpi", "8mm", "8TPI", "8MM", "mod1", "MOD1"}, {{"8tpi"}, {"8mm"}, {"mod1"}}},
    };
    for (const ThreadListCase& c : cases) {
        ChartRequest request;
        request.threads = c.arguments;
        std::vector<std::vector<std::string>> got;
        for (const ChartThread& t : chartThreads(request)) got.push_back(t.designations);
        EXPECT_EQ(got, c.designations) << c.arguments.front();
    }
    // Many spellings of one pitch and of another (exactly that pitch: leading
    // and trailing zeros), each given twice in other cases: every one kept
    // once, in order.
    ChartRequest request;
    std::vector<std::string> twenty, nineteen;
    // The remainder of i by 60 sets the zeros in front and the quotient those after the point, so
    // each i gives a different text of the same value. For i = 61 with 20 and tpi that is one zero
    // on each side, 020.0tpi; for i = 60 it is 20.0tpi.
    auto spelling = [](int i, const char* whole, const char* unit) {
        return std::string(static_cast<std::size_t>(i % 60), '0') + whole + "." +
               std::string(static_cast<std::size_t>(i / 60), '0') + unit;
    };
    for (int i = 1; i <= 3000; ++i) {
        twenty.push_back(spelling(i, "20", "tpi"));
        nineteen.push_back(spelling(i, "19", "tpi"));
    }
    for (int pass = 0; pass < 2; ++pass) {
        // The two pitches alternate in the arguments, so each thread must gather its own spellings
        // in order while the other's come in between. On the second pass the 20s come again as
        // they were, their unit being in lower case already, and the 19s come with TPI; neither
        // may add a designation.
        for (std::size_t i = 0; i < twenty.size(); ++i) {
            request.threads.push_back(pass == 0 ? twenty[i] : lowerAscii(twenty[i]));
            // The index starts at 0 but the spellings were made from i = 1, hence the added 1:
            // without it the second pass would pair each entry with its neighbour's zeros.
            request.threads.push_back(pass == 0 ? nineteen[i]
                                                : spelling(static_cast<int>(i) + 1, "19", "TPI"));
        }
    }
    const std::vector<ChartThread> threads = chartThreads(request);
    // The size is asserted, not just expected, because the next lines index both threads.
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0].designations, twenty);
    EXPECT_EQ(threads[1].designations, nineteen);
}

// Designations share a thread only when their pitches are exactly equal:
// 20.000000001tpi is the same single as 20tpi, but not the same thread.
TEST(ChartThreads, OnlyExactlyEqualPitchesShareAThread) {
    ChartRequest request;
    request.threads = {"20tpi", "20.000000001tpi", "020.00tpi",     "1/4-20", "1.27mm", "0.05in",
                       "M8",    "1.25mm",          "1.250000001mm", "mod1",   "MOD1.0"};
    std::vector<std::vector<std::string>> got;
    for (const ChartThread& t : chartThreads(request)) got.push_back(t.designations);
    // Singles near 20 lie about 0.0000019 apart, so 20.000000001 rounds to 20 and comparing stored
    // pitches would merge the two; the grouping has to use the exact typed value. 1.27mm and
    // 0.05in are the same length, since 1.27/25.4 = 0.05, but they stay two threads because their
    // measures differ. 1/4-20 joins 20tpi, both being threads per inch.
    EXPECT_EQ(got, (std::vector<std::vector<std::string>>{{"20tpi", "020.00tpi", "1/4-20"},
                                                          {"20.000000001tpi"},
                                                          {"1.27mm"},
                                                          {"0.05in"},
                                                          {"M8", "1.25mm"},
                                                          {"1.250000001mm"},
                                                          {"mod1", "MOD1.0"}}));
}

struct SeriesEnds {
    const char* name;
    const char* first;
    const char* last;
};

// The ranges the help and the manual name.
TEST(ChartSeries, RunFromTheirFirstToTheirLastDesignation) {
    for (const SeriesEnds& e :
         {SeriesEnds{"iso-coarse", "M1", "M64"}, SeriesEnds{"iso-fine", "M8x1", "M64x4"},
          SeriesEnds{"unc", "#1UNC", "4UNC"}, SeriesEnds{"unf", "#0UNF", "1-1/2UNF"},
          SeriesEnds{"bsw", "1/16BSW", "6BSW"}, SeriesEnds{"bsf", "3/16BSF", "4BSF"},
          SeriesEnds{"ba", "0BA", "25BA"}, SeriesEnds{"me", "32ME", "40ME"},
          SeriesEnds{"bsp", "1/16BSP", "6BSP"}, SeriesEnds{"module", "MOD0.5", "MOD10"},
          SeriesEnds{"dp", "DP4", "DP48"}}) {
        // The lookup gives a null pointer for an unknown name, so the assertion must come before
        // the series is used.
        const ThreadSeries* s = findSeries(e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_EQ(s->threads.front().designation, e.first);
        EXPECT_EQ(s->threads.back().designation, e.last);
    }
    // This count matches the rows above. A series added to the program fails here until the number
    // is raised, which is the cue to add its ends to the list too.
    EXPECT_EQ(threadSeries().size(), 11u);
    // Both sides are pointers, so this asks for the very same series object whatever the case of
    // the name, not for an equal copy.
    EXPECT_EQ(findSeries("ISO-Coarse"), findSeries("iso-coarse"));
    EXPECT_EQ(findSeries("metric"), nullptr);
}

// Every row is a thread of its own name: unique, readable, and stated in a
// measure whose figure is a plain decimal.
TEST(ChartSeries, EveryRowIsAThreadByItsDesignation) {
    // One set serves all the series, so a designation may not recur in another series either.
    // Names are lowered first because the command line ignores case: two rows differing in case
    // alone would be one thread to the user.
    std::set<std::string> seen;
    for (const ThreadSeries& s : threadSeries()) {
        EXPECT_FALSE(s.standard.empty()) << s.name;
        for (const SeriesThread& t : s.threads) {
            std::string lower;
            for (char c : t.designation) lower += static_cast<char>(std::tolower(c));
            EXPECT_TRUE(seen.insert(lower).second) << t.designation << " twice";
            // A designation that parseThread refuses throws out of the test and fails it, so this
            // call also proves that each row can be typed as it is listed.
            const ThreadValue v = parseThread(t.designation);
            EXPECT_EQ(v.measure, t.measure) << t.designation;
            EXPECT_GT(v.pitch, 0.0f) << t.designation;
        }
    }
}

TEST(ChartSeries, HoldTheStandardsPitches) {
    struct Pitch {
        const char* designation;
        float figure;
    };
    // These figures come through parseThread, as a typed name would, whereas the published tables
    // below are compared with the series rows directly. A lookup that picks the wrong row shows up
    // here even when the rows themselves are right.
    for (const Pitch& p : {Pitch{"M1", 0.25f},       Pitch{"M6", 1.0f},     Pitch{"M10", 1.5f},
                           Pitch{"M12", 1.75f},      Pitch{"M24", 3.0f},    Pitch{"M64", 6.0f},
                           Pitch{"M14x1.25", 1.25f}, Pitch{"#4UNC", 40.0f}, Pitch{"1/2UNC", 13.0f},
                           Pitch{"2UNC", 4.5f},      Pitch{"#0UNF", 80.0f}, Pitch{"1/4UNF", 28.0f},
                           Pitch{"1/2BSW", 12.0f},   Pitch{"1BSW", 8.0f},   Pitch{"1/4BSF", 26.0f},
                           Pitch{"0BA", 1.0f},       Pitch{"4BA", 0.66f},   Pitch{"16BA", 0.19f},
                           Pitch{"1/4BSP", 19.0f},   Pitch{"1BSP", 11.0f},  Pitch{"MOD1.25", 1.25f},
                           Pitch{"DP20", 20.0f}}) {
        EXPECT_EQ(bits(parseThread(p.designation).figure), bits(p.figure)) << p.designation;
    }
}

// Every row of every series against the standards' published tables, written
// out here on their own: a pitch mistyped, a size missing or one too many fails.
struct PublishedSeries {
    const char* name;
    const char* standard;  // the source the series cites, in its own words
    Measure measure;
    const char* rows;  // "designation figure" pairs, in chart order
};

// Rows are split at white space, so a designation must not contain any, and each needs a figure
// after it. The order of rows within a series is significant because they are compared by
// position; the order of the series is not, since each is looked up by name.
constexpr PublishedSeries kPublished[] = {
    {"iso-coarse", "ISO 261", Measure::PitchMm,
     "M1 0.25 M1.1 0.25 M1.2 0.25 M1.4 0.3 M1.6 0.35 M1.8 0.35 M2 0.4 M2.2 0.45 M2.5 0.45 "
     "M3 0.5 M3.5 0.6 M4 0.7 M4.5 0.75 M5 0.8 M6 1 M7 1 M8 1.25 M10 1.5 M12 1.75 M14 2 M16 2 "
     "M18 2.5 M20 2.5 M22 2.5 M24 3 M27 3 M30 3.5 M33 3.5 M36 4 M39 4 M42 4.5 M45 4.5 M48 5 "
     "M52 5 M56 5.5 M60 5.5 M64 6"},
    {"iso-fine", "ISO 261", Measure::PitchMm,
     "M8x1 1 M10x1 1 M10x1.25 1.25 M12x1 1 M12x1.25 1.25 M12x1.5 1.5 M14x1 1 M14x1.25 1.25 "
     "M14x1.5 1.5 M16x1 1 M16x1.5 1.5 M18x1 1 M18x1.5 1.5 M18x2 2 M20x1 1 M20x1.5 1.5 M20x2 2 "
     "M22x1 1 M22x1.5 1.5 M22x2 2 M24x1 1 M24x1.5 1.5 M24x2 2 M27x1 1 M27x1.5 1.5 M27x2 2 "
     "M30x1 1 M30x1.5 1.5 M30x2 2 M30x3 3 M33x1.5 1.5 M33x2 2 M33x3 3 M36x1.5 1.5 M36x2 2 "
     "M36x3 3 M39x1.5 1.5 M39x2 2 M39x3 3 M42x1.5 1.5 M42x2 2 M42x3 3 M42x4 4 M45x1.5 1.5 "
     "M45x2 2 M45x3 3 M45x4 4 M48x1.5 1.5 M48x2 2 M48x3 3 M48x4 4 M52x1.5 1.5 M52x2 2 M52x3 3 "
     "M52x4 4 M56x1.5 1.5 M56x2 2 M56x3 3 M56x4 4 M60x1.5 1.5 M60x2 2 M60x3 3 M60x4 4 "
     "M64x1.5 1.5 M64x2 2 M64x3 3 M64x4 4"},
    {"unc", "ASME B1.1", Measure::ThreadsPerInch,
     "#1UNC 64 #2UNC 56 #3UNC 48 #4UNC 40 #5UNC 40 #6UNC 32 #8UNC 32 #10UNC 24 #12UNC 24 "
     "1/4UNC 20 5/16UNC 18 3/8UNC 16 7/16UNC 14 1/2UNC 13 9/16UNC 12 5/8UNC 11 3/4UNC 10 "
     "7/8UNC 9 1UNC 8 1-1/8UNC 7 1-1/4UNC 7 1-3/8UNC 6 1-1/2UNC 6 1-3/4UNC 5 2UNC 4.5 "
     "2-1/4UNC 4.5 2-1/2UNC 4 2-3/4UNC 4 3UNC 4 3-1/4UNC 4 3-1/2UNC 4 3-3/4UNC 4 4UNC 4"},
    {"unf", "ASME B1.1", Measure::ThreadsPerInch,
     "#0UNF 80 #1UNF 72 #2UNF 64 #3UNF 56 #4UNF 48 #5UNF 44 #6UNF 40 #8UNF 36 #10UNF 32 "
     "#12UNF 28 1/4UNF 28 5/16UNF 24 3/8UNF 24 7/16UNF 20 1/2UNF 20 9/16UNF 18 5/8UNF 18 "
     "3/4UNF 16 7/8UNF 14 1UNF 12 1-1/8UNF 12 1-1/4UNF 12 1-3/8UNF 12 1-1/2UNF 12"},
    {"bsw", "BS 84", Measure::ThreadsPerInch,
     "1/16BSW 60 3/32BSW 48 1/8BSW 40 5/32BSW 32 3/16BSW 24 7/32BSW 24 1/4BSW 20 5/16BSW 18 "
     "3/8BSW 16 7/16BSW 14 1/2BSW 12 9/16BSW 12 5/8BSW 11 11/16BSW 11 3/4BSW 10 13/16BSW 10 "
     "7/8BSW 9 15/16BSW 9 1BSW 8 1-1/8BSW 7 1-1/4BSW 7 1-3/8BSW 6 1-1/2BSW 6 1-5/8BSW 5 "
     "1-3/4BSW 5 1-7/8BSW 4.5 2BSW 4.5 2-1/4BSW 4 2-1/2BSW 4 2-3/4BSW 3.5 3BSW 3.5 "
     "3-1/4BSW 3.25 3-1/2BSW 3.25 3-3/4BSW 3 4BSW 3 4-1/2BSW 2.875 5BSW 2.75 5-1/2BSW 2.625 "
     "6BSW 2.5"},
    {"bsf", "BS 84", Measure::ThreadsPerInch,
     "3/16BSF 32 7/32BSF 28 1/4BSF 26 9/32BSF 26 5/16BSF 22 3/8BSF 20 7/16BSF 18 1/2BSF 16 "
     "9/16BSF 16 5/8BSF 14 11/16BSF 14 3/4BSF 12 7/8BSF 11 1BSF 10 1-1/8BSF 9 1-1/4BSF 9 "
     "1-3/8BSF 8 1-1/2BSF 8 1-5/8BSF 8 1-3/4BSF 7 2BSF 7 2-1/4BSF 6 2-1/2BSF 6 2-3/4BSF 6 "
     "3BSF 5 3-1/4BSF 5 3-1/2BSF 4.5 3-3/4BSF 4.5 4BSF 4.5"},
    {"ba", "BS 93", Measure::PitchMm,
     "0BA 1 1BA 0.9 2BA 0.81 3BA 0.73 4BA 0.66 5BA 0.59 6BA 0.53 7BA 0.48 8BA 0.43 9BA 0.39 "
     "10BA 0.35 11BA 0.31 12BA 0.28 13BA 0.25 14BA 0.23 15BA 0.21 16BA 0.19 17BA 0.17 "
     "18BA 0.15 19BA 0.14 20BA 0.12 21BA 0.11 22BA 0.10 23BA 0.09 24BA 0.08 25BA 0.07"},
    {"me", "Model Engineer", Measure::ThreadsPerInch, "32ME 32 40ME 40"},
    {"bsp", "ISO 228", Measure::ThreadsPerInch,
     "1/16BSP 28 1/8BSP 28 1/4BSP 19 3/8BSP 19 1/2BSP 14 5/8BSP 14 3/4BSP 14 7/8BSP 14 1BSP 11 "
     "1-1/8BSP 11 1-1/4BSP 11 1-1/2BSP 11 1-3/4BSP 11 2BSP 11 2-1/4BSP 11 2-1/2BSP 11 "
     "2-3/4BSP 11 3BSP 11 3-1/2BSP 11 4BSP 11 4-1/2BSP 11 5BSP 11 5-1/2BSP 11 6BSP 11"},
    {"module", "ISO 54", Measure::Module,
     "MOD0.5 0.5 MOD0.6 0.6 MOD0.8 0.8 MOD1 1 MOD1.25 1.25 MOD1.5 1.5 MOD2 2 MOD2.5 2.5 MOD3 3 "
     "MOD4 4 MOD5 5 MOD6 6 MOD8 8 MOD10 10"},
    {"dp", "AGMA", Measure::DiametralPitch,
     "DP4 4 DP5 5 DP6 6 DP7 7 DP8 8 DP10 10 DP12 12 DP14 14 DP16 16 DP18 18 DP20 20 DP24 24 "
     "DP32 32 DP40 40 DP48 48"},
};

TEST(ChartSeries, HoldEveryEntryOfThePublishedTables) {
    // With equal counts and each distinct name below found, the program can have no series that is
    // absent from this table.
    ASSERT_EQ(threadSeries().size(), std::size(kPublished));
    for (const PublishedSeries& p : kPublished) {
        const ThreadSeries* s = findSeries(p.name);
        ASSERT_NE(s, nullptr) << p.name;
        // A substring is enough, so the series may cite its source at greater length.
        EXPECT_NE(s->standard.find(p.standard), std::string_view::npos) << s->standard;
        std::istringstream rows(p.rows);
        std::size_t i = 0;
        // The index moves on together with the pairs read, so one row missing from the middle of a
        // series makes the rows after it mismatch as well; the first failure reported is the one
        // to look at.
        for (std::string designation, figure; rows >> designation >> figure; ++i) {
            // This guards the indexing below: when the series is the shorter one, the test stops
            // here and names the first designation without a partner.
            ASSERT_LT(i, s->threads.size()) << p.name << " lacks " << designation;
            const SeriesThread& t = s->threads[i];
            EXPECT_EQ(t.designation, designation) << p.name << " row " << i;
            EXPECT_EQ(t.measure, p.measure) << designation;
            // Figures are compared as numbers, so 0.10 and 0.1 count as the same pitch.
            EXPECT_EQ(std::stod(std::string(t.figure)), std::stod(figure)) << designation;
        }
        // The loop ends when the published rows run out, so surplus rows at the end of a series
        // are caught only here: after the two rows of me, i is 2 and the series must hold 2.
        EXPECT_EQ(i, s->threads.size()) << p.name << " has rows the standard has not";
    }
}

// A row's pitch: six significant digits, trailing zeros kept, never an exponent.
TEST(ChartFigures, SixSignificantDigitsWithoutAnExponent) {
    struct Digits {
        float value;
        const char* text;
    };
    // Rounding can carry into a new digit, and the decimals must then shrink by one: 9.999996
    // becomes 10.0000, not 10.00000. Above a million, zeros fill the places past the sixth digit,
    // as in 1234570. Zeros in front of the first other digit do not count as significant, so
    // 0.00001234567 needs ten decimals.
    for (const Digits& d :
         {Digits{20.0f, "20.0000"}, Digits{19.066666f, "19.0667"}, Digits{0.05f, "0.0500000"},
          Digits{1.0f, "1.00000"}, Digits{999999.5f, "1000000"}, Digits{123456.0f, "123456"},
          Digits{1234567.0f, "1234570"}, Digits{0.00001234567f, "0.0000123457"},
          Digits{9.999996f, "10.0000"}, Digits{-2.5f, "-2.50000"}, Digits{0.0f, "0.00000"}}) {
        EXPECT_EQ(sixDigits(d.value), d.text) << d.value;
    }
}

// Figures rounded to their decimals; one that rounds to zero has no sign.
// Errors of absurd trains are shown whole, never cut at a buffer's end.
TEST(ChartFigures, HugeErrorsAreShownInFull) {
    const ChartLength inch{"1in", 1, true};
    const std::string huge = ppmText(-1e300);
    // The length is a sign, the 301 digits of 1e300, the point and one decimal: 1 + 301 + 2 = 304.
    EXPECT_EQ(huge.size(), 304u);
    EXPECT_EQ(huge.substr(0, 6), "-10000");
    EXPECT_EQ(huge.substr(huge.size() - 2), ".0");
    const std::string thou = lengthErrorText(inch, 1.7976931348623157e308);
    // The largest double has 309 digits before the point; with the point and the two decimals of
    // an inch length that makes 312, with no sign.
    EXPECT_EQ(thou.size(), 312u);
    EXPECT_EQ(thou.substr(0, 5), "17976");
    EXPECT_EQ(sixDigits(-3.4028235e38f), "-340282000000000000000000000000000000000");
}

TEST(ChartFigures, ErrorsThatRoundToZeroHaveNoSign) {
    struct Rounded {
        double value;
        const char* ppm;
        const char* thou;  // the same figure as thousandths over an inch length
        const char* um;    // and as micrometres over a mm length
    };
    const ChartLength inch{"1in", 1, true};
    const ChartLength mm{"25mm", 25, false};
    // The sign depends on the rounded figure, not on the value: -0.04 loses it at one decimal but
    // keeps it at two, and -0.006 becomes -0.01 at two decimals and 0.0 at one. The same value
    // goes to all three calls, so it is taken to be in the unit shown already and is not scaled by
    // the length.
    for (const Rounded& r :
         {Rounded{-0.04, "0.0", "-0.04", "0.0"}, Rounded{-0.004, "0.0", "0.00", "0.0"},
          Rounded{0.04, "0.0", "0.04", "0.0"}, Rounded{-0.06, "-0.1", "-0.06", "-0.1"},
          Rounded{-0.006, "0.0", "-0.01", "0.0"}, Rounded{0.0, "0.0", "0.00", "0.0"},
          Rounded{-3508.75, "-3508.8", "-3508.75", "-3508.8"},
          Rounded{-1e-300, "0.0", "0.00", "0.0"}}) {
        EXPECT_EQ(ppmText(r.value), r.ppm) << r.value;
        EXPECT_EQ(lengthErrorText(inch, r.value), r.thou) << r.value;
        EXPECT_EQ(lengthErrorText(mm, r.value), r.um) << r.value;
    }
}

}  // namespace
}  // namespace wheelfit::chart
