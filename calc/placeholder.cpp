// PLACEHOLDER until the calculation room is built.
#include "calc/calculation.h"

namespace wheelfit {

Next runCalculation(Context&, Measure) { return Next::Menu; }

}  // namespace wheelfit
