// A lathe described once in a TOML file: its name, leadscrew or gearbox,
// wheels (or a gear file), fit rules and the geometry of its banjo. Values
// given on the command line replace the file's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/lathe_geometry.h"
#include "calc/train_engine.h"
#include "chart/command_line.h"

namespace wheelfit::chart {

struct LatheDescription {
    std::string file;  // as found, for messages and the heading
    std::string name;
    std::optional<ChartSetting> leadscrew;  // beside a gearbox, for the dial only
    std::vector<ChartSetting> gearbox;
    std::optional<ThreadDial> dial;
    std::optional<std::vector<float>> wheels;
    std::optional<std::string> gearsPath;  // relative to the description's folder, resolved
    FitRules rules;
    std::optional<LatheGeometry> geometry;
    bool inches = false;  // the geometry's unit
};

// Where --lathe ARG points: ARG itself when it holds a '/' or ends in
// ".toml", else ARG.toml in the wheelchart folder of the user's
// configuration ($XDG_CONFIG_HOME, or ~/.config). `environment` looks up a
// variable (getenv in the program).
std::string lathePath(std::string_view arg, const char* (*environment)(const char*));

// The description in `text`, read from `file`. Malformed content is a usage
// error (status 2) naming the file, the line, the key and the reason.
LatheDescription latheDescriptionOf(std::string_view text, const std::string& file);

// The description at `path`; one that cannot be read is a failure (status 1)
// naming it and the reason.
LatheDescription readLatheDescription(const std::string& path);

// Fills what the command line left open from the description.
void takeDescription(ChartRequest& request, const LatheDescription& description);

}  // namespace wheelfit::chart
