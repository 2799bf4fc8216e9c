/*
 * Holds the built-in threads as constant tables and finds a table by series name or a row by
 * designation. The rows of each standard sit in an array of their own, and one list of series ties
 * a name and a source to a view of each array. Both lookups walk that list from the front and hand
 * out pointers into it or into the row arrays. Nothing is built at run time or changed later, so
 * calls may come in any order. The name parser in thread_names.cpp tries the row lookup first and
 * works out sizes and pitches itself only when that finds nothing.
 */
#include "chart/thread_series.h"

#include <array>

#include "chart/text_util.h"

namespace wheelfit::chart {
namespace {

// With this measure the figure counts threads, so a larger figure means a finer thread: "20" is a
// pitch of 1/20 in, or 1.27 mm. Fractional counts occur too, such as "4.5" for 2UNC.
constexpr Measure kTpi = Measure::ThreadsPerInch;
constexpr Measure kMm = Measure::PitchMm;

// ISO 261, general purpose metric screw threads: coarse pitches of the first
// and second choice sizes M1 to M64.
constexpr std::array<SeriesThread, 37> kIsoCoarse = {{
    {"M1", kMm, "0.25"},   {"M1.1", kMm, "0.25"}, {"M1.2", kMm, "0.25"}, {"M1.4", kMm, "0.3"},
    {"M1.6", kMm, "0.35"}, {"M1.8", kMm, "0.35"}, {"M2", kMm, "0.4"},    {"M2.2", kMm, "0.45"},
    {"M2.5", kMm, "0.45"}, {"M3", kMm, "0.5"},    {"M3.5", kMm, "0.6"},  {"M4", kMm, "0.7"},
    {"M4.5", kMm, "0.75"}, {"M5", kMm, "0.8"},    {"M6", kMm, "1"},      {"M7", kMm, "1"},
    {"M8", kMm, "1.25"},   {"M10", kMm, "1.5"},   {"M12", kMm, "1.75"},  {"M14", kMm, "2"},
    {"M16", kMm, "2"},     {"M18", kMm, "2.5"},   {"M20", kMm, "2.5"},   {"M22", kMm, "2.5"},
    {"M24", kMm, "3"},     {"M27", kMm, "3"},     {"M30", kMm, "3.5"},   {"M33", kMm, "3.5"},
    {"M36", kMm, "4"},     {"M39", kMm, "4"},     {"M42", kMm, "4.5"},   {"M45", kMm, "4.5"},
    {"M48", kMm, "5"},     {"M52", kMm, "5"},     {"M56", kMm, "5.5"},   {"M60", kMm, "5.5"},
    {"M64", kMm, "6"},
}};

// ISO 261: the fine pitches of 1 mm and over for the sizes M8 to M64 (first
// and second choice), finest first within a size.
constexpr std::array<SeriesThread, 67> kIsoFine = {{
    {"M8x1", kMm, "1"},      {"M10x1", kMm, "1"},       {"M10x1.25", kMm, "1.25"},
    {"M12x1", kMm, "1"},     {"M12x1.25", kMm, "1.25"}, {"M12x1.5", kMm, "1.5"},
    {"M14x1", kMm, "1"},     {"M14x1.25", kMm, "1.25"}, {"M14x1.5", kMm, "1.5"},
    {"M16x1", kMm, "1"},     {"M16x1.5", kMm, "1.5"},   {"M18x1", kMm, "1"},
    {"M18x1.5", kMm, "1.5"}, {"M18x2", kMm, "2"},       {"M20x1", kMm, "1"},
    {"M20x1.5", kMm, "1.5"}, {"M20x2", kMm, "2"},       {"M22x1", kMm, "1"},
    {"M22x1.5", kMm, "1.5"}, {"M22x2", kMm, "2"},       {"M24x1", kMm, "1"},
    {"M24x1.5", kMm, "1.5"}, {"M24x2", kMm, "2"},       {"M27x1", kMm, "1"},
    {"M27x1.5", kMm, "1.5"}, {"M27x2", kMm, "2"},       {"M30x1", kMm, "1"},
    {"M30x1.5", kMm, "1.5"}, {"M30x2", kMm, "2"},       {"M30x3", kMm, "3"},
    {"M33x1.5", kMm, "1.5"}, {"M33x2", kMm, "2"},       {"M33x3", kMm, "3"},
    {"M36x1.5", kMm, "1.5"}, {"M36x2", kMm, "2"},       {"M36x3", kMm, "3"},
    {"M39x1.5", kMm, "1.5"}, {"M39x2", kMm, "2"},       {"M39x3", kMm, "3"},
    {"M42x1.5", kMm, "1.5"}, {"M42x2", kMm, "2"},       {"M42x3", kMm, "3"},
    {"M42x4", kMm, "4"},     {"M45x1.5", kMm, "1.5"},   {"M45x2", kMm, "2"},
    {"M45x3", kMm, "3"},     {"M45x4", kMm, "4"},       {"M48x1.5", kMm, "1.5"},
    {"M48x2", kMm, "2"},     {"M48x3", kMm, "3"},       {"M48x4", kMm, "4"},
    {"M52x1.5", kMm, "1.5"}, {"M52x2", kMm, "2"},       {"M52x3", kMm, "3"},
    {"M52x4", kMm, "4"},     {"M56x1.5", kMm, "1.5"},   {"M56x2", kMm, "2"},
    {"M56x3", kMm, "3"},     {"M56x4", kMm, "4"},       {"M60x1.5", kMm, "1.5"},
    {"M60x2", kMm, "2"},     {"M60x3", kMm, "3"},       {"M60x4", kMm, "4"},
    {"M64x1.5", kMm, "1.5"}, {"M64x2", kMm, "2"},       {"M64x3", kMm, "3"},
    {"M64x4", kMm, "4"},
}};

// ASME B1.1, unified inch screw threads: coarse series UNC.
constexpr std::array<SeriesThread, 33> kUnc = {{
    {"#1UNC", kTpi, "64"},   {"#2UNC", kTpi, "56"},     {"#3UNC", kTpi, "48"},
    {"#4UNC", kTpi, "40"},   {"#5UNC", kTpi, "40"},     {"#6UNC", kTpi, "32"},
    {"#8UNC", kTpi, "32"},   {"#10UNC", kTpi, "24"},    {"#12UNC", kTpi, "24"},
    {"1/4UNC", kTpi, "20"},  {"5/16UNC", kTpi, "18"},   {"3/8UNC", kTpi, "16"},
    {"7/16UNC", kTpi, "14"}, {"1/2UNC", kTpi, "13"},    {"9/16UNC", kTpi, "12"},
    {"5/8UNC", kTpi, "11"},  {"3/4UNC", kTpi, "10"},    {"7/8UNC", kTpi, "9"},
    {"1UNC", kTpi, "8"},     {"1-1/8UNC", kTpi, "7"},   {"1-1/4UNC", kTpi, "7"},
    {"1-3/8UNC", kTpi, "6"}, {"1-1/2UNC", kTpi, "6"},   {"1-3/4UNC", kTpi, "5"},
    {"2UNC", kTpi, "4.5"},   {"2-1/4UNC", kTpi, "4.5"}, {"2-1/2UNC", kTpi, "4"},
    {"2-3/4UNC", kTpi, "4"}, {"3UNC", kTpi, "4"},       {"3-1/4UNC", kTpi, "4"},
    {"3-1/2UNC", kTpi, "4"}, {"3-3/4UNC", kTpi, "4"},   {"4UNC", kTpi, "4"},
}};

// ASME B1.1: fine series UNF.
constexpr std::array<SeriesThread, 24> kUnf = {{
    {"#0UNF", kTpi, "80"},    {"#1UNF", kTpi, "72"},    {"#2UNF", kTpi, "64"},
    {"#3UNF", kTpi, "56"},    {"#4UNF", kTpi, "48"},    {"#5UNF", kTpi, "44"},
    {"#6UNF", kTpi, "40"},    {"#8UNF", kTpi, "36"},    {"#10UNF", kTpi, "32"},
    {"#12UNF", kTpi, "28"},   {"1/4UNF", kTpi, "28"},   {"5/16UNF", kTpi, "24"},
    {"3/8UNF", kTpi, "24"},   {"7/16UNF", kTpi, "20"},  {"1/2UNF", kTpi, "20"},
    {"9/16UNF", kTpi, "18"},  {"5/8UNF", kTpi, "18"},   {"3/4UNF", kTpi, "16"},
    {"7/8UNF", kTpi, "14"},   {"1UNF", kTpi, "12"},     {"1-1/8UNF", kTpi, "12"},
    {"1-1/4UNF", kTpi, "12"}, {"1-3/8UNF", kTpi, "12"}, {"1-1/2UNF", kTpi, "12"},
}};

// BS 84, British Standard Whitworth: every size from 1/16 to 6 in.
constexpr std::array<SeriesThread, 39> kBsw = {{
    {"1/16BSW", kTpi, "60"},  {"3/32BSW", kTpi, "48"},     {"1/8BSW", kTpi, "40"},
    {"5/32BSW", kTpi, "32"},  {"3/16BSW", kTpi, "24"},     {"7/32BSW", kTpi, "24"},
    {"1/4BSW", kTpi, "20"},   {"5/16BSW", kTpi, "18"},     {"3/8BSW", kTpi, "16"},
    {"7/16BSW", kTpi, "14"},  {"1/2BSW", kTpi, "12"},      {"9/16BSW", kTpi, "12"},
    {"5/8BSW", kTpi, "11"},   {"11/16BSW", kTpi, "11"},    {"3/4BSW", kTpi, "10"},
    {"13/16BSW", kTpi, "10"}, {"7/8BSW", kTpi, "9"},       {"15/16BSW", kTpi, "9"},
    {"1BSW", kTpi, "8"},      {"1-1/8BSW", kTpi, "7"},     {"1-1/4BSW", kTpi, "7"},
    {"1-3/8BSW", kTpi, "6"},  {"1-1/2BSW", kTpi, "6"},     {"1-5/8BSW", kTpi, "5"},
    {"1-3/4BSW", kTpi, "5"},  {"1-7/8BSW", kTpi, "4.5"},   {"2BSW", kTpi, "4.5"},
    {"2-1/4BSW", kTpi, "4"},  {"2-1/2BSW", kTpi, "4"},     {"2-3/4BSW", kTpi, "3.5"},
    {"3BSW", kTpi, "3.5"},    {"3-1/4BSW", kTpi, "3.25"},  {"3-1/2BSW", kTpi, "3.25"},
    {"3-3/4BSW", kTpi, "3"},  {"4BSW", kTpi, "3"},         {"4-1/2BSW", kTpi, "2.875"},
    {"5BSW", kTpi, "2.75"},   {"5-1/2BSW", kTpi, "2.625"}, {"6BSW", kTpi, "2.5"},
}};

// BS 84, British Standard Fine.
constexpr std::array<SeriesThread, 29> kBsf = {{
    {"3/16BSF", kTpi, "32"},   {"7/32BSF", kTpi, "28"},  {"1/4BSF", kTpi, "26"},
    {"9/32BSF", kTpi, "26"},   {"5/16BSF", kTpi, "22"},  {"3/8BSF", kTpi, "20"},
    {"7/16BSF", kTpi, "18"},   {"1/2BSF", kTpi, "16"},   {"9/16BSF", kTpi, "16"},
    {"5/8BSF", kTpi, "14"},    {"11/16BSF", kTpi, "14"}, {"3/4BSF", kTpi, "12"},
    {"7/8BSF", kTpi, "11"},    {"1BSF", kTpi, "10"},     {"1-1/8BSF", kTpi, "9"},
    {"1-1/4BSF", kTpi, "9"},   {"1-3/8BSF", kTpi, "8"},  {"1-1/2BSF", kTpi, "8"},
    {"1-5/8BSF", kTpi, "8"},   {"1-3/4BSF", kTpi, "7"},  {"2BSF", kTpi, "7"},
    {"2-1/4BSF", kTpi, "6"},   {"2-1/2BSF", kTpi, "6"},  {"2-3/4BSF", kTpi, "6"},
    {"3BSF", kTpi, "5"},       {"3-1/4BSF", kTpi, "5"},  {"3-1/2BSF", kTpi, "4.5"},
    {"3-3/4BSF", kTpi, "4.5"}, {"4BSF", kTpi, "4.5"},
}};

// BS 93, British Association screw threads, pitches in millimetres: 0.9^n
// for nBA, rounded to two places of decimals.
constexpr std::array<SeriesThread, 26> kBa = {{
    {"0BA", kMm, "1"},     {"1BA", kMm, "0.9"},   {"2BA", kMm, "0.81"},  {"3BA", kMm, "0.73"},
    {"4BA", kMm, "0.66"},  {"5BA", kMm, "0.59"},  {"6BA", kMm, "0.53"},  {"7BA", kMm, "0.48"},
    {"8BA", kMm, "0.43"},  {"9BA", kMm, "0.39"},  {"10BA", kMm, "0.35"}, {"11BA", kMm, "0.31"},
    {"12BA", kMm, "0.28"}, {"13BA", kMm, "0.25"}, {"14BA", kMm, "0.23"}, {"15BA", kMm, "0.21"},
    {"16BA", kMm, "0.19"}, {"17BA", kMm, "0.17"}, {"18BA", kMm, "0.15"}, {"19BA", kMm, "0.14"},
    {"20BA", kMm, "0.12"}, {"21BA", kMm, "0.11"}, {"22BA", kMm, "0.1"},  {"23BA", kMm, "0.09"},
    {"24BA", kMm, "0.08"}, {"25BA", kMm, "0.07"},
}};

// Model Engineer threads: the constant 32 and 40 threads per inch series.
constexpr std::array<SeriesThread, 2> kMe = {{
    {"32ME", kTpi, "32"},
    {"40ME", kTpi, "40"},
}};

// ISO 228-1 / BS 2779, pipe threads where pressure-tight joints are not made
// on the threads (BSP parallel).
constexpr std::array<SeriesThread, 24> kBsp = {{
    {"1/16BSP", kTpi, "28"},  {"1/8BSP", kTpi, "28"},   {"1/4BSP", kTpi, "19"},
    {"3/8BSP", kTpi, "19"},   {"1/2BSP", kTpi, "14"},   {"5/8BSP", kTpi, "14"},
    {"3/4BSP", kTpi, "14"},   {"7/8BSP", kTpi, "14"},   {"1BSP", kTpi, "11"},
    {"1-1/8BSP", kTpi, "11"}, {"1-1/4BSP", kTpi, "11"}, {"1-1/2BSP", kTpi, "11"},
    {"1-3/4BSP", kTpi, "11"}, {"2BSP", kTpi, "11"},     {"2-1/4BSP", kTpi, "11"},
    {"2-1/2BSP", kTpi, "11"}, {"2-3/4BSP", kTpi, "11"}, {"3BSP", kTpi, "11"},
    {"3-1/2BSP", kTpi, "11"}, {"4BSP", kTpi, "11"},     {"4-1/2BSP", kTpi, "11"},
    {"5BSP", kTpi, "11"},     {"5-1/2BSP", kTpi, "11"}, {"6BSP", kTpi, "11"},
}};

// Modules of cylindrical gears: ISO 54's first choice (series I) from 1 to
// 10, and below 1, where ISO 54 stops, the small modules 0.5, 0.6 and 0.8 of
// DIN 780 series 1.
constexpr std::array<SeriesThread, 14> kModule = {{
    {"MOD0.5", Measure::Module, "0.5"},
    {"MOD0.6", Measure::Module, "0.6"},
    {"MOD0.8", Measure::Module, "0.8"},
    {"MOD1", Measure::Module, "1"},
    {"MOD1.25", Measure::Module, "1.25"},
    {"MOD1.5", Measure::Module, "1.5"},
    {"MOD2", Measure::Module, "2"},
    {"MOD2.5", Measure::Module, "2.5"},
    {"MOD3", Measure::Module, "3"},
    {"MOD4", Measure::Module, "4"},
    {"MOD5", Measure::Module, "5"},
    {"MOD6", Measure::Module, "6"},
    {"MOD8", Measure::Module, "8"},
    {"MOD10", Measure::Module, "10"},
}};

// Diametral pitches of inch gears, 4 to 48: the AGMA coarse pitches 4, 5,
// 6, 8, 10, 12 and 16 and fine pitches 20, 24, 32, 40 and 48, with 7, 14 and
// 18, which no standard series lists but stock gears are still cut to.
constexpr std::array<SeriesThread, 15> kDp = {{
    {"DP4", Measure::DiametralPitch, "4"},
    {"DP5", Measure::DiametralPitch, "5"},
    {"DP6", Measure::DiametralPitch, "6"},
    {"DP7", Measure::DiametralPitch, "7"},
    {"DP8", Measure::DiametralPitch, "8"},
    {"DP10", Measure::DiametralPitch, "10"},
    {"DP12", Measure::DiametralPitch, "12"},
    {"DP14", Measure::DiametralPitch, "14"},
    {"DP16", Measure::DiametralPitch, "16"},
    {"DP18", Measure::DiametralPitch, "18"},
    {"DP20", Measure::DiametralPitch, "20"},
    {"DP24", Measure::DiametralPitch, "24"},
    {"DP32", Measure::DiametralPitch, "32"},
    {"DP40", Measure::DiametralPitch, "40"},
    {"DP48", Measure::DiametralPitch, "48"},
}};

// The names "iso-coarse" and "iso-fine" must stay: thread_names.cpp looks them up and uses the
// result without a null test. It also cuts the diameter out of their designations, so coarse rows
// must read M<d> and fine rows M<d>x<p>. Inch rows need a hyphen in mixed numbers and no blanks,
// as in 1-3/8UNC, because typed names are brought to that form before the search. When adding a
// row, raise the array's count with it: too small a count does not compile, while too large a one
// leaves blank rows at the end, and taking the "M" off a blank designation throws.
constexpr std::array<ThreadSeries, 11> kSeries = {{
    {"iso-coarse", "ISO 261 coarse", kIsoCoarse},
    {"iso-fine", "ISO 261 fine", kIsoFine},
    {"unc", "ASME B1.1 UNC", kUnc},
    {"unf", "ASME B1.1 UNF", kUnf},
    {"bsw", "BS 84 Whitworth", kBsw},
    {"bsf", "BS 84 fine", kBsf},
    {"ba", "BS 93 BA", kBa},
    {"me", "Model Engineer", kMe},
    {"bsp", "ISO 228 / BS 2779 pipe", kBsp},
    {"module", "ISO 54 series I module, below 1 DIN 780", kModule},
    {"dp", "AGMA diametral pitch, with 7, 14 and 18", kDp},
}};

}  // namespace

// The span views the static array and copies nothing, so it and the row spans inside it stay valid
// for the whole run. Callers can read the rows but not change them.
std::span<const ThreadSeries> threadSeries() {
    return kSeries;
}

// Walks the list and stops at the first entry whose name matches. The names are all different, so
// at most one entry can match and the list order does not affect the answer. The long title in the
// standard field is not searched: "unc" finds the coarse unified table, "ASME B1.1 UNC" finds
// nothing.
const ThreadSeries* findSeries(std::string_view name) {
    for (const ThreadSeries& s : kSeries) {
        // The loop variable has to be a reference: this address must be that of the static entry,
        // which outlives the call. With a copy per turn, the pointer would dangle as soon as the
        // function returned.
        if (equalsIgnoringCase(s.name, name)) return &s;
    }
    // An unknown name is not reported here; a caller that passes on a name typed by the user has
    // to test for null and word the error itself.
    return nullptr;
}

// Compares designations as text, not as sizes. "m8" finds M8 with the figure 1.25, but "M8.0"
// matches no row; namedThread then goes on to isoThread, which compares the diameters as numbers
// and still arrives at 1.25. For 1/4-20UNC the caller takes out the 20 and asks for "1/4unc", then
// checks the row's figure against the 20. No designation stands in two tables, since each series
// has its own prefix, suffix or pattern; a new series must keep to that, or the earlier table
// would hide the later row.
const SeriesThread* findSeriesThread(std::string_view designation) {
    for (const ThreadSeries& s : kSeries) {
        // A plain scan is enough for this amount of data: a name that matches nothing costs 310
        // comparisons over the eleven tables, and a name is looked up only a few times while it is
        // parsed.
        for (const SeriesThread& t : s.threads) {
            // The row lives in its table's static array and the span only points at it, so the
            // pointer stays good after the call.
            if (equalsIgnoringCase(t.designation, designation)) return &t;
        }
    }
    // Null is an ordinary result here, not an error. namedThread takes it as the sign to try the
    // ISO and inch patterns, and inchThread uses it to choose its answer: 1/4-32UNC finds a row
    // with another figure and gets a note that names it, while a size with no row and no threads
    // per inch, such as 5UNC, ends in a usage error.
    return nullptr;
}

}  // namespace wheelfit::chart
