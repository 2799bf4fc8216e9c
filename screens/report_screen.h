// The result report: the required and the achieved thread in six measures,
// the wheels of the best train, the error in parts per million or the
// blinking exact-match notice, the trains tried and the leadscrew.
#pragma once

#include "screens/context.h"

namespace wheelfit {

// Draws the report and asks "Return to Menu?": Y or y gives the menu, any
// other answer the end of the program.
Next showReport(Context& ctx);

}  // namespace wheelfit
