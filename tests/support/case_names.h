// Readable names for the cases of a parameterised suite, so that ctest and a
// failure show which case it was: the text's letters and digits, every other
// character as "_", and the case's place in its table to keep names unique.
#pragma once

#include <cctype>
#include <cstddef>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>

namespace wheelfit::testing {

inline std::string caseName(std::string_view text, std::size_t index) {
    std::string name;
    for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::to_string(index);
}

inline std::string caseText(std::string_view text) {
    return std::string(text);
}
inline std::string caseText(double value) {
    std::ostringstream out;
    out << std::setprecision(17) << value;
    return out.str();
}

// The name generator that names each case by one of its members.
template <auto Member>
struct NameFrom {
    template <class Info>
    std::string operator()(const Info& info) const {
        return caseName(caseText(info.param.*Member), info.index);
    }
};

// The name generator for tables whose cases carry a `name`.
struct NamedCase {
    template <class Info>
    std::string operator()(const Info& info) const {
        return caseName(info.param.name, info.index);
    }
};

}  // namespace wheelfit::testing
