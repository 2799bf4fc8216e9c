// What wheelchart holds at once (its peak resident set, as the system counts
// it): a CSV chart is written as its rows are found, so that it holds no
// more for more alternatives, and for more threads only the list of threads;
// a text chart or a page holds its rows' data, not their text, and writes
// its text as it lays it out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/chart/run_program.h"

namespace wheelfit {
namespace {

using testing::fileText;
using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;

// `count` threads of distinct pitches, 4tpi and finer.
std::vector<std::string> manyThreads(int count) {
    std::vector<std::string> threads;
    for (int i = 0; i < count; ++i) threads.push_back("4." + std::to_string(100000 + i) + "tpi");
    return threads;
}

ProgramRun chartRun(const std::string& format, const std::string& wheels,
                    const std::string& alternatives, int threads, const std::string& jobs,
                    const std::string& outPath = "") {
    TempDir dir;
    // Through the launcher, whose figure is the program's own.
    const std::string peak = dir.file("peak");
    std::vector<std::string> args = {
        peak, WHEELCHART_PROGRAM, "-q", "-w",   wheels,   "-l", "8tpi", "-t", "2",
        "-a", alternatives,       "-f", format, "--jobs", jobs};
    for (const std::string& t : manyThreads(threads)) args.push_back(t);
    ProgramRun run = runProgram(WHEELFIT_PEAK_LAUNCHER, args, dir.path(), "", outPath);
    EXPECT_EQ(run.status, 0) << run.err;
    run.peakKilobytes = std::stol(fileText(peak));
    return run;
}

ProgramRun csvChart(const std::string& wheels, const std::string& alternatives, int threads,
                    const std::string& jobs) {
    return chartRun("csv", wheels, alternatives, threads, jobs);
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
    // That list grows as much with one train a row, whose CSV is a sixth.
    const ProgramRun thousandOfOne = csvChart("20,40,60", "1", 1000, "4");
    const ProgramRun tenThousandOfOne = csvChart("20,40,60", "1", 10000, "4");
    const long listGrown = tenThousandOfOne.peakKilobytes - thousandOfOne.peakKilobytes;
    const long moreCsvKilobytes =
        csvKilobytes - static_cast<long>(tenThousandOfOne.out.size() / 1024);
    EXPECT_LT(grown, listGrown + moreCsvKilobytes / 8)
        << thousand.peakKilobytes << " KB for 1,000 threads, " << tenThousand.peakKilobytes
        << " KB for 10,000; with one train a row " << thousandOfOne.peakKilobytes << " KB and "
        << tenThousandOfOne.peakKilobytes << " KB; " << csvKilobytes << " KB of CSV";
}

TEST(ChartMemory, TextAndPageHoldTheirRowsNotTheirText) {
#ifdef WHEELFIT_SANITIZED
    GTEST_SKIP() << "the sanitizers' own memory hides the program's";
#endif
    // 132 trains of two wheels from twelve, 100 a row: 10,000 lines and
    // 100,000, the page some 100 MB of it (not kept: /dev/null takes it).
    const std::string twelve = "20,25,30,35,40,45,50,55,60,65,70,127";
    const ProgramRun textOfHundred = chartRun("text", twelve, "100", 100, "4", "/dev/null");
    const ProgramRun textOfThousand = chartRun("text", twelve, "100", 1000, "4", "/dev/null");
    const ProgramRun pageOfThousand = chartRun("html", twelve, "100", 1000, "4", "/dev/null");
    // A line's train, its figures and its teeth take some 250 bytes; its
    // text held as cells would take 15 strings of 32 bytes at least.
    const long lines = 90000;
    const long bytesPerLine =
        (textOfThousand.peakKilobytes - textOfHundred.peakKilobytes) * 1024 / lines;
    EXPECT_LT(bytesPerLine, 400) << textOfHundred.peakKilobytes << " KB for 10,000 lines, "
                                 << textOfThousand.peakKilobytes << " KB for 100,000";
    // Both hold the same rows; the page, fourteen times the text, held
    // whole would add its 100 MB, the text held whole its 7 MB.
    EXPECT_LE(pageOfThousand.peakKilobytes, textOfThousand.peakKilobytes * 11 / 10)
        << pageOfThousand.peakKilobytes << " KB for the page, " << textOfThousand.peakKilobytes
        << " KB for the text";
    EXPECT_LE(textOfThousand.peakKilobytes, pageOfThousand.peakKilobytes * 11 / 10)
        << pageOfThousand.peakKilobytes << " KB for the page, " << textOfThousand.peakKilobytes
        << " KB for the text";
}

}  // namespace
}  // namespace wheelfit
