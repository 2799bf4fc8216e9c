// The software extended type against the x87 hardware on operands the fuzzer
// chooses: one byte picks the operation, then two ten-byte x87 values (made
// canonical, as the program's operations only ever make canonical ones).
// Every result, its ten bytes, its rounding to single and double, or the
// failure it raises, must be the hardware's. Where there is no x87 (not
// x86) the target only runs the software type.
#include <cfloat>
#include <cstring>

#include "core/bit_copy.h"
#include "core/soft_extended.h"
#include "fuzz/fuzz_support.h"

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#define WHEELFIT_HAVE_X87 1
#include "core/numeric_x87.h"
#endif

using namespace wheelfit;
using Soft = num::soft::Extended<>;

namespace {

constexpr std::size_t kValueBytes = 10;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// The integer bit follows the exponent; NaNs are quiet.
Soft canonical(const std::uint8_t* bytes) {
    Soft v;
    std::memcpy(&v.significand, bytes, 8);
    std::memcpy(&v.signExponent, bytes + 8, 2);
    const int exponent = v.signExponent & 0x7FFF;
    if (exponent == 0) {
        v.significand &= ~kIntegerBit;
    } else {
        v.significand |= kIntegerBit;
    }
    if (exponent == 0x7FFF && (v.significand << 1) != 0) v.significand |= kQuietBit;
    return v;
}

struct Outcome {
    std::uint64_t low = 0;
    std::uint16_t high = 0;
    int failure = 0;
    bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome guarded(F&& f) {
    try {
        return f();
    } catch (const Failure& failure) {
        return Outcome{0, 0, failure.kind()};
    }
}

Outcome of(Soft v) {
    return {v.significand, v.signExponent, 0};
}
Outcome of(float v) {
    return {bitCopy<std::uint32_t>(v), 0, 0};
}
Outcome of(double v) {
    return {bitCopy<std::uint64_t>(v), 0, 0};
}
template <class T>
Outcome ordering(T a, T b) {
    return {static_cast<std::uint64_t>((a < b) | (a == b) << 1 | (a <= b) << 2 | (a > b) << 3 |
                                       (a >= b) << 4 | (a != b) << 5),
            0, 0};
}

Outcome software(int op, Soft a, Soft b) {
    using namespace num::soft;
    return guarded([&] {
        switch (op) {
            case 0:
                return of(add(a, b));
            case 1:
                return of(sub(a, b));
            case 2:
                return of(mul(a, b));
            case 3:
                return of(div(a, b));
            case 4:
                return ordering(a, b);
            case 5:
                return of(toFloat(a));
            case 6:
                return of(toDouble(a));
            default:
                return of(absolute(a));
        }
    });
}

#ifdef WHEELFIT_HAVE_X87
long double hardwareOf(Soft v) {
    long double x = 0;
    std::memcpy(&x, &v.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &v.signExponent, 2);
    return x;
}

Outcome of(long double v) {
    Outcome o;
    std::memcpy(&o.low, &v, 8);
    std::memcpy(&o.high, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    return o;
}

Outcome hardware(int op, Soft x, Soft y) {
    using namespace num::x87;
    const long double a = hardwareOf(x), b = hardwareOf(y);
    return guarded([&] {
        switch (op) {
            case 0:
                return of(add(a, b));
            case 1:
                return of(sub(a, b));
            case 2:
                return of(mul(a, b));
            case 3:
                return of(div(a, b));
            case 4:
                return ordering(a, b);
            case 5:
                return of(store(a));
            case 6:
                return of(storeDouble(a));
            default:
                return of(absolute(a));
        }
    });
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 + 2 * kValueBytes) return 0;
    const int op = data[0] % 8;
    const Soft a = canonical(data + 1), b = canonical(data + 1 + kValueBytes);
    const Outcome got = software(op, a, b);
#ifdef WHEELFIT_HAVE_X87
    fuzz::require(got == hardware(op, a, b), "the software type differs from the hardware");
#else
    (void)got;
#endif
    return 0;
}
