#include "chart/parallel_for.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

#if !WHEELFIT_SINGLE_THREADED
#include <sched.h>

#include <system_error>
#include <thread>
#endif

namespace wheelfit::chart {
namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// What the threads of one loop share, under one lock.
class LoopState {
  public:
    explicit LoopState(const ParallelLoop& loop) : loop_(loop), done_(loop.count, false) {}

    // A worker's life: items until there are none or the loop stops.
    void work() {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            changed_.wait(guard, [&] { return stopped() || mayBegin(); });
            if (stopped()) return;
            doOne(guard);
        }
    }

    // The calling thread's part: items finished in order and progress told;
    // items done by itself while no worker runs.
    void lead() {
        std::unique_lock<std::mutex> guard(lock_);
        auto lastReport = std::chrono::steady_clock::now();
        for (;;) {
            while (!failure_ && finished_ < loop_.count && done_[finished_]) finishNext(guard);
            const auto now = std::chrono::steady_clock::now();
            const bool allDone = doneCount_ == loop_.count;
            if (loop_.progress && (allDone || now - lastReport >= kProgressInterval)) {
                lastReport = now;
                tell(guard, [&, done = doneCount_] { loop_.progress(done); });
            }
            if (failure_ || finished_ == loop_.count) break;
            if (workers_ == 0 && mayBegin()) {
                doOne(guard);
            } else {
                changed_.wait_for(guard, kProgressInterval);
            }
        }
        stop_ = true;
        changed_.notify_all();
    }

    void workerStarted() {
        std::lock_guard<std::mutex> guard(lock_);
        ++workers_;
    }
    void workerEnded() {
        std::lock_guard<std::mutex> guard(lock_);
        --workers_;
        changed_.notify_all();
    }

    void rethrowFailure() const {
        if (failure_) std::rethrow_exception(failure_);
    }

  private:
    bool stopped() const { return stop_ || failure_ || next_ == loop_.count; }
    bool mayBegin() const {
        return next_ < loop_.count && (loop_.ahead == 0 || next_ < finished_ + loop_.ahead);
    }

    // Runs `call` without the lock; its exception stops the loop.
    template <class Call>
    bool tell(std::unique_lock<std::mutex>& guard, Call call) {
        guard.unlock();
        std::exception_ptr failed;
        try {
            call();
        } catch (...) {
            failed = std::current_exception();
        }
        guard.lock();
        if (failed && !failure_) failure_ = failed;
        changed_.notify_all();
        return !failed;
    }

    void doOne(std::unique_lock<std::mutex>& guard) {
        const std::size_t item = next_++;
        if (!tell(guard, [&] { loop_.work(item); })) return;
        done_[item] = true;
        ++doneCount_;
    }

    void finishNext(std::unique_lock<std::mutex>& guard) {
        const std::size_t item = finished_;
        if (loop_.finished && !tell(guard, [&] { loop_.finished(item); })) return;
        ++finished_;
        changed_.notify_all();
    }

    const ParallelLoop& loop_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<bool> done_;
    std::size_t next_ = 0;       // the next item to begin
    std::size_t doneCount_ = 0;  // items done
    std::size_t finished_ = 0;   // items handed to `finished`, in order
    std::size_t workers_ = 0;    // worker threads running
    bool stop_ = false;
    std::exception_ptr failure_;
};

#if WHEELFIT_SINGLE_THREADED

void runLoop(LoopState& state, std::size_t) {
    state.lead();
}

#else

// Starts up to `wanted` workers; one the system refuses ends the starting,
// and the loop goes on with those that run.
void runLoop(LoopState& state, std::size_t wanted) {
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < wanted; ++w) {
        state.workerStarted();
        try {
            workers.emplace_back([&state] {
                state.work();
                state.workerEnded();
            });
        } catch (const std::system_error&) {
            state.workerEnded();
            break;
        }
    }
    state.lead();
    for (std::thread& t : workers) t.join();
}

#endif

}  // namespace

std::size_t availableJobs() {
#if WHEELFIT_SINGLE_THREADED
    return 1;
#else
    // Up to 1024 processors fit the fixed set; a larger machine takes a
    // larger one.
    for (std::size_t cpus = CPU_SETSIZE; cpus <= 1u << 16; cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        const int got = sched_getaffinity(0, size, set);
        const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (got == 0) return std::max(1, count);
        if (errno != EINVAL) break;
    }
    return 1;
#endif
}

void parallelFor(const ParallelLoop& loop) {
    if (loop.count == 0) return;
    LoopState state(loop);
    // The calling thread works only while no worker does, so that it tells
    // the finished items and the progress as they come.
    const std::size_t workers = std::min(loop.jobs, loop.count);
    runLoop(state, workers > 1 ? workers : 0);
    state.rethrowFailure();
}

}  // namespace wheelfit::chart
