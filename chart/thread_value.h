// A thread as the command line states it ("20tpi", "1.5mm", "0.05in",
// "2tpmm", "mod1.25", "dp20", or a thread name such as "M10x1.5", "1/4-20UNC"
// or "1/4BSW"), turned into its pitch by the calculator's own target formulas.
#pragma once

#include <string>
#include <string_view>

#include "calc/target.h"

namespace wheelfit::chart {

struct ThreadValue {
    Measure measure = Measure::ThreadsPerInch;
    float figure = 0;    // the number as the calculator reads it
    float pitch = 0;     // the single pitch in inches
    std::string note;    // a named combination no built-in table lists; empty otherwise
    std::string number;  // the figure as written, a plain decimal
    bool operator==(const ThreadValue&) const = default;
};

// The thread that `text` names (case-insensitive); a usage error naming the
// argument and what is accepted when it names none, or its value is 0 or out
// of range.
ThreadValue parseThread(std::string_view text);

// A number stated with `measure`, given as a plain decimal, read as the
// calculator reads a typed number; `what` names the argument in errors.
ThreadValue threadOf(Measure measure, std::string_view number, std::string_view what);

// The lead a train must cut for `starts` starts: pitch × starts, stored
// single; a usage error when it is out of range.
float leadOf(float pitch, int starts, std::string_view what);

// The short unit word of a measure: tpi, tpmm, in, mm, dp, mod.
std::string_view measureUnit(Measure measure);

}  // namespace wheelfit::chart
