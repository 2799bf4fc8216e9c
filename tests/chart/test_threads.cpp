// Threads as the command line states them, and the built-in series.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>

#include "calc/target.h"
#include "chart/chart.h"
#include "chart/exit_status.h"
#include "chart/formats.h"
#include "chart/thread_series.h"
#include "chart/thread_value.h"
#include "core/numeric.h"

namespace wheelfit::chart {
namespace {

std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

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
    EXPECT_EQ(bits(v.figure), bits(c.entered));
    EXPECT_EQ(bits(v.pitch), bits(targetPitchOf(c.measure, c.entered, num::piFromArctangent())));
}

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
        std::string name;
        for (char ch : std::string(param.param.text)) {
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST(ChartThreads, TwentyTpiIsTheCalculatorsTwentyThreadsPerInch) {
    // 1/20 in single precision, as the calculator's T 20 stores it.
    EXPECT_EQ(bits(parseThread("20tpi").pitch), bits(0.05f));
}

TEST(ChartThreads, RefuseWhatIsNotAThreadWithAUsageError) {
    for (const char* text :
         {"20", "tpi", "20tpx", "-20tpi", "+20tpi", "2e1tpi", "&H14tpi", "20 tpi", "1..5mm", "0tpi",
          "0.000mm", "mod", "dp0", "M9", "1/4", "", "1e400tpi",
          "0.00000000000000000000000000000000000000000000000001in"}) {
        try {
            parseThread(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const ChartExit& e) {
            EXPECT_EQ(e.status, kExitUsage) << text;
            EXPECT_NE(e.message.find(std::string("'") + text + "'"), std::string::npos)
                << text << ": " << e.message;
            EXPECT_EQ(e.message.find('\n'), std::string::npos) << e.message;
        }
    }
}

// A named combination no built-in table lists still cuts, with a note; a
// listed one has none.
TEST(ChartThreads, NamesNoTableListsCarryANote) {
    struct NoteCase {
        const char* text;
        const char* note;  // empty: none
    };
    for (const NoteCase& c :
         {NoteCase{"M10x1.5", ""}, NoteCase{"M10x1.25", ""}, NoteCase{"M8 x 1", ""},
          NoteCase{"M8x0.75", "'M8x0.75' is in no built-in ISO 261 table; cut at 0.75 mm as typed"},
          NoteCase{"M9x1", "'M9x1' is in no built-in ISO 261 table; cut at 1 mm as typed"},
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
        try {
            parseThread(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ChartExit& e) {
            EXPECT_EQ(e.status, kExitUsage) << c.text;
            EXPECT_EQ(e.message, c.message);
        }
    }
    for (const char* text :
         {"1/4-", "-20", "1/4-20-20", "1/0-20", "1-1/2-", "1-1/2", "Mx1", "M10x", "M10x1.5x2",
          "#-32", "#a-32", "1/4-x", "1/4-20UNX", "1/4--20", "1.5/4-20", "M-8", "1/4 20 tpi"}) {
        try {
            parseThread(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const ChartExit& e) {
            EXPECT_EQ(e.status, kExitUsage) << text;
            EXPECT_NE(e.message.find(std::string("'") + text + "'"), std::string::npos)
                << text << ": " << e.message;
        }
    }
}

TEST(ChartThreads, TooManyDigitsOrATinyPitchIsOutOfRange) {
    const std::string huge(60, '9');
    for (const std::string& text : {huge + "tpi", "0." + std::string(50, '0') + "1tpi"}) {
        try {
            parseThread(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const ChartExit& e) {
            EXPECT_NE(e.message.find("out of range"), std::string::npos) << e.message;
        }
    }
}

TEST(ChartThreads, LeadIsPitchTimesStarts) {
    const float pitch = parseThread("20tpi").pitch;
    EXPECT_EQ(bits(leadOf(pitch, 1, "20tpi")), bits(pitch));
    EXPECT_EQ(bits(leadOf(pitch, 3, "20tpi")),
              bits(num::store(num::mul(num::ext(pitch), num::ext(3.0f)))));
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
          SeriesEnds{"bsw", "1/16BSW", "4BSW"}, SeriesEnds{"bsf", "3/16BSF", "4BSF"},
          SeriesEnds{"ba", "0BA", "16BA"}, SeriesEnds{"me", "32ME", "40ME"},
          SeriesEnds{"bsp", "1/16BSP", "6BSP"}, SeriesEnds{"module", "MOD0.5", "MOD10"},
          SeriesEnds{"dp", "DP4", "DP48"}}) {
        const ThreadSeries* s = findSeries(e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_EQ(s->threads.front().designation, e.first);
        EXPECT_EQ(s->threads.back().designation, e.last);
    }
    EXPECT_EQ(threadSeries().size(), 11u);
    EXPECT_EQ(findSeries("ISO-Coarse"), findSeries("iso-coarse"));
    EXPECT_EQ(findSeries("metric"), nullptr);
}

// Every row is a thread of its own name: unique, readable, and stated in a
// measure whose figure is a plain decimal.
TEST(ChartSeries, EveryRowIsAThreadByItsDesignation) {
    std::set<std::string> seen;
    for (const ThreadSeries& s : threadSeries()) {
        EXPECT_FALSE(s.standard.empty()) << s.name;
        for (const SeriesThread& t : s.threads) {
            std::string lower;
            for (char c : t.designation) lower += static_cast<char>(std::tolower(c));
            EXPECT_TRUE(seen.insert(lower).second) << t.designation << " twice";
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

// A row's pitch: six significant digits, trailing zeros kept, never an exponent.
TEST(ChartFigures, SixSignificantDigitsWithoutAnExponent) {
    struct Digits {
        float value;
        const char* text;
    };
    for (const Digits& d :
         {Digits{20.0f, "20.0000"}, Digits{19.066666f, "19.0667"}, Digits{0.05f, "0.0500000"},
          Digits{1.0f, "1.00000"}, Digits{999999.5f, "1000000"}, Digits{123456.0f, "123456"},
          Digits{1234567.0f, "1234570"}, Digits{0.00001234567f, "0.0000123457"},
          Digits{9.999996f, "10.0000"}, Digits{-2.5f, "-2.50000"}, Digits{0.0f, "0.00000"}}) {
        EXPECT_EQ(sixDigits(d.value), d.text) << d.value;
    }
}

// Figures rounded to their decimals; one that rounds to zero has no sign.
TEST(ChartFigures, ErrorsThatRoundToZeroHaveNoSign) {
    struct Rounded {
        double value;
        const char* ppm;
        const char* thou;  // the same figure as thousandths over an inch length
        const char* um;    // and as micrometres over a mm length
    };
    const ChartLength inch{"1in", 1, true};
    const ChartLength mm{"25mm", 25, false};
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
