// The progress bar: quiet for the first half second, then a bar that the end
// wipes; never a byte when it is not enabled.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chart/progress_bar.h"

namespace wheelfit::chart {
namespace {

class Pipe {
  public:
    Pipe() {
        EXPECT_EQ(::pipe(fds_), 0);
        ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int writeEnd() const { return fds_[1]; }
    std::string drain() {
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = ::read(fds_[0], buf, sizeof buf)) > 0;) {
            text.append(buf, static_cast<std::size_t>(n));
        }
        return text;
    }

  private:
    int fds_[2] = {-1, -1};
};

TEST(ChartProgressBar, DrawsOnlyAfterHalfASecondAndWipesItselfAtTheEnd) {
    Pipe pipe;
    ProgressBar bar(true, pipe.writeEnd());
    bar.update(1, 4);
    EXPECT_EQ(pipe.drain(), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    bar.update(2, 4);
    EXPECT_EQ(pipe.drain(),
              "\rwheelchart: [" + std::string(20, '#') + std::string(20, '.') + "] 2/4 rows");
    bar.finish();
    EXPECT_EQ(pipe.drain(), "\r" + std::string(63, ' ') + "\r");
    bar.finish();
    EXPECT_EQ(pipe.drain(), "");
}

// A line as wide as the terminal would wrap and every draw would start a line
// lower: the bar keeps the last column free, shrinks, and gives up its bar
// and then itself on narrower terminals.
TEST(ChartProgressBar, FitsTheTerminalsWidth) {
    struct Width {
        std::size_t columns;
        std::string drawn;
    };
    const std::vector<Width> widths = {
        {80, "\rwheelchart: [" + std::string(20, '#') + std::string(20, '.') + "] 2/4 rows"},
        {50, "\rwheelchart: [" + std::string(13, '#') + std::string(13, '.') + "] 2/4 rows"},
        {34, "\rwheelchart: [" + std::string(5, '#') + std::string(5, '.') + "] 2/4 rows"},
        {33, "\rwheelchart: 2/4 rows"},
        {21, "\rwheelchart: 2/4 rows"},
        {20, ""}};
    // One half second for all of them.
    std::vector<std::unique_ptr<Pipe>> pipes;
    std::vector<std::unique_ptr<ProgressBar>> bars;
    for (const Width& w : widths) {
        pipes.push_back(std::make_unique<Pipe>());
        bars.push_back(std::make_unique<ProgressBar>(true, pipes.back()->writeEnd(), w.columns));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(510));
    for (std::size_t i = 0; i < widths.size(); ++i) {
        bars[i]->update(2, 4);
        const std::string drawn = pipes[i]->drain();
        EXPECT_EQ(drawn, widths[i].drawn) << widths[i].columns;
        // "\r" and at most columns - 1
        EXPECT_LT(drawn.size(), widths[i].columns + 1) << widths[i].columns;
    }
}

TEST(ChartProgressBar, AShorterLineBlanksWhatTheLongerOneLeft) {
    Pipe pipe;
    ProgressBar bar(true, pipe.writeEnd(), 80);
    std::this_thread::sleep_for(std::chrono::milliseconds(510));
    bar.update(10, 100);
    bar.update(99, 1000);  // "99/1000" is as long as "10/100" plus one
    bar.update(9, 10);
    const std::string shorter = pipe.drain();
    EXPECT_EQ(shorter.substr(shorter.rfind('\r')),
              "\rwheelchart: [" + std::string(36, '#') + std::string(4, '.') + "] 9/10 rows   ");
    bar.finish();
    // The widest line drawn: 12 + 1 + 40 + 2 + "99/1000 rows".
    EXPECT_EQ(pipe.drain(), "\r" + std::string(67, ' ') + "\r");
}

TEST(ChartProgressBar, WritesNothingWhenNotEnabled) {
    Pipe pipe;
    {
        ProgressBar bar(false, pipe.writeEnd());
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        bar.update(2, 4);
    }
    EXPECT_EQ(pipe.drain(), "");
}

}  // namespace
}  // namespace wheelfit::chart
