// Loading and saving the gear stock item by item. Each item is one step of
// the caller's step runner (as the search takes its hooks), so whoever runs
// the program decides what a failing item means:
//   steps.step(fn) -> bool       runs one item; false when it failed;
//   steps.lastAbsorbedKind()     the kind of the failure the runner absorbed
//                                last (the save's notice names it).
#pragma once

#include <cstddef>

#include "core/numeric.h"
#include "gears/gear_file.h"
#include "gears/gear_stock.h"

namespace wheelfit::gearfile {

inline constexpr const char* kGearFileName = "GEARS.DAT";

// Items run as the calculator's absorbing failure policy runs them: a
// failing item is skipped, its kind kept, and the load or save goes on.
struct SkipFailingItems {
    template <class F>
    bool step(F&& f) {
        try {
            f();
            return true;
        } catch (const Failure& failure) {
            lastKind = failure.kind();
            return false;
        }
    }
    int lastAbsorbedKind() const { return lastKind; }
    int lastKind = 0;
};

// The load's steps after the open: the unit, the numbers, the count, the close.
template <class Steps>
void readStock(GearStock& stock, GearReader& file, Steps& steps) {
    steps.step([&] { stock.leadscrewUnit = file.readText(); });
    float counter = 0;
    for (;;) {
        steps.step([&] { stock.slots[static_cast<std::size_t>(counter)] = file.readNumber(); });
        steps.step([&] { counter = num::increment(counter); });
        bool more = false;
        // A failed end-of-file test (the file is not open) ends the loop.
        if (!steps.step([&] { more = !file.atEnd(); })) break;
        if (!more) break;
        // The table holds 101 numbers; the rest of a longer file is ignored.
        if (counter >= static_cast<float>(kStockSlots)) break;
    }
    steps.step([&] { stock.wheelCount = num::store(num::sub(num::ext(counter), num::ext(1.0f))); });
    steps.step([&] { file.close(); });
}

// Fills the stock from GEARS.DAT; a missing file raises "File not found".
template <class Steps>
void loadStock(GearStock& stock, Steps& steps) {
    GearReader file;
    steps.step([&] { file.open(kGearFileName); });
    readStock(stock, file, steps);
}

// Writes the stock to GEARS.DAT. The old file is replaced only by a complete
// new one. Returns the kind of the save's first failure (the writes after a
// failed open only fail with 52), 0 when the stock was saved.
template <class Steps>
int saveStock(const GearStock& stock, Steps& steps) {
    SafeFileWriter file;
    int lostKind = 0;
    auto keepFirstLoss = [&](bool done) {
        if (!done && lostKind == 0) lostKind = steps.lastAbsorbedKind();
    };
    keepFirstLoss(steps.step([&] { file.open(kGearFileName); }));
    keepFirstLoss(steps.step([&] { file.write(unitLine(stock.leadscrewUnit)); }));
    const float count = stock.wheelCount;
    for (float i = 0; i <= count && i < static_cast<float>(kStockSlots); i = num::increment(i)) {
        keepFirstLoss(
            steps.step([&] { file.write(numberLine(stock.slots[static_cast<std::size_t>(i)])); }));
    }
    keepFirstLoss(steps.step([&] { file.commit(); }));
    return lostKind;
}

}  // namespace wheelfit::gearfile
