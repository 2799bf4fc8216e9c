// Meeting in the middle against the plain loop, under hooks that see what the
// failure policy sees: every field of the outcome bit for bit, and the first
// failing train (its section, kind and count) in both failure states, over
// stocks with zero, negative, fractional and unusable wheels and leadscrews,
// storms of equal errors, and targets huge, tiny and not finite.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/meet_search.h"
#include "calc/train_search.h"
#include "tests/support/bit_text.h"
#include "tests/support/plain_search.h"
#include "tests/support/random_cases.h"
#include "tests/support/stock_draw.h"

namespace wheelfit {
namespace {

using testing::Draw;
using testing::stockOf;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using testing::bits;
using testing::show;

std::string show(const GearStock& stock, float target, const SearchValues& before) {
    std::ostringstream s;
    s.precision(9);
    s << "lead " << show(stock.leadscrewTpi()) << ", N " << show(stock.wheelCount) << ", target "
      << show(target) << ", before pitch " << show(before.trialPitch) << " error "
      << show(before.trialError) << ", wheels";
    const int n = std::min(100, static_cast<int>(std::max(0.0f, stock.wheelCount)));
    for (int k = 1; k <= n; ++k) s << ' ' << stock.wheel(k);
    return s.str();
}

// What the failure policy would see of the first failure.
struct SeenFailure {
    int section = 0;
    int kind = 0;
    float progressShown = 0;  // the count the progress line showed then
    bool progressWritten = false;
    bool operator==(const SeenFailure&) const = default;
};

struct Ended {};

// Hooks of either failure state: absorbing (every failing step abandoned) or
// handling (the first failure ends the search, as the failure report would).
struct WatchingHooks {
    bool handling = false;
    int section_ = 0;
    std::optional<SeenFailure> first;
    bool progressWritten = false;
    float progressShown = 0;

    void section(int s) { section_ = s; }
    template <class F>
    bool step(F&& f) {
        try {
            f();
            return true;
        } catch (const Failure& failure) {
            if (!first)
                first = SeenFailure{section_, failure.kind(), progressShown, progressWritten};
            if (handling) throw Ended{};
            return false;
        }
    }
    void progress(float count) {
        progressWritten = true;
        progressShown = count;
    }
    void catchUp(float count) { progress(count); }
};

struct NoHooksForCount {
    void section(int) {}
    template <class F>
    bool step(F&& f) {
        f();
        return true;
    }
    void progress(float) {}
    void catchUp(float) {}
};

struct Watched {
    SearchOutcome outcome;
    int section = 0;  // the section the search leaves behind
    std::optional<SeenFailure> failure;
    bool ended = false;
};

enum class Path { Meet, Plain };

Watched watch(const GearStock& stock, float target, const SearchValues& before, Path path,
              bool handling) {
    Watched w;
    WatchingHooks hooks;
    hooks.handling = handling;
    try {
        w.outcome = path == Path::Meet ? searchTrains(stock, target, before, hooks)
                                       : testing::plainSearchTrains(stock, target, before, hooks);
    } catch (const Ended&) {
        w.ended = true;
    }
    w.failure = hooks.first;
    w.section = hooks.section_;
    return w;
}

std::string describe(const std::optional<SeenFailure>& f) {
    if (!f) return "none";
    std::ostringstream s;
    s << "section " << f->section << " kind " << f->kind << " after " << show(f->progressShown)
      << (f->progressWritten ? "" : " (no progress)");
    return s.str();
}

::testing::AssertionResult sameOutcome(const SearchOutcome& fast, const SearchOutcome& plain) {
    std::ostringstream diff;
    auto field = [&](const char* name, float f, float p) {
        if (bits(f) != bits(p))
            diff << "\n  " << name << ": meet " << show(f) << ", plain " << show(p);
    };
    field("trainsTried", fast.values.trainsTried, plain.values.trainsTried);
    field("trialPitch", fast.values.trialPitch, plain.values.trialPitch);
    field("trialError", fast.values.trialError, plain.values.trialError);
    field("bestError", fast.values.bestError, plain.values.bestError);
    field("progressCount", fast.progressCount, plain.progressCount);
    const WheelTrain& x = fast.values.bestTrain;
    const WheelTrain& y = plain.values.bestTrain;
    if (bits(x.driver1) != bits(y.driver1) || bits(x.driver2) != bits(y.driver2) ||
        bits(x.driven1) != bits(y.driven1) || bits(x.driven2) != bits(y.driven2))
        diff << "\n  bestTrain: meet " << show(x) << ", plain " << show(y);
    if (fast.exactMatch != plain.exactMatch)
        diff << "\n  exactMatch: meet " << fast.exactMatch << ", plain " << plain.exactMatch;
    if (fast.progressWritten != plain.progressWritten)
        diff << "\n  progressWritten: meet " << fast.progressWritten << ", plain "
             << plain.progressWritten;
    if (diff.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff.str();
}

// Both failure states: the same first failure, and in the absorbing state the
// same outcome.
::testing::AssertionResult agrees(const GearStock& stock, float target,
                                  const SearchValues& before) {
    for (bool handling : {false, true}) {
        const Watched meet = watch(stock, target, before, Path::Meet, handling);
        const Watched plain = watch(stock, target, before, Path::Plain, handling);
        std::ostringstream diff;
        if (meet.failure != plain.failure)
            diff << "\n  first failure: meet " << describe(meet.failure) << ", plain "
                 << describe(plain.failure);
        if (meet.ended != plain.ended)
            diff << "\n  ended: meet " << meet.ended << ", plain " << plain.ended;
        if (!plain.ended) {
            if (meet.section != plain.section)
                diff << "\n  section left: meet " << meet.section << ", plain " << plain.section;
            ::testing::AssertionResult same = sameOutcome(meet.outcome, plain.outcome);
            if (!same) diff << same.message();
        }
        if (!diff.str().empty())
            return ::testing::AssertionFailure()
                   << (handling ? "handling state" : "absorbing state") << diff.str() << "\n  for "
                   << show(stock, target, before);
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Random cases.

// What a family of stocks looks like.
struct Shape {
    int fewest, most;      // wheel count range
    int teethLo, teethHi;  // whole tooth counts drawn from this range
    double oddWheel;       // chance of each wheel being drawn from kOddWheels
    double negativeWheel;  // chance of a wheel's sign turning
    double oddLead;        // chance of the leadscrew being drawn from kOddLeads
    double fractional;     // chance of fractional teeth and counts
    float leadScale;       // a coarse leadscrew makes pitches finer than the error's steps
};

const std::vector<float> kOddWheels = {0.0f,  -0.0f,  kNan, kInf,  -kInf,  1e30f, 1e-30f,
                                       3e38f, 1e-45f, 0.5f, 1e20f, -1e25f, 2e-38f};
const std::vector<float> kOddLeads = {0.0f, -0.0f, kNan, kInf, -kInf, 1e-35f, 1e35f, 3e38f, 1e-45f};

GearStock drawStock(Draw& r, const Shape& shape) {
    const int n = r.uniform(shape.fewest, shape.most);
    std::vector<float> wheels;
    for (int k = 0; k < n; ++k) {
        float teeth = static_cast<float>(r.uniform(shape.teethLo, shape.teethHi));
        if (r.chance(shape.fractional)) teeth += r.pick<float>({0.5f, 0.25f, 0.1f});
        if (r.chance(shape.oddWheel)) teeth = r.pick(kOddWheels);
        if (r.chance(shape.negativeWheel)) teeth = -teeth;
        wheels.push_back(teeth);
    }
    static const std::vector<float> leads = {8.0f, 4.0f,      6.0f,  10.0f, 1.0f,       3.0f,
                                             0.5f, 8.466666f, 5.08f, -8.0f, -4.233333f, 12.7f};
    float lead = (r.chance(0.8) ? r.pick(leads) : r.real(-20.0f, 20.0f)) * shape.leadScale;
    if (r.chance(shape.oddLead)) lead = r.pick(kOddLeads);
    float count = static_cast<float>(n);
    if (r.chance(shape.fractional)) count += r.pick<float>({0.5f, 0.25f, 0.999f});
    return stockOf(lead, wheels, count);
}

// The pitch of some train of four different wheels, or 0.1 when it fails.
float pitchOfSomeTrain(Draw& r, const GearStock& stock) {
    const int n = static_cast<int>(stock.wheelCount);
    if (n < 4) return 0.1f;
    int idx[4];
    for (int i = 0; i < 4; ++i) {
        bool fresh = false;
        while (!fresh) {
            idx[i] = i == 0 && r.chance(0.3) ? r.uniform(1, 2) : r.uniform(1, n);
            fresh = true;
            for (int j = 0; j < i; ++j) fresh = fresh && idx[j] != idx[i];
        }
    }
    const WheelTrain t{stock.wheel(idx[0]), stock.wheel(idx[1]), stock.wheel(idx[2]),
                       stock.wheel(idx[3])};
    try {
        return trainPitch(t, stock.leadscrewTpi());
    } catch (const Failure&) {
        return 0.1f;
    }
}

float drawTarget(Draw& r, const GearStock& stock) {
    const float p = pitchOfSomeTrain(r, stock);
    switch (r.uniform(0, 13)) {
        case 0:
        case 1:
            return p;  // an exact match somewhere
        case 2:
            return std::nextafter(p, 1e30f);  // a near miss
        case 3:
            return -p;
        case 4:
            return r.chance(0.5) ? 0.0f : -0.0f;
        case 5:
            return r.pick<float>({-99.0f, 99.0f, -100.0f, 100.0f, -99.75f});
        case 6:
            return r.pick<float>({1e-30f, 1e-38f, 1e-45f, -1e-45f, 3e-6f});
        case 7:
            return r.pick<float>({1e37f, -1e37f, 3.4e38f, -3.4e38f, 1e20f});
        case 8:
            return r.pick<float>({kNan, kInf, -kInf});
        case 9:
            return std::nextafter(p, -1e30f);
        case 10:
            return p * r.real(0.5f, 2.0f);
        default:
            return r.real(-0.2f, 1.0f) * r.real(0.0f, 1.0f);
    }
}

SearchValues drawBefore(Draw& r, float target) {
    SearchValues v;
    v.trainsTried = static_cast<float>(r.uniform(0, 5000));
    // A first train that fails inherits these: sometimes an exact match, an
    // error of 100 or more, or a pitch whose own error fails.
    v.trialPitch = r.pick<float>({0.0f, 0.25f, target, 3e38f, -3e38f, r.real(0.0f, 0.5f)});
    v.trialError = r.pick<float>({0.0f, -0.0f, 100.0f, 99.0f, r.real(0.0f, 0.5f)});
    v.bestError = r.real(0.0f, 0.5f);
    if (r.chance(0.8))
        v.bestTrain = WheelTrain{
            static_cast<float>(r.uniform(10, 99)), static_cast<float>(r.uniform(10, 99)),
            static_cast<float>(r.uniform(10, 99)), static_cast<float>(r.uniform(10, 99))};
    return v;
}

struct Family {
    const char* name;
    std::uint64_t seed;
    int cases;
    Shape shape;
};

// N stays small so thousands of plain loops stay quick.
const Family kFamilies[] = {
    {"Workshop", 201, 1500, {4, 12, 20, 127, 0, 0, 0, 0, 1}},
    {"Duplicates", 202, 1200, {4, 11, 10, 14, 0, 0, 0, 0, 1}},
    {"AllTheSame", 203, 300, {4, 10, 40, 40, 0, 0, 0, 0, 1}},
    {"Fractional", 204, 800, {4, 12, 10, 60, 0, 0, 0, 0.3, 1}},
    {"ZeroAndOddWheels", 205, 1500, {4, 11, 10, 60, 0.12, 0, 0, 0, 1}},
    {"NegativeWheels", 206, 1000, {4, 11, 10, 60, 0, 0.3, 0, 0, 1}},
    {"OddLeadscrews", 207, 800, {4, 10, 10, 60, 0.05, 0.1, 0.5, 0.1, 1}},
    {"Everything", 208, 1500, {0, 12, 1, 30, 0.1, 0.2, 0.2, 0.2, 1}},
    // Pitches of about 1e-7 inch: many trains of different pitch share one
    // error, and the lowest index must win.
    {"SharedErrors", 209, 600, {4, 12, 10, 40, 0, 0, 0, 0.2, 1e6f}},
    {"Larger", 210, 6, {20, 30, 10, 127, 0.02, 0.05, 0, 0.1, 1}},
};

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.name;
}

class MeetSearchMatchesPlainLoop : public ::testing::TestWithParam<Family> {};

TEST_P(MeetSearchMatchesPlainLoop, EveryFieldAndTheFirstFailure) {
    const Family& family = GetParam();
    Draw r{std::mt19937_64(family.seed)};
    const int cases = wheelfit::testing::randomCaseCount(family.cases);
    for (int i = 0; i < cases; ++i) {
        const GearStock stock = drawStock(r, family.shape);
        const float target = drawTarget(r, stock);
        const SearchValues before = drawBefore(r, target);
        ASSERT_TRUE(agrees(stock, target, before)) << "case " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(RandomStocks, MeetSearchMatchesPlainLoop, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& param) {
                             return std::string(param.param.name);
                         });

// ---------------------------------------------------------------------------
// Chosen cases.

std::vector<float> workshopSet(int n, std::uint64_t seed) {
    Draw r{std::mt19937_64(seed)};
    std::vector<float> wheels;
    for (int k = 0; k < n; ++k) wheels.push_back(static_cast<float>(r.uniform(20, 120)));
    return wheels;
}

// A gear file of 19 wheels and a blank last line: a wheel of 0 teeth last.
// As a driven wheel it fails every train it stands in (absorbed, or the
// failure report at the first); as a driver it cuts a pitch of 0.
TEST(MeetSearch, BlankLastLineIsAWheelOfNoTeeth) {
    std::vector<float> wheels = workshopSet(19, 5);
    wheels.push_back(0);
    const GearStock stock = stockOf(8, wheels);
    for (float target : {0.1f, 0.0712345f, 0.0f, -1.0f, 1e37f}) {
        EXPECT_TRUE(agrees(stock, target, SearchValues{})) << target;
    }
}

// Every train fails its pitch: the first train inherits the carried-over
// pitch and error, and with them may become the best or an exact match.
TEST(MeetSearch, EveryPitchFailing) {
    for (float lead : {0.0f, -0.0f, kNan, kInf}) {
        const GearStock stock = stockOf(lead, {20, 30, 40, 50, 60});
        for (float before : {0.1f, 0.25f, 500.0f}) {
            SearchValues v;
            v.trialPitch = before;
            v.trialError = 0.5f;
            v.bestTrain = WheelTrain{1, 2, 3, 4};
            for (float target : {0.1f, 0.0f, kNan}) {
                EXPECT_TRUE(agrees(stock, target, v)) << lead << " " << before << " " << target;
            }
        }
    }
}

// With a leadscrew of 1e6 tpi every pitch lies below a millionth of an inch,
// and against a target of -99 every error rounds to 99.
TEST(MeetSearch, StormOfEqualErrors) {
    const GearStock stock = stockOf(1e6f, workshopSet(18, 9));
    for (float target : {-99.0f, 99.0f, -1.0f, 1e-30f, 0.0f}) {
        EXPECT_TRUE(agrees(stock, target, SearchValues{})) << target;
    }
}

// The table holds 100 wheels; a count past it (which neither the entry
// dialog nor the gear file can give) searches those 100 and reads no further.
TEST(MeetSearch, CountPastTheTableSearchesItsHundredWheels) {
    GearStock stock = stockOf(8, workshopSet(100, 3));
    const float target = 0.0712345f;
    NoHooksForCount hooks;
    const SearchOutcome hundred = searchTrains(stock, target, SearchValues{}, hooks);
    for (float count : {101.0f, 150.5f, kInf}) {
        stock.wheelCount = count;
        EXPECT_EQ(searchTrains(stock, target, SearchValues{}, hooks), hundred) << count;
    }
}

}  // namespace
}  // namespace wheelfit
