/*
 * Builds the console from the platform's parts and returns runProgram's result as exit status.
 */
#include "console/platform.h"
#include "screens/program_flow.h"

int main() {
    wheelfit::Platform platform;
    wheelfit::Console console(platform.screen(), platform.keys(), platform.presenter());
    return wheelfit::runProgram(console, platform.interactive());
}
