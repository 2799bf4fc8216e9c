// The line editor on any keys: prompted text and number questions from any
// start on the screen, one after another until the keys run out or a break
// key ends them. The cursor stays on the screen, and a number answer is finite.
#include <cmath>

#include "console/console.h"
#include "fuzz/fuzz_support.h"

using namespace wheelfit;

namespace {

constexpr const char* kPrompts[] = {
    "",
    "Enter required threads per inch: ",
    "How many gears in total do you have",
    "                                    ",
    "                 Enter the letter required: ",
    "A prompt long enough to wrap past the end of the row all by itself, and then on further"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    Screen screen;
    fuzz::DecodedKeys keys(fuzz::bytesOf(data + 2, size - 2));
    NullPresenter presenter;
    Console console(screen, keys, presenter);
    // The first two bytes: where the first question starts, which prompt it
    // shows and whether it takes a number.
    screen.moveCursor(1 + data[0] % kRows, 1 + data[1] % kCols);
    try {
        for (unsigned round = 0;; ++round) {
            const char* prompt = kPrompts[(data[1] + round) % std::size(kPrompts)];
            const bool questionMark = ((data[0] >> 5) + round) % 2 == 0;
            if (((data[0] >> 6) + round) % 2 == 0) {
                const float value = console.inputNumber(prompt, questionMark);
                fuzz::require(std::isfinite(value), "a number answer is not finite");
            } else {
                console.inputText(prompt, questionMark);
            }
            fuzz::require(screen.cursorRow() >= 1 && screen.cursorRow() <= kRows,
                          "the cursor left the screen's rows");
            fuzz::require(screen.cursorCol() >= 1 && screen.cursorCol() <= kWrapPending,
                          "the cursor left the screen's columns");
        }
    } catch (const InputEnded&) {
    } catch (const BreakRequested&) {
    }
    return 0;
}
