// Exact trains: pitches in exact rational arithmetic from the thread's own
// definition (25.4 mm to the inch exactly; module and diametral pitch hold
// pi and are never exact), the leadscrew or setting as typed and the tooth
// counts, so that "exact" means exact, not within a rounding.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "calc/target.h"
#include "chart/thread_dial.h"

namespace wheelfit::chart {

// The pitch in inches of a thread stated as `number` (a plain decimal) in
// `measure`, times `starts`; nullopt for module and diametral pitch, or
// when a term passes 64 bits.
std::optional<Fraction> exactThreadLead(Measure measure, std::string_view number, int starts);

// Whether the train (mesh order A B [C D [E F]]) on a leadscrew or setting
// of `settingPitch` inches cuts `lead` exactly; false where either is not
// held exactly.
bool cutsExactly(std::span<const float> meshTeeth, const std::optional<Fraction>& settingPitch,
                 const std::optional<Fraction>& lead);

}  // namespace wheelfit::chart
