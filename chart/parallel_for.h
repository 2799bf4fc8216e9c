// One loop over independent items spread over threads, for every search of
// the chart's rows: as many threads as the system lets start (the calling
// thread alone at the least), the same results whatever their number, and
// none at all in a build without threads.
#pragma once

#include <cstddef>
#include <functional>

namespace wheelfit::chart {

// The processors this process may run on (its CPU affinity, as taskset
// sets it), at least 1; 1 in a build without threads.
std::size_t availableJobs();

struct ParallelLoop {
    std::size_t count = 0;  // items 0 to count - 1
    std::size_t jobs = 1;   // threads doing items at the most
    // Does one item; from any thread, each item once.
    std::function<void(std::size_t item)> work;
    // Takes one item once it and every item before it are done: in order, on
    // the calling thread. May be empty.
    std::function<void(std::size_t item)> finished;
    // Items done so far, on the calling thread, now and then and once all
    // are done. May be empty.
    std::function<void(std::size_t done)> progress;
    // Items done but not yet finished, at the most (0: no bound), so that
    // what they hold stays bounded however many items there are.
    std::size_t ahead = 0;
};

// Runs the loop to its end. Threads the system refuses to start are done
// without. The first exception of an item or a callback stops it: no item
// is begun after it, and it is thrown again here once every thread has ended.
void parallelFor(const ParallelLoop& loop);

}  // namespace wheelfit::chart
