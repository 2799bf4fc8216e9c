// Stocks for the search suites: one from a list of tooth counts, and the
// random draws their families are made of.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

#include "gears/gear_stock.h"

namespace wheelfit::testing {

inline GearStock stockOf(float lead, const std::vector<float>& wheels, float count) {
    GearStock stock;
    stock.leadscrewUnit = "i";
    stock.setLeadscrewTpi(lead);
    for (std::size_t k = 0; k < wheels.size(); ++k)
        stock.setWheel(static_cast<int>(k + 1), wheels[k]);
    stock.wheelCount = count;
    return stock;
}

inline GearStock stockOf(float lead, const std::vector<float>& wheels) {
    return stockOf(lead, wheels, static_cast<float>(wheels.size()));
}

struct Draw {
    std::mt19937_64 rng;
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    float real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    template <class T>
    T pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(uniform(0, static_cast<int>(from.size()) - 1))];
    }
};

}  // namespace wheelfit::testing
