#include "chart/thread_names.h"

#include <array>
#include <vector>

#include "chart/exit_status.h"
#include "chart/text_util.h"
#include "chart/thread_series.h"
#include "core/decimal.h"

namespace wheelfit::chart {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Lower case without blanks, but a blank between two digits is the hyphen of
// a mixed number ("1 3/8BSW" is 1-3/8BSW).
std::string compactName(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isBlank(text[i])) {
            out += lowerAscii(text[i]);
            continue;
        }
        std::size_t next = i;
        while (next < text.size() && isBlank(text[next])) ++next;
        if (!out.empty() && isDigit(out.back()) && next < text.size() && isDigit(text[next])) {
            out += '-';
        }
        i = next - 1;
    }
    return out;
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// A plain decimal's value, for comparing sizes and pitches written
// differently (M8 and M8.0); nullopt when it is not one.
std::optional<double> decimalValue(std::string_view text) {
    return readPlainDecimal(text);
}

bool sameDecimal(std::string_view a, std::string_view b) {
    const auto x = decimalValue(a);
    const auto y = decimalValue(b);
    return x && y && *x == *y;
}

const ThreadSeries& seriesNamed(std::string_view name) {
    return *findSeries(name);
}

// The ISO coarse row of that diameter, or nullptr.
const SeriesThread* isoCoarse(std::string_view diameter) {
    for (const SeriesThread& t : seriesNamed("iso-coarse").threads) {
        if (sameDecimal(t.designation.substr(1), diameter)) return &t;
    }
    return nullptr;
}

// The combinations ISO 261 lists that the built-in series leave out: the
// fine pitches below 1 mm of the first and second choice sizes, and every
// pitch of the third choice sizes up to M65.
struct IsoSize {
    std::string_view diameter;
    std::string_view pitches;  // blank-separated
};
constexpr std::array<IsoSize, 35> kIsoBesideTheSeries = {{
    {"1", "0.2"},         {"1.1", "0.2"},      {"1.2", "0.2"},       {"1.4", "0.2"},
    {"1.6", "0.2"},       {"1.8", "0.2"},      {"2", "0.25"},        {"2.2", "0.25"},
    {"2.5", "0.35"},      {"3", "0.35"},       {"3.5", "0.35"},      {"4", "0.5"},
    {"4.5", "0.5"},       {"5", "0.5"},        {"5.5", "0.5"},       {"6", "0.75"},
    {"7", "0.75"},        {"8", "0.75"},       {"9", "1.25 1 0.75"}, {"10", "0.75"},
    {"11", "1.5 1 0.75"}, {"15", "1.5 1"},     {"17", "1.5 1"},      {"25", "2 1.5 1"},
    {"26", "1.5"},        {"28", "2 1.5 1"},   {"32", "2 1.5"},      {"35", "1.5"},
    {"38", "1.5"},        {"40", "3 2 1.5"},   {"50", "3 2 1.5"},    {"55", "4 3 2 1.5"},
    {"58", "4 3 2 1.5"},  {"62", "4 3 2 1.5"}, {"65", "4 3 2 1.5"},
}};

bool listedBesideTheSeries(std::string_view diameter, std::string_view pitch) {
    for (const IsoSize& size : kIsoBesideTheSeries) {
        if (!sameDecimal(size.diameter, diameter)) continue;
        std::string_view rest = size.pitches;
        while (!rest.empty()) {
            const auto blank = rest.find(' ');
            if (sameDecimal(rest.substr(0, blank), pitch)) return true;
            rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
        }
    }
    return false;
}

bool isoListed(std::string_view diameter, std::string_view pitch) {
    if (const SeriesThread* c = isoCoarse(diameter); c && sameDecimal(c->figure, pitch)) {
        return true;
    }
    for (const SeriesThread& t : seriesNamed("iso-fine").threads) {
        const std::string_view d = t.designation.substr(1, t.designation.find('x') - 1);
        if (sameDecimal(d, diameter) && sameDecimal(t.figure, pitch)) return true;
    }
    return listedBesideTheSeries(diameter, pitch);
}

bool hasNonZeroDigit(std::string_view number) {
    return number.find_first_of("123456789") != std::string_view::npos;
}

// M<d> or M<d>x<p>, the diameter and pitch in millimetres.
std::optional<NamedThread> isoThread(std::string_view name, std::string_view text) {
    if (name.size() < 2 || name.front() != 'm') return std::nullopt;
    const std::string_view rest = name.substr(1);
    const auto x = rest.find('x');
    const std::string_view diameter = rest.substr(0, x);
    if (!isPlainDecimal(diameter) || !hasNonZeroDigit(diameter)) return std::nullopt;
    if (x == std::string_view::npos) {
        const SeriesThread* coarse = isoCoarse(diameter);
        if (coarse == nullptr) {
            const std::string d = "M" + std::string(diameter);
            usageError("bad thread " + quoted(text) + ": no coarse pitch for " + d + "; give " + d +
                       "x<pitch>");
        }
        return NamedThread{coarse->measure, std::string(coarse->figure), {}};
    }
    const std::string_view pitch = rest.substr(x + 1);
    if (!isPlainDecimal(pitch)) return std::nullopt;
    NamedThread t{Measure::PitchMm, std::string(pitch), {}};
    if (!isoListed(diameter, pitch)) {
        t.note = quoted(text) + " is in no built-in ISO 261 table; cut at " + std::string(pitch) +
                 " mm as typed";
    }
    return t;
}

// A series suffix and the table that holds its sizes, if any.
struct SeriesSuffix {
    std::string_view suffix;
    std::string_view table;  // a series name, or empty: any threads per inch
};

// UNEF before UN and UNC/UNF before UN, so that the longest suffix is taken.
constexpr std::array<SeriesSuffix, 7> kSuffixes = {{
    {"unef", ""},
    {"unc", "unc"},
    {"unf", "unf"},
    {"un", ""},
    {"bsw", "bsw"},
    {"bsf", "bsf"},
    {"bsp", "bsp"},
}};

bool isWhole(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isFraction(std::string_view text) {
    const auto slash = text.find('/');
    return slash != std::string_view::npos && isWhole(text.substr(0, slash)) &&
           isWhole(text.substr(slash + 1)) && hasNonZeroDigit(text.substr(slash + 1));
}

// A size in inches as written: 3, 1/4, 1-3/8 or a number size #10.
bool isSize(const std::vector<std::string_view>& parts) {
    if (parts.size() == 1) {
        const std::string_view s = parts.front();
        return (s.size() > 1 && s.front() == '#' && isWhole(s.substr(1))) || isWhole(s) ||
               isFraction(s);
    }
    return parts.size() == 2 && isWhole(parts[0]) && isFraction(parts[1]);
}

std::vector<std::string_view> hyphenParts(std::string_view body) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto hyphen = body.find('-');
        parts.push_back(body.substr(0, hyphen));
        if (hyphen == std::string_view::npos) return parts;
        body.remove_prefix(hyphen + 1);
    }
}

std::string joined(const std::vector<std::string_view>& parts) {
    std::string text;
    for (std::string_view p : parts) text += (text.empty() ? "" : "-") + std::string(p);
    return text;
}

// <size>-<tpi> with or without a series suffix, or <size> with one: a hyphen
// before a fraction makes a mixed number, a hyphen before a number that ends
// the size gives the threads per inch.
std::optional<NamedThread> inchThread(std::string_view name, std::string_view text) {
    const SeriesSuffix* suffix = nullptr;
    for (const SeriesSuffix& s : kSuffixes) {
        if (name.size() > s.suffix.size() && name.ends_with(s.suffix)) {
            suffix = &s;
            break;
        }
    }
    const std::string_view body =
        suffix != nullptr ? name.substr(0, name.size() - suffix->suffix.size()) : name;
    std::vector<std::string_view> parts = hyphenParts(body);
    std::string_view tpi;
    if (parts.size() >= 2 && parts.back().find('/') == std::string_view::npos) {
        tpi = parts.back();
        parts.pop_back();
        if (!isPlainDecimal(tpi)) return std::nullopt;
    }
    if (!isSize(parts)) return std::nullopt;
    const std::string size = joined(parts);
    const SeriesThread* listed = suffix != nullptr && !suffix->table.empty()
                                     ? findSeriesThread(size + std::string(suffix->suffix))
                                     : nullptr;
    if (tpi.empty()) {
        if (suffix == nullptr) return std::nullopt;
        if (listed == nullptr) {
            const std::string series = upperAscii(suffix->suffix);
            usageError("bad thread " + quoted(text) + ": no built-in " + size + series +
                       "; give its threads per inch, as in " + size + "-<tpi>" + series);
        }
        return NamedThread{listed->measure, std::string(listed->figure), {}};
    }
    NamedThread t{Measure::ThreadsPerInch, std::string(tpi), {}};
    if (suffix != nullptr && !suffix->table.empty() &&
        (listed == nullptr || !sameDecimal(listed->figure, tpi))) {
        t.note = quoted(text) + " is in no built-in table";
        if (listed != nullptr) {
            t.note += " (" + std::string(listed->designation) + " has " +
                      std::string(listed->figure) + " tpi)";
        }
        t.note += "; cut at " + std::string(tpi) + " tpi as typed";
    }
    return t;
}

}  // namespace

std::optional<NamedThread> namedThread(std::string_view text) {
    const std::string name = compactName(text);
    if (name.empty()) return std::nullopt;
    if (const SeriesThread* s = findSeriesThread(name)) {
        return NamedThread{s->measure, std::string(s->figure), {}};
    }
    if (auto iso = isoThread(name, text)) return iso;
    return inchThread(name, text);
}

}  // namespace wheelfit::chart
