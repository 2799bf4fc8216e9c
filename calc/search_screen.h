// The change-wheel search as the user sees it: the wait screen, the total of
// trains to try, and the progress count while every train is weighed.
#pragma once

#include "app/context.h"
#include "calc/train_search.h"

namespace wheelfit {

enum class SearchPath {
    Fastest,  // the fast search when it applies, else the plain loop
    Plain,    // always the plain loop with its progress line
};

// Reads the target and the stock from the program state and leaves the
// search values (trainsTried, trialPitch, trialError, bestError, bestTrain)
// there; bestTrain and trialPitch carry over from the previous calculation.
void searchWheelTrains(Context& ctx, SearchPath path = SearchPath::Fastest);

// The number of trains to try, ((N - 1)(N - 2))(N - 3)N in that order.
float trainsToTry(float wheelCount);

}  // namespace wheelfit
