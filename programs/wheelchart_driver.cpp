// wheelchart's run built for WebAssembly and started under node, so that its
// charts and messages can be held against the native program's byte for byte.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "chart/exit_status.h"
#include "chart/run_chart.h"

namespace {

using namespace wheelfit::chart;

bool writeAll(int fd, const std::string& text) {
    std::size_t put = 0;
    while (put < text.size()) {
        const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
        if (n <= 0) return false;
        put += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ChartOutlets outlets;
    outlets.output = [](const std::string& text) {
        if (!writeAll(STDOUT_FILENO, text)) runError("write error");
    };
    outlets.errorLine = [](const std::string& line) { writeAll(STDERR_FILENO, line + "\n"); };
    outlets.environment = [](const char* name) -> const char* { return std::getenv(name); };
    outlets.version = WHEELFIT_VERSION;
    return runWheelchart(argc, argv, outlets);
}
