/*
 * Turns the text of a THREAD into its measure, figure and pitch. A number with a unit is split
 * here and any other text goes to the thread names, but both routes end in threadOf, so the same
 * range checks apply to typed and table figures. The lead is worked out separately from the
 * finished pitch and the number of starts.
 */
#include "chart/thread_value.h"

#include <array>
#include <string>

#include "chart/exit_status.h"
#include "chart/text_util.h"
#include "chart/thread_names.h"
#include "core/failure.h"
#include "core/number_parse.h"
#include "core/numeric.h"

namespace wheelfit::chart {
namespace {

// How a measure is written: a unit after the number, or a word before it.
struct MeasureForm {
    Measure measure;
    std::string_view word;
    bool prefix;
};

// "tpmm" before "mm", so that 2tpmm is not read as a pitch of "2tp" mm.
constexpr std::array<MeasureForm, 6> kForms = {{
    {Measure::Module, "mod", true},
    {Measure::DiametralPitch, "dp", true},
    {Measure::ThreadsPerMm, "tpmm", false},
    {Measure::ThreadsPerInch, "tpi", false},
    {Measure::PitchMm, "mm", false},
    {Measure::PitchInches, "in", false},
}};

constexpr std::string_view kAccepted =
    "give NUMBERtpi, NUMBERmm, NUMBERin, NUMBERtpmm, modNUMBER or dpNUMBER (NUMBER a plain "
    "decimal such as 20 or 1.25), or a thread name such as M8, M10x1.5, 1/4-20UNC, #10-32 or "
    "1/4BSW";

// The static local computes pi on the first call and keeps it for later ones.
float piValue() {
    static const float pi = num::piFromArctangent();
    return pi;
}

bool hasNonZeroDigit(std::string_view number) {
    return number.find_first_of("123456789") != std::string_view::npos;
}

std::string quoted(std::string_view what) {
    return "'" + std::string(what) + "'";
}

[[noreturn]] void outOfRange(std::string_view what) {
    usageError(quoted(what) +
               " is out of range: its pitch would be too small or too large to hold");
}

}  // namespace

std::string_view measureUnit(Measure measure) {
    for (const MeasureForm& f : kForms) {
        if (f.measure == measure) return f.word;
    }
    return "in";
}

ThreadValue threadOf(Measure measure, std::string_view number, std::string_view what) {
    if (!isPlainDecimal(number)) {
        usageError("bad number in " + quoted(what) +
                   ": give a plain decimal such as 20 or 1.25 (digits and at most one point)");
    }
    ThreadValue v;
    v.measure = measure;
    v.number = std::string(number);
    try {
        v.figure = parseNumber(number).value;
        if (v.figure == 0) {
            // A figure of 0 has two causes: "0.00" really is zero, while a number with a nonzero
            // digit was too small for a float and belongs with the range errors.
            if (hasNonZeroDigit(number)) throw Failure(kOverflow);
            usageError(quoted(what) + " is 0: give a number above 0");
        }
        v.pitch = targetPitchOf(measure, v.figure, piValue());
    } catch (const Failure&) {
        outOfRange(what);
    }
    // Written as a negation so that a NaN is turned away along with zero.
    if (!(v.pitch > 0)) {
        outOfRange(what);
    }
    return v;
}

ThreadValue parseThread(std::string_view text) {
    for (const MeasureForm& f : kForms) {
        if (f.prefix ? startsWithIgnoringCase(text, f.word) : endsWithIgnoringCase(text, f.word)) {
            std::string_view number =
                f.prefix ? text.substr(f.word.size()) : text.substr(0, text.size() - f.word.size());
            // A bare unit such as "mm" leaves no number, so it is tried as a name and then gets
            // the message listing the accepted forms.
            if (number.empty()) break;
            return threadOf(f.measure, number, text);
        }
    }
    if (auto named = namedThread(text)) {
        // Passes the text as typed, so that errors quote M8 and not its figure 1.25.
        ThreadValue v = threadOf(named->measure, named->number, text);
        v.note = std::move(named->note);
        return v;
    }
    usageError("bad thread " + quoted(text) + ": " + std::string(kAccepted));
}

// The lead is pitch times starts, in the pitch's unit: 0.125 with 2 starts gives 0.25. A failed
// calculation and a result not above 0 both fall through to the usage error.
float leadOf(float pitch, int starts, std::string_view what) {
    using namespace num;
    try {
        const float lead = store(mul(ext(pitch), ext(static_cast<float>(starts))));
        if (lead > 0) return lead;
    } catch (const Failure&) {
    }
    usageError("the lead of " + quoted(what) + " is out of range: give fewer --starts");
}

}  // namespace wheelfit::chart
