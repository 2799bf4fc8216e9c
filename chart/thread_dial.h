// The thread dial: where the half-nut may close again for the next pass of
// a thread, worked from the train actually mounted, and how to step from one
// start of a multi-start thread to the next. Exact rational arithmetic only:
// where a figure cannot be held exactly the answer is to keep the half-nut
// closed, which is always safe, never a rounded guess.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "calc/exact_fraction.h"

namespace wheelfit::chart {

using wheelfit::exactProduct;
using wheelfit::Fraction;

// The pitch a leadscrew or gearbox setting names ("8tpi", "1.5mm",
// "14/11mm", any case of the unit, a plain decimal or a fraction of two
// before it), in inches, read from the text
// exactly: 25.4 mm to the inch. Nullopt for any other text, a pitch of 0, or
// one whose terms do not fit 64 bits.
std::optional<Fraction> settingPitchInches(std::string_view text);

// A plain decimal or a fraction A/B of two, exactly; nullopt for 0, any
// other text, or terms past 64 bits.
std::optional<Fraction> exactNumber(std::string_view text);

// The gearbox setting's pitch over the physical leadscrew's, or nullopt when
// either cannot be read exactly.
std::optional<Fraction> settingOverLeadscrew(std::string_view setting, std::string_view leadscrew);

// r, the leadscrew turns per spindle turn of a train in mesh order
// A B [C D [E F]] (drivers A C E, driven B D F; 2 wheels mesh through an
// idler): the drivers' product over the driven product, times
// `settingOverLeadscrew` (1 on a lathe without a gearbox), as `meshRatio`
// works it.
std::optional<Fraction> leadscrewTurnsPerSpindleTurn(std::span<const float> meshTeeth,
                                                     Fraction settingOverLeadscrew = {});

// The dial's worm wheel, or the interchangeable wheels it takes in the order
// of preference, and the marks evenly spaced on the dial.
struct ThreadDial {
    std::vector<int> gears;  // one for a fixed dial
    int marks = 0;
    bool interchangeable = false;  // given as a list of gears to fit
    bool operator==(const ThreadDial&) const = default;
};

enum class DialCall {
    Anywhere,  // 1/r whole: the half-nut may close at any leadscrew pitch
    Marks,     // on every `step`-th mark, counted from the mark first used
    Closed,    // no mark is safe: keep the half-nut closed, reverse the spindle
};

struct DialInstruction {
    DialCall call = DialCall::Closed;
    int gear = 0;  // the dial wheel's teeth with Marks; 0 otherwise
    int step = 0;  // with Marks: the least safe step, which divides the marks
    bool operator==(const DialInstruction&) const = default;
};

// The instruction for one dial wheel of `teeth` with `marks`; r nullopt
// (not held exactly) is Closed.
DialInstruction dialInstructionFor(const std::optional<Fraction>& r, int teeth, int marks);

// The instruction for the dial: the first of its wheels that allows a mark,
// or Closed when none does.
DialInstruction dialInstruction(const std::optional<Fraction>& r, const ThreadDial& dial);

// The marks used, numbered 1 to `marks` from the mark first used: 1, 1+step, ...
std::vector<int> marksUsed(const DialInstruction& instruction, int marks);

// Stepping from one start of a thread to the next by the dial: close the
// half-nut `marksOn` marks after the mark of the start before, which lands
// the tool `startsOn`/S of a lead further (startsOn coprime to S).
struct DialIndexing {
    int marksOn = 0;
    int startsOn = 0;
    bool operator==(const DialIndexing&) const = default;
};

// The least mark step that indexes S starts on a dial wheel of `teeth` with
// `marks`, or nullopt when none does (or r is not held exactly).
std::optional<DialIndexing> dialIndexing(const std::optional<Fraction>& r, int teeth, int marks,
                                         int starts);

// Whether the first driver indexes S starts: A's teeth a whole number that S
// divides (A turns with the spindle; the caller knows whether it does).
bool firstDriverIndexes(float firstDriverTeeth, int starts);

}  // namespace wheelfit::chart
