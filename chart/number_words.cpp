/*
 * Turns the chart's floats into text: numberWord strips the leading blank from the calculator's
 * own format, trainText joins such words into driver/driven pairs, and sixDigits places the
 * decimal point itself.
 */
#include "chart/number_words.h"

#include <cstdio>

#include "core/decimal.h"
#include "core/number_text.h"

namespace wheelfit::chart {

std::string numberWord(float value) {
    std::string text = numberText(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

std::string trainText(const std::vector<float>& teeth) {
    std::string text;
    for (std::size_t i = 0; i + 1 < teeth.size(); i += 2) {
        if (!text.empty()) text += ' ';
        text += numberWord(teeth[i]) + "/" + numberWord(teeth[i + 1]);
    }
    if (teeth.size() == 2) text += " idler";
    return text;
}

std::string sixDigits(float value) {
    // [-]d.ddddde[+-]xx
    std::string text = printedNumber("%.*e", 5, static_cast<double>(value));
    const bool negative = text.front() == '-';
    if (negative) text.erase(0, 1);
    const auto e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);  // six digits
    // The exponent places the point among the six digits. 12.5 prints as 1.25000e+01, so two
    // digits stand before the point: 12.5000. 0.05 has exponent -2, so one zero goes in front:
    // 0.0500000. From exponent 5 up no point is written.
    std::string out;
    if (exponent >= 5) {
        out = digits + std::string(static_cast<std::size_t>(exponent - 5), '0');
    } else if (exponent >= 0) {
        out = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
              digits.substr(static_cast<std::size_t>(exponent) + 1);
    } else {
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return negative ? "-" + out : out;
}

}  // namespace wheelfit::chart
