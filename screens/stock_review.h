#pragma once

#include "screens/context.h"

namespace wheelfit {

// Menu letter C: the stock, then "Are these correct (Y/N)".
Next reviewGearStock(Context& ctx);

}  // namespace wheelfit
