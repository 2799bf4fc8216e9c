// Thread target entry: one number for the chosen measure, turned into the
// required pitch in inches (TargetPitch).
#pragma once

#include "app/context.h"
#include "calc/calculation.h"

namespace wheelfit {

// Asks for the thread in the given measure and sets ctx.state.targetPitch. A
// conversion that fails leaves the target as it was (0 from the menu).
void enterTarget(Context& ctx, Measure measure);

// The conversion of an entered value into inches, in its evaluation order.
float targetPitchOf(Measure measure, float entered, float piValue);

}  // namespace wheelfit
