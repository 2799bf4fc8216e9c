// The progress bar: quiet for the first half second, then a bar that the end
// wipes; never a byte when it is not enabled.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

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
    EXPECT_EQ(pipe.drain(), "\r" + std::string(80, ' ') + "\r");
    bar.finish();
    EXPECT_EQ(pipe.drain(), "");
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
