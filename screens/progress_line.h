// The search's progress line: ". . . Combinations searched:" and the count of
// trains tried, at row 15 from column 10, rewritten for every index tuple.
// Written exactly as moveCursor, printText and printNumber would write it, but
// touching only the cells that change, so the line costs little next to a
// train's pitch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace wheelfit {

inline constexpr int kProgressRow = 15;
inline constexpr int kProgressCol = 10;
inline constexpr std::string_view kProgressLabel = ". . . Combinations searched:";
// The count's printed form starts right after the label.
inline constexpr int kProgressCountCol = kProgressCol + static_cast<int>(kProgressLabel.size());

// numberText of a value followed by its blank, as printNumber prints it.
struct CountText {
    std::array<char, 16> chars{};
    std::size_t length = 0;
    std::string_view view() const { return {chars.data(), length}; }
};
CountText countText(float value);

class ProgressLine {
  public:
    explicit ProgressLine(Screen& screen) : screen_(screen) {}

    // The progress line for `count`, with the item end new line.
    void write(float count) {
        // Nothing has touched the screen since our last line and the count
        // is the same (a tuple with a repeated wheel): the line is there.
        if (written_ && screen_.revision() == revision_) {
            if (count == count_) return;
            if (countedUpInPlace(count)) return;
        }
        writeChanged(count);
    }

  private:
    // The usual change, one more train whose count ends in a digit other than
    // 9: only that digit's cell changes. Kept inline, since a call here would
    // make the search loop spill its extended-precision registers.
    bool countedUpInPlace(float count) {
        if (!whole_ || *whole_ >= kLastPlainCount) return false;
        const std::uint32_t next = *whole_ + 1;
        if (count != static_cast<float>(next)) return false;
        char& last = text_.chars[text_.length - 2];  // the last digit, before the blank
        if (last == '9') return false;
        ++last;
        whole_ = next;
        count_ = count;
        screen_.placeCursor(kProgressRow, kProgressCountCol + static_cast<int>(text_.length) - 2);
        screen_.putChar(static_cast<std::uint8_t>(last));
        screen_.placeCursor(kProgressRow + 1, 1);
        revision_ = screen_.revision();
        return true;
    }
    static constexpr std::uint32_t kLastPlainCount = 9999999;  // 10000000 shows as 1E+07

    void writeChanged(float count);
    void writeInFull(float count);
    void updateCount(float count);
    void setText(float count);

    Screen& screen_;
    bool written_ = false;
    std::uint64_t revision_ = 0;  // the screen's revision right after our last write
    float count_ = 0;
    CountText text_;  // what the cells from kProgressCountCol on hold since then
    std::optional<std::uint32_t> whole_;  // the count, while text_ is its plain digits
};

// Counts whose progress lines, written in this order, leave the screen exactly
// as the lines for every count 0, 1, ..., `last` do (a shorter text leaves the
// tail of a longer earlier one standing). For a count that the search cannot
// reach one by one (not a whole number from 0 to 16777216), just `last`.
std::vector<float> progressReplayCounts(float last);

}  // namespace wheelfit
