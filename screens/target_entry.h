// Thread target entry: one number for the chosen measure, turned into the
// required pitch in inches (TargetPitch).
#pragma once

#include "calc/target.h"
#include "screens/context.h"

namespace wheelfit {

// Asks for the thread in the given measure and sets ctx.state.targetPitch. A
// conversion that fails leaves the target as it was (0 from the menu).
void enterTarget(Context& ctx, Measure measure);

}  // namespace wheelfit
