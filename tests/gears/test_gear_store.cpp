// The gear file's load and save item by item through a step runner of the
// caller's own, with no screen and no failure policy: each failing item is
// noted and the next one follows.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "gears/gear_store.h"
#include "tests/support/harness.h"

namespace wheelfit {
namespace {

// Runs each item; a failure abandons the item and is noted.
struct NotingSteps {
    std::vector<int> kinds;

    template <class F>
    bool step(F&& f) {
        try {
            std::forward<F>(f)();
            return true;
        } catch (const Failure& failure) {
            kinds.push_back(failure.kind());
            return false;
        }
    }
    int lastAbsorbedKind() const { return kinds.empty() ? 0 : kinds.back(); }
};

GearStock exampleStock() {
    GearStock stock;
    stock.leadscrewUnit = "i";
    stock.setLeadscrewTpi(8);
    const float wheels[] = {20, 25, 30, 35, 40};
    for (int k = 1; k <= 5; ++k) stock.setWheel(k, wheels[k - 1]);
    stock.wheelCount = 5;
    return stock;
}

TEST(GearStore, SavedStockLoadsBackItemForItem) {
    testing::TempDir dir;
    NotingSteps steps;
    EXPECT_EQ(gearfile::saveStock(exampleStock(), steps), 0);
    EXPECT_EQ(dir.read(gearfile::kGearFileName), "\"i\"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n");

    GearStock loaded;
    gearfile::loadStock(loaded, steps);
    EXPECT_TRUE(steps.kinds.empty());
    EXPECT_EQ(loaded.leadscrewUnit, "i");
    EXPECT_EQ(loaded.slots, exampleStock().slots);
    EXPECT_EQ(loaded.wheelCount, 5);
}

// Every item after the failed open still runs, and fails as a closed file does.
TEST(GearStore, AMissingFileFailsItsOpenThenEveryRead) {
    testing::TempDir dir;
    NotingSteps steps;
    GearStock stock;
    gearfile::loadStock(stock, steps);
    EXPECT_EQ(steps.kinds, (std::vector<int>{kFileNotFound, kBadFileNameOrNumber,
                                             kBadFileNameOrNumber, kBadFileNameOrNumber}));
    EXPECT_EQ(stock.wheelCount, 0);
}

// The save names its first failure, not the 52s of the writes after it.
TEST(GearStore, ASaveNamesItsFirstFailure) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.path() / gearfile::kGearFileName);
    NotingSteps steps;
    EXPECT_EQ(gearfile::saveStock(exampleStock(), steps), kPathFileAccessError);
    ASSERT_GT(steps.kinds.size(), 1u);
    EXPECT_EQ(steps.kinds.back(), kBadFileNameOrNumber);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / gearfile::kGearFileName));
}

// The runner wheelchart and the fuzz targets use, as it is: a save through
// it returns 0 only when every item was written, and otherwise the first
// failure, though it skips that item and goes on (each write after a failed
// open fails with 52, the kind it keeps last).
TEST(GearStore, TheSkippingRunnerGivesTheSaveItsFirstLoss) {
    const struct {
        const char* what;
        bool folderInTheWay;
        int saveGives;
        int lastKind;
        const char* fileAfter;  // null: GEARS.DAT is not a file
    } cases[] = {
        {"saved", false, 0, 0, "\"i\"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n"},
        {"a folder in the way", true, kPathFileAccessError, kBadFileNameOrNumber, nullptr},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        if (c.folderInTheWay)
            std::filesystem::create_directory(dir.path() / gearfile::kGearFileName);
        gearfile::SkipFailingItems steps;
        EXPECT_EQ(gearfile::saveStock(exampleStock(), steps), c.saveGives) << c.what;
        EXPECT_EQ(steps.lastAbsorbedKind(), c.lastKind) << c.what;
        if (c.fileAfter != nullptr) {
            EXPECT_EQ(dir.read(gearfile::kGearFileName), c.fileAfter) << c.what;
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(dir.path() / gearfile::kGearFileName));
        }
    }
}

// And a load through it skips each failing item: a missing file gives the
// empty stock, the end-of-file test's failure ending the numbers.
TEST(GearStore, TheSkippingRunnerLoadsAMissingFileAsNoWheels) {
    testing::TempDir dir;
    gearfile::SkipFailingItems steps;
    GearStock stock;
    gearfile::loadStock(stock, steps);
    EXPECT_EQ(stock.wheelCount, 0);
    EXPECT_EQ(stock.leadscrewUnit, "");
    EXPECT_EQ(steps.lastAbsorbedKind(), kBadFileNameOrNumber);
}

}  // namespace
}  // namespace wheelfit
