/*
 * Converts a thread figure in one of six measures to a pitch in inches, working in extended
 * precision and storing a float only at the end.
 */
#include "calc/target.h"

#include "core/numeric.h"

namespace wheelfit {

float targetPitchOf(Measure measure, float entered, float piValue) {
    using namespace num;
    const Ext v = ext(entered);
    switch (measure) {
        case Measure::ThreadsPerInch:
            return store(div(ext(1.0f), v));
        case Measure::ThreadsPerMm:
            return store(div(ext(1.0f), mul(v, ext(kMmPerInch))));
        case Measure::PitchInches:
            return entered;
        case Measure::PitchMm:
            return store(div(v, ext(kMmPerInch)));
        case Measure::DiametralPitch:
            return store(div(ext(piValue), v));
        case Measure::Module:
            return store(div(mul(ext(piValue), v), ext(kMmPerInch)));
    }
    // Reached only when measure holds none of the six enumerators; the entered value then passes
    // through unconverted.
    return entered;
}

}  // namespace wheelfit
