// A progress bar on standard error for a chart that takes a while: drawn only
// on a terminal and only once the work has run for half a second.
#pragma once

#include <chrono>
#include <cstddef>

namespace wheelfit::chart {

class ProgressBar {
  public:
    // `fd` is where it draws; a bar that is not enabled never writes. It fits
    // within `columns`, or within the terminal's width when that is 0.
    ProgressBar(bool enabled, int fd, std::size_t columns = 0);
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(std::size_t done, std::size_t total);
    // Wipes the bar, if one was drawn.
    void finish();

  private:
    bool enabled_;
    int fd_;
    std::size_t columns_;
    std::size_t drawn_ = 0;  // the width of what is on the line
    std::chrono::steady_clock::time_point start_;
};

}  // namespace wheelfit::chart
