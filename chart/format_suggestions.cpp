// The suggestion list as text, CSV and a page: per suggestion the wheel or
// pair, the threads within the tolerance with the stock and with it, and
// each thread it brings nearer with its new train.
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "chart/formats.h"
#include "chart/html_page.h"
#include "chart/number_words.h"
#include "chart/wheel_suggestions.h"
#include "core/decimal.h"

namespace wheelfit::chart {
namespace {

// Width of the thread column in the text list: names are wrapped to it and the first line is
// padded to it.
constexpr std::size_t kThreadWidth = 16;
// For the CSV form alone; the text list ends its lines with a plain newline.
constexpr const char* kLineEnd = "\r\n";

// Only a single wheel of exactly 1 takes "tooth". Wheels 30 and 45 read "30 and 45 teeth".
std::string wheelsText(const std::vector<float>& wheels) {
    std::string text;
    for (std::size_t i = 0; i < wheels.size(); ++i)
        text += (i > 0 ? " and " : "") + numberWord(wheels[i]);
    return text + (wheels.size() == 1 && wheels.front() == 1 ? " tooth" : " teeth");
}

// The text, CSV and page forms all use these words, and the page's legend in htmlList explains
// them, so a change here needs one there.
std::string changeWord(const ThreadGain& gain) {
    return gain.reachesTolerance ? "adds" : "improves";
}

// The train as mounted, with its kind where the request mixes kinds and its
// setting on a gearbox.
std::string trainCell(const SuggestionList& list, const ChartTrain& train, TrainKind kind) {
    // Built from the inside out: the kind goes before the train, then the setting before both,
    // giving "setting: 4-wheel train". The kind's enum value is itself printed as the wheel count.
    std::string text = trainText(train.teeth);
    if (list.chart.request.kinds.size() > 1)
        text = std::to_string(static_cast<int>(kind)) + "-wheel " + text;
    if (list.chart.lathe.gearbox)
        text =
            list.chart.lathe.settings[static_cast<std::size_t>(train.setting)].text + ": " + text;
    return text;
}

// The unit follows a figure only, never the word "exact".
std::string errorText(const ChartTrain& train, bool exact) {
    return exact ? errorFigureText(train.ppm, true) : ppmText(train.ppm) + " ppm";
}

// Describes the thread's best train with the stock alone. The missing train must be ruled out
// first, as the figure is read through it.
std::string wasText(const ThreadBest& before) {
    if (!before.train) return "had no train";
    return before.exact ? "was exact" : "was " + ppmText(before.train->ppm);
}

std::string toleranceText(const ChartRequest& r) {
    return r.toleranceText + " ppm";
}

// Used for the stock and for each suggestion, so both counts are out of the same total, all the
// chart's threads, and can be compared.
std::string countsText(const SuggestionList& list, std::size_t within) {
    return std::to_string(within) + " of " + std::to_string(list.chart.threads.size()) +
           " threads within " + toleranceText(list.chart.request);
}

// Tells the reader how far the pair search went, since a search among the best single wheels may
// pass over a better pair. PairScope::None gives an empty text.
std::string pairScopeText(PairScope scope) {
    switch (scope) {
        case PairScope::Every:
            return "every pair of candidates searched";
        case PairScope::AmongBestSingles:
            return "among the " + std::to_string(kPairNeighbourhood) +
                   " best single wheels; with 6-wheel trains not every pair is searched";
        case PairScope::None:
            break;
    }
    return "";
}

// The header as the chart's, its title saying what follows, and the candidates.
std::vector<std::string> headerLines(const SuggestionList& list, std::size_t width,
                                     ReaderBytes reader) {
    // Only the opening words are swapped, so the rest of the chart's first line stays. The literal
    // must match what chartHeader writes; if it does not, the chart's own title is left standing.
    std::string header = chartHeader(list.chart, width, reader);
    constexpr std::string_view chartTitle = "Change-wheel chart";
    if (header.starts_with(chartTitle)) header.replace(0, chartTitle.size(), "Wheels to add");
    std::vector<std::string> lines;
    // Cuts the header at its newlines. Without a further newline, substr clips the overlong count
    // and takes the rest. A newline at the very end adds no empty line, but blank lines inside are
    // kept.
    for (std::size_t from = 0; from < header.size();) {
        const std::size_t end = header.find('\n', from);
        lines.push_back(header.substr(from, end - from));
        from = end == std::string::npos ? header.size() : end + 1;
    }
    std::string candidates = "Candidates: " + list.chart.request.candidatesText + ", " +
                             std::to_string(list.candidates.size()) + " wheels tried";
    // Wheels left out for their size are mentioned only when there are some.
    if (!list.leftOut.empty()) {
        candidates += "; " + std::to_string(list.leftOut.size()) + " above --max-teeth left out";
    }
    lines.push_back(candidates);
    // The count to hold each suggestion's own count against.
    lines.push_back("With the stock: " + countsText(list, list.withinBefore));
    return lines;
}

// The rank is the reader's, from 1, so callers pass their index plus one.
std::string headingOf(const SuggestionList& list, const Suggestion& s, std::size_t rank) {
    return std::to_string(rank) + ". " + wheelsText(s.wheels) + ": " + countsText(list, s.within) +
           ", |ppm| summed " + ppmText(s.ppmSum);
}

// Text already at or over the width comes back whole, with no space added, so a long name pushes
// the rest of the line right instead of being cut.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// A numbered heading per suggestion, then a line per thread it brings nearer. Ranks start at 1 in
// each section, so singles and pairs are numbered apart.
std::string textSection(const SuggestionList& list, const std::vector<Suggestion>& shown,
                        const std::string& title) {
    std::string text = "\n" + title + "\n";
    // The section keeps its title, so the reader sees that the search was asked for and found
    // nothing.
    if (shown.empty()) return text + "None brings a thread nearer.\n";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Suggestion& s = shown[i];
        text += headingOf(list, s, i + 1) + "\n";
        for (const ThreadGain& g : s.gains) {
            // names.front() below needs at least one line, so each thread must have a designation.
            const std::vector<std::string> names =
                designationLines(list.chart.threads[g.thread].designations, kThreadWidth);
            // Three spaces, 10 for the change word and 16 for the thread put the train at the same
            // place on each line, unless a name is longer than its column.
            std::string line =
                "   " + padded(changeWord(g), 10) + padded(names.front(), kThreadWidth);
            line += "  " + trainCell(list, g.train, g.kind) + "  " + errorText(g.train, g.exact) +
                    " (" + wasText(list.before[g.thread]) + ")";
            text += line + "\n";
            // Names that did not fit go below the first one: 13 is the 3 spaces of indent plus the
            // 10 of the change word.
            for (std::size_t n = 1; n < names.size(); ++n)
                text += std::string(13, ' ') + names[n] + "\n";
        }
    }
    return text;
}

// The header is wrapped to 80 columns. A section appears only if its kind of suggestion was asked
// for, even when its list is empty.
std::string textList(const SuggestionList& list) {
    std::string text;
    for (const std::string& line : headerLines(list, 80, list.chart.request.terminalBytes))
        text += line + "\n";
    const ChartRequest& r = list.chart.request;
    if (r.suggest) text += textSection(list, list.singles, "Single wheels:");
    if (r.suggestPairs)
        text += textSection(list, list.pairs, "Pairs (" + pairScopeText(list.pairScope) + "):");
    return text;
}

// The columns in their one order; new columns go at the end.
constexpr std::array<std::string_view, 15> kColumns = {"rank",
                                                       "wheels",
                                                       "within_before",
                                                       "within_after",
                                                       "ppm_sum",
                                                       "change",
                                                       "thread",
                                                       "kind",
                                                       "setting",
                                                       "train",
                                                       "pitch_in",
                                                       "error_ppm",
                                                       "error_ppm_before",
                                                       "exact",
                                                       "exact_before"};

std::string yesNo(bool yes) {
    return yes ? "yes" : "no";
}

// The number of cells is not checked against kColumns; the caller must pass one per column, in
// that order, with empty strings for missing values.
std::string csvRecord(const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) text += (i > 0 ? "," : "") + csvField(cells[i]);
    return text + kLineEnd;
}

// One record per thread gained, repeating the suggestion's rank, wheels and counts so that each
// record can be sorted or filtered alone. A suggestion without gains writes nothing.
std::string csvSection(const SuggestionList& list, const std::vector<Suggestion>& shown) {
    std::string text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Suggestion& s = shown[i];
        std::string wheels;
        for (float w : s.wheels) wheels += (wheels.empty() ? "" : " ") + numberWord(w);
        for (const ThreadGain& g : s.gains) {
            // A thread that had no train with the stock leaves error_ppm_before and exact_before
            // empty, which keeps it apart from an error of 0 or a plain "no".
            const ThreadBest& was = list.before[g.thread];
            text += csvRecord(
                {std::to_string(i + 1), wheels, std::to_string(list.withinBefore),
                 std::to_string(s.within), shortestDecimal(s.ppmSum), changeWord(g),
                 designationsText(list.chart.threads[g.thread].designations),
                 std::to_string(static_cast<int>(g.kind)),
                 list.chart.lathe.settings[static_cast<std::size_t>(g.train.setting)].text,
                 trainText(g.train.teeth), shortestDecimal(g.train.pitch),
                 shortestDecimal(g.train.ppm),
                 was.train ? shortestDecimal(was.train->ppm) : std::string(), yesNo(g.exact),
                 was.train ? yesNo(was.exact) : std::string()});
        }
    }
    return text;
}

// Both lists are written whatever the request's flags say, an empty one adding no records. Ranks
// start again at 1 for the pairs. The headings skip csvField because none holds a character that
// needs quotes.
std::string csvList(const SuggestionList& list) {
    std::string text;
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        text += (i > 0 ? "," : "") + std::string(kColumns[i]);
    text += kLineEnd;
    return text + csvSection(list, list.singles) + csvSection(list, list.pairs);
}

// Adds one page row per thread gained. The suggestion's name, wheels and count stand only in its
// first row. Marking compares the size of the error without its sign: -60 ppm against a tolerance
// of 50 is marked, since 60 > 50. Without a tolerance the limit is 0, so any train that is not
// exact and has an error is marked.
void addPageRows(ChartPage& page, const SuggestionList& list, const std::vector<Suggestion>& shown,
                 const std::string& kind) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Suggestion& s = shown[i];
        for (std::size_t n = 0; n < s.gains.size(); ++n) {
            const ThreadGain& g = s.gains[n];
            PageRow row;
            // The cells follow the order of page.columns in htmlList; change both together.
            row.cells = {n == 0 ? kind + " " + std::to_string(i + 1) : "",
                         n == 0 ? wheelsText(s.wheels) : "",
                         n == 0 ? std::to_string(s.within) : "",
                         changeWord(g),
                         designationsText(list.chart.threads[g.thread].designations),
                         trainCell(list, g.train, g.kind),
                         errorFigureText(g.train.ppm, g.exact),
                         wasText(list.before[g.thread])};
            row.train =
                MountedTrain{g.train.teeth, list.chart.request.rules.fixedDriver.has_value()};
            // Rows after the first belong to the same suggestion, as a chart row's further trains
            // belong to its thread.
            row.alternative = n > 0;
            // Grey as the chart's rows outside the tolerance are.
            row.marked =
                !g.exact && std::fabs(g.train.ppm) > list.chart.request.tolerancePpm.value_or(0);
            page.rows.push_back(std::move(row));
        }
    }
}

// Lays the list out as a page with the chart's own page parts. Unlike the chart, which is written
// row by row, the rows are all gathered in the page before it is turned into text.
std::string htmlList(const SuggestionList& list) {
    ChartPage page;
    std::vector<std::string> header = headerLines(list, SIZE_MAX, ReaderBytes::AsciiControls);
    const ChartRequest& r = list.chart.request;
    // A title given heads the page above the list's own first line.
    page.title = r.title.value_or(header.front());
    // Without a title given, the first header line has become the page's title and is skipped here
    // so that it does not appear twice. headerLines adds two lines of its own, so there is a first
    // one to take.
    page.headerLines.assign(header.begin() + (r.title ? 0 : 1), header.end());
    if (!r.madeBy.empty()) page.headerLines.push_back("Made by " + r.madeBy);
    if (r.suggestPairs) page.headerLines.push_back("Pairs: " + pairScopeText(list.pairScope));
    // The flags after a title are right alignment, then words. Figures are set to the right, and
    // the thread column is marked as words.
    page.columns = {{"suggestion"},          {"wheels"}, {"within", true}, {"change"},
                    {"thread", false, true}, {"train"},  {"ppm", true},    {"before"}};
    addPageRows(page, list, list.singles, "single");
    addPageRows(page, list, list.pairs, "pair");
    page.drawingHeading = "drawing";
    page.legendLines = {"within: threads within " + toleranceText(r) + " with the wheels added",
                        "adds: the thread comes within the tolerance; improves: its error gets "
                        "smaller; grey: still outside the tolerance"};
    // Takes the place of the table's content when neither list gave a row.
    if (page.rows.empty()) page.preformatted = "No candidate brings a thread nearer.\n";
    return chartPageHtml(page);
}

}  // namespace

// Returns the whole list as one string in the request's format; text is the form left when neither
// CSV nor a page was chosen.
std::string formatSuggestions(const SuggestionList& list) {
    switch (list.chart.request.format) {
        case ChartFormat::Csv:
            return csvList(list);
        case ChartFormat::Html:
            return htmlList(list);
        case ChartFormat::Text:
            break;
    }
    return textList(list);
}

}  // namespace wheelfit::chart
