// Exact rational arithmetic on trains: fractions of 64-bit terms, a tooth
// count's exact value, a train's ratio, and which of two cuts lies nearer a
// lead, so that "exact" means exact, not within a rounding, and trains whose
// chain errors tie can be told apart.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace wheelfit {

// num/den in lowest terms, both above 0.
struct Fraction {
    std::uint64_t num = 1;
    std::uint64_t den = 1;
    bool operator==(const Fraction&) const = default;
};

// a × b in lowest terms; nullopt when a term passes 64 bits.
std::optional<Fraction> exactProduct(const Fraction& a, const Fraction& b);

Fraction exactInverse(const Fraction& f);

// A float's exact binary value; nullopt when it is not finite and above 0,
// or a term passes 64 bits.
std::optional<Fraction> exactValue(float value);

// The drivers' product over the driven product of a train in mesh order
// A B [C D [E F]] (drivers A C E), times `factor`, in lowest terms, each
// tooth count at its exact value; nullopt when a count is not held exactly
// or a term of the result passes 64 bits (whatever the order of the wheels).
std::optional<Fraction> meshRatio(std::span<const float> meshTeeth, Fraction factor = {});

// Whether x lies nearer `to` than y does, exactly.
bool nearer(const Fraction& x, const Fraction& y, const Fraction& to);

}  // namespace wheelfit
