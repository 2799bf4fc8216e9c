// Screens and boxes shared by several rooms.
#pragma once

#include <string_view>

#include "screens/context.h"

namespace wheelfit {

// The wide box of the title, menu and first-run screens (UTF-8 source text).
inline constexpr const char* kWideBoxTop =
    "             ╔═══════════════════════════════════════════════════╗";
inline constexpr const char* kWideBoxBlank =
    "             ║                                                   ║";
inline constexpr const char* kWideBoxBottom =
    "             ╚═══════════════════════════════════════════════════╝";

inline constexpr int kContinueIndentTitle = 24;
inline constexpr int kContinueIndentShort = 22;

// Prints the lines (UTF-8 source text) each with the item end new line.
void printLines(Context& ctx, std::initializer_list<const char*> lines);
// Prints n empty lines.
void printEmptyLines(Context& ctx, int n);
// Prints one line of UTF-8 source text with the given item end.
void printSource(Context& ctx, const char* utf8, ItemEnd end = ItemEnd::NewLine);

// The answers of a (Y/N) question, in either case.
bool isYes(std::string_view answer);
bool isNo(std::string_view answer);
// Asks the (Y/N) question into the program state's yes/no answer until the
// answer is one of them, the bad-choice box after any other; true for Y.
bool askYesOrNo(Context& ctx, const char* prompt);

// Clears the screen, beeps, shows the bad-choice box and waits for a key.
void showBadChoice(Context& ctx);
// The boxed "Press any key to continue." with the given indent, then a key wait.
void showContinueBox(Context& ctx, int indent);

}  // namespace wheelfit
