// The loop that searches the chart's rows: every item once, the finished ones
// handed over in order on the calling thread, within the bound of items held,
// failures thrown back, and as many threads as the process's CPU affinity.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "chart/parallel_for.h"

namespace wheelfit::chart {
namespace {

// One run of the loop. An ahead of 0 switches the bound check below off, so those cases test only
// count, order and thread.
struct LoopCase {
    std::size_t count;
    std::size_t jobs;
    std::size_t ahead;
};

TEST(ParallelFor, EveryItemOnceFinishedInOrderOnTheCallingThreadWithinTheBound) {
    // The cases include no items at all, more jobs than items (50 on 64), one job, and bounds
    // smaller than the number of items.
    const std::vector<LoopCase> cases = {
        {0, 1, 0},   {1, 1, 0},  {1, 8, 0},  {7, 1, 0},  {7, 3, 0},   {50, 4, 0},
        {50, 64, 0}, {50, 4, 1}, {50, 4, 2}, {50, 1, 1}, {200, 6, 5}, {3, 8, 2},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.count << " items, " << c.jobs << " jobs, " << c.ahead << " ahead");
        const auto caller = std::this_thread::get_id();
        // One slot more than there are items, so the array has an element even for a count of 0.
        std::unique_ptr<std::atomic<int>[]> doneTimes(new std::atomic<int>[c.count + 1]);
        for (std::size_t i = 0; i <= c.count; ++i) doneTimes[i] = 0;
        std::atomic<std::size_t> finishedCount{0};
        std::atomic<bool> beyondBound{false};
        std::vector<std::size_t> finished;
        bool finishedElsewhere = false;
        bool finishedBeforeDone = false;
        std::size_t lastProgress = 0;
        std::size_t progressCalls = 0;
        ParallelLoop loop;
        loop.count = c.count;
        loop.jobs = c.jobs;
        loop.ahead = c.ahead;
        loop.work = [&](std::size_t i) {
            // Item i may start only while i < finished + ahead: with 3 finished and 2 ahead, items
            // 3 and 4 may run and 5 sets the flag. The count only grows, so a late read can hide a
            // breach but never invent one.
            if (c.ahead > 0 && i >= finishedCount + c.ahead) beyondBound = true;
            ++doneTimes[i];
        };
        loop.finished = [&](std::size_t i) {
            finishedElsewhere |= std::this_thread::get_id() != caller;
            // Anything but 1 is wrong here: 0 means handed over before its work was done, 2 means
            // worked twice.
            finishedBeforeDone |= doneTimes[i] != 1;
            finished.push_back(i);
            // Raised last, so an item still counts as held while its callback runs.
            ++finishedCount;
        };
        loop.progress = [&](std::size_t done) {
            // Repeated values are allowed, a step back is not.
            EXPECT_GE(done, lastProgress);
            lastProgress = done;
            ++progressCalls;
        };
        parallelFor(loop);
        for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(doneTimes[i], 1) << "item " << i;
        // Fatal, because the next loop indexes finished up to count.
        ASSERT_EQ(finished.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(finished[i], i);
        EXPECT_FALSE(finishedElsewhere);
        EXPECT_FALSE(finishedBeforeDone);
        EXPECT_FALSE(beyondBound);
        EXPECT_EQ(lastProgress, c.count);
        // An empty loop must not report progress at all; any other must do so at least once.
        EXPECT_EQ(progressCalls > 0, c.count > 0);
    }
}

TEST(ParallelFor, TheFirstFailureOfAnItemOrOfTheCallerIsThrownOnceAllThreadsEnd) {
    for (std::size_t jobs : {1u, 2u, 5u}) {
        SCOPED_TRACE(::testing::Message() << jobs << " jobs");
        std::atomic<int> running{0};
        std::vector<std::size_t> finished;
        ParallelLoop loop;
        loop.count = 100;
        loop.jobs = jobs;
        loop.ahead = 4;
        loop.work = [&](std::size_t i) {
            ++running;
            if (i == 10) {
                // The throw skips the decrement at the end of the lambda, so it is done here
                // first; otherwise running would stay at 1.
                --running;
                throw std::runtime_error("item 10");
            }
            --running;
        };
        loop.finished = [&](std::size_t i) { finished.push_back(i); };
        try {
            parallelFor(loop);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "item 10");
        }
        EXPECT_EQ(running, 0);  // no thread still at work once it is thrown
        // Item 10 never completes and the order has no gaps, so at most items 0 to 9 are handed
        // over; how many depends on timing.
        EXPECT_LE(finished.size(), 10u);
        for (std::size_t i = 0; i < finished.size(); ++i) EXPECT_EQ(finished[i], i);

        std::size_t finishCalls = 0;
        // The same loop again, now with work that cannot fail, so the only exception comes from
        // the finished callback.
        loop.work = [](std::size_t) {};
        loop.finished = [&](std::size_t i) {
            ++finishCalls;
            if (i == 3) throw std::runtime_error("writing 3");
        };
        try {
            parallelFor(loop);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "writing 3");
        }
        // Items 0, 1, 2 and 3: none may be handed over after the one that threw.
        EXPECT_EQ(finishCalls, 4u);
    }
}

// The processors of this thread's affinity, for as long as it lives.
class PinnedTo {
  public:
    // The old mask is saved before the new one is set, since the destructor puts it back. Pid 0
    // means the calling thread.
    explicit PinnedTo(const std::vector<int>& cpus) {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu : cpus) CPU_SET(cpu, &set);
        pinned_ = sched_setaffinity(0, sizeof set, &set) == 0;
    }
    ~PinnedTo() { sched_setaffinity(0, sizeof saved_, &saved_); }
    bool pinned() const { return pinned_; }

  private:
    cpu_set_t saved_;
    bool pinned_ = false;
};

TEST(ParallelFor, TheJobsAvailableAreTheProcessorsOfTheAffinity) {
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    EXPECT_EQ(availableJobs(), static_cast<std::size_t>(CPU_COUNT(&mine)));
    // Allowed processors need not start at 0 or be adjacent: with 2 and 5 allowed, pinning to 0
    // would fail.
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mine)) allowed.push_back(cpu);
    // With a single allowed processor only the first pass runs.
    for (std::size_t n = 1; n <= 2 && n <= allowed.size(); ++n) {
        // Destroyed at the end of each pass, so the next one starts from the full mask again.
        PinnedTo pin({allowed.begin(), allowed.begin() + static_cast<std::ptrdiff_t>(n)});
        ASSERT_TRUE(pin.pinned());
        EXPECT_EQ(availableJobs(), n);
    }
}

}  // namespace
}  // namespace wheelfit::chart
