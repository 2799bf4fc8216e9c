/*
 * Works out a thread's lead as an exact fraction of an inch and tests a train against it for
 * equality. exactThreadLead trims the typed number, turns it into a pitch by its measure and
 * multiplies by the starts; cutsExactly compares such a lead with what the wheels cut. A step that
 * has no exact value gives nullopt, which cutsExactly answers with false.
 */
#include "chart/exact_pitch.h"

#include <string>

namespace wheelfit::chart {
namespace {

// 25.4 mm to the inch: 1 mm is 5/127 in.
constexpr Fraction kInchesPerMm{5, 127};

// 8 threads per inch gives 1/8, a 1.5 mm pitch 3/2 * 5/127 = 15/254, and 2 threads per mm 1/2 *
// 5/127 = 5/254.
std::optional<Fraction> pitchInches(Measure measure, const Fraction& n) {
    switch (measure) {
        case Measure::ThreadsPerInch:
            return exactInverse(n);
        case Measure::PitchInches:
            return n;
        case Measure::PitchMm:
            return exactProduct(n, kInchesPerMm);
        case Measure::ThreadsPerMm:
            return exactProduct(exactInverse(n), kInchesPerMm);
        case Measure::DiametralPitch:
        case Measure::Module:
            break;
    }
    return std::nullopt;
}

// The decimal without the zeros that say nothing, so that 020.000 holds
// as few digits as 20.
std::string_view significantPart(std::string_view number) {
    while (number.size() > 1 && number.front() == '0' && number[1] != '.') number.remove_prefix(1);
    // Trailing zeros go only when there is a point, since those of 200 carry its value; the point
    // also stops the loop.
    if (number.find('.') != std::string_view::npos) {
        while (number.back() == '0') number.remove_suffix(1);
        if (number.back() == '.') number.remove_suffix(1);
    }
    return number;
}

}  // namespace

std::optional<Fraction> exactThreadLead(Measure measure, std::string_view number, int starts) {
    const std::optional<Fraction> n = exactNumber(significantPart(number));
    // The starts are tested before the cast below, which would turn a negative count into a huge
    // unsigned one.
    if (!n || starts < 1) return std::nullopt;
    const std::optional<Fraction> pitch = pitchInches(measure, *n);
    if (!pitch) return std::nullopt;
    return exactProduct(*pitch, Fraction{static_cast<std::uint64_t>(starts), 1});
}

bool cutsExactly(std::span<const float> meshTeeth, const std::optional<Fraction>& settingPitch,
                 const std::optional<Fraction>& lead) {
    if (!settingPitch || !lead) return false;
    const std::optional<Fraction> cut = meshRatio(meshTeeth, *settingPitch);
    return cut && *cut == *lead;
}

}  // namespace wheelfit::chart
