/*
 * Passes arithmetic faults to raiseFailure and works out pi, rounded to single only in the final
 * store.
 */
#include "core/numeric.h"

#include "core/failure.h"

namespace wheelfit::num {

void raiseOverflow() {
    raiseFailure(kOverflow);
}
void raiseDivisionByZero() {
    raiseFailure(kDivisionByZero);
}

float piFromArctangent() {
    return store(mul(ext(4.0f), arctangentOfOne()));
}

}  // namespace wheelfit::num
