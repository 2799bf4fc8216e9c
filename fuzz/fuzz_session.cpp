// A whole scripted session: the gear file's bytes (or none, the first run),
// then the keys. Every screen, failure and ending is the program's own; only
// the stock is bounded here, to at most 12 wheels, so that a search of a
// large stock, long but legitimate, is not taken for a hang.
//
// Input: byte 0 bit 0 set for no GEARS.DAT; bytes 1-2 the gear file's length
// (little-endian, cut to what follows); the gear file; the key bytes.
#include <cstdio>
#include <fstream>

#include "core/number_parse.h"
#include "fuzz/fuzz_support.h"
#include "gears/gear_file.h"
#include "gears/gear_store.h"
#include "screens/program_flow.h"

using namespace wheelfit;

namespace {

constexpr float kMostWheels = 12;
constexpr std::string_view kCountPrompt = "How many gears in total do you have? ";

// The keys, except that Enter on an answer to the entry dialog's count that
// is not a number of at most kMostWheels ends the input instead.
class BoundedKeys : public KeySource {
  public:
    BoundedKeys(std::string_view bytes, const Screen& screen) : keys_(bytes), screen_(screen) {}
    Key readKey() override {
        Key key = keys_.readKey();
        if (key.code == KeyCode::Enter && !countWithinBound()) return Key::of(KeyCode::EndOfInput);
        return key;
    }
    void discardTypeAhead() override {}

  private:
    // The answer being typed, if the line is the count question's.
    bool countWithinBound() const {
        const int cursor = screen_.cursorRow();
        for (int row = cursor; row >= 1 && row >= cursor - 3; --row) {
            const std::string text = screen_.rowText(row);
            if (!text.starts_with(kCountPrompt)) continue;
            std::string answer = text.substr(kCountPrompt.size());
            for (int more = row + 1; more <= cursor; ++more) answer += screen_.rowText(more);
            try {
                return parseNumber(answer).value <= kMostWheels;
            } catch (const Failure&) {
                return false;
            }
        }
        return true;
    }

    fuzz::DecodedKeys keys_;
    const Screen& screen_;
};

bool stockWithinBound(std::string_view gearBytes) {
    GearStock stock;
    gearfile::SkipFailingItems steps;
    auto reader = gearfile::GearReader::fromBytes(gearBytes);
    gearfile::readStock(stock, reader, steps);
    return stock.wheelCount <= kMostWheels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const fuzz::ScratchFolder scratch;
    const bool firstRun = (data[0] & 1) != 0;
    const std::size_t gearLength = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
    const std::string_view gearBytes = fuzz::bytesOf(data + 3, gearLength);
    const std::string_view keyBytes = fuzz::bytesOf(data + 3 + gearLength, size - 3 - gearLength);

    std::remove(gearfile::kGearFileName);
    if (!firstRun) {
        if (!stockWithinBound(gearBytes)) return 0;
        std::ofstream(gearfile::kGearFileName, std::ios::binary) << gearBytes;
    }
    Screen screen;
    BoundedKeys keys(keyBytes, screen);
    NullPresenter presenter;
    Console console(screen, keys, presenter);
    fuzz::require(runProgram(console, false) == 0, "the program ended with a status other than 0");
    return 0;
}
