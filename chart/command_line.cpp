/*
 * Turns argv into a ChartRequest, or ends in a usage error that says what was given and what is
 * accepted. getopt_long walks the arguments against one table of options, each hit is stored
 * through a small parser for its kind of value, and the checks between options run once all are
 * read. The fit rule is settled by a separate call, since it depends on geometry that the parsing
 * does not set. The same tables supply the option, format and fit names to the completion, so a
 * new option has to be entered in the table, the switch and the help text.
 */
#include "chart/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <vector>

#include "chart/exit_status.h"
#include "chart/text_util.h"
#include "core/decimal.h"
#include "core/failure.h"
#include "core/number_parse.h"
#include "core/numeric.h"

namespace wheelfit::chart {
namespace {

// Counted after ranges are opened out: 20..119 just fits with its 100 entries.
constexpr int kMaxWheels = 100;
constexpr int kMaxAlternatives = 100;
constexpr int kMaxStarts = 100;
constexpr int kMaxJobs = 1024;
// The nearest trains a row offers the fewest-changes choice unless --alternatives says.
constexpr int kFewestChangesCandidates = 20;
constexpr int kDefaultSuggestions = 5;
constexpr int kMaxSuggestions = 1000;
constexpr std::size_t kMaxCandidates = 1000;
// Read by toothCounts like a list the user types; it opens out to 116 candidates.
constexpr std::string_view kDefaultCandidates = "15..130";

// Options without a letter have codes from 256 up, above the range of a character, so that the
// switch and optionEntries cannot take one for a letter.
enum LongOnly : int {
    kGearbox = 256,
    kStarts,
    kClearance,
    kMaxTeeth,
    kFixedDriver,
    kRequire,
    kCuts,
    kCheck,
    kLength,
    kTolerance,
    kFewestChanges,
    kWithin,
    kTitle,
    kLathe,
    kFit,
    kDial,
    kDialGears,
    kSuggest,
    kSuggestPairs,
    kCandidates,
};

// getopt's rows: an option that takes a value, one that takes none, and one
// whose value is given only with '='.
constexpr option withValue(const char* name, int code) {
    return {name, required_argument, nullptr, code};
}
constexpr option flag(const char* name, int code) {
    return {name, no_argument, nullptr, code};
}
constexpr option withOptionalValue(const char* name, int code) {
    return {name, optional_argument, nullptr, code};
}

// The size counts the 31 options and the closing row of nulls by which getopt_long finds the end.
// The other walks over this array know that row by its null name and must skip it.
constexpr std::array<option, 32> kOptions = {
    withValue("lathe", kLathe),
    withValue("gears", 'g'),
    withValue("wheels", 'w'),
    withValue("leadscrew", 'l'),
    withValue("gearbox", kGearbox),
    withValue("dial", kDial),
    withValue("dial-gears", kDialGears),
    withValue("train", 't'),
    withValue("format", 'f'),
    withValue("alternatives", 'a'),
    withValue("series", 's'),
    withValue("starts", kStarts),
    withValue("clearance", kClearance),
    withValue("max-teeth", kMaxTeeth),
    withValue("fixed-driver", kFixedDriver),
    withValue("require", kRequire),
    withValue("fit", kFit),
    withValue("cuts", kCuts),
    withValue("check", kCheck),
    withValue("length", kLength),
    withValue("tolerance", kTolerance),
    flag("fewest-changes", kFewestChanges),
    flag("within", kWithin),
    withValue("title", kTitle),
    withOptionalValue("suggest", kSuggest),
    withOptionalValue("suggest-pairs", kSuggestPairs),
    withValue("candidates", kCandidates),
    withValue("jobs", 'j'),
    flag("quiet", 'q'),
    flag("help", 'h'),
    flag("version", 'V'),
    option{nullptr, 0, nullptr, 0},
};

// Leading ':' so that a missing argument is told apart from an unknown option.
constexpr const char* kShortOptions = ":g:w:l:t:f:a:s:j:qhV";

// Messages give the long name even when the letter was typed, so a bad value for -g speaks of
// --gears. The fall back to a letter serves codes that the table does not hold.
std::string optionName(int code) {
    for (const option& o : kOptions) {
        if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
    }
    return std::string("-") + static_cast<char>(code);
}

std::string quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// Does not return: the usage error leaves by an exception, which parseSetting catches as
// ChartExit. Callers may therefore use an optional right after testing it, without an else.
[[noreturn]] void badValue(int code, std::string_view value, std::string_view accepted) {
    usageError("bad value " + quoted(value) + " for " + optionName(code) + ": " +
               std::string(accepted));
}

// A plain decimal read as the calculator reads a number; nullopt when it is
// not one or out of range.
std::optional<float> calculatorNumber(std::string_view text) {
    // Text that is no plain decimal is turned away before parsing, and a Failure from the parse
    // becomes nullopt as well, so that the caller can word the message for its own option.
    if (!isPlainDecimal(text)) return std::nullopt;
    try {
        return parseNumber(text).value;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// `shown` is the whole value the number was taken from, for the message.
float positiveNumber(int code, std::string_view text, std::string_view accepted,
                     std::string_view shown) {
    auto v = calculatorNumber(text);
    // Written as !(*v > 0) so that a NaN is refused along with zero and negative numbers.
    if (!v || !(*v > 0)) badValue(code, shown, accepted);
    return *v;
}

float positiveNumber(int code, std::string_view text, std::string_view accepted) {
    return positiveNumber(code, text, accepted, text);
}

// Keeps the value in double, where calculatorNumber rounds it to single. The range is left to the
// caller.
double decimalAsDouble(int code, std::string_view text, std::string_view accepted) {
    const auto v = readPlainDecimal(text);
    if (!v) badValue(code, text, accepted);
    return *v;
}

int wholeNumber(int code, std::string_view text, int low, int high, std::string_view shown,
                std::string_view accepted) {
    int v = 0;
    // from_chars skips no blanks and takes no plus sign, and its end must reach the last
    // character, so 12x and 12.5 are refused rather than read as 12. A number too large for int is
    // reported through ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || text.front() == '-' || ec != std::errc() ||
        end != text.data() + text.size() || v < low || v > high) {
        badValue(code, shown, accepted);
    }
    return v;
}

int wholeNumber(int code, std::string_view text, int low, int high) {
    const std::string accepted =
        "give a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return wholeNumber(code, text, low, high, text, accepted);
}

constexpr std::string_view kSettingAccepted =
    "give NUMBERtpi or NUMBERmm with a plain decimal or a fraction above 0, such as 8tpi, 3mm "
    "or 14/11mm";

// A plain decimal or a fraction A/B of two, stored single as the calculator
// would store A divided by B.
float settingNumber(int code, std::string_view text, std::string_view shown) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        return positiveNumber(code, text, kSettingAccepted, shown);
    }
    // For 14/11mm the text here is 14/11. Both halves pass the same test for a positive number, so
    // the divisor cannot be zero. A second slash would fall into the lower half and fail there as
    // no plain decimal.
    const float over = positiveNumber(code, text.substr(0, slash), kSettingAccepted, shown);
    const float under = positiveNumber(code, text.substr(slash + 1), kSettingAccepted, shown);
    try {
        // A quotient that stores as 0 fails the test and a Failure is swallowed; both then reach
        // the refusal below, which shows the whole value and not one half of it.
        const float v = num::store(num::div(num::ext(over), num::ext(under)));
        if (v > 0) return v;
    } catch (const Failure&) {
    }
    badValue(code, shown, kSettingAccepted);
}

ChartSetting settingOf(int code, std::string_view text) {
    ChartSetting s;
    s.text = text;
    // The ending gives the unit, in any case, and what stands before it is the number. A setting
    // is held as threads per inch whichever way it was given: 8tpi is kept as 8, while 3mm becomes
    // about 8.467.
    if (endsWithIgnoringCase(text, "tpi")) {
        s.tpi = settingNumber(code, text.substr(0, text.size() - 3), text);
    } else if (endsWithIgnoringCase(text, "mm")) {
        const float mm = settingNumber(code, text.substr(0, text.size() - 2), text);
        try {
            s.tpi = tpiOfPitchMm(mm);
        } catch (const Failure&) {
            badValue(code, text, kSettingAccepted);
        }
        // Tested again after the conversion, because a positive pitch does not by itself prove
        // that the converted single is above 0.
        if (!(s.tpi > 0)) badValue(code, text, kSettingAccepted);
    } else {
        badValue(code, text, kSettingAccepted);
    }
    return s;
}

}  // namespace

std::vector<float> toothCounts(int code, std::string_view text, std::size_t most) {
    // The list keeps its order and its repeats, so 20,20 gives two entries. A single count may
    // have decimals, the ends of a range must be whole, and `most` bounds the whole list rather
    // than one item.
    const std::string accepted = "give at most " + std::to_string(most) +
                                 " tooth counts above 0, separated by commas, or ranges "
                                 "FROM..TO of whole counts, such as 20,25,30 or 20..119";
    std::vector<float> wheels;
    for (const std::string& item : splitCommas(text)) {
        const auto dots = item.find("..");
        if (dots == std::string::npos) {
            wheels.push_back(positiveNumber(code, item, accepted));
        } else {
            const int from = wholeNumber(code, item.substr(0, dots), 1, 100000, item, accepted);
            // The first number is the lower bound of the second, so a range that runs backwards
            // such as 30..20 is refused, while 20..20 gives one entry.
            const int to = wholeNumber(code, item.substr(dots + 2), from, 100000, item, accepted);
            // Tested before the loop, so that a wide range is refused without being filled in. The
            // difference is one less than the count: with most at 100, 20..119 gives 99 and
            // passes, 20..120 gives 100 and is refused.
            if (static_cast<std::size_t>(to - from) >= most) badValue(code, item, accepted);
            for (int teeth = from; teeth <= to; ++teeth)
                wheels.push_back(static_cast<float>(teeth));
        }
        // Tested after each item, so the list stays below twice `most` however many items follow.
        if (wheels.size() > most) badValue(code, text, accepted);
    }
    return wheels;
}

namespace {

constexpr int kMaxDialTeeth = 10000;
constexpr int kMaxDialMarks = 1000;
constexpr std::size_t kMaxDialGears = 20;

// TEETH/MARKS, or with interchangeable wheels T1,T2,.../MARKS.
ThreadDial dialOf(int code, std::string_view text) {
    const std::string accepted =
        code == kDial ? "give TEETH/MARKS, whole numbers above 0, such as 16/8"
                      : "give the dial's wheels and its marks as T1,T2,.../MARKS, whole numbers "
                        "above 0, such as 40,42/8";
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) badValue(code, text, accepted);
    ThreadDial dial;
    dial.interchangeable = code == kDialGears;
    // For 40,42/8 the marks are 8 and the wheels 40 and 42. The split is at the first slash, so a
    // second one ends up in the marks and is refused as no whole number.
    dial.marks = wholeNumber(code, text.substr(slash + 1), 1, kMaxDialMarks, text, accepted);
    const std::vector<std::string> gears = splitCommas(text.substr(0, slash));
    // --dial describes one wheel, so a list is refused there; --dial-gears takes from one wheel to
    // 20.
    if ((code == kDial && gears.size() != 1) || gears.size() > kMaxDialGears) {
        badValue(code, text, accepted);
    }
    for (const std::string& gear : gears) {
        dial.gears.push_back(wholeNumber(code, gear, 1, kMaxDialTeeth, text, accepted));
    }
    return dial;
}

// Adds to what earlier -t options gave, so -t 2 -t 4 equals -t 2,4. The order is kept, because the
// rows of a thread follow it, and a repeat is dropped so that no kind is listed twice.
void addKinds(std::vector<TrainKind>& kinds, std::string_view text) {
    for (const std::string& item : splitCommas(text)) {
        TrainKind kind{};
        if (item == "2") {
            kind = TrainKind::Two;
        } else if (item == "4") {
            kind = TrainKind::Four;
        } else if (item == "6") {
            kind = TrainKind::Six;
        } else {
            badValue('t', text, "give 2, 4 or 6 wheels, or a comma list of them such as 2,4");
        }
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
}

std::string seriesNames() {
    std::string names;
    for (const ThreadSeries& s : threadSeries()) {
        if (!names.empty()) names += ", ";
        names += s.name;
    }
    return names;
}

void addSeries(std::vector<const ThreadSeries*>& series, std::string_view text) {
    for (const std::string& item : splitCommas(text)) {
        const ThreadSeries* s = findSeries(item);
        if (s == nullptr) badValue('s', item, "give one or more of " + seriesNames());
        // Repeats are found by comparing pointers, so a series named twice, in one list or in two
        // options, is kept once.
        if (std::find(series.begin(), series.end(), s) == series.end()) series.push_back(s);
    }
}

CutsTrain cutsTrainOf(int code, std::string_view text) {
    constexpr std::string_view accepted =
        "give one to three meshes A/B[,C/D[,E/F]] of tooth counts above 0, such as 20/40,30/60";
    CutsTrain train;
    train.text = text;
    const std::vector<std::string> meshes = splitCommas(text);
    if (meshes.size() > 3) badValue(code, text, accepted);
    for (const std::string& mesh : meshes) {
        auto slash = mesh.find('/');
        if (slash == std::string::npos) badValue(code, text, accepted);
        // The teeth are stored flat in mesh order, A before B: 20/40,30/60 becomes 20, 40, 30, 60.
        // The list thus has an even size of at most 6.
        train.teeth.push_back(positiveNumber(code, mesh.substr(0, slash), accepted, text));
        train.teeth.push_back(positiveNumber(code, mesh.substr(slash + 1), accepted, text));
    }
    return train;
}

ChartLength lengthOf(std::string_view text) {
    constexpr std::string_view accepted =
        "give NUMBERmm or NUMBERin with a plain decimal above 0, such as 25mm or 1in";
    ChartLength length;
    length.text = text;
    std::string_view number;
    if (endsWithIgnoringCase(text, "mm")) {
        length.inches = false;
        number = text.substr(0, text.size() - 2);
    } else if (endsWithIgnoringCase(text, "in")) {
        length.inches = true;
        number = text.substr(0, text.size() - 2);
    } else {
        badValue(kLength, text, accepted);
    }
    length.value = decimalAsDouble(kLength, number, accepted);
    // The upper bound applies to the number in the unit given, without converting between mm and
    // inches.
    if (!(length.value > 0) || length.value > 1e9) badValue(kLength, text, accepted);
    return length;
}

template <class Value>
struct NamedValue {
    std::string_view name;
    Value value;
};

// This table and kFormats serve the lookup of a value, the list of names in its error message and
// the names offered for completion, so a new entry is accepted and offered at once. The array size
// has to grow with it.
constexpr std::array<NamedValue<FitMode>, 3> kFitModes = {{
    {"tooth", FitMode::Tooth},
    {"geometry", FitMode::Geometry},
    {"none", FitMode::None},
}};

constexpr std::array<NamedValue<ChartFormat>, 3> kFormats = {{
    {"text", ChartFormat::Text},
    {"csv", ChartFormat::Csv},
    {"html", ChartFormat::Html},
}};

template <class Value, std::size_t N>
std::vector<std::string_view> namesOf(const std::array<NamedValue<Value>, N>& table) {
    std::vector<std::string_view> names;
    for (const auto& entry : table) names.push_back(entry.name);
    return names;
}

// The value named by `text` in any case; else a usage error listing the names.
template <class Value, std::size_t N>
Value namedValue(int code, std::string_view text, const std::array<NamedValue<Value>, N>& table) {
    for (const auto& entry : table) {
        if (equalsIgnoringCase(text, entry.name)) return entry.value;
    }
    std::string accepted = "give ";
    for (std::size_t i = 0; i < N; ++i) {
        // Gives the list its wording: for the formats it reads "give text, csv or html".
        if (i > 0) accepted += i + 1 == N ? " or " : ", ";
        accepted += table[i].name;
    }
    badValue(code, text, accepted);
}

FitMode fitOf(std::string_view text) {
    return namedValue(kFit, text, kFitModes);
}

ChartFormat formatOf(std::string_view text) {
    return namedValue('f', text, kFormats);
}

// Stores one option. Most fields are overwritten, so the last one given wins, while gearbox
// settings, cuts, checks, kinds and series add up over repeats. Rules between options wait for
// parseArguments, since they must not depend on the order of the arguments; the two dial options
// are the exception.
void takeOption(ChartRequest& r, int code, std::string_view arg) {
    constexpr std::string_view teeth = "give a tooth count above 0 (a plain decimal)";
    switch (code) {
        case kLathe:
            r.lathe = std::string(arg);
            break;
        case kFit:
            r.fit = fitOf(arg);
            break;
        case 'g':
            r.gearsPath = std::string(arg);
            break;
        case 'w':
            r.wheels = toothCounts('w', arg, kMaxWheels);
            break;
        case 'l':
            r.leadscrew = settingOf('l', arg);
            break;
        case kDial:
        case kDialGears:
            // Both options fill the same field, so the clash has to be caught before the second
            // overwrites the first. The same option twice is allowed, and the later one counts.
            if (r.dial && r.dial->interchangeable != (code == kDialGears)) {
                usageError("--dial and --dial-gears both describe the dial: give one of them");
            }
            r.dial = dialOf(code, arg);
            break;
        case kGearbox:
            for (const std::string& item : splitCommas(arg)) {
                r.gearbox.push_back(settingOf(kGearbox, item));
            }
            // Counts the settings of all --gearbox options so far, not just those of this one.
            if (r.gearbox.size() > kMaxGearboxSettings) {
                badValue(kGearbox, arg,
                         "give at most " + std::to_string(kMaxGearboxSettings) + " settings");
            }
            break;
        case 't':
            addKinds(r.kinds, arg);
            break;
        case 'f':
            r.format = formatOf(arg);
            break;
        case 'a':
            r.alternatives = wholeNumber('a', arg, 1, kMaxAlternatives);
            // Kept apart from the number, because a default must stay distinguishable:
            // --fewest-changes replaces only a default, and the suggestions refuse only a number
            // the user gave.
            r.alternativesGiven = true;
            break;
        case 's':
            addSeries(r.series, arg);
            break;
        case kStarts:
            r.starts = wholeNumber(kStarts, arg, 1, kMaxStarts);
            break;
        case kClearance: {
            auto v = calculatorNumber(arg);
            if (!v) badValue(code, arg, "give a number of teeth, 0 or more (a plain decimal)");
            r.rules.clearance = *v;
            // settleFit may fill in a default clearance or remove it; the flag records that the
            // user asked for one, so that it is refused rather than dropped under another fit.
            r.clearanceGiven = true;
            break;
        }
        case kMaxTeeth:
            r.rules.largestWheel = positiveNumber(code, arg, teeth);
            break;
        case kFixedDriver:
            r.rules.fixedDriver = positiveNumber(code, arg, teeth);
            break;
        case kRequire:
            r.rules.requiredWheel = positiveNumber(code, arg, teeth);
            break;
        case kCuts:
            r.cuts.push_back(cutsTrainOf(kCuts, arg));
            break;
        case kCheck:
            r.checks.push_back(cutsTrainOf(kCheck, arg));
            break;
        case kLength:
            r.length = lengthOf(arg);
            break;
        case kTolerance:
            r.tolerancePpm = decimalAsDouble(
                code, arg, "give parts per million, 0 or more (a plain decimal such as 100)");
            r.toleranceText = std::string(arg);
            break;
        case kTitle:
            r.title = std::string(arg);
            break;
        case kWithin:
            r.within = true;
            break;
        case kFewestChanges:
            r.fewestChanges = true;
            break;
        case kSuggest:
        // optarg has to be asked here, as arg is empty in two cases: plain --suggest, where optarg
        // is null and the default of 5 holds, and --suggest=, whose empty value is refused.
        case kSuggestPairs: {
            // The number only in the = form: a word after the option is a thread.
            const int n = optarg == nullptr ? kDefaultSuggestions
                                            : wholeNumber(code, arg, 1, kMaxSuggestions);
            (code == kSuggest ? r.suggest : r.suggestPairs) = n;
            break;
        }
        case kCandidates:
            r.candidates = toothCounts(kCandidates, arg, kMaxCandidates);
            r.candidatesText = std::string(arg);
            break;
        case 'j':
            r.jobs = wholeNumber('j', arg, 1, kMaxJobs);
            break;
        case 'q':
            r.quiet = true;
            break;
        case 'h':
            r.help = true;
            break;
        case 'V':
            r.version = true;
            break;
        default:
            break;
    }
}

void checkLathe(const ChartRequest& r) {
    if (r.gearsPath && r.wheels) {
        usageError("--gears and --wheels both describe the lathe: give one of them");
    }
    // --wheels gives the stock but no pitch to drive it with, which must come from a leadscrew, a
    // gearbox or a lathe description.
    if (r.wheels && !r.leadscrew && r.gearbox.empty() && !r.lathe) {
        usageError("--wheels needs --leadscrew (such as 8tpi or 3mm) or --gearbox");
    }
}

// A suggestion list is no chart: what only a chart shows is refused beside it.
void checkSuggestions(ChartRequest& r) {
    const bool suggesting = r.suggest || r.suggestPairs;
    if (!suggesting) {
        // Candidates are read only for a suggestion, so giving them alone is refused instead of
        // being ignored.
        if (!r.candidates.empty()) usageError("--candidates needs --suggest or --suggest-pairs");
        return;
    }
    // With both suggestion options given, the messages speak of --suggest; the rules are the same
    // for both.
    const std::string name = r.suggest ? "--suggest" : "--suggest-pairs";
    if (!r.tolerancePpm) {
        usageError(name + " needs --tolerance PPM: it counts the threads within it");
    }
    if (r.alternativesGiven) usageError(name + " lists wheels, not trains: drop --alternatives");
    if (!r.cuts.empty()) usageError(name + " lists wheels, not what a train cuts: drop --cuts");
    if (r.fewestChanges) usageError(name + " lists wheels, not a chart: drop --fewest-changes");
    if (r.within) usageError(name + " lists wheels, not a chart: drop --within");
    if (!r.checks.empty()) usageError(name + " lists wheels, not what fits: drop --check");
    if (r.threads.empty() && r.series.empty()) {
        usageError(name + " needs threads: give THREAD arguments or --series");
    }
    if (r.candidates.empty())
        r.candidates = toothCounts(kCandidates, kDefaultCandidates, kMaxCandidates);
    // The sort must come first, as unique drops only equal neighbours: 30,20,30 becomes 20, 30.
    // The stock wheels are not treated this way, since there a repeat stands for a second wheel.
    std::sort(r.candidates.begin(), r.candidates.end());
    r.candidates.erase(std::unique(r.candidates.begin(), r.candidates.end()), r.candidates.end());
}

// The argument getopt_long refused: a long option is a whole argument, a
// short one a letter of one.
std::string refusedArgument(int argc, char** argv) {
    if (optind >= 1 && optind <= argc && std::string_view(argv[optind - 1]).starts_with("--")) {
        return argv[optind - 1];
    }
    return std::string("-") + static_cast<char>(optopt);
}

[[noreturn]] void refuseOption(int argc, char** argv) {
    const std::string given = refusedArgument(argc, argv);
    if (!given.starts_with("--")) {
        usageError("unknown option " + quoted(given) + ": see wheelchart --help for the options");
    }
    // The name between -- and =, so --fi=3 gives fi. Without an = find returns npos, and substr
    // cuts the oversized length to the end of the text.
    const std::string_view name = std::string_view(given).substr(2, given.find('=') - 2);
    std::vector<const option*> matches;
    for (const option& o : kOptions) {
        if (o.name == nullptr || !std::string_view(o.name).starts_with(name)) continue;
        // An exact name beats longer ones that begin with it, as it does for getopt_long:
        // --suggest is not ambiguous beside --suggest-pairs.
        if (name == o.name) {
            matches = {&o};
            break;
        }
        matches.push_back(&o);
    }
    // A name that leads to a single option was not refused for being unknown. For an option
    // without a value the cause is the value itself, as in --quiet=3.
    if (matches.size() == 1 && matches.front()->has_arg == no_argument) {
        usageError("option --" + std::string(matches.front()->name) + " takes no value, as in " +
                   quoted(given));
    }
    // --w=30 begins both wheels and within, so the message offers the two. The empty name of --=x
    // would match the whole table and is left to the unknown-option message.
    if (matches.size() > 1 && !name.empty()) {
        std::string names;
        for (std::size_t i = 0; i < matches.size(); ++i) {
            if (i > 0) names += i + 1 == matches.size() ? " or " : ", ";
            names += std::string("--") + matches[i]->name;
        }
        usageError("ambiguous option " + quoted(given) + ": give " + names);
    }
    usageError("unknown option " + quoted(given) + ": see wheelchart --help for the options");
}

}  // namespace

std::optional<ChartSetting> parseSetting(std::string_view text) {
    // The leadscrew option's own rule, its refusal turned into no setting.
    try {
        // The code 'l' only shapes the message, which is dropped together with the exception.
        return settingOf('l', text);
    } catch (const ChartExit&) {
        return std::nullopt;
    }
}

// Settles which rule decides whether a train fits and leaves in r.rules only what that rule uses:
// the clearance for tooth, the geometry for geometry, neither for none. r.geometry must be filled
// in before the call, as parseArguments does not set it. Without --fit, a geometry that is present
// selects the geometry rule, and tooth counts hold otherwise.
void settleFit(ChartRequest& r) {
    const FitMode fit = r.fit.value_or(r.geometry ? FitMode::Geometry : FitMode::Tooth);
    if (fit == FitMode::Geometry && !r.geometry) {
        usageError("--fit geometry needs a lathe description with a [geometry] table (--lathe)");
    }
    // This also applies when the fit was chosen by default: --clearance beside a lathe with a
    // geometry needs an explicit --fit tooth.
    if (fit != FitMode::Tooth && r.clearanceGiven) {
        usageError(std::string("--clearance counts teeth, and the fit is ") +
                   (fit == FitMode::Geometry ? "the lathe's geometry" : "none") +
                   ": give --fit tooth with it");
    }
    r.fit = fit;
    r.rules.geometry.reset();
    if (fit == FitMode::Tooth) {
        // Only an unset clearance gets the default, so a given 0 stays 0.
        if (!r.rules.clearance) r.rules.clearance = kDefaultClearance;
        return;
    }
    r.rules.clearance.reset();
    if (fit == FitMode::Geometry) r.rules.geometry = r.geometry;
}

std::string_view settingAccepted() {
    return kSettingAccepted;
}

ChartRequest parseArguments(int argc, char** argv) {
    ChartRequest r;
    // Silences getopt's own messages; refuseOption and the ':' branch below word them instead.
    opterr = 0;
    optind = 0;  // a fresh scan, also when called again (tests)
    for (;;) {
        int index = -1;
        const int code = getopt_long(argc, argv, kShortOptions, kOptions.data(), &index);
        if (code == -1) break;
        if (code == '?') refuseOption(argc, argv);
        if (code == ':') {
            usageError("option " + optionName(optopt) + " needs a value: see wheelchart --help");
        }
        takeOption(r, code, optarg != nullptr ? optarg : "");
    }
    // GNU getopt_long normally moves the arguments that are no options behind the others, so
    // threads may stand between options and are found from optind on. The min keeps the difference
    // from going negative before the cast to an unsigned size.
    r.threads.reserve(static_cast<std::size_t>(argc - std::min(optind, argc)));
    for (int i = optind; i < argc; ++i) r.threads.emplace_back(argv[i]);
    // Returns ahead of the checks, so that --help works on an otherwise incomplete command line. A
    // bad value met in the loop has already been refused by then.
    if (r.help || r.version) return r;
    if (r.kinds.empty()) r.kinds.push_back(TrainKind::Four);
    checkLathe(r);
    if (r.fewestChanges && !r.tolerancePpm) {
        usageError("--fewest-changes needs --tolerance PPM: the trains within it are the choices");
    }
    if (r.within && !r.tolerancePpm) {
        usageError("--within needs --tolerance PPM: the trains within it are the ones shown");
    }
    // With a single train in each row there would be nothing to choose among, so the number rises
    // to 20 unless the user gave one.
    if (r.fewestChanges && !r.alternativesGiven) r.alternatives = kFewestChangesCandidates;
    checkSuggestions(r);
    // --cuts and --check are enough without a thread, since they work on a train that is given.
    if (r.threads.empty() && r.series.empty() && r.cuts.empty() && r.checks.empty()) {
        usageError(usageLine());
    }
    return r;
}

std::vector<OptionEntry> optionEntries() {
    std::vector<OptionEntry> entries;
    for (const option& o : kOptions) {
        if (o.name == nullptr) continue;
        // The range test must come before the cast: narrowed to a char, a code above 255 could
        // pass for a letter, as 256 + 103 would become g.
        const bool letter =
            o.val < 128 && std::string_view(kShortOptions).find(static_cast<char>(o.val)) !=
                               std::string_view::npos;
        // An optional value is given only with '=': the next word is no value of it.
        entries.push_back(
            {o.name, letter ? static_cast<char>(o.val) : '\0', o.has_arg == required_argument});
    }
    return entries;
}

std::vector<std::string_view> formatNames() {
    return namesOf(kFormats);
}

std::vector<std::string_view> fitModeNames() {
    return namesOf(kFitModes);
}

std::string usageLine() {
    return "usage: wheelchart [OPTION]... THREAD... (or --series NAME, or --cuts A/B,C/D; "
           "see --help)";
}

// Written out by hand rather than derived from kOptions, so its defaults and limits have to be
// kept equal to the constants above, such as 20 trains for --fewest-changes, 5 suggestions and the
// candidates 15..130.
std::string helpText() {
    std::string text =
        "Usage: wheelchart [OPTION]... [THREAD]...\n"
        "Print a chart of the threads a lathe cuts from its own change wheels: for each\n"
        "THREAD and series, the nearest train that fits, its pitch and its error.\n"
        "\n"
        "THREAD: 20tpi, 1.5mm (pitch), 0.05in (pitch), 2tpmm (threads per mm),\n"
        "mod1.25 (module worm), dp20 (diametral pitch worm), or a thread name such as\n"
        "M8, M10x1.5, 1/4-20UNC, 1/4-20, '#10-32', 1-1/2-6UNC, 1/4BSW, 1-3/8BSW, 2BA\n"
        "(quote a name holding # or blanks).\n"
        "\n"
        "The lathe:\n"
        "      --lathe=FILE|NAME   a lathe description (TOML): FILE, or NAME.toml in\n"
        "                          ~/.config/wheelchart/; options replace its values\n"
        "  -g, --gears=FILE        the gear file (default GEARS.DAT; - is stdin)\n"
        "  -w, --wheels=LIST       tooth counts such as 20,25,30 or 20..119 instead of a\n"
        "                          gear file\n"
        "  -l, --leadscrew=PITCH   the leadscrew, such as 8tpi, 3mm or 14/11mm\n"
        "      --gearbox=LIST      quick-change gearbox settings, such as 8tpi,1.5mm\n"
        "                          (at most 100)\n"
        "                          (a --leadscrew beside them serves the dial only)\n"
        "      --dial=T/N          the thread dial: its wheel of T teeth, N marks\n"
        "      --dial-gears=LIST/N a dial taking any of these wheels, such as 40,42/8\n"
        "Trains:\n"
        "  -t, --train=LIST        2, 4 or 6 wheels, or a list such as 2,4 (default 4)\n"
        "      --fit=RULE          tooth (tooth counts), geometry (the description's\n"
        "                          banjo, in its unit) or none; default geometry with\n"
        "                          a [geometry] table, else tooth\n"
        "      --clearance=K       with --fit tooth: a compound wheel clears the other\n"
        "                          shafts by K teeth (default 3), B and E each other\n"
        "      --max-teeth=T       use no stock wheel of more than T teeth\n"
        "      --fixed-driver=T    the first driver is a wheel of T teeth on the spindle\n"
        "      --require=T         every train uses a stock wheel of T teeth\n"
        "  -a, --alternatives=K    the K nearest trains per row (1 to 100, default 1)\n"
        "      --fewest-changes    one train per row, chosen among the K nearest within\n"
        "                          the tolerance (K default 20) for the fewest wheel\n"
        "                          changes going down the chart; needs --tolerance\n"
        "      --starts=N          multi-start threads: the train cuts N times the pitch\n"
        "      --cuts=A/B[,C/D[,E/F]]  what a train cuts, in all six measures\n"
        "      --check=A/B[,C/D[,E/F]] whether a train fits, rule by rule, and where\n"
        "                          its studs stand (no thread needed)\n"
        "Wheels to add:\n"
        "      --suggest[=N]       in place of the chart, the N wheels (default 5) that\n"
        "                          bring the most threads within --tolerance\n"
        "      --suggest-pairs[=N] the N best pairs of wheels (default 5)\n"
        "      --candidates=LIST   the wheels to try, such as 20..80 or 21,37,63\n"
        "                          (default 15..130, at most 1000)\n"
        "Threads:\n"
        "  -s, --series=LIST       add built-in series: iso-coarse, iso-fine, unc, unf,\n"
        "                          bsw, bsf, ba, me, bsp, module, dp\n"
        "Output:\n"
        "  -f, --format=FORMAT     text (default), csv, or html: a page to print, with\n"
        "                          a drawing of every train\n"
        "      --length=LENGTH     give the error over this length (default 1in; or 25mm)\n"
        "      --tolerance=PPM     mark with * the trains whose error exceeds PPM\n"
        "      --within            show only the trains within the tolerance\n"
        "      --title=TEXT        the page's title (default: the lathe's name)\n"
        "  -j, --jobs=N            search on N threads (default: one per processor\n"
        "                          this process may run on)\n"
        "  -q, --quiet             no warnings, no progress bar\n"
        "  -h, --help              show this help and exit\n"
        "  -V, --version           show the version and exit\n"
        "\n"
        "Exit status: 0 when the chart was printed, 1 when a file could not be read or\n"
        "the output not written, 2 for bad usage.\n";
    return text;
}

}  // namespace wheelfit::chart
