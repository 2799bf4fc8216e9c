// What the command line asks for, read with getopt_long conventions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/lathe_geometry.h"
#include "calc/train_engine.h"
#include "chart/text_util.h"
#include "chart/thread_dial.h"
#include "chart/thread_series.h"

namespace wheelfit::chart {

// The most gearbox settings a chart takes, each searched in turn.
inline constexpr std::size_t kMaxGearboxSettings = 100;

// A leadscrew or gearbox setting: as written, and in threads per inch.
struct ChartSetting {
    std::string text;  // "8tpi", "1.5mm"
    float tpi = 0;
    std::string exactText;  // what it is exactly where `text` is rounded (a gear file's); or empty
};

// The length the error is given over: a number of millimetres or inches.
struct ChartLength {
    std::string text = "1in";
    double value = 1;
    bool inches = true;
};

// A train given to --cuts: tooth counts in mesh order A B [C D [E F]].
struct CutsTrain {
    std::string text;  // as given
    std::vector<float> teeth;
};

enum class ChartFormat { Text, Csv, Html };

// How a train is held to the lathe: by tooth counts, by the banjo's geometry
// in the description's unit, or not at all.
enum class FitMode { Tooth, Geometry, None };

struct ChartRequest {
    std::optional<std::string> gearsPath;  // "-" is standard input
    std::optional<std::vector<float>> wheels;
    std::string wheelsSource = "--wheels";  // where the wheels were listed, for the heading
    std::optional<std::string> lathe;       // --lathe as given
    std::string latheName;                  // from the description
    std::string latheFile;
    std::optional<LatheGeometry> geometry;
    bool geometryInches = false;
    std::optional<FitMode> fit;             // --fit; else by the description
    bool clearanceGiven = false;            // --clearance, not the description's
    std::optional<ChartSetting> leadscrew;  // with a gearbox, the physical one, for the dial
    std::vector<ChartSetting> gearbox;
    std::optional<ThreadDial> dial;  // --dial or --dial-gears
    std::vector<TrainKind> kinds;    // in the order given, without repeats; default 4 wheels
    FitRules rules;
    int alternatives = 1;  // with fewestChanges, the candidates per row (default 20)
    bool alternativesGiven = false;
    bool fewestChanges = false;        // one train per row, for the fewest wheel changes
    bool within = false;               // only the trains within the tolerance
    std::optional<std::string> title;  // --title: the page's heading
    std::string madeBy;                // "wheelchart 1.1.0, 2026-12-26", for the page
    int starts = 1;
    ChartLength length;
    std::optional<double> tolerancePpm;
    std::string toleranceText;                // as written, for the header
    std::vector<std::string> threads;         // THREAD arguments, in order
    std::vector<const ThreadSeries*> series;  // --series, in order, without repeats
    std::vector<CutsTrain> cuts;
    std::vector<CutsTrain> checks;  // --check: why these trains fit or not
    // --suggest and --suggest-pairs: how many wheels, and pairs, to offer
    // in place of a chart; the candidates tried, ascending, each once.
    std::optional<int> suggest;
    std::optional<int> suggestPairs;
    std::vector<float> candidates;
    std::string candidatesText = "15..130";
    ChartFormat format = ChartFormat::Text;
    int jobs = 0;  // threads searching the rows; 0: one per processor the process may run on
    bool quiet = false;
    bool help = false;
    bool version = false;
    // How the terminal reads the texts shown as they are: from the locale,
    // not from an argument.
    ReaderBytes terminalBytes = ReaderBytes::EightBit;
};

// Reads the arguments; a usage error (status 2) names the argument at fault
// and what is accepted. Also refuses a request that asks for no chart.
ChartRequest parseArguments(int argc, char** argv);

// A list of tooth counts such as 20,25,30 or 20..119 (ranges of whole
// counts), at most `most` of them; a usage error naming option `code`.
std::vector<float> toothCounts(int code, std::string_view text, std::size_t most);
// A leadscrew or gearbox setting as --leadscrew takes it; nullopt when
// it is not one. What is accepted, for messages.
std::optional<ChartSetting> parseSetting(std::string_view text);
std::string_view settingAccepted();

// Every option as the command line takes it, in the table's order, for
// whatever lists the options (the shell completion).
struct OptionEntry {
    std::string_view name;  // the long name, without "--"
    char letter;            // its short form, or '\0'
    bool takesValue;        // a value of its own is required (an optional one is given with '=')
};
std::vector<OptionEntry> optionEntries();
// The words --format and --fit take.
std::vector<std::string_view> formatNames();
std::vector<std::string_view> fitModeNames();
// The fit rule the request asks for, settled once the lathe is described:
// --fit, else geometry where the description has a [geometry] table, else
// tooth counts with K = 3; the engine's rules set to match. A usage error for
// --fit geometry without a geometry and for --clearance beside another rule.
void settleFit(ChartRequest& request);
inline constexpr float kDefaultClearance = 3;

// The text of --help.
std::string helpText();
// The short usage line shown when nothing was asked for.
std::string usageLine();

}  // namespace wheelfit::chart
