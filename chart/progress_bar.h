// A progress bar on standard error for a chart that takes a while: drawn only
// on a terminal and only once the work has run for half a second.
#pragma once

#include <chrono>
#include <cstddef>

namespace wheelfit::chart {

class ProgressBar {
  public:
    // `fd` is where it draws; a bar that is not enabled never writes.
    ProgressBar(bool enabled, int fd);
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(std::size_t done, std::size_t total);
    // Wipes the bar, if one was drawn.
    void finish();

  private:
    bool enabled_;
    int fd_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace wheelfit::chart
