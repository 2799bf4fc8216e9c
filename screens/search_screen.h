// The change-wheel search as the user sees it: the wait screen, the total of
// trains to try, and the progress count while every train is weighed.
#pragma once

#include "calc/train_search.h"
#include "screens/context.h"

namespace wheelfit {

// Reads the target and the stock from the program state and leaves the
// search values (trainsTried, trialPitch, trialError, bestError, bestTrain)
// there; bestTrain and trialPitch carry over from the previous calculation.
void searchWheelTrains(Context& ctx, SearchPath path = SearchPath::Fastest);

}  // namespace wheelfit
