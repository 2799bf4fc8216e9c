/*
 * Raises the inline arithmetic's failures and computes pi.
 */
#include "console/numeric.h"

namespace wheelfit::num {

void raiseOverflow() {
    raiseFailure(kOverflow);
}
void raiseDivisionByZero() {
    raiseFailure(kDivisionByZero);
}

// The suffix in 1.0L selects the long double arctangent.
float piFromArctangent() {
    return store(mul(4.0L, std::atan(1.0L)));
}

}  // namespace wheelfit::num
