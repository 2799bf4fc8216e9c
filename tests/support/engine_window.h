// The train engine's one test seam: an engine whose search windows hold at
// most `windowClasses` classes, so that small stocks walk the error levels in
// loop order as large ones do, and whose first radius looks at a spread of
// about as few driving sides (and K), as on large stocks. The answers must
// not change.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "calc/train_engine.h"

namespace wheelfit {

struct EngineWindowSeam {
    static TrainEngine withWindows(std::vector<float> wheels, std::vector<float> settingsTpi,
                                   TrainKind kind, FitRules rules, std::size_t windowClasses) {
        return TrainEngine(std::move(wheels), std::move(settingsTpi), kind, rules, windowClasses,
                           windowClasses + 1);
    }
    static TrainEngine withWindows(const EngineStock& stock, std::vector<float> settingsTpi,
                                   TrainKind kind, FitRules rules, std::size_t windowClasses) {
        return TrainEngine(stock, std::move(settingsTpi), kind, rules, windowClasses,
                           windowClasses + 1);
    }
};

}  // namespace wheelfit
