/*
 * Prints the fixed texts and boxes and handles the small dialogues that other screens build on.
 * Box texts are written in UTF-8 and converted to code page 437, where a box-drawing character
 * takes one byte instead of three.
 */
#include "screens/shared_screens.h"

#include <string>

#include "console/cp437.h"

namespace wheelfit {

void printSource(Context& ctx, const char* utf8, ItemEnd end) {
    ctx.console.printText(cp437::fromUtf8(utf8), end);
}

void printLines(Context& ctx, std::initializer_list<const char*> lines) {
    for (const char* line : lines) printSource(ctx, line);
}

void printEmptyLines(Context& ctx, int n) {
    for (int i = 0; i < n; ++i) ctx.console.printText("", ItemEnd::NewLine);
}

void showBadChoice(Context& ctx) {
    ctx.console.clearScreen();
    ctx.console.beep();
    printEmptyLines(ctx, 10);
    printLines(ctx, {
                        "                      ╔══════════════════════════════╗",
                        "                      ║  Bad choice error.           ║",
                        "                      ║  Press any key to continue.  ║",
                        "                      ╚══════════════════════════════╝",
                    });
    ctx.state.keySink = ctx.console.waitKey();
}

void showContinueBox(Context& ctx, int indent) {
    // The indent must not be negative, since the cast would turn it into an enormous length.
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (const char* line : {"╔══════════════════════════════╗", "║  Press any key to continue.  ║",
                             "╚══════════════════════════════╝"}) {
        ctx.console.printText(pad + cp437::fromUtf8(line), ItemEnd::NewLine);
    }
    ctx.state.keySink = ctx.console.waitKey();
}

// Compares the whole answer, so "yes" or "Y " is neither yes nor no; a caller that needs a
// definite answer must test both.
bool isYes(std::string_view answer) {
    return answer == "Y" || answer == "y";
}

bool isNo(std::string_view answer) {
    return answer == "N" || answer == "n";
}

bool askYesOrNo(Context& ctx, const char* prompt) {
    for (;;) {
        ctx.state.yesNoAnswer = ctx.console.inputText(prompt, true);
        if (isNo(ctx.state.yesNoAnswer)) return false;
        if (isYes(ctx.state.yesNoAnswer)) return true;
        // The box clears the screen, and the question is then asked again without redrawing what
        // stood above it.
        showBadChoice(ctx);
    }
}

}  // namespace wheelfit
