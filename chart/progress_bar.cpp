#include "chart/progress_bar.h"

#include <unistd.h>

#include <string>

namespace wheelfit::chart {
namespace {

constexpr auto kQuietTime = std::chrono::milliseconds(500);
constexpr std::size_t kBarCells = 40;

void writeAll(int fd, const std::string& text) {
    std::size_t put = 0;
    while (put < text.size()) {
        const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
        if (n <= 0) return;  // the bar is a courtesy; a failing terminal only loses it
        put += static_cast<std::size_t>(n);
    }
}

}  // namespace

ProgressBar::ProgressBar(bool enabled, int fd)
    : enabled_(enabled), fd_(fd), start_(std::chrono::steady_clock::now()) {}

void ProgressBar::update(std::size_t done, std::size_t total) {
    if (!enabled_ || total == 0 || done >= total) return;
    if (std::chrono::steady_clock::now() - start_ < kQuietTime) return;
    const std::size_t filled = done * kBarCells / total;
    std::string line = "\rwheelchart: [" + std::string(filled, '#') +
                       std::string(kBarCells - filled, '.') + "] " + std::to_string(done) + "/" +
                       std::to_string(total) + " rows";
    writeAll(fd_, line);
    drawn_ = true;
}

void ProgressBar::finish() {
    if (!drawn_) return;
    writeAll(fd_, "\r" + std::string(kBarCells + 40, ' ') + "\r");
    drawn_ = false;
}

}  // namespace wheelfit::chart
