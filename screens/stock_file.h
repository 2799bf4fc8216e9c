// GEARS.DAT as the screens use it: the stock of the program state loaded and
// saved item by item under the failure policy.
#pragma once

#include "gears/gear_file.h"
#include "gears/gear_store.h"
#include "screens/context.h"

namespace wheelfit {

using gearfile::kGearFileName;

// Fills the stock from GEARS.DAT step by step under the failure policy; a
// missing file raises "File not found" (the first-run path).
void loadGearStock(Context& ctx);
// The load's steps after the open: the unit, the numbers, the count, the close.
void readGearStock(Context& ctx, gearfile::GearReader& file);

// Writes the stock to GEARS.DAT under the failure policy. The old file is
// replaced only by a complete new one; a save whose failure was absorbed
// leaves it as it was and tells the user (showSaveFailure).
void saveGearStock(Context& ctx);
// The boxed notice of a failed save naming the failure, then a key wait.
void showSaveFailure(Context& ctx, int kind);

}  // namespace wheelfit
