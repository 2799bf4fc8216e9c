// wheelchart's run as the page's engine: the page's worker passes the
// arguments its form makes, and reads back what the program would have
// written to standard output and standard error, and its exit status.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <vector>

#include "chart/run_chart.h"
#include "chart/thread_series.h"

namespace {

using namespace wheelfit::chart;

// The last run's output and messages, held for the page to read.
struct LastRun {
    std::string output;
    std::string messages;
    std::string series;
};

LastRun& lastRun() {
    static LastRun run;
    return run;
}

}  // namespace

// Tells the page's worker how far the rows are.
EM_JS(void, wheelchart_progress, (double done, double total), {
    if (Module['onProgress']) Module['onProgress'](done, total);
});

extern "C" {

// `arguments` holds `count` arguments, each ended by a NUL.
EMSCRIPTEN_KEEPALIVE int wheelchart_run(const char* arguments, int count) {
    std::vector<std::string> args{"wheelchart"};
    for (int i = 0; i < count; ++i) {
        args.emplace_back(arguments);
        arguments += args.back().size() + 1;
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    LastRun& run = lastRun();
    run.output.clear();
    run.messages.clear();
    ChartOutlets outlets;
    outlets.output = [&](const std::string& bytes) { run.output += bytes; };
    outlets.errorLine = [&](const std::string& line) { run.messages += line + "\n"; };
    outlets.environment = [](const char*) -> const char* { return nullptr; };
    outlets.version = WHEELFIT_VERSION;
    outlets.progress = [](std::size_t done, std::size_t total) {
        wheelchart_progress(static_cast<double>(done), static_cast<double>(total));
    };
    return runWheelchart(static_cast<int>(args.size()), argv.data(), outlets);
}

EMSCRIPTEN_KEEPALIVE const char* wheelchart_output() {
    return lastRun().output.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* wheelchart_messages() {
    return lastRun().messages.c_str();
}

// The built-in series' names, comma-separated, in the help text's order.
EMSCRIPTEN_KEEPALIVE const char* wheelchart_series() {
    std::string& names = lastRun().series;
    names.clear();
    for (const ThreadSeries& s : threadSeries()) {
        if (!names.empty()) names += ',';
        names += s.name;
    }
    return names.c_str();
}
}
