// wheelchart from any gear file: the first byte picks the options (2- and
// 4-wheel trains, alternatives, fewest changes, tolerance, leadscrew, --cuts
// and the format), the rest is GEARS.DAT. The chart is made as the program
// makes it, or refused with a message; a chart's trains use only wheels of
// the stock (none more often than the stock holds it, none of 0 teeth or
// fewer), each row's trains come nearest first and no more than asked, and
// the output holds no control byte but its line ends; a page passes the
// markup check.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "chart/build_chart.h"
#include "chart/chart.h"
#include "chart/command_line.h"
#include "chart/exit_status.h"
#include "chart/formats.h"
#include "chart/lathe.h"
#include "chart/thread_list.h"
#include "fuzz/fuzz_support.h"

using namespace wheelfit;
using namespace wheelfit::chart;

namespace {

std::vector<std::string> argumentsFor(std::uint8_t options) {
    std::vector<std::string> args = {"wheelchart", "-q", "-g", "GEARS.DAT"};
    if ((options & 0x01) != 0) args.insert(args.end(), {"-t", "2,4"});
    if ((options & 0x02) != 0) args.push_back("--fewest-changes");
    if ((options & 0x04) != 0) args.insert(args.end(), {"-a", "3"});
    if ((options & 0x08) != 0 || (options & 0x02) != 0) {
        args.insert(args.end(), {"--tolerance", "2000"});
    }
    if ((options & 0x10) != 0) args.insert(args.end(), {"-l", "8tpi"});
    if ((options & 0x20) != 0) args.insert(args.end(), {"--cuts", "20/40,30/60"});
    static const char* const kFormats[] = {"text", "csv", "html", "text"};
    args.insert(args.end(), {"-f", kFormats[(options >> 6) & 3]});
    args.insert(args.end(), {"20tpi", "1.5mm", "mod1", "11tpi"});
    return args;
}

ChartRequest parsed(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return parseArguments(static_cast<int>(args.size()), argv.data());
}

void writeGearFile(std::string_view bytes) {
    std::ofstream out("GEARS.DAT", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fuzz::finding("cannot write the gear file");
}

void checkTrain(const std::vector<float>& teeth, const std::vector<float>& stock) {
    std::vector<float> left = stock;
    for (float t : teeth) {
        fuzz::require(t > 0, "a train with a wheel of no teeth");
        const auto found = std::find(left.begin(), left.end(), t);
        fuzz::require(found != left.end(), "a train with a wheel the stock does not hold");
        left.erase(found);
    }
}

void checkRows(const Chart& chart) {
    const std::size_t most = chart.request.fewestChanges ? 1 : chart.request.alternatives;
    for (const ChartRow& row : chart.rows) {
        fuzz::require(row.trains.size() <= most, "more trains in a row than asked for");
        for (std::size_t i = 0; i < row.trains.size(); ++i) {
            checkTrain(row.trains[i].train.teeth, chart.lathe.wheels);
            if (i > 0) {
                fuzz::require(row.trains[i - 1].train.error <= row.trains[i].train.error,
                              "a row's trains not nearest first");
            }
        }
    }
}

void checkOutput(const std::string& out, ChartFormat format) {
    for (char c : out) {
        const auto byte = static_cast<unsigned char>(c);
        const bool lineEnd = c == '\n' || (c == '\r' && format == ChartFormat::Csv);
        fuzz::require(byte >= 0x20 || lineEnd, "a control byte in the chart");
    }
    if (format == ChartFormat::Html) fuzz::PageMarkup{out};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fuzz::ScratchFolder scratch;
    writeGearFile(fuzz::bytesOf(data + 1, size - 1));
    try {
        ChartRequest request = parsed(argumentsFor(data[0]));
        chartThreads(request);
        ChartLathe lathe = loadLathe(request);
        requireWheel(lathe, request);
        const Chart chart = buildChart(std::move(request), std::move(lathe));
        checkRows(chart);
        checkOutput(formatChart(chart), chart.request.format);
    } catch (const ChartExit& exit) {
        // A gear file of no leadscrew or no wheel is refused as the program refuses it.
        fuzz::require(exit.status == kExitFailed, "a fixed command line refused as bad usage");
        fuzz::require(!exit.message.empty(), "a refusal without a message");
    }
    return 0;
}
