// The program's spine: start-up, the title, the main menu, the first-run
// instructions, and the one loop that runs whichever screen comes next.
#pragma once

#include "screens/context.h"

namespace wheelfit {

Next startProgram(Context& ctx);
void showTitle(Context& ctx);
Next runMainMenu(Context& ctx);
Next showFirstRunHelp(Context& ctx);

// Runs screens from start-up until the program ends; returns the exit status
// (always 0). `interactive`: neither standard input nor output is redirected.
int runProgram(Console& console, bool interactive);

}  // namespace wheelfit
