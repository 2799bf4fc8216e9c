// The six ways of stating a thread and the pitch in inches each one asks for.
#pragma once

namespace wheelfit {

// In menu order T, M, I, P, D, W.
enum class Measure { ThreadsPerInch, ThreadsPerMm, PitchInches, PitchMm, DiametralPitch, Module };

// The conversion of an entered value into inches, in its evaluation order.
float targetPitchOf(Measure measure, float entered, float piValue);

}  // namespace wheelfit
