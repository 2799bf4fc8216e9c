// What the one screen loop runs next. Screens return it instead of calling
// one another, so a long session never grows the stack.
#pragma once

namespace wheelfit {

enum class Next {
    Start,
    Menu,
    MenuChoice,  // the screen of the menu row whose letter was answered
    EnterStock,
    FirstRunHelp,
    End,
};

// Thrown by the step runner to leave the current screen for another (the
// first-run path after "File not found"); caught by the screen loop only.
struct Transfer {
    Next next;
};

// The program has ended (a failure report or the break ending was printed);
// caught by the screen loop only.
struct ProgramEnd {};

}  // namespace wheelfit
