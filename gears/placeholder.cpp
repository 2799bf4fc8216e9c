// PLACEHOLDER until the gear stock room is built.
#include "gears/gear_file.h"
#include "gears/stock_entry.h"
#include "gears/stock_review.h"

namespace wheelfit {

void loadGearStock(Context&) {}
void saveGearStock(Context&) {}
Next enterGearStock(Context&) { return Next::Menu; }
Next reviewGearStock(Context&) { return Next::Menu; }

}  // namespace wheelfit
