// GEARS.DAT: the gear stock between runs.
#pragma once

#include "app/context.h"

namespace wheelfit {

inline constexpr const char* kGearFileName = "GEARS.DAT";

// Fills the stock from GEARS.DAT step by step under the failure policy; a
// missing file raises "File not found" (the first-run path).
void loadGearStock(Context& ctx);
// Writes the stock to GEARS.DAT under the failure policy.
void saveGearStock(Context& ctx);

}  // namespace wheelfit
