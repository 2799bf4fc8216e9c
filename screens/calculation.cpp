/*
 * Runs one calculation's three screens in order over a shared Context, handing back the last one's
 * Next.
 */
#include "screens/calculation.h"

#include "screens/report_screen.h"
#include "screens/search_screen.h"
#include "screens/target_entry.h"

namespace wheelfit {

Next runCalculation(Context& ctx, Measure measure) {
    enterTarget(ctx, measure);
    searchWheelTrains(ctx);
    return showReport(ctx);
}

}  // namespace wheelfit
