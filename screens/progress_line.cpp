#include "screens/progress_line.h"

#include <algorithm>
#include <optional>

#include "core/decimal.h"
#include "core/number_text.h"

namespace wheelfit {
namespace {

constexpr std::uint64_t kSevenDigits = 10000000;     // counts from here show in exponent form
constexpr std::uint32_t kLastExactCount = 16777216;  // a single-precision count stops here

void append(CountText& t, std::string_view s) {
    std::copy(s.begin(), s.end(), t.chars.begin() + static_cast<std::ptrdiff_t>(t.length));
    t.length += s.size();
}

// Adds one to the whole number in `t` (" digits "), in place, for a result
// below 10000000. Returns the index of the first character that changed.
std::size_t incrementDigits(CountText& t) {
    std::size_t i = t.length - 2;  // the last digit, before the blank
    while (i >= 1 && t.chars[i] == '9') --i;
    if (i >= 1) {
        ++t.chars[i];
        std::fill(t.chars.begin() + static_cast<std::ptrdiff_t>(i + 1),
                  t.chars.begin() + static_cast<std::ptrdiff_t>(t.length - 1), '0');
        return i;
    }
    // All nines: one digit more.
    t.chars[1] = '1';
    std::fill(t.chars.begin() + 2, t.chars.begin() + static_cast<std::ptrdiff_t>(t.length), '0');
    t.chars[t.length] = ' ';
    ++t.length;
    return 1;
}

// The count as a whole number when its text is the plain digits form.
std::optional<std::uint32_t> wholeFixed(float count) {
    if (!(count >= 0 && count < static_cast<float>(kSevenDigits))) return std::nullopt;
    const auto v = static_cast<std::uint32_t>(count);
    if (static_cast<float>(v) != count) return std::nullopt;
    return v;
}

}  // namespace

CountText countText(float value) {
    CountText t;
    const std::string text = numberText(value);
    append(t, std::string_view(text).substr(0, t.chars.size() - 1));
    append(t, " ");
    return t;
}

void ProgressLine::writeChanged(float count) {
    if (written_ && screen_.revision() == revision_) {
        // Only the count's cells can differ from what the line needs.
        updateCount(count);
    } else {
        writeInFull(count);
    }
    written_ = true;
    count_ = count;
    revision_ = screen_.revision();
}

void ProgressLine::setText(float count) {
    text_ = countText(count);
    whole_ = wholeFixed(count);
}

void ProgressLine::writeInFull(float count) {
    setText(count);
    screen_.moveCursor(kProgressRow, kProgressCol);
    screen_.printText(kProgressLabel, ItemEnd::Stay);
    screen_.printText(text_.view(), ItemEnd::NewLine);
}

void ProgressLine::updateCount(float count) {
    std::size_t first = 0;
    // Counting up one by one, the usual case, changes the last digit or few.
    if (whole_ && *whole_ < kSevenDigits - 1 && count == static_cast<float>(*whole_ + 1)) {
        first = incrementDigits(text_);
        ++*whole_;
    } else {
        const CountText old = text_;
        setText(count);
        const std::size_t common = std::min(old.length, text_.length);
        while (first < common && old.chars[first] == text_.chars[first]) ++first;
    }
    // The plain line writes the label and the count again: the label's cells
    // and the count's unchanged leading cells already hold exactly that.
    if (first < text_.length) {
        screen_.placeCursor(kProgressRow, kProgressCountCol + static_cast<int>(first));
        screen_.putText(text_.view().substr(first));
    }
    screen_.placeCursor(kProgressRow + 1, 1);
}

std::vector<float> progressReplayCounts(float last) {
    const bool reachable = last >= 0 && last <= static_cast<float>(kLastExactCount) &&
                           static_cast<float>(static_cast<std::uint32_t>(last)) == last;
    if (!reachable) return {last};
    const auto p = static_cast<std::uint32_t>(last);
    // Every cell of the count shows the text of the last count long enough to
    // reach it, so the last count of each text length suffices.
    std::vector<std::uint32_t> counts;
    for (std::uint32_t top = 9; top < kSevenDigits; top = top * 10 + 9) {
        counts.push_back(std::min(p, top));
    }
    if (p >= kSevenDigits) {
        // From 1E+07 on the length follows the trailing zeros of q, the count
        // rounded to seven digits: for each number of zeros, the last such q.
        const std::uint32_t q = p / 10 + (p % 10 >= 5 ? 1 : 0);
        for (int zeros = 0; zeros <= 6; ++zeros) {
            const auto unit = static_cast<std::uint32_t>(powerOfTen(zeros));
            std::uint32_t candidate = q / unit * unit;
            if (candidate / unit % 10 == 0) candidate -= unit;
            if (candidate >= kSevenDigits / 10) counts.push_back(std::min(p, 10 * candidate + 4));
        }
    }
    counts.push_back(p);
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    std::vector<float> out;
    out.reserve(counts.size());
    for (std::uint32_t c : counts) out.push_back(static_cast<float>(c));
    return out;
}

}  // namespace wheelfit
