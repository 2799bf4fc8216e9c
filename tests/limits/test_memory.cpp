// What wheelchart holds at once (its peak resident set, as the system counts
// it): a CSV chart is written as its rows are found, so that it holds no
// more for more alternatives, and for more threads only the list of threads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/chart/run_program.h"

namespace wheelfit {
namespace {

using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;

// `count` threads of distinct pitches, 4tpi and finer.
std::vector<std::string> manyThreads(int count) {
    std::vector<std::string> threads;
    for (int i = 0; i < count; ++i) threads.push_back("4." + std::to_string(100000 + i) + "tpi");
    return threads;
}

ProgramRun csvChart(const std::string& wheels, const std::string& alternatives, int threads,
                    const std::string& jobs) {
    TempDir dir;
    std::vector<std::string> args = {"-q", "-w",         wheels, "-l",  "8tpi",   "-t", "2",
                                     "-a", alternatives, "-f",   "csv", "--jobs", jobs};
    for (const std::string& t : manyThreads(threads)) args.push_back(t);
    ProgramRun run = runProgram(WHEELCHART_PROGRAM, args, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return run;
}

TEST(CsvMemory, HeldTheSameForMoreAlternativesAndOnlyTheThreadListForMoreThreads) {
#ifdef WHEELFIT_SANITIZED
    GTEST_SKIP() << "the sanitizers' own memory hides the program's";
#endif
    // 132 trains of two wheels from twelve: 300 rows of 1 or 100 lines, on
    // one thread (each further thread holds a few rows of its own).
    const std::string twelve = "20,25,30,35,40,45,50,55,60,65,70,127";
    const ProgramRun one = csvChart(twelve, "1", 300, "1");
    const ProgramRun hundred = csvChart(twelve, "100", 300, "1");
    EXPECT_GT(hundred.out.size(), 50 * one.out.size());
    EXPECT_LE(hundred.peakKilobytes, one.peakKilobytes * 11 / 10)
        << one.peakKilobytes << " KB with 1 alternative, " << hundred.peakKilobytes
        << " KB with 100; " << hundred.out.size() << " bytes of CSV";

    // Six trains of three wheels: ten times the rows, -a 100 taking all.
    const ProgramRun thousand = csvChart("20,40,60", "100", 1000, "4");
    const ProgramRun tenThousand = csvChart("20,40,60", "100", 10000, "4");
    const long grown = tenThousand.peakKilobytes - thousand.peakKilobytes;
    const long csvKilobytes = static_cast<long>(tenThousand.out.size() / 1024);
    // The threads' own list (a few hundred bytes each) is all that grows: far
    // less than the chart, which a program holding its output would hold.
    EXPECT_LT(grown, csvKilobytes / 4)
        << thousand.peakKilobytes << " KB for 1,000 threads, " << tenThousand.peakKilobytes
        << " KB for 10,000; " << csvKilobytes << " KB of CSV";
}

}  // namespace
}  // namespace wheelfit
