#include "core/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace wheelfit {

void checkPrinted(int printed, std::size_t room) {
    if (printed < 0 || static_cast<std::size_t>(printed) >= room) {
        throw std::runtime_error("a number could not be printed");
    }
}

Decimal16 decimal16(double magnitude) {
    Decimal16 out;
    out.digits.fill('0');
    if (!std::isfinite(magnitude) || !(magnitude > 0)) return out;
    // "d.ddddddddddddddde[+-]xx": glibc prints the exact binary value
    // correctly rounded.
    char buf[40];
    checkPrinted(std::snprintf(buf, sizeof buf, "%.15e", magnitude), sizeof buf);
    out.digits[0] = buf[0];
    for (std::size_t i = 1; i < out.digits.size(); ++i) out.digits[i] = buf[i + 1];
    out.lead = std::atoi(buf + out.digits.size() + 2);
    return out;
}

std::uint64_t wholeDigits(const Decimal16& d) {
    std::uint64_t v = 0;
    for (char c : d.digits) v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
}

std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

namespace {

// A decimal of `digits.size()` significant digits d.ddd times 10^lead.
struct Significant {
    std::string digits;
    int lead = 0;
};

// The magnitude correctly rounded to `count` significant digits.
Significant roundedTo(double magnitude, int count) {
    char buf[48];
    checkPrinted(std::snprintf(buf, sizeof buf, "%.*e", count - 1, magnitude), sizeof buf);
    Significant s;
    const std::string text(buf);
    const std::size_t e = text.find('e');
    s.digits = text.substr(0, 1) + (count > 1 ? text.substr(2, e - 2) : std::string());
    s.lead = std::atoi(buf + e + 1);
    return s;
}

// One unit in the last digit up or down; false when that leaves the digit count.
bool stepped(Significant& s, int direction) {
    std::string& d = s.digits;
    std::size_t i = d.size();
    while (i > 0) {
        --i;
        if (direction > 0 && d[i] < '9') {
            ++d[i];
            return true;
        }
        if (direction < 0 && d[i] > '0') {
            --d[i];
            return d.front() != '0';
        }
        d[i] = direction > 0 ? '0' : '9';
    }
    if (direction < 0) return false;
    d.insert(d.begin(), '1');  // 9.99 up is 10.0: one digit more, one power up
    d.pop_back();
    ++s.lead;
    return true;
}

std::string scientific(const Significant& s) {
    return s.digits.substr(0, 1) + "." + s.digits.substr(1) + "e" + std::to_string(s.lead);
}

std::string positional(const Significant& s) {
    std::string digits = s.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());
    if (s.lead < 0) return "0." + std::string(static_cast<std::size_t>(-s.lead - 1), '0') + digits;
    if (s.lead + 1 >= count)
        return digits + std::string(static_cast<std::size_t>(s.lead + 1 - count), '0');
    return digits.substr(0, static_cast<std::size_t>(s.lead) + 1) + "." +
           digits.substr(static_cast<std::size_t>(s.lead) + 1);
}

template <typename Real>
Real readBack(const std::string& text) {
    if constexpr (sizeof(Real) == sizeof(float)) {
        return std::strtof(text.c_str(), nullptr);
    } else {
        return std::strtod(text.c_str(), nullptr);
    }
}

// The fewest digits whose nearest decimal, or the one next to it on the
// other side (at a power of two the reading-back interval is lopsided),
// reads back to the value.
template <typename Real>
std::string shortestOf(Real value, int mostDigits) {
    if (std::isnan(value)) return "nan";
    const bool negative = std::signbit(value);
    const std::string sign = negative ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    const Real magnitude = negative ? -value : value;
    if (magnitude == 0) return sign + "0";
    for (int count = 1; count <= mostDigits; ++count) {
        const Significant nearest = roundedTo(static_cast<double>(magnitude), count);
        if (readBack<Real>(scientific(nearest)) == magnitude) return sign + positional(nearest);
        for (int direction : {-1, 1}) {
            Significant next = nearest;
            if (stepped(next, direction) && readBack<Real>(scientific(next)) == magnitude) {
                return sign + positional(next);
            }
        }
    }
    return sign + positional(roundedTo(static_cast<double>(magnitude), mostDigits));
}

}  // namespace

// The C library's conversions are correctly rounded on every target this is
// built for (glibc, and musl under WebAssembly), where the standard
// library's floating from_chars and to_chars are not always there; the
// program never changes LC_NUMERIC, so the point is always '.'.
std::optional<double> readPlainDecimal(std::string_view text) {
    bool digit = false, point = false, nonzero = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
            nonzero = nonzero || c != '0';
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    const std::string copy(text);
    const double v = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(v) || (nonzero && v == 0)) return std::nullopt;
    return v;
}

std::string printedNumber(const char* format, int precision, double value) {
    const int size = std::snprintf(nullptr, 0, format, precision, value);
    checkPrinted(size, SIZE_MAX);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    checkPrinted(std::snprintf(text.data(), text.size(), format, precision, value), text.size());
    text.pop_back();
    return text;
}

std::string fixedDecimal(double value, int places) {
    return printedNumber("%.*f", places, value);
}

std::string shortestDecimal(float value) {
    return shortestOf(value, 9);
}

std::string shortestDecimal(double value) {
    return shortestOf(value, 17);
}

}  // namespace wheelfit
