/*
 * Drives one wheelchart run from arguments to exit status. The arguments become a request, which
 * passes through a fixed sequence of early ends (help, version, fit checks, wheel suggestions)
 * before the chart itself is written. Request and lathe are then moved into the search, so
 * whatever is needed afterwards must be read from them first. Messages and results leave through
 * the caller's outlets, and exceptions are turned into a message and a status in one place, at the
 * bottom.
 */
#include "chart/run_chart.h"

#include <charconv>
#include <ctime>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "chart/build_chart.h"
#include "chart/command_line.h"
#include "chart/exit_status.h"
#include "chart/fit_check.h"
#include "chart/formats.h"
#include "chart/lathe.h"
#include "chart/lathe_description.h"
#include "chart/thread_list.h"
#include "chart/thread_value.h"
#include "chart/wheel_suggestions.h"

namespace wheelfit::chart {
namespace {

// The page's date: SOURCE_DATE_EPOCH when set (so builds and tests make
// the same page), else today, as YYYY-MM-DD in UTC.
std::string dateText(std::time_t when) {
    // An empty string stands for a time that has no calendar date in a tm, or a result that does
    // not fit the buffer; strftime returns 0 for the latter and leaves the buffer unspecified.
    // 86400 gives 1970-01-02.
    std::tm day{};
    if (::gmtime_r(&when, &day) == nullptr) return "";
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d", &day) > 0 ? text : "";
}

class ChartRun {
  public:
    explicit ChartRun(const ChartOutlets& outlets) : outlets_(outlets) {}

    // Callers pass raw text, since the whole line is escaped here. An escape already in it comes
    // through unchanged, a backslash being no control character.
    void warn(const std::string& line) const {
        outlets_.errorLine("wheelchart: " + visibleText(line, outlets_.terminalBytes));
    }

    int run(int argc, char** argv) const {
        ChartRequest request = parseArguments(argc, argv);
        request.terminalBytes = outlets_.terminalBytes;
        request.madeBy = "wheelchart " + std::string(outlets_.version) + ", " + todayText();
        if (request.help) {
            outlets_.output(helpText());
            return 0;
        }
        if (request.version) {
            outlets_.output("wheelchart " + std::string(outlets_.version) + "\n");
            return 0;
        }
        // Every THREAD is checked before any file is read: bad usage comes first.
        chartThreads(request);
        // Each text has already been through parseThread inside chartThreads, with --quiet too;
        // this second pass only collects notes. It goes over the arguments as typed, so a thread
        // given twice repeats its note.
        if (!request.quiet) {
            for (const std::string& text : request.threads) {
                const std::string note = parseThread(text).note;
                if (!note.empty()) warn("note: " + note);
            }
        }
        // The description must be in the request before settleFit, the fit checks and loadLathe
        // are handed it.
        if (request.lathe) {
            takeDescription(request,
                            readLatheDescription(lathePath(*request.lathe, outlets_.environment)));
        }
        settleFit(request);
        if (!request.checks.empty()) {
            outlets_.output(fitChecksText(request));
            return 0;
        }
        ChartLathe lathe = loadLathe(request);
        if (!request.quiet && !lathe.lineEndWarning.empty()) {
            warn("warning: " + lathe.lineEndWarning);
        }
        const std::string leftOut = leftOutWarning(lathe);
        if (!request.quiet && !leftOut.empty()) warn("warning: " + leftOut);
        requireWheel(lathe, request);
        if (request.suggest || request.suggestPairs) {
            // Counted while the request is still whole: the suggestion search below takes it by
            // move.
            const std::size_t above = candidatesLeftOut(request).size();
            if (!request.quiet && above > 0) {
                warn("note: " + std::to_string(above) +
                     (above == 1 ? " candidate" : " candidates") + " above --max-teeth left out");
            }
            const SuggestionList list =
                suggestShowingProgress(std::move(request), std::move(lathe));
            outlets_.output(formatSuggestions(list));
            return 0;
        }
        // Read before the move on the next statement. The count of changes is written even with
        // --quiet, and without the program's name in front.
        const bool csv = request.format == ChartFormat::Csv;
        const std::optional<WheelChangeCount> changes =
            writeShowingProgress(std::move(request), std::move(lathe));
        // CSV has no header for it: the count goes beside the data.
        if (csv && changes) outlets_.errorLine(changesText(*changes));
        return 0;
    }

  private:
    // The variable counts only if all of it is one integer that fits time_t: "86400" is used,
    // while "86400x", an empty value or an overflowing one falls back to the clock.
    std::string todayText() const {
        const char* epoch =
            outlets_.environment != nullptr ? outlets_.environment("SOURCE_DATE_EPOCH") : nullptr;
        if (epoch != nullptr && *epoch != '\0') {
            std::time_t when = 0;
            const std::string_view text(epoch);
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), when);
            if (ec == std::errc() && end == text.data() + text.size()) return dateText(when);
        }
        return dateText(std::time(nullptr));
    }

    // Ends the progress display on the way out, a failure's included.
    class ProgressShown {
      public:
        explicit ProgressShown(const ChartOutlets& outlets) : outlets_(outlets) {}
        ~ProgressShown() { end(); }
        ProgressShown(const ProgressShown&) = delete;
        ProgressShown& operator=(const ProgressShown&) = delete;
        // The flag is set before the outlet is called, so the destructor does nothing after an
        // explicit end. The outlet must not throw when called from the destructor, as that would
        // terminate the program.
        void end() {
            if (ended_) return;
            ended_ = true;
            if (outlets_.progressEnd) outlets_.progressEnd();
        }

      private:
        const ChartOutlets& outlets_;
        bool ended_ = false;
    };

    std::optional<WheelChangeCount> writeShowingProgress(ChartRequest request,
                                                         ChartLathe lathe) const {
        if (request.quiet) {
            return writeChart(std::move(request), std::move(lathe), outlets_.output,
                              [](const std::string&) {});
        }
        // Begun before the guard exists: if beginning throws, no end is reported.
        if (outlets_.progressBegin) outlets_.progressBegin();
        ProgressShown shown(outlets_);
        // Told once the search is over, on a line the progress display has left.
        const ChartWarning farOff = [&](const std::string& line) {
            // Ending comes first, so the warning is not written into a live display; later
            // warnings find it already ended.
            shown.end();
            warn(line);
        };
        return writeChart(std::move(request), std::move(lathe), outlets_.output, farOff,
                          [this](std::size_t done, std::size_t total) {
                              if (outlets_.progress) outlets_.progress(done, total);
                          });
    }

    SuggestionList suggestShowingProgress(ChartRequest request, ChartLathe lathe) const {
        if (request.quiet) return suggestWheels(std::move(request), std::move(lathe));
        if (outlets_.progressBegin) outlets_.progressBegin();
        const ProgressShown shown(outlets_);
        return suggestWheels(std::move(request), std::move(lathe),
                             [this](std::size_t done, std::size_t total) {
                                 if (outlets_.progress) outlets_.progress(done, total);
                             });
    }

    // Held by reference, so the caller's outlets must outlive the run.
    const ChartOutlets& outlets_;
};

}  // namespace

int runWheelchart(int argc, char** argv, const ChartOutlets& outlets) {
    // Built outside the try block so that both handlers can still use it to warn.
    const ChartRun run(outlets);
    try {
        return run.run(argc, argv);
    } catch (const ChartExit& exit) {
        run.warn(exit.message);
        return exit.status;
    } catch (const std::exception& e) {
        run.warn(std::string("internal error: ") + e.what());
        return kExitFailed;
    }
}

}  // namespace wheelfit::chart
