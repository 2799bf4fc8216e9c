/*
 * Works out the wheels and leadscrew settings a chart is made for. loadLathe takes the wheels from
 * the request, from standard input or from a gear file; gear bytes go through latheOfGearBytes,
 * which evens out the line ends, reads the stock and turns it into a ChartLathe. A gearbox or
 * leadscrew in the request then replaces the file's setting. Wheels without teeth stay in the list
 * and are noted by position in leftOut, on which requireWheel and leftOutWarning rely.
 */
#include "chart/lathe.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "calc/report_figures.h"
#include "chart/exit_status.h"
#include "chart/number_words.h"
#include "core/failure.h"
#include "gears/gear_file.h"
#include "gears/gear_store.h"

namespace wheelfit::chart {
namespace {

constexpr const char* kDefaultGearFile = "GEARS.DAT";

[[noreturn]] void readFailed(const std::string& shownName, int err) {
    // An empty name is shown as one, not as nothing before the colon.
    runError((shownName.empty() ? "''" : shownName) + ": " + std::strerror(err));
}

// All bytes of an open descriptor, until `enough` are in.
std::string readAll(int fd, const std::string& shownName, std::size_t enough) {
    // The limit is looked at only between reads, so up to 16383 bytes more than asked can come
    // back: with enough at 20000, two full reads give 32768.
    std::string bytes;
    std::array<char, 16384> buffer{};
    while (bytes.size() < enough) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            // A signal came before any byte did, so the read is tried again.
            if (errno == EINTR) continue;
            readFailed(shownName, errno);
        }
        if (got == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return bytes;
}

// A gear file's leadscrew as the review shows it: its pitch in mm for a
// metric leadscrew, else its threads per inch.
ChartSetting fileSetting(const GearStock& stock) {
    ChartSetting s;
    s.tpi = stock.leadscrewTpi();
    // The file holds threads per inch, whatever its unit: the exact figure.
    s.exactText = numberWord(s.tpi) + "tpi";
    if (stock.inchLeadscrew()) {
        s.text = numberWord(s.tpi) + "tpi";
        return s;
    }
    // 25.4 divided by the threads per inch is the pitch: 12.7 gives 2 mm. Where the arithmetic
    // fails, the threads per inch are shown instead.
    try {
        s.text =
            numberWord(num::store(num::div(num::ext(num::kMmPerInch), num::ext(s.tpi)))) + "mm";
    } catch (const Failure&) {
        s.text = numberWord(s.tpi) + "tpi";
    }
    return s;
}

void markLeftOut(ChartLathe& lathe) {
    for (std::size_t i = 0; i < lathe.wheels.size(); ++i) {
        // Written as "not above 0" so that a NaN is noted too. Positions count from 1: wheels 20,
        // 0, 30 give position 2.
        if (!(lathe.wheels[i] > 0)) lathe.leftOut.push_back(static_cast<int>(i) + 1);
    }
}

struct LineEnds {
    std::size_t crlf = 0;
    std::size_t bareLf = 0;
};

LineEnds lineEndsOf(std::string_view bytes) {
    LineEnds ends;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        if (i > 0 && bytes[i - 1] == '\r') {
            ++ends.crlf;
        } else {
            ++ends.bareLf;
        }
    }
    return ends;
}

// Puts a CR before each LF, even one that has a CR already, so it suits only bytes in which
// lineEndsOf found no CR LF.
std::string withCrLf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Relies on markLeftOut having run. An empty stock compares 0 with 0 and so has no wheel.
bool hasWheel(const ChartLathe& lathe) {
    return lathe.leftOut.size() < lathe.wheels.size();
}

}  // namespace

std::string fileBytes(const std::string& path, const std::string& shownPath, std::size_t enough) {
    // A named pipe is waited for, as cat waits for it: opened without
    // blocking it would read as empty until its writer comes.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) readFailed(shownPath, errno);
    try {
        // readAll can leave by an exception, so the descriptor is closed on both ways out.
        std::string bytes = readAll(fd, shownPath, enough);
        ::close(fd);
        return bytes;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

ChartLathe latheOfGearBytes(std::string_view bytes, std::string source) {
    const LineEnds ends = lineEndsOf(bytes);
    std::string warning;
    // The view in bytes comes to point into this string, so it has to outlive the branch that
    // fills it.
    std::string unixFile;
    if (ends.bareLf > 0 && ends.crlf == 0) {
        unixFile = withCrLf(bytes);
        bytes = unixFile;
        warning = source + ": its lines end in LF alone, not CR LF; read as if they ended in CR LF";
    } else if (ends.bareLf > 0) {
        warning = source +
                  ": its lines end in CR LF and in LF alone; read as the calculator reads it, "
                  "where only CR LF ends a line";
    }
    GearStock stock;
    gearfile::GearReader reader = gearfile::GearReader::fromBytes(bytes);
    gearfile::SkipFailingItems steps;
    gearfile::readStock(stock, reader, steps);
    ChartLathe lathe;
    lathe.source = std::move(source);
    // The search runs each index up to the whole part of the count.
    for (int k = 1; k < kStockSlots && static_cast<float>(k) <= stock.wheelCount; ++k) {
        lathe.wheels.push_back(stock.wheel(k));
    }
    lathe.settings.push_back(fileSetting(stock));
    lathe.lineEndWarning = std::move(warning);
    markLeftOut(lathe);
    return lathe;
}

ChartLathe loadLathe(const ChartRequest& request) {
    // Stands before the gear file is opened, so this misuse is reported even when the file is
    // missing.
    if (request.dial && !request.gearbox.empty() && !request.leadscrew) {
        usageError(
            "a dial on a gearbox lathe needs its leadscrew: give --leadscrew (or the "
            "description's leadscrew) beside the gearbox; it then serves the dial only");
    }
    ChartLathe lathe;
    // Wheels in the request win over a gear file, and a path of "-" alone means standard input.
    if (request.wheels) {
        lathe.source = request.wheelsSource;
        lathe.wheels = *request.wheels;
        markLeftOut(lathe);
    } else if (request.gearsPath && *request.gearsPath == "-") {
        lathe = latheOfGearBytes(readAll(STDIN_FILENO, "standard input", gearfile::kMaxFileBytes),
                                 "standard input");
    } else {
        const std::string path = request.gearsPath.value_or(kDefaultGearFile);
        lathe = latheOfGearBytes(fileBytes(path, path, gearfile::kMaxFileBytes), path);
    }
    // A gearbox takes the place of the file's leadscrew; a leadscrew given beside it is kept apart
    // and does not become a setting.
    if (!request.gearbox.empty()) {
        lathe.settings = request.gearbox;
        lathe.gearbox = true;
        lathe.leadscrew = request.leadscrew;
    } else if (request.leadscrew) {
        lathe.settings = {*request.leadscrew};
    } else if (!(lathe.settings.front().tpi > 0)) {
        runError(lathe.source + ": the leadscrew is " + lathe.settings.front().text +
                 "; give --leadscrew or --gearbox");
    }
    return lathe;
}

void requireWheel(const ChartLathe& lathe, const ChartRequest& request) {
    // With neither threads nor series asked for there is no train to make, so an empty stock
    // passes.
    if (!hasWheel(lathe) && !(request.threads.empty() && request.series.empty())) {
        runError(lathe.source + ": the stock has no wheel to make a train of");
    }
}

std::string leftOutWarning(const ChartLathe& lathe) {
    if (lathe.leftOut.empty()) return {};
    std::string line = lathe.source + ": left out the wheel";
    line += lathe.leftOut.size() == 1 ? " at position " : "s at positions ";
    for (std::size_t i = 0; i < lathe.leftOut.size(); ++i) {
        // Positions 2, 5 and 7 come out as "2, 5 and 7": only the last one takes " and ".
        if (i > 0) line += i + 1 == lathe.leftOut.size() ? " and " : ", ";
        line += std::to_string(lathe.leftOut[i]);
    }
    line += lathe.leftOut.size() == 1 ? ": it has" : ": they have";
    line += " 0 teeth or fewer";
    return line;
}

}  // namespace wheelfit::chart
