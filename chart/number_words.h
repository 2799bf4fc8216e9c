// Numbers as words of a line: tooth counts, settings and the figures of the
// chart, each printed one way wherever it stands.
#pragma once

#include <string>
#include <vector>

namespace wheelfit::chart {

// A number as the calculator prints it, without its sign blank.
std::string numberWord(float value);

// "A/B C/D E/F" in mesh order; a 2-wheel train "A/B idler".
std::string trainText(const std::vector<float>& teeth);

// Six significant digits, trailing zeros kept, never an exponent.
std::string sixDigits(float value);

}  // namespace wheelfit::chart
