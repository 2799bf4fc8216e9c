// The number parse: decimal numbers with blanks ignored anywhere inside, the
// &H / &O / & whole-number forms, and the type suffixes.
#include "core/number_parse.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/decimal.h"
#include "core/failure.h"

namespace wheelfit {
namespace {

constexpr int kMaxSignificant = 18;
constexpr int kMaxExponent = 32767;
constexpr std::uint32_t kMaxPrefixed = 65535;

bool isLeadingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool isIgnored(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Reads a decimal number; blanks between its characters are passed over, but
// `end` only moves past characters that belong to the number.
class DecimalReader {
  public:
    DecimalReader(std::string_view text, std::size_t pos) : text_(text), next_(pos), end_(pos) {}

    // The next character that counts, or 0 at the end of the text.
    char peek() {
        while (next_ < text_.size() && isIgnored(text_[next_])) ++next_;
        return next_ < text_.size() ? text_[next_] : '\0';
    }
    void take() {
        ++next_;
        end_ = next_;
    }
    std::size_t end() const { return end_; }

  private:
    std::string_view text_;
    std::size_t next_;
    std::size_t end_;
};

struct Decimal {
    bool negative = false;
    std::string digits;        // significant digits, at most 18, no leading zeros
    long long pointShift = 0;  // power of ten that the digits are scaled by
    bool hasPoint = false;
    bool hasExponent = false;
    int exponent = 0;
};

void readMantissa(DecimalReader& in, Decimal& d) {
    for (char c = in.peek();; c = in.peek()) {
        if (isDigit(c)) {
            in.take();
            if (d.digits.empty() && c == '0') {
                if (d.hasPoint) --d.pointShift;  // a leading zero after the point
            } else if (static_cast<int>(d.digits.size()) < kMaxSignificant) {
                d.digits += c;
                if (d.hasPoint) --d.pointShift;
            } else {
                // Beyond 18 digits: only the place of the point still counts.
                if (!d.hasPoint) ++d.pointShift;
            }
        } else if (c == '.' && !d.hasPoint) {
            in.take();
            d.hasPoint = true;
        } else {
            return;
        }
    }
}

void readExponent(DecimalReader& in, Decimal& d) {
    char c = upper(in.peek());
    if (c != 'E' && c != 'D') return;
    in.take();
    d.hasExponent = true;
    bool negative = false;
    c = in.peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        in.take();
    }
    int value = 0;
    for (c = in.peek(); isDigit(c); c = in.peek()) {
        in.take();
        value = value * 10 + (c - '0');
        if (value > kMaxExponent) value = kMaxExponent;
    }
    d.exponent = negative ? -value : value;
}

// Correctly rounded to single from the decimal digits themselves: no detour
// through double, which could round twice.
float roundToSingle(const Decimal& d) {
    long long power = d.pointShift + d.exponent;
    // 18 digits times 10^power: beyond these bounds the result is settled
    // (overflow or 0) and the exponent text stays short.
    if (power > 400) raiseFailure(kOverflow);
    if (power < -400) return 0.0f;

    // Digits and an exponent only, no decimal point: the locale cannot change
    // how strtof reads it.
    char buf[64];
    checkPrinted(std::snprintf(buf, sizeof buf, "%se%lld", d.digits.c_str(), power), sizeof buf);
    float v = std::strtof(buf, nullptr);
    if (std::isinf(v)) raiseFailure(kOverflow);
    if (v == 0.0f) return 0.0f;  // underflow gives 0, never -0
    return d.negative ? -v : v;
}

// Whether a number is written without point or exponent and its whole value
// lies from -(positiveLimit + 1) to positiveLimit.
bool wholeWithin(const Decimal& d, unsigned long long positiveLimit) {
    if (d.hasPoint || d.hasExponent) return false;
    if (d.digits.empty()) return true;
    if (d.pointShift != 0) return false;  // more than 18 digits
    unsigned long long v = std::stoull(d.digits);
    return v <= positiveLimit + (d.negative ? 1 : 0);
}

ParsedNumber finishDecimal(std::string_view text, DecimalReader& in, const Decimal& d) {
    float value = d.digits.empty() ? 0.0f : roundToSingle(d);
    std::size_t end = in.end();
    if (end < text.size()) {
        char s = text[end];
        if (s == '%' || s == '&') {
            unsigned long long limit = s == '%' ? 32767ULL : 2147483647ULL;
            if (!wholeWithin(d, limit)) raiseFailure(kTypeMismatch);
            ++end;
        } else if (s == '#' || s == '!') {
            ++end;
        }
    }
    return {value, end};
}

// &H, &O and & forms: whole numbers read as 16-bit two's complement.
ParsedNumber parsePrefixed(std::string_view text, std::size_t pos) {
    ++pos;  // the "&"
    int base = 8;
    if (pos < text.size() && upper(text[pos]) == 'H') {
        base = 16;
        ++pos;
    } else if (pos < text.size() && upper(text[pos]) == 'O') {
        ++pos;
    }
    std::uint32_t value = 0;
    bool tooLarge = false;
    for (; pos < text.size(); ++pos) {
        char c = upper(text[pos]);
        int digit = -1;
        if (c >= '0' && c <= '7') digit = c - '0';
        if (base == 16 && (c == '8' || c == '9')) digit = c - '0';
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) break;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        if (value > kMaxPrefixed) {
            tooLarge = true;
            value = kMaxPrefixed;  // keep reading the digits, but no further growth
        }
    }
    // Above 16 bits there is no sensible value to give; wrapping would be a
    // plainly wrong number.
    if (tooLarge) raiseFailure(kOverflow);
    auto asSigned = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    if (pos < text.size()) {
        char s = text[pos];
        if (s == '#' || s == '!' || s == '%' || s == '&') ++pos;  // a 16-bit value suits all
    }
    return {static_cast<float>(asSigned), pos};
}

}  // namespace

ParsedNumber parseNumber(std::string_view text, std::size_t pos) {
    if (pos > text.size()) pos = text.size();
    while (pos < text.size() && isLeadingBlank(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == '&') return parsePrefixed(text, pos);

    DecimalReader in(text, pos);
    Decimal d;
    char c = in.peek();
    if (c == '+' || c == '-') {
        d.negative = c == '-';
        in.take();
    }
    readMantissa(in, d);
    readExponent(in, d);
    return finishDecimal(text, in, d);
}

}  // namespace wheelfit
