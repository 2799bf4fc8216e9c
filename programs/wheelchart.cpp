// wheelchart: every thread a lathe cuts from its own wheels, as text, CSV or a page.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "chart/build_chart.h"
#include "chart/command_line.h"
#include "chart/exit_status.h"
#include "chart/formats.h"
#include "chart/lathe.h"
#include "chart/lathe_description.h"
#include "chart/progress_bar.h"
#include "chart/text_util.h"
#include "chart/thread_list.h"
#include "chart/thread_value.h"
#include "console/key_charset.h"
#include "console/terminal.h"

namespace {

using namespace wheelfit::chart;

void writeOutput(const std::string& text) {
    std::size_t put = 0;
    while (put < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + put, text.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) runError(std::string("write error: ") + std::strerror(n < 0 ? errno : EIO));
        put += static_cast<std::size_t>(n);
    }
}

// How the user's terminal reads bytes beyond ASCII, as wheelfit decides it.
ReaderBytes terminalBytes() {
    const wheelfit::TerminalEncoding encoding =
        wheelfit::terminalEncodingFor(wheelfit::terminal::localeCodeset());
    return encoding.output == wheelfit::TerminalCharset::Utf8 ? ReaderBytes::Utf8
                                                              : ReaderBytes::EightBit;
}

void warn(const std::string& line) {
    std::fprintf(stderr, "wheelchart: %s\n", visibleText(line, terminalBytes()).c_str());
}

int runChart(int argc, char** argv) {
    ChartRequest request = parseArguments(argc, argv);
    request.terminalBytes = terminalBytes();
    if (request.help) {
        writeOutput(helpText());
        return 0;
    }
    if (request.version) {
        writeOutput("wheelchart " WHEELFIT_VERSION "\n");
        return 0;
    }
    // Every THREAD is checked before any file is read: bad usage comes first.
    chartThreads(request);
    if (!request.quiet) {
        for (const std::string& text : request.threads) {
            const std::string note = parseThread(text).note;
            if (!note.empty()) warn("note: " + note);
        }
    }
    if (request.lathe) {
        auto environment = [](const char* name) -> const char* { return std::getenv(name); };
        takeDescription(request, readLatheDescription(lathePath(*request.lathe, environment)));
    }
    settleFit(request);
    ChartLathe lathe = loadLathe(request);
    if (!request.quiet && !lathe.lineEndWarning.empty()) warn("warning: " + lathe.lineEndWarning);
    const std::string leftOut = leftOutWarning(lathe);
    if (!request.quiet && !leftOut.empty()) warn("warning: " + leftOut);
    requireWheel(lathe, request);
    ProgressBar bar(!request.quiet && ::isatty(STDERR_FILENO) == 1, STDERR_FILENO);
    const Chart chart =
        buildChart(std::move(request), std::move(lathe),
                   [&](std::size_t done, std::size_t total) { bar.update(done, total); });
    bar.finish();
    writeOutput(formatChart(chart));
    // CSV has no header for it: the count goes beside the data.
    if (chart.request.format == ChartFormat::Csv && chart.wheelChanges) {
        std::fprintf(stderr, "%s\n", changesText(*chart.wheelChanges).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed output pipe ends the program quietly, as it ends other tools.
    std::signal(SIGPIPE, SIG_DFL);
    try {
        return runChart(argc, argv);
    } catch (const ChartExit& exit) {
        warn(exit.message);
        return exit.status;
    } catch (const std::exception& e) {
        warn(std::string("internal error: ") + e.what());
        return kExitFailed;
    }
}
