// wheelchart: every thread a lathe cuts from its own wheels, as text, CSV or a page.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "chart/exit_status.h"
#include "chart/progress_bar.h"
#include "chart/run_chart.h"
#include "chart/text_util.h"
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

}  // namespace

int main(int argc, char** argv) {
    // A closed output pipe ends the program quietly, as it ends other tools.
    std::signal(SIGPIPE, SIG_DFL);
    std::optional<ProgressBar> bar;
    ChartOutlets outlets;
    // Rows written to the terminal go on lines of their own, not on the bar's.
    const bool outputOnTerminal = ::isatty(STDOUT_FILENO) == 1;
    outlets.output = [&](const std::string& text) {
        if (bar && outputOnTerminal) bar->finish();
        writeOutput(text);
    };
    outlets.errorLine = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    outlets.terminalBytes = terminalBytes();
    outlets.environment = [](const char* name) -> const char* { return std::getenv(name); };
    outlets.version = WHEELFIT_VERSION;
    outlets.progressBegin = [&] { bar.emplace(::isatty(STDERR_FILENO) == 1, STDERR_FILENO); };
    outlets.progress = [&](std::size_t done, std::size_t total) { bar->update(done, total); };
    outlets.progressEnd = [&] { bar.reset(); };
    return runWheelchart(argc, argv, outlets);
}
