/*
 * Holds the wording that the chart's output forms share and the path by which a finished chart
 * leaves the program. The text helpers turn request settings and errors into phrases, so that the
 * forms say the same thing in the same words. writeFormattedChart picks the form, and ChartWriter
 * gathers its text into larger pieces for the caller's output function. formatChart runs the same
 * path with an output that collects the pieces into one string.
 */
#include <cstdio>
#include <string_view>

#include "chart/chart.h"
#include "chart/formats.h"
#include "chart/number_words.h"
#include "core/decimal.h"

namespace wheelfit::chart {

// The reserve counts one space per name, one more than is needed: names of 2 and 6 characters
// reserve 10 and fill 9.
std::string designationsText(const std::vector<std::string>& designations) {
    std::size_t size = designations.size();
    for (const std::string& d : designations) size += d.size();
    std::string all;
    all.reserve(size);
    for (const std::string& d : designations) {
        if (!all.empty()) all += ' ';
        all += d;
    }
    return all;
}

// Fills each line before starting the next and never splits a name, so a name longer than width
// stands alone on an overlong line. No designations give no lines.
std::vector<std::string> designationLines(const std::vector<std::string>& designations,
                                          std::size_t width) {
    std::vector<std::string> lines;
    for (const std::string& d : designations) {
        // The 1 is the joining space. At width 16 a line of 10 characters takes a name of 5 (10 +
        // 1 + 5 = 16), but a name of 6 starts a new line.
        if (lines.empty() || lines.back().size() + 1 + d.size() > width) {
            lines.push_back(d);
        } else {
            lines.back() += ' ';
            lines.back() += d;
        }
    }
    return lines;
}

// The items bring their own commas, so only spaces are added here.
std::string optionsText(const ChartRequest& r) {
    std::string text;
    for (const std::string& item : optionItems(r)) text += (text.empty() ? "" : " ") + item;
    return text;
}

// An unset fit gives an empty text, while FitMode::None gives a line saying that no rule applies.
std::string fitText(const ChartRequest& r) {
    if (!r.fit) return {};
    switch (*r.fit) {
        case FitMode::Tooth:
            return std::string("Fit: tooth counts only (tips clear the other shafts' axes)") +
                   (r.geometry ? "" : "; describe the lathe to check it in millimetres");
        case FitMode::Geometry:
            return std::string("Fit: the lathe's geometry, margins in ") +
                   (r.geometryInches ? "inches" : "mm");
        case FitMode::None:
            break;
    }
    return "Fit: none (no clearance or geometry rule)";
}

std::vector<std::string> optionItems(const ChartRequest& r) {
    std::vector<std::string> items;
    // The comma goes onto the previous item once another follows. The last item thus ends without
    // one, and a caller that breaks lines between items keeps each comma at a line's end.
    auto add = [&](const std::string& item) {
        if (!items.empty()) items.back() += ",";
        items.push_back(item);
    };
    if (r.rules.clearance) add("clearance " + numberWord(*r.rules.clearance));
    if (r.rules.largestWheel) add("max teeth " + numberWord(*r.rules.largestWheel));
    if (r.rules.fixedDriver) add("fixed driver " + numberWord(*r.rules.fixedDriver));
    if (r.rules.requiredWheel) add("require " + numberWord(*r.rules.requiredWheel));
    // The fewest-changes item already names the number of alternatives, so the plain count is
    // added only without it.
    if (r.fewestChanges) {
        add("fewest changes among the " + std::to_string(r.alternatives) + " nearest");
    } else if (r.alternatives > 1) {
        add(std::to_string(r.alternatives) + " alternatives");
    }
    if (r.starts > 1) add(std::to_string(r.starts) + " starts");
    if (r.tolerancePpm) add("tolerance " + r.toleranceText + " ppm");
    // Added without a condition, so the list is never empty.
    add("error over " + r.length.text);
    return items;
}

namespace {

// A figure that rounds to zero is shown as 0: a minus sign before nothing but
// zeros would tell the machinist of a direction the error does not have.
std::string withoutSignOfZero(const std::string& text) {
    // "-0.0" becomes "0.0", while "-0.5" keeps its sign because the search finds the 5. The text
    // must be rounded already, as only its digits are looked at.
    const std::string_view s(text);
    if (s.size() > 1 && s.front() == '-' && s.find_first_not_of("0.", 1) == std::string_view::npos)
        return std::string(s.substr(1));
    return std::string(s);
}

}  // namespace

// The error must come in the unit lengthErrorUnit names, thousandths of an inch or micrometres;
// nothing is converted here.
std::string lengthErrorText(const ChartLength& length, double error) {
    return withoutSignOfZero(fixedDecimal(error, length.inches ? 2 : 1));
}

std::string lengthErrorUnit(const ChartLength& length) {
    return (length.inches ? "thou/" : "um/") + length.text;
}

std::string ppmText(double ppm) {
    return withoutSignOfZero(fixedDecimal(ppm, 1));
}

// When exact is set, ppm is ignored and the word stands in place of a figure.
std::string errorFigureText(double ppm, bool exact) {
    return exact ? "exact" : ppmText(ppm);
}

std::string changesText(const WheelChangeCount& changes) {
    return "Wheel changes: " + std::to_string(changes.chart) + " going down the chart, " +
           std::to_string(changes.bestTrains) + " with the best trains";
}

namespace {

// What a writer gathers before it hands a piece on.
constexpr std::size_t kChartPiece = 64 * 1024;

}  // namespace

// The size is tested after the text is added, so a piece may exceed 64 KiB and one put is never
// split: 65,000 bytes waiting and 1,000 more go out as one piece of 66,000.
void ChartWriter::put(std::string_view text) {
    pending_ += text;
    if (pending_.size() >= kChartPiece) {
        out_(pending_);
        pending_.clear();
    }
}

// Must follow the last put, since what is below the piece size is still waiting here. With nothing
// waiting, the output is not called.
void ChartWriter::finish() {
    if (!pending_.empty()) out_(pending_);
    pending_.clear();
}

// The output passed to write refers to the local text, so write must not keep it for use after it
// returns.
std::string writtenWhole(const std::function<void(const ChartOutput& out)>& write) {
    std::string text;
    write([&](const std::string& piece) { text += piece; });
    return text;
}

std::string formatChart(const Chart& chart) {
    return writtenWhole([&](const ChartOutput& out) { writeFormattedChart(chart, out); });
}

// CSV rows are formed and put one at a time, so the whole file is not held here.
void writeFormattedChart(const Chart& chart, const ChartOutput& out) {
    switch (chart.request.format) {
        case ChartFormat::Csv: {
            ChartWriter csv(out);
            csv.put(csvHead(chart));
            for (const ChartRow& row : chart.rows) csv.put(csvRowLines(chart, row));
            csv.finish();
            return;
        }
        case ChartFormat::Html:
            writeHtmlChart(chart, out);
            return;
        case ChartFormat::Text:
            break;
    }
    writeTextChart(chart, out);
}

}  // namespace wheelfit::chart
