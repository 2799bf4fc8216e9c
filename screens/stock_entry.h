#pragma once

#include "screens/context.h"

namespace wheelfit {

// The entry dialog; ends with the save and the main menu.
Next enterGearStock(Context& ctx);

}  // namespace wheelfit
