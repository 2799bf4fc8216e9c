// The pitch chains of 2-, 4- and 6-wheel trains held, each on operands built
// to tell its order from every other order that could store another single,
// against the same chain written out here step by step.
//
// Rearrangements that cannot change any result, and so have no operands:
// - the two factors of any one multiplication swapped: IEEE multiplication
//   is commutative, rounding included;
// - the driven wheels (and the lead) of a 4-wheel train multiplied in any
//   order, and the three driven wheels of a 6-wheel train: a product of two
//   singles is exact in 64 bits, so whichever two go first, the next step
//   rounds the same exact product of three once;
// - a 2-wheel train's driven wheel and lead multiplied either way round, for
//   both reasons.
// The swaps of two operands and the groupings of steps listed below can
// change a result, and each has operands that show it. One more could, and
// is not held here: a 6-wheel train's lead multiplied in before its last
// driven wheel (the product of three wide singles is rounded, each order
// its own way), for which the grids below find no operands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calc/train_chains.h"
#include "calc/wheel_train.h"
#include "core/numeric.h"
#include "tests/support/bit_text.h"
#include "tests/support/chain_operands.h"

namespace wheelfit {
namespace {

using namespace num;
using testing::belowTwoTo24;
using testing::bits;
using testing::oddRun;
using testing::OperandGrid;
using testing::Operands;
using testing::operandsTellingApart;
using testing::show;
using testing::with;

template <std::size_t N>
struct Rearranged {
    const char* what;
    std::function<float(const Operands<N>&)> chain;
    OperandGrid<N> grid;  // where to look for operands that tell it apart
};

template <std::size_t N>
std::string shown(const Operands<N>& ops) {
    std::string text;
    for (float f : ops) text += (text.empty() ? "" : ", ") + show(f);
    return text;
}

// Each rearrangement told apart from the chain as written here, and the
// program's chain giving what is written here on those operands.
template <std::size_t N>
void expectTheChainAsWritten(const std::function<float(const Operands<N>&)>& program,
                             const std::function<float(const Operands<N>&)>& written,
                             const std::vector<Rearranged<N>>& rearranged) {
    for (const Rearranged<N>& r : rearranged) {
        const auto ops = operandsTellingApart(r.grid, written, r.chain);
        EXPECT_TRUE(ops.has_value()) << r.what << ": no operands in its grid tell it apart";
        if (!ops) continue;
        EXPECT_EQ(bits(program(*ops)), bits(written(*ops)))
            << r.what << " on " << shown(*ops) << ": the program gives " << show(program(*ops))
            << ", as written " << show(written(*ops)) << ", so rearranged " << show(r.chain(*ops));
    }
}

const std::vector<float> kOneOrThree = {1, 3};
const std::vector<float> kDriven = {1, 3, 9};
// Pairs whose products have the 25 bits of a single's midpoint, near 2^25
// and near 2^24, as they are and times 3 and 9; among them quotients by 3
// just above a power of two, whose rounding is the widest for their size.
const std::vector<float> kDrivers = with(
    with(with(oddRun(5441, 4), oddRun(5441, 4, 3)), with(oddRun(6145, 4), oddRun(6145, 4, 3))),
    with(with(oddRun(4093, 2), oddRun(4099, 3)), with(oddRun(4099, 3, 9), oddRun(3073, 3, 3))));
const std::vector<float> kSmallDrivers = {1, 3, 5, 7, 9, 11};

// ---- 2 wheels: driver A, driven B, lead L; A / (B * L) ----------------------

float twoAsWritten(const Operands<3>& o) {
    return store(div(ext(o[0]), mul(ext(o[1]), ext(o[2]))));
}

TEST(PitchChains, TwoWheels) {
    const OperandGrid<3> wide = {oddRun(4097, 8), oddRun(8193, 8), kOneOrThree};
    const OperandGrid<3> nearTwoTo24 = {belowTwoTo24(16), belowTwoTo24(16), belowTwoTo24(16)};
    const std::vector<Rearranged<3>> rearranged = {
        {"(A / B) / L",
         [](const Operands<3>& o) { return store(div(div(ext(o[0]), ext(o[1])), ext(o[2]))); },
         nearTwoTo24},
        {"(A / L) / B",
         [](const Operands<3>& o) { return store(div(div(ext(o[0]), ext(o[2])), ext(o[1]))); },
         nearTwoTo24},
        {"A and B swapped",
         [](const Operands<3>& o) { return store(div(ext(o[1]), mul(ext(o[0]), ext(o[2])))); },
         wide},
        {"A and L swapped",
         [](const Operands<3>& o) { return store(div(ext(o[2]), mul(ext(o[1]), ext(o[0])))); },
         wide},
    };
    expectTheChainAsWritten<3>(
        [](const Operands<3>& o) { return simpleTrainPitch(o[0], o[1], o[2]); }, twoAsWritten,
        rearranged);
    expectTheChainAsWritten<3>(
        [](const Operands<3>& o) {
            const float mesh[] = {o[0], o[1]};
            return meshPitch(mesh, o[2]);
        },
        twoAsWritten, rearranged);
}

// ---- 4 wheels, mesh order A B C D, lead L; A / (B * D * L) * C --------------

float fourAsWritten(const Operands<5>& o) {
    const Ext d = mul(mul(ext(o[1]), ext(o[3])), ext(o[4]));
    return store(mul(div(ext(o[0]), d), ext(o[2])));
}

TEST(PitchChains, FourWheels) {
    const OperandGrid<5> drivers = {kDrivers, kDriven, kDrivers, kDriven, kDriven};
    auto pitch = [](float a, float b, float c, float d, float l) {
        return store(mul(div(ext(a), mul(mul(ext(b), ext(d)), ext(l))), ext(c)));
    };
    const std::vector<Rearranged<5>> rearranged = {
        {"drivers swapped: C / (B * D * L) * A",
         [&](const Operands<5>& o) { return pitch(o[2], o[1], o[0], o[3], o[4]); }, drivers},
        {"drivers first: (A * C) / (B * D * L)",
         [](const Operands<5>& o) {
             const Ext d = mul(mul(ext(o[1]), ext(o[3])), ext(o[4]));
             return store(div(mul(ext(o[0]), ext(o[2])), d));
         },
         drivers},
        {"the lead apart: A / (B * D) / L * C",
         [](const Operands<5>& o) {
             const Ext q = div(div(ext(o[0]), mul(ext(o[1]), ext(o[3]))), ext(o[4]));
             return store(mul(q, ext(o[2])));
         },
         drivers},
        {"A and B swapped",
         [&](const Operands<5>& o) { return pitch(o[1], o[0], o[2], o[3], o[4]); }, drivers},
        {"C and D swapped",
         [&](const Operands<5>& o) { return pitch(o[0], o[1], o[3], o[2], o[4]); }, drivers},
        {"C and L swapped",
         [&](const Operands<5>& o) { return pitch(o[0], o[1], o[4], o[3], o[2]); }, drivers},
    };
    expectTheChainAsWritten<5>(
        [](const Operands<5>& o) {
            return trainPitch(WheelTrain{o[0], o[2], o[1], o[3]}, o[4]);
        },
        fourAsWritten, rearranged);
    expectTheChainAsWritten<5>(
        [](const Operands<5>& o) {
            const float mesh[] = {o[0], o[1], o[2], o[3]};
            return meshPitch(mesh, o[4]);
        },
        fourAsWritten, rearranged);
}

// ---- 6 wheels, mesh order A B C D E F, lead L; A / (B * D * F * L) * C * E -

float sixAsWritten(const Operands<7>& o) {
    const Ext d = mul(mul(mul(ext(o[1]), ext(o[3])), ext(o[5])), ext(o[6]));
    return store(mul(mul(div(ext(o[0]), d), ext(o[2])), ext(o[4])));
}

TEST(PitchChains, SixWheels) {
    const OperandGrid<7> drivers = {kDrivers,      kDriven, kDrivers, kDriven,
                                    kSmallDrivers, kDriven, kDriven};
    auto pitch = [](const Operands<7>& o) { return sixAsWritten(o); };
    auto swapped = [pitch](std::size_t i, std::size_t j) {
        return [pitch, i, j](Operands<7> o) {
            std::swap(o[i], o[j]);
            return pitch(o);
        };
    };
    const std::vector<Rearranged<7>> rearranged = {
        {"C and E swapped", swapped(2, 4), drivers},
        {"A and C swapped", swapped(0, 2), drivers},
        {"A and E swapped", swapped(0, 4), drivers},
        {"C and E first: A / (B * D * F * L) * (C * E)",
         [](const Operands<7>& o) {
             const Ext d = mul(mul(mul(ext(o[1]), ext(o[3])), ext(o[5])), ext(o[6]));
             return store(mul(div(ext(o[0]), d), mul(ext(o[2]), ext(o[4]))));
         },
         drivers},
        {"A and C first: (A * C) / (B * D * F * L) * E",
         [](const Operands<7>& o) {
             const Ext d = mul(mul(mul(ext(o[1]), ext(o[3])), ext(o[5])), ext(o[6]));
             return store(mul(div(mul(ext(o[0]), ext(o[2])), d), ext(o[4])));
         },
         drivers},
        {"A and B swapped", swapped(0, 1), drivers},
        {"E and F swapped", swapped(4, 5), drivers},
        {"E and L swapped", swapped(4, 6), drivers},
    };
    expectTheChainAsWritten<7>(
        [](const Operands<7>& o) {
            return doubleCompoundPitch(o[0], o[2], o[4], o[1], o[3], o[5], o[6]);
        },
        sixAsWritten, rearranged);
    expectTheChainAsWritten<7>(
        [](const Operands<7>& o) {
            const float mesh[] = {o[0], o[1], o[2], o[3], o[4], o[5]};
            return meshPitch(mesh, o[6]);
        },
        sixAsWritten, rearranged);
}

}  // namespace
}  // namespace wheelfit
