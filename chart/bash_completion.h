// wheelchart's bash completion, written from the command line's own tables
// (options, formats, fit modes) and the built-in series, so that it offers
// exactly what the program takes.
#pragma once

#include <string>

namespace wheelfit::chart {

// The completion script for bash-completion's completions folder.
std::string bashCompletion();

}  // namespace wheelfit::chart
