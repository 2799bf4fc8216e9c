#include "chart/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace wheelfit::chart {
namespace {

constexpr auto kQuietTime = std::chrono::milliseconds(500);
constexpr std::size_t kBarCells = 40;
constexpr std::size_t kFewestCells = 10;  // below that, the count alone
constexpr std::size_t kDefaultColumns = 80;

void writeAll(int fd, const std::string& text) {
    std::size_t put = 0;
    while (put < text.size()) {
        const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
        if (n <= 0) return;  // the bar is a courtesy; a failing terminal only loses it
        put += static_cast<std::size_t>(n);
    }
}

// The terminal's width, or 80 when it cannot tell.
std::size_t terminalColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultColumns;
}

}  // namespace

ProgressBar::ProgressBar(bool enabled, int fd, std::size_t columns)
    : enabled_(enabled), fd_(fd), columns_(columns), start_(std::chrono::steady_clock::now()) {}

void ProgressBar::update(std::size_t done, std::size_t total) {
    if (!enabled_ || total == 0 || done >= total) return;
    if (std::chrono::steady_clock::now() - start_ < kQuietTime) return;
    // The last column stays free: a full line would wrap, and the next draw
    // would start a line lower.
    const std::size_t room = (columns_ > 0 ? columns_ : terminalColumns(fd_)) - 1;
    const std::string count = std::to_string(done) + "/" + std::to_string(total) + " rows";
    const std::string label = "wheelchart: ";
    const std::size_t framed = label.size() + 3 + count.size();  // "[", "] "
    std::string line;
    if (room >= framed + kFewestCells) {
        const std::size_t cells = std::min(kBarCells, room - framed);
        const std::size_t filled = done * cells / total;
        line = label + "[" + std::string(filled, '#') + std::string(cells - filled, '.') + "] " +
               count;
    } else if (room >= label.size() + count.size()) {
        line = label + count;
    } else {
        return;
    }
    // Blanks over what a longer line before left behind.
    const std::size_t width = line.size();
    if (width < drawn_) line += std::string(drawn_ - width, ' ');
    writeAll(fd_, "\r" + line);
    drawn_ = std::max(drawn_, width);
}

void ProgressBar::finish() {
    if (drawn_ == 0) return;
    writeAll(fd_, "\r" + std::string(drawn_, ' ') + "\r");
    drawn_ = 0;
}

}  // namespace wheelfit::chart
