// The plain-text form of the screen for scripted use (standard output not a
// terminal): a line holding only a form feed, then the 25 rows as UTF-8, each
// without its trailing blanks. Scripts split a run's output at the form feeds.
#pragma once

#include <string>

#include "console/screen.h"

namespace wheelfit {

std::string textDump(const Screen& screen);

}  // namespace wheelfit
