// The gear file reader on any bytes, then a save and a reload: the load stays
// within the table, and what a save writes is a fixed point, loading back to
// a stock that saves to the very same bytes.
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
    fuzz::AbsorbingSteps steps;
    if (gearfile::saveStock(stock, steps) != 0) fuzz::finding("a save in a writable folder failed");
    return savedFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ScratchFolder scratch;
    GearStock first;
    fuzz::AbsorbingSteps steps;
    auto reader = gearfile::GearReader::fromBytes(fuzz::bytesOf(data, size));
    gearfile::readStock(first, reader, steps);
    fuzz::require(first.wheelCount >= 0 && first.wheelCount <= 100,
                  "a load gave a wheel count outside the table");

    // A unit holding a quotation mark cannot be written back as one text.
    if (first.leadscrewUnit.find('"') != std::string::npos) return 0;
    const std::string written = saveAndRead(first);
    GearStock second;
    fuzz::AbsorbingSteps reload;
    gearfile::loadStock(second, reload);
    fuzz::require(second.leadscrewUnit == first.leadscrewUnit, "the unit did not survive a save");
    fuzz::require(second.wheelCount == first.wheelCount, "the wheel count did not survive a save");
    fuzz::require(saveAndRead(second) == written, "a saved stock loads to a different file");
    return 0;
}
