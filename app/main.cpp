/*
 * Runs the program on a console whose platform, declared first, outlives it.
 */
#include "app/program_flow.h"
#include "console/platform.h"

int main() {
    wheelfit::Platform platform;
    wheelfit::Console console(platform.screen(), platform.keys(), platform.presenter());
    return wheelfit::runProgram(console, platform.interactive());
}
