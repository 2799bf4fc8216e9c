// One calculation: target entry, change-wheel search and result report.
#pragma once

#include "calc/target.h"
#include "screens/context.h"

namespace wheelfit {

// enterTarget, then searchWheelTrains, then showReport; returns the menu or the end.
Next runCalculation(Context& ctx, Measure measure);

}  // namespace wheelfit
