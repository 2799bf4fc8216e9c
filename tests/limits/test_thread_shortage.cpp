// wheelchart when the system lets it start fewer threads than it asks for
// (LD_PRELOAD, tests/support/thread_shim.cpp): the same chart, on the threads
// that start or on the calling thread alone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/chart/run_program.h"

namespace wheelfit {
namespace {

using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;

// The shim in front of the child's pthread_create for as long as it lives.
class ThreadsAtMost {
  public:
    explicit ThreadsAtMost(int threads) {
        if (const char* preload = getenv("LD_PRELOAD")) saved_ = preload;
        setenv("LD_PRELOAD", WHEELFIT_THREAD_SHIM, 1);
        setenv("WHEELFIT_THREADS_AT_MOST", std::to_string(threads).c_str(), 1);
    }
    ~ThreadsAtMost() {
        unsetenv("WHEELFIT_THREADS_AT_MOST");
        if (saved_.empty()) {
            unsetenv("LD_PRELOAD");
        } else {
            setenv("LD_PRELOAD", saved_.c_str(), 1);
        }
    }
    ThreadsAtMost(const ThreadsAtMost&) = delete;
    ThreadsAtMost& operator=(const ThreadsAtMost&) = delete;

  private:
    std::string saved_;
};

TEST(ThreadShortage, TheChartIsTheSameWhenThreadsCannotStart) {
    TempDir dir;
    for (const char* format : {"text", "csv", "html"}) {
        const std::vector<std::string> args = {"-w",     "20,25,30,35,40,45,50,55,60,65,127",
                                               "-l",     "8tpi",
                                               "-t",     "2,4",
                                               "-a",     "2",
                                               "-s",     "bsw,ba",
                                               "-f",     format,
                                               "--jobs", "8"};
        const ProgramRun unhindered = runProgram(WHEELCHART_PROGRAM, args, dir.path());
        ASSERT_EQ(unhindered.status, 0) << unhindered.err;
        for (int threads : {0, 1, 3}) {
            ThreadsAtMost shortage(threads);
            const ProgramRun r = runProgram(WHEELCHART_PROGRAM, args, dir.path());
            const std::string what =
                std::string(format) + " with at most " + std::to_string(threads) + " threads";
            EXPECT_EQ(r.signal, 0) << what;
            EXPECT_EQ(r.status, 0) << what << ": " << r.err;
            EXPECT_EQ(r.err, unhindered.err) << what;
            EXPECT_EQ(r.out, unhindered.out) << what;
        }
    }
}

}  // namespace
}  // namespace wheelfit
