// The change-wheel search made fast, with the plain loop's outcome bit for bit.
//
// Why it gives the same answer. For a fixed first driver a and driven pair
// (c, d) the quotient q = driver1 / (driven1 * driven2 * lead) is one extended
// value, and a second driver of v teeth cuts store(q * v). Every rounding is
// monotone, so for positive values the pitch never falls as v grows. The error
// store(|target - pitch|) never rises while the pitch is at or below the
// target and never falls above it. Over the distinct tooth counts sorted
// ascending the errors therefore fall, then rise: the best second driver of
// the group stands next to the first count whose pitch exceeds the target,
// and the counts of equal error form one run around that point. Trains are
// weighed by (error, a, b, c, d), so of equal errors the first in loop order
// wins wherever it was found, and the first exact match is the least key of
// error 0. The counts the plain loop leaves behind follow in closed form.
//
// Preconditions (otherwise the caller runs the plain loop):
//   - wheelCount below 101, so the indexes stay within the table; below 1 or NaN the
//     loops make no pass and the outcome is written directly;
//   - with four or more wheels: the leadscrew finite and not zero, every wheel
//     used finite and above zero, the target finite, and the target and the
//     largest pitch the stock can cut both within kMagnitudeLimit, so that no
//     step of the search can overflow (the extended range dwarfs any product
//     or quotient of three singles, so only the stores could);
//   - a negative leadscrew is searched as its mirror image: negating the
//     leadscrew and the target negates every pitch and keeps every error bit
//     for bit, since rounding to nearest is symmetric.
#include "bench/fast_search_baseline.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

namespace wheelfit {
namespace {

using num::Ext;

// Far below the single range (3.4e38), so |target - pitch| always stores.
constexpr float kMagnitudeLimit = 1e36f;
// The single-precision counter stops here: 2^24 + 1 rounds back to 2^24.
constexpr std::int64_t kCounterCeiling = std::int64_t{1} << 24;
// Below this many wheels one thread is quicker than starting more.
constexpr int kThreadedWheels = 24;

float savedCount(std::int64_t count) {
    return static_cast<float>(std::min(count, kCounterCeiling));
}

// Where a train stands in loop order among the trains of four different
// indexes, counted from 1.
std::int64_t trainOrdinal(int a, int b, int c, int d, int n) {
    const std::int64_t m = n;
    auto below = [](int index, std::initializer_list<int> taken) {
        std::int64_t count = index - 1;
        for (int t : taken) count -= (t < index) ? 1 : 0;
        return count;
    };
    return below(a, {}) * (m - 1) * (m - 2) * (m - 3) + below(b, {a}) * (m - 2) * (m - 3) +
           below(c, {a, b}) * (m - 3) + below(d, {a, b, c}) + 1;
}

// A train as the search weighs it: its error, then its place in loop order.
struct Candidate {
    float error = 0;
    int a = 0, b = 0, c = 0, d = 0;
    bool found = false;
};

bool precedes(const Candidate& x, const Candidate& y) {
    if (x.error != y.error) return x.error < y.error;
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    if (x.c != y.c) return x.c < y.c;
    return x.d < y.d;
}

// Keeps the better of the two; a train needs an error below the starting
// best error to count at all.
void offer(Candidate& best, const Candidate& c) {
    if (!c.found || !(c.error < kStartingBestError)) return;
    if (!best.found || precedes(c, best)) best = c;
}

// A train with this error could still become (or tie) the best.
bool canCompete(const Candidate& best, float error) {
    return error < kStartingBestError && (!best.found || error <= best.error);
}

// The wheels arranged for the search, built once per search.
class WheelTable {
  public:
    WheelTable(const GearStock& stock, int n, float lead) : n_(n) {
        for (int k = 1; k <= n; ++k) teeth_[k] = stock.wheel(k);
        byTeeth_.resize(n);
        for (int k = 0; k < n; ++k) byTeeth_[k] = k + 1;
        std::stable_sort(byTeeth_.begin(), byTeeth_.end(),
                         [&](int x, int y) { return teeth_[x] < teeth_[y]; });
        for (int k : byTeeth_) {
            if (values_.empty() || values_.back() != teeth_[k]) {
                values_.push_back(teeth_[k]);
                valueExt_.push_back(num::ext(teeth_[k]));
                firstOfValue_.push_back(static_cast<int>(indexesByValue_.size()));
            }
            indexesByValue_.push_back(k);  // ascending within a value (stable sort)
        }
        firstOfValue_.push_back(static_cast<int>(indexesByValue_.size()));
        // The pitch's first two products (driven1 * driven2 * lead), shared by
        // every first driver.
        drivenProduct_.resize(static_cast<std::size_t>((n + 1) * (n + 1)));
        for (int c = 1; c <= n; ++c)
            for (int d = 1; d <= n; ++d)
                drivenProduct_[slot(c, d)] =
                    num::mul(num::mul(num::ext(teeth_[c]), num::ext(teeth_[d])), num::ext(lead));
    }

    int wheelCount() const { return n_; }
    float teeth(int k) const { return teeth_[k]; }
    const std::vector<int>& byTeeth() const { return byTeeth_; }
    int valueCount() const { return static_cast<int>(values_.size()); }
    Ext value(int i) const { return valueExt_[i]; }
    Ext drivenProduct(int c, int d) const { return drivenProduct_[slot(c, d)]; }

    // The lowest wheel index with the i-th tooth count that is none of the
    // three given, or 0 when all of them are taken.
    int freeIndex(int i, int a, int c, int d) const {
        for (int j = firstOfValue_[i]; j < firstOfValue_[i + 1]; ++j) {
            const int k = indexesByValue_[j];
            if (k != a && k != c && k != d) return k;
        }
        return 0;
    }

  private:
    std::size_t slot(int c, int d) const { return static_cast<std::size_t>(c * (n_ + 1) + d); }

    int n_;
    std::array<float, kStockSlots> teeth_{};
    std::vector<int> byTeeth_;   // wheel indexes by tooth count
    std::vector<float> values_;  // distinct tooth counts, ascending
    std::vector<Ext> valueExt_;
    std::vector<int> firstOfValue_;    // into indexesByValue_, one past the end last
    std::vector<int> indexesByValue_;  // wheel indexes grouped by tooth count
    std::vector<Ext> drivenProduct_;   // driven1 * driven2 * lead for (c, d)
};

// Searches the trains of given first drivers; one per thread.
class GroupSearch {
  public:
    GroupSearch(const WheelTable& table, float target) : w_(table), target_(target) {}

    const Candidate& best() const { return best_; }

    void searchFirstDriver(int a) {
        for (int c = 1; c <= w_.wheelCount(); ++c)
            if (c != a) searchFirstDriven(a, c);
    }

  private:
    // The second driven wheels are taken in ascending tooth count: as it grows
    // q cannot grow, so the first second-driver count whose pitch exceeds the
    // target can only move up, and is followed rather than searched afresh.
    void searchFirstDriven(int a, int c) {
        const Ext driver1 = num::ext(w_.teeth(a));
        const int count = w_.valueCount();
        int above = -1;  // first tooth count whose pitch exceeds the target
        for (int d : w_.byTeeth()) {
            if (d == a || d == c) continue;
            const Ext q = num::div(driver1, w_.drivenProduct(c, d));
            auto exceeds = [&](int i) { return pitch(q, i) > target_; };
            if (above < 0) {
                int lo = 0, hi = count;
                while (lo < hi) {
                    const int mid = lo + (hi - lo) / 2;
                    if (exceeds(mid))
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                above = lo;
            } else {
                while (above < count && !exceeds(above)) ++above;
            }
            weighSide(q, a, c, d, above - 1, -1);
            weighSide(q, a, c, d, above, +1);
        }
    }

    float pitch(Ext q, int i) const { return num::store(num::mul(q, w_.value(i))); }

    float error(Ext q, int i) const { return trainError(target_, pitch(q, i)); }

    // Walks away from the target from tooth count `start`: the nearest count
    // with a free wheel decides the error on this side; counts of the same
    // error beyond it may hold a lower second-driver index.
    void weighSide(Ext q, int a, int c, int d, int start, int step) {
        const int count = w_.valueCount();
        Candidate side;
        for (int i = start; i >= 0 && i < count; i += step) {
            const int b = w_.freeIndex(i, a, c, d);
            if (!side.found) {
                if (b == 0) continue;
                const float e = error(q, i);
                if (!canCompete(best_, e)) return;
                side = Candidate{e, a, b, c, d, true};
            } else {
                if (error(q, i) != side.error) break;
                if (b != 0 && b < side.b) side.b = b;
            }
        }
        offer(best_, side);
    }

    const WheelTable& w_;
    float target_;
    Candidate best_;
};

// The first drivers are handed out in ascending order; once one of them holds
// an exact match no later one can matter, since a match is the least key.
Candidate searchAll(const WheelTable& table, float target, int maxThreads) {
    const int n = table.wheelCount();
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const auto most = static_cast<unsigned>(std::max(1, maxThreads));
    const int threads = n >= kThreadedWheels ? static_cast<int>(std::min(most, hardware)) : 1;
    std::atomic<int> nextFirstDriver{1};
    std::atomic<int> exactFirstDriver{n + 1};
    auto work = [&](Candidate& result) {
        GroupSearch search(table, target);
        for (;;) {
            const int a = nextFirstDriver.fetch_add(1);
            if (a > n || a > exactFirstDriver.load()) break;
            search.searchFirstDriver(a);
            if (search.best().found && search.best().error == 0) {
                int seen = exactFirstDriver.load();
                while (a < seen && !exactFirstDriver.compare_exchange_weak(seen, a)) {
                }
            }
        }
        result = search.best();
    };
    std::vector<Candidate> results(static_cast<std::size_t>(threads));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, std::ref(results[t]));
    work(results[0]);
    for (auto& th : pool) th.join();
    Candidate best;
    for (const auto& r : results) offer(best, r);
    return best;
}

bool finitePositive(float v) {
    return std::isfinite(v) && v > 0;
}

// Whether every step of the search provably stays within single range.
bool searchable(const GearStock& stock, int n, float target) {
    const float lead = stock.leadscrewTpi();
    if (!std::isfinite(lead) || lead == 0 || !std::isfinite(target)) return false;
    if (!(std::fabs(target) <= kMagnitudeLimit)) return false;
    float fewest = stock.wheel(1), most = stock.wheel(1);
    for (int k = 1; k <= n; ++k) {
        const float w = stock.wheel(k);
        if (!finitePositive(w)) return false;
        fewest = std::min(fewest, w);
        most = std::max(most, w);
    }
    // The finest train bounds every pitch from above within a few units in
    // the last place of the extended steps; the limit leaves room to spare.
    using namespace num;
    const Ext widest =
        div(mul(ext(most), ext(most)), mul(mul(ext(fewest), ext(fewest)), ext(std::fabs(lead))));
    return widest <= ext(kMagnitudeLimit);
}

WheelTrain trainOf(const GearStock& stock, int a, int b, int c, int d) {
    return WheelTrain{stock.wheel(a), stock.wheel(b), stock.wheel(c), stock.wheel(d)};
}

}  // namespace

std::optional<SearchOutcome> fastSearch(const GearStock& stock, float target,
                                        const SearchValues& before, int maxThreads) {
    SearchOutcome out;
    out.values = before;
    out.values.trainsTried = 0;
    out.values.bestError = kStartingBestError;
    const float limit = stock.wheelCount;
    if (!(limit >= 1)) return out;  // no pass at all, no progress line
    if (!(limit < static_cast<float>(kStockSlots))) return std::nullopt;  // beyond the table
    const int n = static_cast<int>(limit);  // the loop test index <= limit
    out.progressWritten = true;
    if (n < 4) return out;  // every tuple repeats an index: progress shows 0
    if (!searchable(stock, n, target)) return std::nullopt;

    // Negation is exact: the mirror image has the same errors for every train.
    const float lead = stock.leadscrewTpi();
    const bool mirrored = lead < 0;
    const WheelTable table(stock, n, mirrored ? -lead : lead);
    const Candidate best = searchAll(table, mirrored ? -target : target, maxThreads);

    SearchValues& v = out.values;
    if (best.found && best.error == 0) {
        const std::int64_t ordinal = trainOrdinal(best.a, best.b, best.c, best.d, n);
        v.trainsTried = savedCount(ordinal);
        v.bestTrain = trainOf(stock, best.a, best.b, best.c, best.d);
        v.trialPitch = trainPitch(v.bestTrain, lead);
        v.trialError = trainError(target, v.trialPitch);
        v.bestError = v.trialError;
        out.exactMatch = true;
        out.progressCount = savedCount(ordinal - 1);
        return out;
    }
    const std::int64_t m = n;
    v.trainsTried = savedCount(m * (m - 1) * (m - 2) * (m - 3));
    v.trialPitch = trainPitch(trainOf(stock, n, n - 1, n - 2, n - 3), lead);
    v.trialError = trainError(target, v.trialPitch);
    if (best.found) {
        v.bestError = best.error;
        v.bestTrain = trainOf(stock, best.a, best.b, best.c, best.d);
    }
    out.progressCount = v.trainsTried;
    return out;
}

}  // namespace wheelfit
