// One calculation: target entry, change-wheel search and result report.
#pragma once

#include "app/context.h"

namespace wheelfit {

// The six ways of stating a thread, in menu order T, M, I, P, D, W.
enum class Measure { ThreadsPerInch, ThreadsPerMm, PitchInches, PitchMm, DiametralPitch, Module };

// enterTarget, then searchWheelTrains, then showReport; returns the menu or the end.
Next runCalculation(Context& ctx, Measure measure);

}  // namespace wheelfit
