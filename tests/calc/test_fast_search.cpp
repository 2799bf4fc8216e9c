// The fast search against the plain loop: every field of the outcome, bit for
// bit, over many random stocks and targets, plus the stocks it must refuse.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/fast_search_baseline.h"
#include "tests/support/stock_draw.h"

namespace wheelfit {
namespace {

using testing::Draw;
using testing::stockOf;

// Outcomes are compared by bit pattern because == on floats would let 0.0 pass for -0.0 and would
// call a NaN different from itself.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Nine significant digits tell any two finite single values apart; the hex pattern adds what
// decimals hide, such as which NaN it is.
std::string show(float f) {
    std::ostringstream s;
    s.precision(9);
    s << f << " (0x" << std::hex << bits(f) << ")";
    return s.str();
}

// Drivers stand left of the slash and driven wheels right, so the text reads as the ratio it cuts:
// 20 60 / 30 50 is 0.8.
std::string show(const WheelTrain& t) {
    return show(t.driver1) + " " + show(t.driver2) + " / " + show(t.driven1) + " " +
           show(t.driven2);
}

std::string show(const GearStock& stock, float target) {
    std::ostringstream s;
    s << "lead " << show(stock.leadscrewTpi()) << ", N " << show(stock.wheelCount) << ", target "
      << show(target) << ", wheels";
    // The order of the arguments to std::max matters: with a NaN count the comparison is false and
    // 0 comes back, so no wheel is listed. A negative count gives 0 too, and 100 caps the listing
    // at the size of the wheel table.
    const int n = std::min(100, static_cast<int>(std::max(0.0f, stock.wheelCount)));
    for (int k = 1; k <= n; ++k) s << ' ' << stock.wheel(k);
    return s.str();
}

bool sameTrain(const WheelTrain& x, const WheelTrain& y) {
    return bits(x.driver1) == bits(y.driver1) && bits(x.driver2) == bits(y.driver2) &&
           bits(x.driven1) == bits(y.driven1) && bits(x.driven2) == bits(y.driven2);
}

::testing::AssertionResult sameOutcome(const SearchOutcome& fast, const SearchOutcome& plain) {
    // Differences are gathered rather than returned at the first one, so a failure shows all the
    // fields that went wrong together. An empty text at the end means the outcomes agree.
    std::ostringstream diff;
    auto field = [&](const char* name, float f, float p) {
        if (bits(f) != bits(p))
            diff << "\n  " << name << ": fast " << show(f) << ", plain " << show(p);
    };
    field("trainsTried", fast.values.trainsTried, plain.values.trainsTried);
    field("trialPitch", fast.values.trialPitch, plain.values.trialPitch);
    field("trialError", fast.values.trialError, plain.values.trialError);
    field("bestError", fast.values.bestError, plain.values.bestError);
    field("progressCount", fast.progressCount, plain.progressCount);
    if (!sameTrain(fast.values.bestTrain, plain.values.bestTrain))
        diff << "\n  bestTrain: fast " << show(fast.values.bestTrain) << ", plain "
             << show(plain.values.bestTrain);
    if (fast.exactMatch != plain.exactMatch)
        diff << "\n  exactMatch: fast " << fast.exactMatch << ", plain " << plain.exactMatch;
    if (fast.progressWritten != plain.progressWritten)
        diff << "\n  progressWritten: fast " << fast.progressWritten << ", plain "
             << plain.progressWritten;
    if (diff.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff.str();
}

::testing::AssertionResult agrees(const GearStock& stock, float target,
                                  const SearchValues& before) {
    // An empty result means the fast search declined the stock, which counts as a failure here.
    // Use this helper only for stocks it must accept; refusals are checked by calling fastSearch
    // directly.
    const std::optional<SearchOutcome> fast = fastSearch(stock, target, before);
    if (!fast) return ::testing::AssertionFailure() << "refused: " << show(stock, target);
    // Both searches start from the same earlier values, so a field that one carries over and the
    // other overwrites shows up as a difference.
    const SearchOutcome plain = referenceSearch(stock, target, before);
    ::testing::AssertionResult same = sameOutcome(*fast, plain);
    // The stock is described only on failure, as the text can run to a hundred wheels and
    // thousands of cases pass through here.
    if (!same) same << "\n  for " << show(stock, target);
    return same;
}

// ---------------------------------------------------------------------------
// Random cases.

struct Case {
    GearStock stock;
    float target = 0;
    SearchValues before;
};

// What a stock looks like: how many wheels, how their teeth are drawn.
struct StockShape {
    // Keep the lower end at 4 or more: pitchOfSomeTrain draws four different positions and would
    // loop forever on a smaller stock.
    int fewest, most;      // wheel count range
    int teethLo, teethHi;  // whole tooth counts drawn from this range
    bool fractionalTeeth;  // some wheels get fractional counts
    bool fractionalCount;  // wheelCount gets a fractional part
    // Multiplies the drawn threads per inch. With 1e6, a lead of 8 becomes 8,000,000 and a train
    // of ratio 1 cuts 1.25e-7 inch.
    float leadScale = 1;   // a coarse leadscrew makes pitches finer than the error's last place
};

float drawLead(Draw& r) {
    static const std::vector<float> leads = {8.0f,  4.0f,       6.0f,      10.0f, 1.0f,
                                             3.0f,  0.5f,       8.466666f, 5.08f, 2.54f,
                                             -8.0f, -4.233333f, -1.0f,     12.7f, 0.125f};
    // One draw in five leaves the table for any value between -20 and 20. That range includes
    // zero, which drawStock replaces, and negative leads, which give negative pitches.
    return r.chance(0.8) ? r.pick(leads) : r.real(-20.0f, 20.0f);
}

GearStock drawStock(Draw& r, const StockShape& shape) {
    const int n = r.uniform(shape.fewest, shape.most);
    std::vector<float> wheels;
    for (int k = 0; k < n; ++k) {
        float teeth = static_cast<float>(r.uniform(shape.teethLo, shape.teethHi));
        // A half and a quarter are exact in binary but a tenth is not, so both exact and rounded
        // tooth counts take part.
        if (shape.fractionalTeeth && r.chance(0.3)) teeth += r.pick<float>({0.5f, 0.25f, 0.1f});
        wheels.push_back(teeth);
    }
    float lead = drawLead(r) * shape.leadScale;
    // A zero leadscrew is refused by the fast search, so it would fail agrees instead of testing
    // the arithmetic.
    if (lead == 0) lead = 1;
    float count = static_cast<float>(n);
    // Only the whole part of the count admits wheels: 12.999 still means twelve. The fraction
    // checks that neither search rounds it up to a thirteenth.
    if (shape.fractionalCount && r.chance(0.5)) count += r.pick<float>({0.5f, 0.25f, 0.999f});
    GearStock stock = stockOf(lead, wheels, count);
    // A wheel past the count is never used, whatever it holds.
    if (n < 100 && r.chance(0.2)) stock.setWheel(n + 1, 0);
    return stock;
}

// The pitch of a random train of four different wheels.
float pitchOfSomeTrain(Draw& r, const GearStock& stock, bool early, bool late) {
    // Truncation matches how the searches treat a fractional count, so the train drawn here is one
    // they can reach.
    const int n = static_cast<int>(stock.wheelCount);
    int idx[4];
    for (int i = 0; i < 4; ++i) {
        bool fresh = false;
        // Draws again until the position differs from those already taken. Positions must differ,
        // tooth counts need not: two wheels of 40 teeth may both be in the train.
        while (!fresh) {
            if (i == 0 && early)
                idx[i] = r.uniform(1, std::min(n, 2));
            else if (i == 0 && late)
                idx[i] = r.uniform(std::max(1, n - 1), n);
            else
                idx[i] = r.uniform(1, n);
            fresh = true;
            for (int j = 0; j < i; ++j) fresh = fresh && idx[j] != idx[i];
        }
    }
    // The order is first driver, second driver, first driven, second driven. Since the first
    // driver is the outermost loop of the search, early and late steer only that position.
    const WheelTrain t{stock.wheel(idx[0]), stock.wheel(idx[1]), stock.wheel(idx[2]),
                       stock.wheel(idx[3])};
    return trainPitch(t, stock.leadscrewTpi());
}

float drawTarget(Draw& r, const GearStock& stock) {
    using namespace num;
    // Drawn before the switch even where the case ignores it. All values come from one generator,
    // so adding, dropping or moving a draw changes every later case of the family.
    const float p = pitchOfSomeTrain(r, stock, false, false);
    switch (r.uniform(0, 13)) {
        case 0:
            return p;  // an exact match somewhere
        case 1:
            return pitchOfSomeTrain(r, stock, true, false);  // matched early
        case 2:
            return pitchOfSomeTrain(r, stock, false, true);  // matched late
        case 3:
            return std::nextafter(p, 1e30f);  // a near miss
        case 4:
            return std::nextafter(p, -1e30f);
        case 5:
            // The two zeros compare equal but differ in their bits, and the comparison of outcomes
            // is by bits.
            return r.chance(0.5) ? 0.0f : -0.0f;
        case 6:
            return -r.real(0.0f, 2.0f);
        case 7:
            // 1e-38 and 1e-44 lie below the smallest normal single, about 1.18e-38, so they are
            // held with fewer significant bits.
            return r.pick<float>({1e-30f, 1e-38f, 1e-44f, 3e-6f});
        case 8:
            // Targets far from usual pitches, where errors tend to exceed the starting best of 100
            // and the earlier bestTrain may have to survive.
            return r.pick<float>({1e30f, 1e20f, 1000.0f, -1000.0f});
        // About 100 inches away from some train: the bound of the best error.
        case 9:
            // The sum is rounded to single, so the distance from the train can land just under, on
            // or just over 100, the limit an error must beat.
            return store(add(ext(p), ext(100.0f)));
        case 10:
            return store(sub(ext(p), ext(100.0f)));
        case 11:
            return store(mul(ext(p), ext(r.real(0.5f, 2.0f))));
        default:
            // The product of two draws leans towards small values, averaging a quarter of an inch,
            // where fine pitches lie.
            return r.real(0.0f, 1.0f) * r.real(0.0f, 1.0f);
    }
}

SearchValues drawBefore(Draw& r) {
    SearchValues v;
    // A count other than zero shows whether the search really starts its own count afresh.
    v.trainsTried = static_cast<float>(r.uniform(0, 5000));
    v.trialPitch = r.real(0.0f, 0.5f);
    v.trialError = r.real(0.0f, 0.5f);
    v.bestError = r.real(0.0f, 0.5f);
    // One time in five the train keeps its default. The four draws sit in a braced list, which C++
    // evaluates left to right; in a call with parentheses their order could vary between
    // compilers.
    if (r.chance(0.8))
        v.bestTrain = WheelTrain{
            static_cast<float>(r.uniform(10, 99)), static_cast<float>(r.uniform(10, 99)),
            static_cast<float>(r.uniform(10, 99)), static_cast<float>(r.uniform(10, 99))};
    return v;
}

struct Family {
    const char* name;
    // Each family has its own seed, so changing the shape or case count of one leaves the cases of
    // the others as they were.
    std::uint64_t seed;
    // Weigh this against the wheel count: N wheels make N(N-1)(N-2)(N-3) trains, 11,880 for 12
    // wheels but 11,703,240 for 60, and the plain loop also runs for each case.
    int cases;
    StockShape shape;
};

// Most families keep N small so thousands of plain loops stay quick.
const Family kFamilies[] = {
    {"SmallWorkshop", 101, 1500, {4, 12, 20, 127, false, false}},
    {"HeavyDuplicates", 102, 1200, {4, 10, 10, 14, false, false}},
    {"AllTheSame", 103, 300, {4, 9, 40, 40, false, false}},
    {"FractionalTeethAndCounts", 104, 800, {4, 12, 10, 60, true, true}},
    {"MidSize", 105, 150, {13, 22, 10, 127, false, true}},
    {"MidSizeDuplicates", 106, 100, {13, 22, 18, 30, false, false}},
    // Pitches of about 1e-7 inch: against a target near 1 inch many trains
    // of different pitch share one error, and the lowest index must win.
    {"SharedErrors", 108, 600, {4, 12, 10, 40, false, true, 1e6f}},
    {"Large", 107, 4, {30, 60, 10, 127, false, false}},
    {"LargeSharedErrors", 109, 2, {30, 40, 10, 60, false, false, 1e6f}},
};

class FastSearchMatchesPlainLoop : public ::testing::TestWithParam<Family> {};

TEST_P(FastSearchMatchesPlainLoop, EveryFieldBitForBit) {
    const Family& family = GetParam();
    // One generator runs through the whole family, so case i can be reached again only by drawing
    // all the cases before it.
    Draw r{std::mt19937_64(family.seed)};
    for (int i = 0; i < family.cases; ++i) {
        const GearStock stock = drawStock(r, family.shape);
        const float target = drawTarget(r, stock);
        const SearchValues before = drawBefore(r);
        // Stops the family at its first mismatch; the family name and the index printed here
        // identify the case.
        ASSERT_TRUE(agrees(stock, target, before)) << "case " << i;
    }
}

// The family name becomes part of the test name, so it must be unique and hold only characters
// GoogleTest accepts there, which rules out spaces and dashes.
INSTANTIATE_TEST_SUITE_P(RandomStocks, FastSearchMatchesPlainLoop, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& param) {
                             return std::string(param.param.name);
                         });

// ---------------------------------------------------------------------------
// Chosen cases.

const std::vector<float> kTenWheels = {20, 25, 30, 35, 40, 45, 50, 55, 60, 65};

TEST(FastSearch, TenWheelsTenThreadsPerInchMatchesAfter404Trains) {
    const SearchValues before{};
    const auto fast = fastSearch(stockOf(8, kTenWheels), 0.1f, before);
    ASSERT_TRUE(fast);
    EXPECT_TRUE(fast->exactMatch);
    // With 20 as first driver, the second drivers 25 to 55 take 7 x 56 = 392 trains. Then 60
    // follows: 7 trains with 25 as first driven wheel, and 50 is the fifth partner of 30, giving
    // 392 + 7 + 5 = 404.
    EXPECT_EQ(fast->values.trainsTried, 404.0f);
    EXPECT_EQ(fast->progressCount, 403.0f);
    EXPECT_EQ(fast->values.bestError, 0.0f);
    // 20 x 60 / (30 x 50) is 0.8, and over 8 threads per inch that cuts 0.1 inch.
    EXPECT_EQ(fast->values.bestTrain, (WheelTrain{20, 60, 30, 50}));
    EXPECT_TRUE(agrees(stockOf(8, kTenWheels), 0.1f, before));
}

TEST(FastSearch, TenWheelsFinestPitchWinsWhenNothingIsClose) {
    const auto fast = fastSearch(stockOf(8, kTenWheels), 0.001f, SearchValues{});
    ASSERT_TRUE(fast);
    EXPECT_FALSE(fast->exactMatch);
    // All ordered choices of four from ten wheels: 10 x 9 x 8 x 7.
    EXPECT_EQ(fast->values.trainsTried, 5040.0f);
    // The two smallest wheels drive the two largest: 500 / 3900 / 8 is about 0.016 inch. Swapping
    // the drivers or the driven wheels cuts the same pitch, so the first such train in loop order
    // is expected.
    EXPECT_EQ(fast->values.bestTrain, (WheelTrain{20, 25, 60, 65}));
    EXPECT_TRUE(agrees(stockOf(8, kTenWheels), 0.001f, SearchValues{}));
}

TEST(FastSearch, FewerThanFourWheelsTryNothingButWriteProgress) {
    SearchValues before;
    before.bestTrain = WheelTrain{20, 30, 40, 50};
    before.trialPitch = 0.25f;
    before.trialError = 0.125f;
    before.trainsTried = 77;
    struct {
        // Counts below 1 do not enter the outermost loop, so no progress is written. From 1 to 3.9
        // the loop runs and writes progress, but four different wheels cannot be found.
        float count;
        bool written;
    } const counts[] = {{0, false}, {0.5f, false}, {-3, false}, {1, true},
                        {2, true},  {3, true},     {3.9f, true}};
    for (const auto& c : counts) {
        // The wheels are never read, not even a zero one, nor the target.
        const GearStock stock = stockOf(0, {0, 20, 30}, c.count);
        // A zero leadscrew, a zero wheel or a NaN target would be refused in a stock of four or
        // more wheels. Here they must be accepted, because no train is ever computed.
        for (float target : {0.1f, std::numeric_limits<float>::quiet_NaN()}) {
            const auto fast = fastSearch(stock, target, before);
            ASSERT_TRUE(fast) << c.count;
            EXPECT_EQ(fast->progressWritten, c.written) << c.count;
            // The earlier count of 77 must not survive: the count restarts at 0 and the best error
            // at 100 even when nothing is tried.
            EXPECT_EQ(fast->values.trainsTried, 0.0f);
            EXPECT_EQ(fast->values.bestError, 100.0f);
            EXPECT_TRUE(sameOutcome(*fast, referenceSearch(stock, target, before))) << c.count;
        }
    }
}

// Every comparison with NaN is false, so the loop over wheels does not start. The fast search must
// give that empty outcome rather than refuse, as it does for an infinite count.
TEST(FastSearch, NanWheelCountMakesNoPass) {
    GearStock stock = stockOf(8, kTenWheels);
    stock.wheelCount = std::numeric_limits<float>::quiet_NaN();
    const auto fast = fastSearch(stock, 0.1f, SearchValues{});
    ASSERT_TRUE(fast);
    EXPECT_TRUE(sameOutcome(*fast, referenceSearch(stock, 0.1f, SearchValues{})));
}

// A best error of exactly 100 is no improvement: bestTrain keeps its value.
TEST(FastSearch, ExactlyHundredInchesAwayKeepsTheOldTrain) {
    SearchValues before;
    // None of these tooth counts is in the stock, so a kept train cannot be mistaken for one that
    // was found.
    before.bestTrain = WheelTrain{11, 22, 33, 44};
    // Wheels 10, 10, 20, 20 with lead 1 cut 0.25, 1 and 4 inches exactly.
    const GearStock stock = stockOf(1, {10, 10, 20, 20});
    struct {
        // From -99.75 the nearest pitch, 0.25, is exactly 100 away, and from 104 the pitch 4 is:
        // no improvement. From -99.5 and 103.75 the same pitches are 99.75 away, so the train is
        // replaced.
        float target;
        bool kept;
    } const cases[] = {{-99.75f, true}, {-100.0f, true},  {104.0f, true},
                       {-99.5f, false}, {103.75f, false}, {-96.0f, false}};
    for (const auto& c : cases) {
        const auto fast = fastSearch(stock, c.target, before);
        ASSERT_TRUE(fast);
        EXPECT_EQ(fast->values.bestTrain == before.bestTrain, c.kept) << c.target;
        EXPECT_TRUE(agrees(stock, c.target, before)) << c.target;
    }
}

// Swapped driven wheels and equal tooth counts give equal pitches; the first
// train in loop order must win, over a whole table of leadscrews and targets.
TEST(FastSearch, TiesGoToTheFirstTrainInLoopOrder) {
    // Three wheels of 30, three of 20 and two of 40 make many trains with the same pitch, which
    // differ only in their place in the loop order.
    const std::vector<float> wheels = {30, 20, 30, 20, 40, 20, 30, 40};
    for (float lead : {1.0f, 2.0f, 3.0f, -3.0f, 8.466666f}) {
        for (float target : {0.0f, 0.5f, 0.3f, 0.75f, 1.0f, 1.2f, 2.0f, 4.0f, -1.0f}) {
            EXPECT_TRUE(agrees(stockOf(lead, wheels), target, SearchValues{}));
        }
    }
}

TEST(FastSearch, NegativeLeadscrewIsTheMirrorImage) {
    const GearStock stock = stockOf(-8, kTenWheels);
    const auto fast = fastSearch(stock, -0.1f, SearchValues{});
    ASSERT_TRUE(fast);
    EXPECT_TRUE(fast->exactMatch);
    EXPECT_EQ(fast->values.trainsTried, 404.0f);
    EXPECT_TRUE(agrees(stock, -0.1f, SearchValues{}));
    // Every pitch is negative with this leadscrew, so 0.1 has no exact match and the search must
    // run through all the trains.
    EXPECT_TRUE(agrees(stock, 0.1f, SearchValues{}));
}

// Pitches so fine they round to zero or below the normal range.
TEST(FastSearch, UnderflowingPitchesStillAgree) {
    // The finest train, 1e-5 x 1e-5 / (4 x 2) over 1e30, cuts about 1.25e-41 inch, below the
    // smallest normal single.
    const GearStock stock = stockOf(1e30f, {1e-5f, 2e-5f, 1e-5f, 3e-5f, 1, 2, 4});
    for (float target : {0.0f, -0.0f, 1e-45f, 1e-40f, 1e-35f, 1.0f}) {
        EXPECT_TRUE(agrees(stock, target, SearchValues{})) << target;
    }
}

// ---------------------------------------------------------------------------
// Where the search must leave the work to the plain loop.

TEST(FastSearch, RefusesWhatItCannotProve) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each helper spoils one thing in a stock that is otherwise accepted with target 0.1, so a
    // refusal can be put down to that one change.
    auto withWheel = [](int k, float teeth) {
        GearStock stock = stockOf(8, kTenWheels);
        stock.setWheel(k, teeth);
        return stock;
    };
    // Refusal begins short of overflow: with a lead of 1e-35 the coarsest pitch is about 7.8e35,
    // still under the single limit of 3.4e38.
    auto withLead = [](float lead) { return stockOf(lead, kTenWheels); };
    auto withCount = [](float count) { return stockOf(8, kTenWheels, count); };
    struct {
        const char* what;
        GearStock stock;
        float target;
    } const refused[] = {
        {"zero wheel", withWheel(3, 0), 0.1f},
        {"zero last wheel", withWheel(10, 0), 0.1f},
        {"negative wheel", withWheel(1, -20), 0.1f},
        {"NaN wheel", withWheel(5, nan), 0.1f},
        {"infinite wheel", withWheel(5, inf), 0.1f},
        {"zero leadscrew", withLead(0), 0.1f},
        {"NaN leadscrew", withLead(nan), 0.1f},
        {"infinite leadscrew", withLead(inf), 0.1f},
        {"NaN target", withLead(8), nan},
        {"infinite target", withLead(8), -inf},
        {"target near the single range", withLead(8), 1e38f},
        {"pitch near the single range", withWheel(1, 1e30f), 0.1f},
        {"pitch near the single range, fine leadscrew", withLead(1e-35f), 0.1f},
        {"count beyond the table", withCount(101), 0.1f},
        {"infinite count", withCount(inf), 0.1f},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(fastSearch(r.stock, r.target, SearchValues{})) << r.what;
    }
    // A zero wheel past the count is never read.
    GearStock stock = withWheel(10, 0);
    // Only nine wheels now count, so the same zero in tenth place that is refused above must be
    // accepted.
    stock.wheelCount = 9.5f;
    EXPECT_TRUE(agrees(stock, 0.1f, SearchValues{}));
}

// ---------------------------------------------------------------------------
// Beyond 16,777,216 trains the single-precision count stops.

std::vector<float> workshopSet(int n, std::uint64_t seed) {
    Draw r{std::mt19937_64(seed)};
    std::vector<float> wheels;
    // Keep the upper limit below 127: the late-match test relies on no drawn wheel having 127 or
    // 131 teeth.
    for (int k = 0; k < n; ++k) wheels.push_back(static_cast<float>(r.uniform(20, 120)));
    return wheels;
}

// Several threads share the first drivers; the first match in loop order
// must win over later ones found sooner, with duplicates cutting it too.
TEST(FastSearch, ThreadedSearchStopsAtTheFirstMatch) {
    Draw r{std::mt19937_64(110)};
    for (int i = 0; i < 12; ++i) {
        const int n = r.uniform(30, 60);
        std::vector<float> wheels;
        // There are only 41 tooth counts to draw from, so a stock of more than 41 wheels is
        // certain to hold duplicates.
        for (int k = 0; k < n; ++k) wheels.push_back(static_cast<float>(r.uniform(20, 60)));
        const GearStock stock = stockOf(r.pick<float>({8, 4, -6, 8.466666f}), wheels);
        // The train behind the target has one of the first two wheels as first driver, so a match
        // lies early while other threads may be working on later drivers.
        const float target = pitchOfSomeTrain(r, stock, true, false);
        ASSERT_TRUE(agrees(stock, target, drawBefore(r))) << "case " << i;
    }
}

// The thread count is a setting of speed alone: one thread or many, with a
// match early or late, the outcome is the same.
TEST(FastSearch, EveryThreadCountGivesTheSameOutcome) {
    Draw r{std::mt19937_64(111)};
    for (int i = 0; i < 6; ++i) {
        std::vector<float> wheels;
        for (int k = 0; k < 40; ++k) wheels.push_back(static_cast<float>(r.uniform(20, 80)));
        const GearStock stock = stockOf(8, wheels);
        // Cases 0, 2 and 4 match early and case 3 late; 1 and 5 are left to chance. Case 0 asks
        // for both, and early is tested first.
        const float target = pitchOfSomeTrain(r, stock, i % 2 == 0, i % 3 == 0);
        const SearchValues before = drawBefore(r);
        // The run with one thread is the yardstick here; the plain loop takes no part in this
        // test.
        const auto one = fastSearch(stock, target, before, 1);
        ASSERT_TRUE(one.has_value()) << "case " << i;
        for (int threads : {2, 3, kFastSearchThreads}) {
            EXPECT_EQ(fastSearch(stock, target, before, threads), one)
                << "case " << i << ", " << threads << " threads";
        }
    }
}

TEST(FastSearch, SaturatedCountWithoutMatch) {
    // Seventy wheels make 70 x 69 x 68 x 67 = 22,005,480 trains, well past 2^24.
    const GearStock stock = stockOf(8, workshopSet(70, 7));
    const float target = 0.0123456f;
    const auto fast = fastSearch(stock, target, SearchValues{});
    ASSERT_TRUE(fast);
    ASSERT_FALSE(fast->exactMatch);
    // In single precision 16,777,216 + 1 rounds back to 16,777,216, so the count stands still
    // while the search goes on. The fast search must report this figure, not the true number.
    EXPECT_EQ(fast->values.trainsTried, 16777216.0f);
    EXPECT_TRUE(agrees(stock, target, SearchValues{}));
}

TEST(FastSearch, SaturatedCountWithLateMatch) {
    // Only the last two wheels with the two fractional ones cut this pitch
    // (127 and 131 are primes no other wheel holds), so the match comes after
    // more than 2^24 trains.
    std::vector<float> wheels = workshopSet(67, 8);
    // These become wheels 68 and 69. Both are drivers in the match, so the first 67 first drivers
    // must be exhausted: 67 x 68 x 67 x 66 = 20,146,632 trains come before it.
    wheels.push_back(127);
    wheels.push_back(131);
    GearStock stock = stockOf(8, wheels);
    const float target = trainPitch(WheelTrain{131, 127, 20.5f, 21.5f}, 8);
    // Replaces two drawn wheels instead of adding any. The counts must equal those in the target
    // above, or no train would match it exactly.
    stock.setWheel(3, 20.5f);
    stock.setWheel(4, 21.5f);
    const auto fast = fastSearch(stock, target, SearchValues{});
    ASSERT_TRUE(fast);
    ASSERT_TRUE(fast->exactMatch);
    EXPECT_EQ(fast->values.trainsTried, 16777216.0f);
    // Equal to trainsTried here, though one less in the ten-wheel match, because both have reached
    // the value where the count stands still.
    EXPECT_EQ(fast->progressCount, 16777216.0f);
    EXPECT_TRUE(agrees(stock, target, SearchValues{}));
}

}  // namespace
}  // namespace wheelfit
