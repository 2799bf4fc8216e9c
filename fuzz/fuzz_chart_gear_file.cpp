// wheelchart from any gear file: the first byte picks the options (2- and
// 4-wheel trains, alternatives, fewest changes, tolerance, leadscrew, --cuts
// and the format), the rest is GEARS.DAT, and the program's own run makes
// the chart. It ends with a chart (status 0) or a failure that says why
// (status 1), never an internal error; its output holds no control byte but
// its line ends; a page passes the markup check; and in CSV every train uses
// only wheels of the stock (none more often than the stock holds it, none of
// 0 teeth or fewer), no row shows more trains than asked, and a row's trains
// come nearest first.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chart/lathe.h"
#include "chart/run_chart.h"
#include "core/number_text.h"
#include "fuzz/fuzz_support.h"

using namespace wheelfit;
using namespace wheelfit::chart;

namespace {

struct Options {
    std::vector<std::string> args = {"wheelchart", "-q", "-g", "GEARS.DAT"};
    int mostTrains = 1;  // in one row
    bool csv = false;
    bool html = false;
};

Options optionsFor(std::uint8_t bits) {
    Options o;
    const bool fewest = (bits & 0x02) != 0;
    if ((bits & 0x01) != 0) o.args.insert(o.args.end(), {"-t", "2,4"});
    if (fewest) o.args.push_back("--fewest-changes");
    if ((bits & 0x04) != 0) {
        o.args.insert(o.args.end(), {"-a", "3"});
        if (!fewest) o.mostTrains = 3;
    }
    if ((bits & 0x08) != 0 || fewest) o.args.insert(o.args.end(), {"--tolerance", "2000"});
    if ((bits & 0x10) != 0) o.args.insert(o.args.end(), {"-l", "8tpi"});
    if ((bits & 0x20) != 0) o.args.insert(o.args.end(), {"--cuts", "20/40,30/60"});
    static const char* const kFormats[] = {"text", "csv", "html", "text"};
    const char* format = kFormats[(bits >> 6) & 3];
    o.args.insert(o.args.end(), {"-f", format});
    o.csv = std::string_view(format) == "csv";
    o.html = std::string_view(format) == "html";
    o.args.insert(o.args.end(), {"20tpi", "1.5mm", "mod1", "11tpi"});
    return o;
}

struct Run {
    int status = -1;
    std::string out;
    std::vector<std::string> errors;
};

Run run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Run r;
    ChartOutlets outlets;
    outlets.output = [&](const std::string& bytes) { r.out += bytes; };
    outlets.errorLine = [&](const std::string& line) { r.errors.push_back(line); };
    outlets.environment = [](const char*) -> const char* { return nullptr; };
    outlets.version = "fuzz";
    r.status = runWheelchart(static_cast<int>(args.size()), argv.data(), outlets);
    return r;
}

// One CSV record's fields (RFC 4180: a quoted field may hold commas and
// doubled quotes).
std::vector<std::string> fieldsOf(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += c;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::vector<std::string> wordsOf(const std::string& list) {
    std::vector<std::string> words;
    std::istringstream in(list);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The stock's wheels as a chart writes tooth counts: number text without its
// sign position.
std::vector<std::string> stockTexts(const std::vector<float>& wheels) {
    std::vector<std::string> texts;
    for (float w : wheels) {
        if (!(w > 0)) continue;
        const std::string text = numberText(w);
        texts.push_back(text.front() == ' ' ? text.substr(1) : text);
    }
    return texts;
}

void checkTrain(const std::vector<std::string>& teeth, std::vector<std::string> stock) {
    for (const std::string& t : teeth) {
        fuzz::require(std::strtof(t.c_str(), nullptr) > 0, "a train with a wheel of no teeth");
        const auto found = std::find(stock.begin(), stock.end(), t);
        fuzz::require(found != stock.end(), "a train with a wheel the stock does not hold");
        stock.erase(found);
    }
}

// The calculator's error, |target - pitch| rounded to a single, where the
// difference of the two singles is exact in a double; else nothing to say.
std::optional<float> errorOf(const std::string& pitchText, const std::string& targetText) {
    const float pitch = std::strtof(pitchText.c_str(), nullptr);
    const float target = std::strtof(targetText.c_str(), nullptr);
    int pitchExponent = 0;
    int targetExponent = 0;
    std::frexp(pitch, &pitchExponent);
    std::frexp(target, &targetExponent);
    if (!std::isfinite(pitch) || !std::isfinite(target) || pitch == 0 || target == 0 ||
        std::abs(pitchExponent - targetExponent) > 28) {
        return std::nullopt;
    }
    return static_cast<float>(std::fabs(static_cast<double>(target) - pitch));
}

void checkCsv(const std::string& out, const std::vector<std::string>& stock, int mostTrains) {
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line, '\n');
    std::map<std::string, std::size_t> column;
    const std::vector<std::string> header = fieldsOf(line.substr(0, line.size() - 1));
    for (std::size_t i = 0; i < header.size(); ++i) column[header[i]] = i;
    for (const char* name :
         {"thread", "kind", "alternative", "drivers", "driven", "pitch_in", "target_pitch_in"}) {
        fuzz::require(column.count(name) == 1, "a CSV header without a column the check reads");
    }
    std::optional<float> lastError;
    while (std::getline(lines, line, '\n')) {
        fuzz::require(!line.empty() && line.back() == '\r', "a CSV line without CR LF");
        const std::vector<std::string> f = fieldsOf(line.substr(0, line.size() - 1));
        fuzz::require(f.size() == header.size(), "a CSV row of another width than its header");
        if (f[column["thread"]] == "cuts" || f[column["drivers"]].empty()) continue;
        std::vector<std::string> teeth = wordsOf(f[column["drivers"]]);
        for (const std::string& t : wordsOf(f[column["driven"]])) teeth.push_back(t);
        checkTrain(teeth, stock);
        const int alternative = std::atoi(f[column["alternative"]].c_str());
        fuzz::require(alternative >= 1 && alternative <= mostTrains,
                      "more trains in a row than asked for");
        const std::optional<float> error =
            errorOf(f[column["pitch_in"]], f[column["target_pitch_in"]]);
        if (alternative > 1 && lastError && error) {
            fuzz::require(*lastError <= *error, "a row's trains not nearest first");
        }
        lastError = error;
    }
}

void checkOutput(const std::string& out, bool csv) {
    for (char c : out) {
        const auto byte = static_cast<unsigned char>(c);
        const bool lineEnd = c == '\n' || (c == '\r' && csv);
        fuzz::require(byte >= 0x20 || lineEnd, "a control byte in the chart");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fuzz::ScratchFolder scratch;
    const std::string_view gearBytes = fuzz::bytesOf(data + 1, size - 1);
    {
        std::ofstream file("GEARS.DAT", std::ios::binary | std::ios::trunc);
        file.write(gearBytes.data(), static_cast<std::streamsize>(gearBytes.size()));
        if (!file) fuzz::finding("cannot write the gear file");
    }
    const Options options = optionsFor(data[0]);
    const Run r = run(options.args);
    for (const std::string& line : r.errors) {
        fuzz::require(line.find("internal error") == std::string::npos, line.c_str());
    }
    if (r.status != 0) {
        // A gear file of no leadscrew or no wheel is refused, and says so.
        fuzz::require(r.status == 1, "a fixed command line ended other than with 0 or 1");
        fuzz::require(!r.errors.empty(), "a failure without a message");
        return 0;
    }
    checkOutput(r.out, options.csv);
    if (options.html) fuzz::PageMarkup{r.out};
    if (options.csv) {
        checkCsv(r.out, stockTexts(latheOfGearBytes(gearBytes, "GEARS.DAT").wheels),
                 options.mostTrains);
    }
    return 0;
}
