/*
 * Reads a lathe description written in TOML and merges it into a chart request.
 * readLatheDescription fetches the bytes, latheDescriptionOf turns away characters the parser
 * cannot take and parses the rest, and descriptionOf walks the root table with the small readers
 * above it. These go through a TableReader, which remembers the keys asked for, so refuseUnknown
 * has to follow the last take. A malformed entry ends the run at once, so a description that is
 * returned has passed the checks. takeDescription then fills what the request leaves open, but
 * sets name, file and geometry outright.
 */
#include "chart/lathe_description.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "chart/exit_status.h"
#include "chart/lathe.h"
#include "chart/text_util.h"
#include "core/decimal.h"

namespace wheelfit::chart {
namespace {

// Far more than any lathe needs; a larger file is refused, not read on and on.
constexpr std::size_t kMaxDescriptionBytes = 1 << 20;
// The message in readWheels spells this number out, so the two have to change together.
constexpr std::size_t kMaxWheels = 100;

// One malformed entry: where it stands and what is wrong, on one line.
[[noreturn]] void malformed(const std::string& file, const toml::source_region& where,
                            std::string_view key, std::string_view reason) {
    std::string line = visibleText(file, ReaderBytes::AsciiControls);
    if (where.begin.line > 0) line += ":" + std::to_string(where.begin.line);
    line += ": ";
    if (!key.empty()) line += visibleText(key, ReaderBytes::AsciiControls) + ": ";
    // toml++ quotes the bytes it met, a line end among them.
    usageError(line + visibleText(reason, ReaderBytes::AsciiControls));
}

// The keys of one table, each taken once; what is left over is unknown.
class TableReader {
  public:
    // The table and the file name are held by reference and must outlive the reader.
    TableReader(const toml::table& table, std::string prefix, const std::string& file)
        : table_(table), prefix_(std::move(prefix)), file_(file) {}

    // Marks the key as known even when the table lacks it, and returns null in that case. Asking
    // twice for one key does no harm; some callers do so to get the node for an error.
    const toml::node* take(std::string_view key) {
        taken_.emplace_back(key);
        return table_.get(key);
    }
    // With the prefix "dial." the key "teeth" is reported as "dial.teeth".
    std::string keyName(std::string_view key) const { return prefix_ + std::string(key); }
    [[noreturn]] void fail(const toml::node& node, std::string_view key,
                           std::string_view reason) const {
        malformed(file_, node.source(), keyName(key), reason);
    }
    // Serves for a missing key: there is no node to point at, so the line shown is the table's
    // own.
    [[noreturn]] void failTable(std::string_view key, std::string_view reason) const {
        malformed(file_, table_.source(), keyName(key), reason);
    }
    const std::string& file() const { return file_; }

    // Every key not taken is unknown: the first one (in file order) is refused.
    void refuseUnknown(std::string_view hint = {}) const {
        const toml::node* first = nullptr;
        std::string firstKey;
        for (auto&& [key, node] : table_) {
            if (std::find(taken_.begin(), taken_.end(), key.str()) != taken_.end()) continue;
            // toml++ walks a table in the order of its keys, not of the file, so line numbers are
            // compared. Of two unknown keys on one line, the first in key order is reported.
            if (first == nullptr || node.source().begin.line < first->source().begin.line) {
                first = &node;
                firstKey = std::string(key.str());
            }
        }
        if (first != nullptr) {
            fail(*first, firstKey, hint.empty() ? "unknown key" : hint);
        }
    }

  private:
    const toml::table& table_;
    std::string prefix_;
    const std::string& file_;
    std::vector<std::string> taken_;
};

// TOML keeps integers and floats apart; both are accepted as a number, so 20 and 20.0 read alike.
// Other kinds, such as a quoted "20", give nothing.
std::optional<double> numberOf(const toml::node& node) {
    if (node.is_integer()) return static_cast<double>(node.as_integer()->get());
    if (node.is_floating_point()) return node.as_floating_point()->get();
    return std::nullopt;
}

// A finite number, with `low` the least allowed (excluded unless `lowAllowed`).
double numberAt(TableReader& t, const toml::node& node, std::string_view key, double low,
                bool lowAllowed, std::string_view accepted) {
    const std::optional<double> v = numberOf(node);
    // TOML can write inf and nan. A NaN would slip through the comparisons with low, which are
    // false for it, so isfinite is needed as well.
    if (!v || !std::isfinite(*v) || *v < low || (!lowAllowed && *v == low)) {
        t.fail(node, key, accepted);
    }
    return *v;
}

// Nothing comes back only when the key is absent; a bad value ends the run and is not mistaken for
// a missing one.
std::optional<double> optionalNumber(TableReader& t, std::string_view key, double low,
                                     bool lowAllowed, std::string_view accepted) {
    const toml::node* node = t.take(key);
    if (node == nullptr) return std::nullopt;
    return numberAt(t, *node, key, low, lowAllowed, accepted);
}

// A dimension of the lathe's geometry is smaller than this: beyond it stands
// no lathe, and its figures would run to hundreds of digits.
constexpr double kLargestDimension = 1e9;

double dimensionAt(TableReader& t, const toml::node& node, std::string_view key, double low,
                   bool lowAllowed, std::string_view accepted) {
    const double v = numberAt(t, node, key, low, lowAllowed, accepted);
    // The size is compared without its sign, because shaft positions and angles may be negative.
    // 1e9 itself is refused.
    if (!(std::fabs(v) < kLargestDimension)) t.fail(node, key, "give a size below 1e9");
    return v;
}

std::optional<double> optionalDimension(TableReader& t, std::string_view key, double low,
                                        bool lowAllowed, std::string_view accepted) {
    const toml::node* node = t.take(key);
    if (node == nullptr) return std::nullopt;
    return dimensionAt(t, *node, key, low, lowAllowed, accepted);
}

// A tooth count: above 0 and within single precision.
std::optional<float> teethAt(TableReader& t, std::string_view key) {
    constexpr std::string_view accepted = "give a tooth count above 0";
    // A value such as 1e-50 passes here as a double above 0 but becomes 0 as a float, hence the
    // second test below.
    const std::optional<double> v = optionalNumber(t, key, 0, false, accepted);
    if (!v) return std::nullopt;
    // A count that single precision holds only as 0 or infinity is none.
    if (!(static_cast<float>(*v) > 0) || *v > std::numeric_limits<float>::max())
        t.fail(*t.take(key), key, accepted);
    return static_cast<float>(*v);
}

// An empty string passes as a value; only a node of another kind is refused.
std::optional<std::string> stringAt(TableReader& t, std::string_view key,
                                    std::string_view accepted) {
    const toml::node* node = t.take(key);
    if (node == nullptr) return std::nullopt;
    if (!node->is_string()) t.fail(*node, key, accepted);
    return node->as_string()->get();
}

// The unit is part of the text, so a bare number without quotes is refused. Nothing is returned at
// the end because fail does not come back.
ChartSetting settingAt(TableReader& t, const toml::node& node, std::string_view key) {
    if (node.is_string()) {
        if (auto s = parseSetting(node.as_string()->get())) return *s;
    }
    t.fail(node, key, settingAccepted());
}

// A pair [low, high] of numbers with low <= high.
std::optional<std::pair<double, double>> rangeAt(TableReader& t, std::string_view key, double least,
                                                 std::string_view accepted) {
    // Neither end may be below least. Equal ends pass and make a range of a single value.
    const toml::node* node = t.take(key);
    if (node == nullptr) return std::nullopt;
    const toml::array* a = node->as_array();
    if (a == nullptr || a->size() != 2) t.fail(*node, key, accepted);
    const double low = dimensionAt(t, *a->get(0), key, least, true, accepted);
    const double high = dimensionAt(t, *a->get(1), key, least, true, accepted);
    if (low > high) t.fail(*node, key, accepted);
    return std::pair{low, high};
}

void readWheels(TableReader& t, LatheDescription& d, const std::string& folder) {
    const toml::node* wheels = t.take("wheels");
    const toml::node* gears = t.take("gears");
    if (wheels != nullptr && gears != nullptr) {
        t.fail(*gears, "gears", "give wheels or gears, not both");
    }
    if (wheels != nullptr) {
        constexpr std::string_view accepted =
            "give a list of 1 to 100 tooth counts above 0, such as [20, 25, 30]";
        const toml::array* a = wheels->as_array();
        if (a == nullptr || a->empty() || a->size() > kMaxWheels) {
            t.fail(*wheels, "wheels", accepted);
        }
        std::vector<float> teeth;
        for (const toml::node& w : *a) {
            // The node handed on is the single wheel, not the list, so in a list spread over
            // several lines the message gives the line of the bad entry.
            const double v = numberAt(t, w, "wheels", 0, false, accepted);
            if (!(static_cast<float>(v) > 0) || v > std::numeric_limits<float>::max())
                t.fail(w, "wheels", accepted);
            teeth.push_back(static_cast<float>(v));
        }
        d.wheels = std::move(teeth);
    } else if (gears != nullptr) {
        if (!gears->is_string() || gears->as_string()->get().empty()) {
            t.fail(*gears, "gears", "give the gear file's name, such as \"GEARS.DAT\"");
        }
        const std::string& name = gears->as_string()->get();
        // A relative name is looked for beside the description, not in the working directory:
        // "lathes/a.toml" naming "GEARS.DAT" gives "lathes/GEARS.DAT". An absolute name is kept,
        // as is one whose description was itself named without a folder.
        d.gearsPath = name.front() == '/' || folder.empty() ? name : folder + "/" + name;
    } else {
        t.failTable("wheels", "missing: give wheels = [...] or gears = \"FILE\"");
    }
}

// One of the two keys must be there, and both may be. The gearbox settings keep the order in which
// they are written.
void readDrive(TableReader& t, LatheDescription& d) {
    const toml::node* leadscrew = t.take("leadscrew");
    const toml::node* gearbox = t.take("gearbox");
    // Beside a gearbox, the leadscrew serves the thread dial only.
    if (leadscrew != nullptr) d.leadscrew = settingAt(t, *leadscrew, "leadscrew");
    if (gearbox != nullptr) {
        const toml::array* a = gearbox->as_array();
        if (a == nullptr || a->empty()) {
            t.fail(*gearbox, "gearbox", "give a list of settings, such as [\"8tpi\", \"1.5mm\"]");
        }
        if (a->size() > kMaxGearboxSettings) {
            t.fail(*gearbox, "gearbox",
                   "give at most " + std::to_string(kMaxGearboxSettings) + " settings");
        }
        for (const toml::node& s : *a) d.gearbox.push_back(settingAt(t, s, "gearbox"));
    } else if (leadscrew == nullptr) {
        t.failTable("leadscrew", "missing: give leadscrew = \"8tpi\" or gearbox = [...]");
    }
}

// A whole number from 1 to `high`.
int wholeAt(TableReader& t, const toml::node& node, std::string_view key, int high,
            std::string_view accepted) {
    // The range is tested on the 64-bit value, before the cast to int could change it. A value
    // written 8.0 is refused, since TOML makes it a float.
    if (!node.is_integer() || node.as_integer()->get() < 1 || node.as_integer()->get() > high) {
        t.fail(node, key, accepted);
    }
    return static_cast<int>(node.as_integer()->get());
}

// [dial]: a wheel of `teeth`, or interchangeable `gears` in the order of
// preference, and its `marks`. An empty table describes no dial.
std::optional<ThreadDial> dialOf(const toml::table& table, const std::string& file) {
    TableReader t(table, "dial.", file);
    constexpr std::string_view teethAccepted = "give a whole number of teeth from 1 to 10000";
    const toml::node* teeth = t.take("teeth");
    const toml::node* gears = t.take("gears");
    const toml::node* marks = t.take("marks");
    // Comes before the test for an empty table: a table holding just a misspelt key would
    // otherwise pass as no dial.
    t.refuseUnknown();
    if (teeth == nullptr && gears == nullptr && marks == nullptr) return std::nullopt;
    if (teeth != nullptr && gears != nullptr)
        t.fail(*gears, "gears", "give teeth or gears, not both");
    if (teeth == nullptr && gears == nullptr) {
        t.failTable("teeth",
                    "missing: give teeth = 16, or gears = [40, 42] for a dial that takes "
                    "interchangeable wheels");
    }
    if (marks == nullptr) t.failTable("marks", "missing: give the marks on the dial, such as 8");
    ThreadDial dial;
    dial.marks = wholeAt(t, *marks, "marks", 1000, "give a whole number of marks from 1 to 1000");
    if (teeth != nullptr) {
        dial.gears.push_back(wholeAt(t, *teeth, "teeth", 10000, teethAccepted));
        return dial;
    }
    const toml::array* a = gears->as_array();
    if (a == nullptr || a->empty() || a->size() > 20) {
        t.fail(*gears, "gears", "give a list of at most 20 tooth counts, such as [40, 42]");
    }
    // Set even for a single gear, because gears = [40] and teeth = 40 give the same list and
    // differ only in this flag.
    dial.interchangeable = true;
    for (const toml::node& g : *a)
        dial.gears.push_back(wholeAt(t, g, "gears", 10000, teethAccepted));
    return dial;
}

// The size of one tooth on the pitch diameter, in the geometry's unit.
double toothSizeOf(TableReader& t, bool inches) {
    // Module is in millimetres and dp in teeth per inch, whatever unit the geometry uses. With dp
    // 20 the size is 1 / 20 = 0.05 in inches, or 25.4 / 20 = 1.27 in millimetres; module 1.27 in
    // an inch geometry comes to the same 0.05. dimensionAt refuses 0, so neither division by dp
    // meets a zero.
    constexpr std::string_view accepted = "give a number above 0";
    const toml::node* module = t.take("module");
    const toml::node* dp = t.take("dp");
    if (module != nullptr && dp != nullptr) t.fail(*dp, "dp", "give module or dp, not both");
    constexpr double kMmPerInch = 25.4;
    if (module != nullptr) {
        const double m = dimensionAt(t, *module, "module", 0, false, accepted);
        return inches ? m / kMmPerInch : m;
    }
    if (dp != nullptr) {
        const double p = dimensionAt(t, *dp, "dp", 0, false, accepted);
        return inches ? 1 / p : kMmPerInch / p;
    }
    t.failTable("module", "missing: give module = NUMBER or dp = NUMBER");
}

// Without the table the diameters in the geometry stay as they are; a table that omits one of them
// sets that one to 0.
void readShaftDiameters(TableReader& t, LatheGeometry& g) {
    const toml::node* node = t.take("shaft-diameter");
    if (node == nullptr) return;
    const toml::table* table = node->as_table();
    if (table == nullptr) {
        t.fail(*node, "shaft-diameter", "give a table such as { driver = 12, stud = 16 }");
    }
    // The inner table gets a reader of its own, so a bad entry is named in full, as in
    // geometry.shaft-diameter.stud, and unknown keys inside it are caught as well.
    TableReader s(*table, t.keyName("shaft-diameter") + ".", t.file());
    constexpr std::string_view accepted = "give a diameter, 0 or more";
    g.driverShaftDiameter = optionalDimension(s, "driver", 0, true, accepted).value_or(0);
    g.studDiameter = optionalDimension(s, "stud", 0, true, accepted).value_or(0);
    g.leadscrewDiameter = optionalDimension(s, "leadscrew", 0, true, accepted).value_or(0);
    s.refuseUnknown();
}

void readGeometry(const toml::table& table, LatheDescription& d, const std::string& file) {
    TableReader t(table, "geometry.", file);
    LatheGeometry g;
    const std::optional<std::string> units = stringAt(t, "units", "give \"mm\" or \"in\"");
    if (units && *units != "mm" && *units != "in") {
        t.fail(*t.take("units"), "units", "give \"mm\" or \"in\"");
    }
    // Without units the geometry is in millimetres. This has to be settled before toothSizeOf,
    // which converts by it.
    d.inches = units && *units == "in";
    g.toothSize = toothSizeOf(t, d.inches);

    const toml::node* shaft = t.take("driver-shaft");
    constexpr std::string_view shaftAccepted = "give [x, y] from the leadscrew axis";
    if (shaft == nullptr) t.failTable("driver-shaft", "missing: " + std::string(shaftAccepted));
    const toml::array* xy = shaft->as_array();
    if (xy == nullptr || xy->size() != 2) t.fail(*shaft, "driver-shaft", shaftAccepted);
    // In effect no lower bound, since the coordinates may be negative; dimensionAt still keeps
    // them within 1e9 on either side.
    const double lowest = -std::numeric_limits<double>::max();
    g.driverShaft.x = dimensionAt(t, *xy->get(0), "driver-shaft", lowest, true, shaftAccepted);
    g.driverShaft.y = dimensionAt(t, *xy->get(1), "driver-shaft", lowest, true, shaftAccepted);
    // One coordinate may be 0, but not both.
    if (g.driverShaft.x == 0 && g.driverShaft.y == 0) {
        t.fail(*shaft, "driver-shaft", "it stands on the leadscrew axis: give where it stands");
    }

    constexpr std::string_view radiusAccepted = "give [least, most], 0 or more, least first";
    const auto radius = rangeAt(t, "stud-radius", 0, radiusAccepted);
    if (!radius) t.failTable("stud-radius", "missing: " + std::string(radiusAccepted));
    g.studRadiusMin = radius->first;
    g.studRadiusMax = radius->second;

    constexpr std::string_view angleAccepted =
        "give [from, to] in degrees, from first, at most 360 apart";
    // Unlike the stud radius, the angle may be left out; the geometry then keeps the limits it was
    // created with.
    if (const auto angle = rangeAt(t, "banjo-angle", lowest, angleAccepted)) {
        // The span is limited, not the angles themselves: 300 to 420 is 120 apart and passes,
        // while -10 to 360 is 370 apart and is refused.
        if (angle->second - angle->first > 360)
            t.fail(*t.take("banjo-angle"), "banjo-angle", angleAccepted);
        g.banjoAngleMin = angle->first;
        g.banjoAngleMax = angle->second;
    }
    readShaftDiameters(t, g);
    g.gap = optionalDimension(t, "gap", 0, true, "give a gap, 0 or more").value_or(0);
    g.backlash =
        optionalDimension(t, "backlash", 0, true, "give a backlash, 0 or more").value_or(0);
    t.refuseUnknown();
    d.geometry = g;
}

// "lathes/a.toml" gives "lathes", "/a.toml" gives "/", and "a.toml" gives an empty string, which
// readWheels takes to mean that nothing goes before the name.
std::string folderOf(const std::string& file) {
    const auto slash = file.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : file.substr(0, slash);
}

// The first error ends the run, so the order of these steps decides which of several is reported;
// unknown root keys come last.
LatheDescription descriptionOf(const toml::table& root, const std::string& file) {
    LatheDescription d;
    d.file = file;
    TableReader t(root, "", file);
    if (auto name = stringAt(t, "name", "give the lathe's name in quotes")) d.name = *name;
    readDrive(t, d);
    readWheels(t, d, folderOf(file));
    d.rules.fixedDriver = teethAt(t, "fixed-driver");
    d.rules.requiredWheel = teethAt(t, "require");
    d.rules.largestWheel = teethAt(t, "max-teeth");
    // Unlike a tooth count, a clearance of 0 is accepted, and it stays distinct from none given.
    if (auto k = optionalNumber(t, "clearance", 0, true, "give a number of teeth, 0 or more")) {
        if (*k > std::numeric_limits<float>::max()) {
            t.fail(*t.take("clearance"), "clearance", "give a number of teeth, 0 or more");
        }
        d.rules.clearance = static_cast<float>(*k);
    }
    if (const toml::node* g = t.take("geometry")) {
        // The key may also hold a plain value, as in geometry = 5, and then there is no table to
        // read.
        if (!g->is_table()) t.fail(*g, "geometry", "give a [geometry] table");
        readGeometry(*g->as_table(), d, file);
    }
    if (const toml::node* dial = t.take("dial")) {
        if (!dial->is_table()) t.fail(*dial, "dial", "give a [dial] table");
        d.dial = dialOf(*dial->as_table(), file);
    }
    t.refuseUnknown();
    return d;
}

std::string descriptionBytes(const std::string& path) {
    const std::string shown = visibleText(path, ReaderBytes::AsciiControls);
    // One byte over the limit is asked for, so that a file of exactly 1048576 bytes can be told
    // from a longer one without reading the longer one to its end.
    std::string bytes = fileBytes(path, shown, kMaxDescriptionBytes + 1);
    if (bytes.size() > kMaxDescriptionBytes)
        usageError(shown + ": more than 1 MiB: not a lathe description");
    return bytes;
}

// toml++ 3.3 tests a character beyond ASCII for being blank by blocks of its
// code points, and in three blocks (U+00A1 to U+0499, U+2C5E to U+3057 but
// U+3000, U+FB26 to U+FEFE) it reaches a point it takes for unreachable:
// undefined behaviour.
// Such a character is refused before toml++ reads the file, wherever it
// stands; in a quoted string it can be written \\uXXXX. The line and the
// code point of the first, if any.
std::optional<std::pair<std::size_t, char32_t>> unreadableCharacter(std::string_view text) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') ++line;
        // Gives the low six bits of a following byte, or 0 past the end, so a character cut off at
        // the end of the text causes no read beyond it.
        auto next = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) & 0x3Fu : 0u;
        };
        char32_t c = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, which lies in the first block and is
            // refused.
            c = static_cast<char32_t>(((b & 0x1Fu) << 6) | next(1));
        } else if (b >= 0xE0 && b <= 0xEF) {
            // The bytes E2 80 94 give 0x2014, which lies in none of the blocks and passes.
            c = static_cast<char32_t>(((b & 0x0Fu) << 12) | (next(1) << 6) | next(2));
        } else {
            // ASCII, following bytes and the first bytes of four-byte characters are passed over,
            // as the blocks all end below U+10000. Broken UTF-8 is not reported here.
            continue;
        }
        const bool refused = (c >= 0xA1 && c <= 0x499) ||
                             (c >= 0x2C5E && c <= 0x3057 && c != 0x3000) ||
                             (c >= 0xFB26 && c <= 0xFEFE);
        if (refused) return std::pair{line, c};
    }
    return std::nullopt;
}

}  // namespace

// A slash or the ending ".toml" marks a path, which is used as it stands. Anything else is a name:
// "mini" becomes wheelchart/mini.toml in the configuration folder. The function passed in is
// called as getenv is, with null meaning that the variable is not set.
std::string lathePath(std::string_view arg, const char* (*environment)(const char*)) {
    if (arg.find('/') != std::string_view::npos || arg.ends_with(".toml")) return std::string(arg);
    std::string folder;
    const char* config = environment("XDG_CONFIG_HOME");
    // A relative or empty value is no configuration folder.
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = environment("HOME");
        if (home == nullptr || home[0] == '\0') {
            runError("--lathe " + visibleText(arg, ReaderBytes::AsciiControls) +
                     ": neither XDG_CONFIG_HOME nor HOME is set: give the description's path");
        }
        folder = std::string(home) + "/.config";
    }
    return folder + "/wheelchart/" + std::string(arg) + ".toml";
}

LatheDescription latheDescriptionOf(std::string_view text, const std::string& file) {
    if (const auto bad = unreadableCharacter(text)) {
        char code[16];
        checkPrinted(std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad->second)),
                     sizeof code);
        usageError(visibleText(file, ReaderBytes::AsciiControls) + ":" +
                   std::to_string(bad->first) + ": the character " + code +
                   " cannot be read here; in a quoted string write it as \\u" + (code + 2));
    }
    toml::table root;
    try {
        root = toml::parse(text, file);
    } catch (const toml::parse_error& e) {
        // A parse error belongs to no key, so the message carries just the place and the parser's
        // own words.
        malformed(file, e.source(), {}, e.description());
    }
    return descriptionOf(root, file);
}

LatheDescription readLatheDescription(const std::string& path) {
    return latheDescriptionOf(descriptionBytes(path), path);
}

// Has to run before loadLathe, which works from the merged request. For wheels, drive, dial and
// rules, what the request already holds wins.
void takeDescription(ChartRequest& request, const LatheDescription& d) {
    request.latheName = d.name;
    request.latheFile = d.file;
    // Wheels and gear file are one choice: if the request names either, both of the description's
    // are passed over. Otherwise wheels from the description would beat a gear file asked for,
    // since loadLathe looks at wheels first.
    if (!request.wheels && !request.gearsPath) {
        request.wheels = d.wheels;
        request.gearsPath = d.gearsPath;
        // The wheels come from the description here, so loadLathe's messages about them name its
        // file.
        if (d.wheels) request.wheelsSource = d.file;
    }
    // The drive is one choice too: a leadscrew in the request also keeps out the description's
    // gearbox, which loadLathe would otherwise prefer to it.
    if (!request.leadscrew && request.gearbox.empty()) {
        request.leadscrew = d.leadscrew;
        request.gearbox = d.gearbox;
    } else if (!request.leadscrew) {
        request.leadscrew = d.leadscrew;  // beside the gearbox given, for the dial
    }
    if (!request.dial) request.dial = d.dial;
    FitRules& r = request.rules;
    // The rules are filled in one by one, so a request can change one of them and keep the
    // description's others.
    if (!r.clearance) r.clearance = d.rules.clearance;
    if (!r.largestWheel) r.largestWheel = d.rules.largestWheel;
    if (!r.fixedDriver) r.fixedDriver = d.rules.fixedDriver;
    if (!r.requiredWheel) r.requiredWheel = d.rules.requiredWheel;
    request.geometry = d.geometry;
    request.geometryInches = d.inches;
}

}  // namespace wheelfit::chart
