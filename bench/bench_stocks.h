// Stocks the search benchmarks share, so that their figures stay comparable.
#pragma once

#include <random>

#include "gears/gear_stock.h"

namespace wheelfit::bench {

// 100 wheels of 10 to 127 teeth drawn at random, on a 3 mm leadscrew.
inline GearStock randomStock() {
    GearStock stock;
    stock.setLeadscrewTpi(8.466666f);
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> teeth(10, 127);
    for (int k = 1; k <= 100; ++k) stock.setWheel(k, static_cast<float>(teeth(rng)));
    stock.wheelCount = 100;
    return stock;
}

}  // namespace wheelfit::bench
