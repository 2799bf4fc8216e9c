// The gear file reader on any bytes, then saves and reloads: the load stays
// within the table, a reloaded stock keeps its unit and count, and after one
// reload the stock and its file stay as they are. Seven digits can name a
// number between two floats (just above 1E+28 and 1E-38), so the first
// reload may move such a value to its neighbour, which then saves as itself.
#include <cstring>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_support.h"
#include "gears/gear_file.h"
#include "gears/gear_store.h"

using namespace wheelfit;

namespace {

std::string savedFile() {
    std::ifstream in(gearfile::kGearFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Saves the stock and returns the bytes on disk; "" if the save failed.
std::string saveAndRead(const GearStock& stock) {
    gearfile::SkipFailingItems steps;
    if (gearfile::saveStock(stock, steps) != 0) fuzz::finding("a save in a writable folder failed");
    return savedFile();
}

GearStock reloaded(const GearStock& saved) {
    GearStock stock;
    gearfile::SkipFailingItems reload;
    gearfile::loadStock(stock, reload);
    fuzz::require(stock.leadscrewUnit == saved.leadscrewUnit, "the unit did not survive a save");
    fuzz::require(stock.wheelCount == saved.wheelCount, "the wheel count did not survive a save");
    return stock;
}

bool sameSlots(const GearStock& a, const GearStock& b) {
    return std::memcmp(a.slots.data(), b.slots.data(), sizeof a.slots) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ScratchFolder scratch;
    GearStock first;
    gearfile::SkipFailingItems steps;
    auto reader = gearfile::GearReader::fromBytes(fuzz::bytesOf(data, size));
    gearfile::readStock(first, reader, steps);
    fuzz::require(first.wheelCount >= 0 && first.wheelCount <= 100,
                  "a load gave a wheel count outside the table");

    // A unit holding a quotation mark cannot be written back as one text.
    if (first.leadscrewUnit.find('"') != std::string::npos) return 0;
    saveAndRead(first);
    const GearStock second = reloaded(first);
    const std::string written = saveAndRead(second);
    const GearStock third = reloaded(second);
    fuzz::require(sameSlots(second, third), "a saved stock loads back to other numbers");
    fuzz::require(saveAndRead(third) == written, "a saved stock loads to a different file");
    return 0;
}
