/*
 * Runs one calculation as three steps in sequence, handing each the same context.
 */
#include "calc/calculation.h"

#include "calc/report.h"
#include "calc/search_screen.h"
#include "calc/target.h"

namespace wheelfit {

// The returned Next is showReport's alone.
Next runCalculation(Context& ctx, Measure measure) {
    enterTarget(ctx, measure);
    searchWheelTrains(ctx);
    return showReport(ctx);
}

}  // namespace wheelfit
