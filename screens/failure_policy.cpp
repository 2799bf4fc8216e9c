/*
 * Decides where a failed step leads: absorbed, sent to the first-run help, or reported with the
 * program ended. onFailure sets handlingFailure_ on entry and clears it again only when it
 * absorbs, so after a missing file the next failure goes to reportAndEnd unless arm() has run in
 * between. The report and the break ending both close through closingWait.
 */
#include "screens/failure_policy.h"

#include <chrono>
#include <string>
#include <thread>

#include "core/failure.h"
#include "screens/next.h"

namespace wheelfit {
namespace {

constexpr const char* kModuleName = "WHEELFIT";
constexpr auto kClosingPause = std::chrono::milliseconds(400);

// Fills from the last digit back and keeps the low 16 bits: 1000 gives 03E8.
std::string hex4(unsigned v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(4, '0');
    for (int i = 3; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
    return out;
}

}  // namespace

std::uint16_t FailurePolicy::segmentOf(const SourcePosition& where) {
    // FNV-1a over the file's base name, folded to 16 bits: stable wherever the
    // tree is built.
    std::string_view file = where.file;
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) {
        file.remove_prefix(slash + 1);
    }
    std::uint32_t h = 2166136261u;
    for (char c : file) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // For example, 0x12345678 folds to 0x1234 ^ 0x5678 = 0x444C.
    return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFF));
}

void FailurePolicy::reportAndEnd(int kind, const SourcePosition& where) {
    printReport(kind, section_, where);
    throw ProgramEnd{};
}

void FailurePolicy::onFailure(int kind, const SourcePosition& where) {
    // This throws, so last_ still describes the failure that began the handling state.
    if (handlingFailure_) reportAndEnd(kind, where);
    handlingFailure_ = true;
    last_ = LastFailure{kind, section_, segmentOf(where),
                        static_cast<std::uint16_t>(where.line & 0xFFFF)};
    if (kind == kFileNotFound) {
        // The first-run path never finishes handling this failure.
        throw Transfer{Next::FirstRunHelp};
    }
    lastAbsorbedKind_ = kind;
    handlingFailure_ = false;
    // Only the kind is cleared; section, segment and offset stay readable through lastFailure().
    last_.kind = 0;
}

void FailurePolicy::printReport(int kind, int section, const SourcePosition& where) {
    Screen& screen = console_.screen();
    screen.newLine();
    std::string line(failureText(kind));
    line += " in line " + std::to_string(section) + " of module " + kModuleName;
    line += " at address " + hex4(segmentOf(where)) + ":" + hex4(where.line & 0xFFFF);
    screen.putText(line);
    screen.newLine();
    closingWait();
}

void FailurePolicy::breakEnding() {
    console_.keys().discardTypeAhead();
    console_.screen().putText("*Break*");
    closingWait();
}

void FailurePolicy::closingWait() {
    if (!interactive_) return;
    Screen& screen = console_.screen();
    screen.newLine();
    screen.putText("Hit any key to return to system");
    console_.beforeInput();
    std::this_thread::sleep_for(kClosingPause);
    // Keys pressed during the pause are dropped, so only a later press ends the wait.
    console_.keys().discardTypeAhead();
    console_.waitKey();
    screen.newLine();
}

}  // namespace wheelfit
