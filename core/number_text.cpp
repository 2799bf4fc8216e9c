// The text form of numbers: 7 significant digits for single precision, 16 for
// double, with the fixed form where it is no longer than the digits themselves.
#include "core/number_text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/decimal.h"

namespace wheelfit {
namespace {

constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 16;

// The significant digits d1..dn (no trailing zeros) and the power of ten e such
// that the magnitude is the integer d1..dn times 10^e.
struct Digits {
    char d[kDoubleDigits + 1] = {};
    int n = 0;
    int e = 0;
};

// 16 digits rounded to nearest, then cut to P digits rounding half up, as a
// person would.
Digits significantDigits(double magnitude, int p) {
    const Decimal16 sixteen = decimal16(magnitude);
    Digits out;
    std::array<char, kDoubleDigits> all = sixteen.digits;
    int lead = sixteen.lead;  // exponent of the first digit

    if (p < kDoubleDigits && all[p] >= '5') {
        int i = p - 1;
        while (i >= 0 && all[i] == '9') all[i--] = '0';
        if (i >= 0) {
            ++all[i];
        } else {
            all[0] = '1';  // 9.99..9 became 10.00..0
            ++lead;
        }
    }
    int n = p;
    while (n > 1 && all[n - 1] == '0') --n;
    for (int i = 0; i < n; ++i) out.d[i] = all[i];
    out.n = n;
    out.e = lead - (n - 1);
    return out;
}

void appendExponent(std::string& out, int x) {
    out += x < 0 ? '-' : '+';
    int a = std::abs(x);
    if (a >= 100) out += static_cast<char>('0' + a / 100);
    out += static_cast<char>('0' + (a / 10) % 10);
    out += static_cast<char>('0' + a % 10);
}

std::string layOut(bool negative, const Digits& g, int p, char letter) {
    std::string out(1, negative ? '-' : ' ');
    const int n = g.n;
    const int e = g.e;
    if (std::abs(e) <= p && n + e <= p) {
        const int k = n + e;
        if (k >= n) {
            out.append(g.d, static_cast<std::size_t>(n));
            out.append(static_cast<std::size_t>(e), '0');
        } else if (k > 0) {
            out.append(g.d, static_cast<std::size_t>(k));
            out += '.';
            out.append(g.d + k, static_cast<std::size_t>(n - k));
        } else {
            out += '.';
            out.append(static_cast<std::size_t>(-k), '0');
            out.append(g.d, static_cast<std::size_t>(n));
        }
        return out;
    }
    out += g.d[0];
    if (n > 1) {
        out += '.';
        out.append(g.d + 1, static_cast<std::size_t>(n - 1));
    }
    out += letter;
    appendExponent(out, e + n - 1);
    return out;
}

// Whole numbers of up to 8 digits, without going through snprintf: the search
// prints one on every train it tries.
std::string wholeNumberText(bool negative, std::uint32_t v, int p) {
    char digits[12];
    int len = 0;
    for (std::uint32_t t = v; t != 0; t /= 10) digits[len++] = static_cast<char>('0' + t % 10);
    if (len <= p) {
        char text[12];
        text[0] = negative ? '-' : ' ';
        for (int i = 0; i < len; ++i) text[i + 1] = digits[len - 1 - i];
        return std::string(text, static_cast<std::size_t>(len + 1));
    }
    // Only an 8-digit value with P = 7: one digit to round away, half up.
    std::uint32_t kept = v / 10 + (v % 10 >= 5 ? 1 : 0);
    Digits g;
    if (kept == 10000000) {
        g.d[0] = '1';
        g.n = 1;
        g.e = 8;
    } else {
        int trailing = 0;
        while (kept % 10 == 0) {
            kept /= 10;
            ++trailing;
        }
        char rev[8];
        int m = 0;
        for (std::uint32_t t = kept; t != 0; t /= 10) rev[m++] = static_cast<char>('0' + t % 10);
        for (int i = 0; i < m; ++i) g.d[i] = rev[m - 1 - i];
        g.n = m;
        g.e = 1 + trailing;
    }
    return layOut(negative, g, p, 'E');
}

constexpr double kWholeLimit = 16777216.0;  // 2^24

std::string generalText(double value, int p, char letter) {
    if (value == 0) return " 0";
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude)) {
        // Never stored (every store checks), but give a readable text anyway.
        return std::string(1, negative ? '-' : ' ') + (std::isnan(magnitude) ? "NaN" : "Inf");
    }
    return layOut(negative, significantDigits(magnitude, p), p, letter);
}

}  // namespace

std::string numberText(float value) {
    const double v = static_cast<double>(value);
    const double magnitude = std::fabs(v);
    if (magnitude < kWholeLimit && magnitude >= 1.0 && std::floor(magnitude) == magnitude) {
        return wholeNumberText(v < 0, static_cast<std::uint32_t>(magnitude), kSingleDigits);
    }
    return generalText(v, kSingleDigits, 'E');
}

std::string numberText(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude < kWholeLimit && magnitude >= 1.0 && std::floor(magnitude) == magnitude) {
        return wholeNumberText(value < 0, static_cast<std::uint32_t>(magnitude), kDoubleDigits);
    }
    return generalText(value, kDoubleDigits, 'D');
}

namespace detail {
// The general path alone, so tests can hold the fast path against it.
std::string numberTextGeneral(float value) {
    return generalText(static_cast<double>(value), kSingleDigits, 'E');
}
std::string numberTextGeneral(double value) {
    return generalText(value, kDoubleDigits, 'D');
}
}  // namespace detail

}  // namespace wheelfit
