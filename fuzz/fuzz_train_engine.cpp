// The train engine on small stocks of any tooth counts, settings, rules,
// targets and K: it never fails, and its trains are those of the plain loops
// over every train, bit for bit, with its windows as they are and with
// windows so small that the rest is found by walking in loop order; with an
// exact lead too, which ranks ties in error by the exact cut.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <vector>

#include "calc/train_engine.h"
#include "core/bit_copy.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/engine_window.h"
#include "tests/support/plain_trains.h"

using namespace wheelfit;

namespace {

// Reads the input a few bytes at a time; past its end, zeros.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    float single() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
        return bitCopy<float>(bits);
    }
    // Mostly a tooth count; now and then any single at all.
    float teeth() {
        const std::uint8_t kind = byte();
        if (kind < 200) return static_cast<float>(byte() % 120 + 8);
        if (kind < 230) return static_cast<float>(byte()) / 4;
        return single();
    }
    std::optional<float> rule() {
        if (byte() % 4 != 0) return std::nullopt;
        return teeth();
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

bool sameTrains(const std::vector<ChartTrain>& a, const std::vector<ChartTrain>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].setting != b[i].setting || a[i].teeth.size() != b[i].teeth.size()) return false;
        for (std::size_t j = 0; j < a[i].teeth.size(); ++j)
            if (bitCopy<std::uint32_t>(a[i].teeth[j]) != bitCopy<std::uint32_t>(b[i].teeth[j]))
                return false;
        if (bitCopy<std::uint32_t>(a[i].pitch) != bitCopy<std::uint32_t>(b[i].pitch) ||
            bitCopy<std::uint32_t>(a[i].error) != bitCopy<std::uint32_t>(b[i].error) ||
            bitCopy<std::uint64_t>(a[i].ppm) != bitCopy<std::uint64_t>(b[i].ppm))
            return false;
    }
    return true;
}

// Whether the reference can weigh trains of this count exactly: whole or
// quarter teeth, or a count no 64-bit fraction holds.
bool weighable(float w) {
    if (!(w > 0) || w >= 0x1p64f || w < 0x1p-64f) return true;
    const float quarters = w * 4;
    return quarters == std::floor(quarters) && quarters <= 4096;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const std::uint8_t shape = in.byte();
    const TrainKind kind = shape % 3 == 0   ? TrainKind::Two
                           : shape % 3 == 1 ? TrainKind::Four
                                            : TrainKind::Six;
    // Few enough wheels that the plain loops stay quick.
    const int most = kind == TrainKind::Two ? 12 : kind == TrainKind::Four ? 8 : 7;
    std::vector<float> wheels(static_cast<std::size_t>(in.byte() % (most + 1)));
    for (float& w : wheels) w = in.teeth();
    std::vector<float> settings(static_cast<std::size_t>(in.byte() % 3 + 1));
    for (float& s : settings)
        s = in.byte() % 8 == 0 ? in.single() : static_cast<float>(in.byte() % 20 + 1);
    FitRules rules;
    rules.clearance = in.rule();
    rules.largestWheel = in.rule();
    rules.fixedDriver = in.rule();
    rules.requiredWheel = in.rule();
    const bool anyTarget = in.byte() % 2 == 0;
    const std::uint8_t threads = anyTarget ? 0 : static_cast<std::uint8_t>(in.byte() % 90 + 2);
    const float target = anyTarget ? in.single() : 1.0f / static_cast<float>(threads);
    const int k = in.byte() % 100 + 1;
    const auto small = static_cast<std::size_t>(in.byte() % 8);
    // The exact lead: 1/n for a target of 1/n, else a small fraction; each
    // whole setting's pitch held, the others not.
    std::optional<ExactLead> exact;
    std::vector<std::optional<Fraction>> settingPitches;
    for (float s : settings) {
        if (s == std::floor(s) && s >= 1 && s <= 20)
            settingPitches.push_back(Fraction{1, static_cast<std::uint64_t>(s)});
        else
            settingPitches.push_back(std::nullopt);
    }
    const bool inRange = std::all_of(wheels.begin(), wheels.end(), weighable) &&
                         (!rules.fixedDriver || weighable(*rules.fixedDriver));
    if (in.byte() % 2 == 0 && inRange) {
        Fraction lead{1, threads};
        if (anyTarget) {
            const std::uint64_t num = in.byte() % 64 + 1, den = in.byte() % 255 + 1;
            lead = {num / std::gcd(num, den), den / std::gcd(num, den)};
        }
        exact = ExactLead{lead, settingPitches};
    }

    std::optional<TrainEngine> engine, walking;
    try {
        engine.emplace(wheels, settings, kind, rules);
        walking.emplace(EngineWindowSeam::withWindows(wheels, settings, kind, rules, small));
    } catch (const std::invalid_argument&) {
        return 0;  // settings or rules the interface rules out
    }
    const std::vector<ChartTrain> plain =
        testing::PlainTrains(wheels, settings, kind, rules).nearest(target, k, exact);
    fuzz::require(sameTrains(engine->nearest(target, k, exact), plain),
                  "the engine's trains differ from the plain loops'");
    fuzz::require(sameTrains(walking->nearest(target, k, exact), plain),
                  "the engine's trains, walked in loop order, differ from the plain loops'");
    return 0;
}
