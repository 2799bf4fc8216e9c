#include "chart/thread_dial.h"

#include <cmath>
#include <numeric>

#include "chart/text_util.h"
#include "core/wide_uint.h"

namespace wheelfit::chart {
namespace {

// 128-bit products, on 32-bit CPUs too.
namespace wide128 = num::wide::chosen;

// 25.4 mm to the inch: 1 mm is 10/254 = 5/127 in.
constexpr Fraction kInchesPerMm{5, 127};

std::optional<std::uint64_t> product(std::uint64_t a, std::uint64_t b) {
    std::uint64_t p = 0;
    if (__builtin_mul_overflow(a, b, &p)) return std::nullopt;
    return p;
}

Fraction reduced(std::uint64_t num, std::uint64_t den) {
    const std::uint64_t g = std::gcd(num, den);
    return {num / g, den / g};
}

std::optional<Fraction> times(const Fraction& a, const Fraction& b) {
    return exactProduct(a, b);
}

std::optional<Fraction> times(const std::optional<Fraction>& a, const Fraction& b) {
    if (!a) return std::nullopt;
    return times(*a, b);
}

Fraction inverse(const Fraction& f) {
    return exactInverse(f);
}

// A plain decimal such as "1.5" or "8." exactly; nullopt for 0 or past 64 bits.
std::optional<Fraction> decimalValue(std::string_view text) {
    if (!isPlainDecimal(text)) return std::nullopt;
    std::uint64_t digits = 0;
    std::uint64_t scale = 1;
    bool afterPoint = false;
    for (char c : text) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        const auto shifted = product(digits, 10);
        if (!shifted ||
            __builtin_add_overflow(*shifted, static_cast<std::uint64_t>(c - '0'), &digits)) {
            return std::nullopt;
        }
        if (afterPoint) {
            const auto s = product(scale, 10);
            if (!s) return std::nullopt;
            scale = *s;
        }
    }
    if (digits == 0) return std::nullopt;
    return reduced(digits, scale);
}

// a·b modulo `by`, exactly for any 64-bit a and b.
std::uint64_t productModulo(std::uint64_t a, std::uint64_t b, std::uint64_t by) {
    return wide128::divide(wide128::multiply(a % by, b % by), by).remainder;
}

// The spindle turns in one whole dial turn, T/r = (T/r.num)·r.den, kept as
// its two factors so that no product of them need fit 64 bits.
struct DialTurn {
    std::uint64_t perNum = 0;
    std::uint64_t den = 0;
    // k·T/r modulo `by`.
    std::uint64_t timesModulo(std::uint64_t k, std::uint64_t by) const {
        return productModulo(productModulo(k, perNum, by), den, by);
    }
};

// T/r when it is a whole number.
std::optional<DialTurn> wholeDialTurn(const Fraction& r, int teeth) {
    const auto t = static_cast<std::uint64_t>(teeth);
    if (t % r.num != 0) return std::nullopt;
    return DialTurn{t / r.num, r.den};
}

// A setting's number: a plain decimal, or a fraction A/B of two.
std::optional<Fraction> settingNumber(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return decimalValue(text);
    const auto over = decimalValue(text.substr(0, slash));
    const auto under = decimalValue(text.substr(slash + 1));
    if (!over || !under) return std::nullopt;
    return times(*over, inverse(*under));
}

}  // namespace

std::optional<Fraction> exactNumber(std::string_view text) {
    return settingNumber(text);
}

std::optional<Fraction> settingPitchInches(std::string_view text) {
    if (endsWithIgnoringCase(text, "tpi")) {
        const auto tpi = settingNumber(text.substr(0, text.size() - 3));
        if (!tpi) return std::nullopt;
        return inverse(*tpi);
    }
    if (endsWithIgnoringCase(text, "mm")) {
        return times(settingNumber(text.substr(0, text.size() - 2)), kInchesPerMm);
    }
    return std::nullopt;
}

std::optional<Fraction> settingOverLeadscrew(std::string_view setting, std::string_view leadscrew) {
    const auto s = settingPitchInches(setting);
    const auto l = settingPitchInches(leadscrew);
    if (!s || !l) return std::nullopt;
    return times(*s, inverse(*l));
}

std::optional<Fraction> leadscrewTurnsPerSpindleTurn(std::span<const float> meshTeeth,
                                                     Fraction settingOverLeadscrew) {
    return meshRatio(meshTeeth, settingOverLeadscrew);
}

DialInstruction dialInstructionFor(const std::optional<Fraction>& r, int teeth, int marks) {
    if (!r || teeth <= 0 || marks <= 0) return {};
    if (r->num == 1) return {DialCall::Anywhere, 0, 0};
    const auto dialTurn = wholeDialTurn(*r, teeth);
    if (!dialTurn) return {};
    const auto t = static_cast<std::uint64_t>(teeth);
    const auto n = static_cast<std::uint64_t>(marks);
    // k marks are k·T/N leadscrew pitches and (k·T/N)/r = k·(T/r)/N spindle
    // turns: both whole. k = N always is, T/r being whole.
    for (std::uint64_t k = 1; k <= n; ++k) {
        if (productModulo(k, t, n) == 0 && dialTurn->timesModulo(k, n) == 0) {
            return {DialCall::Marks, teeth, static_cast<int>(k)};
        }
    }
    return {};
}

DialInstruction dialInstruction(const std::optional<Fraction>& r, const ThreadDial& dial) {
    for (int gear : dial.gears) {
        const DialInstruction instruction = dialInstructionFor(r, gear, dial.marks);
        if (instruction.call != DialCall::Closed) return instruction;
    }
    return {};
}

std::vector<int> marksUsed(const DialInstruction& instruction, int marks) {
    std::vector<int> used;
    if (instruction.call != DialCall::Marks || instruction.step <= 0) return used;
    for (int mark = 1; mark <= marks; mark += instruction.step) used.push_back(mark);
    return used;
}

std::optional<DialIndexing> dialIndexing(const std::optional<Fraction>& r, int teeth, int marks,
                                         int starts) {
    if (!r || teeth <= 0 || marks <= 0 || starts < 2) return std::nullopt;
    const auto dialTurn = wholeDialTurn(*r, teeth);
    if (!dialTurn) return std::nullopt;
    const auto t = static_cast<std::uint64_t>(teeth);
    const auto n = static_cast<std::uint64_t>(marks);
    const auto s = static_cast<std::uint64_t>(starts);
    // m marks on turn the spindle m·(T/r)/N: the tool lands j/S of a lead
    // further when S times that is whole and leaves j, coprime to S, over.
    // Only its remainder modulo N·S decides both.
    for (std::uint64_t m = 1; m < n; ++m) {
        if (productModulo(m, t, n) != 0) continue;
        const std::uint64_t rest = dialTurn->timesModulo(m, n * s);
        // rest·s / n is below s², so its quotient fits 64 bits.
        const auto [whole, over] = wide128::divide(wide128::multiply(rest, s), n);
        if (over != 0) continue;
        const std::uint64_t j = whole % s;
        if (std::gcd(j, s) == 1) return DialIndexing{static_cast<int>(m), static_cast<int>(j)};
    }
    return std::nullopt;
}

bool firstDriverIndexes(float firstDriverTeeth, int starts) {
    if (!(firstDriverTeeth > 0) || firstDriverTeeth > 1e9f || starts < 2) return false;
    if (std::floor(firstDriverTeeth) != firstDriverTeeth) return false;
    return static_cast<long>(firstDriverTeeth) % starts == 0;
}

}  // namespace wheelfit::chart
