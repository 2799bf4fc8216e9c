// The failure policy: one step runner for the whole program. In the absorbing
// state a failing step is abandoned and the next step follows; in the handling
// state (for the rest of a run that began on the first-run path) the failure
// report is printed and the program ends.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "core/sections.h"
#include "core/source_position.h"

namespace wheelfit {

struct LastFailure {
    int kind = 0;
    int section = 0;
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

class FailurePolicy {
  public:
    // `interactive`: neither standard input nor standard output is redirected,
    // so the closing "Hit any key to return to system" waits for a key.
    FailurePolicy(Console& console, bool interactive)
        : console_(console), interactive_(interactive) {}

    void arm() { handlingFailure_ = false; }
    void setSection(int section) { section_ = section; }
    int section() const { return section_; }
    bool handlingFailure() const { return handlingFailure_; }
    const LastFailure& lastFailure() const { return last_; }
    // The kind of the failure absorbed most recently (0 if none yet), for the
    // one step that tells the user what it lost: a failed save.
    int lastAbsorbedKind() const { return lastAbsorbedKind_; }

    // Applies the policy to a failure of kind `kind` raised in the current
    // section by the step at `where`. Returns when the failure is absorbed;
    // throws Transfer for the first-run path, ProgramEnd after a report.
    void onFailure(int kind, const SourcePosition& where);

    // Prints the failure report and throws ProgramEnd, whatever the state.
    [[noreturn]] void reportAndEnd(int kind, const SourcePosition& where);

    // Ctrl+C or Ctrl+Break while a line was typed: "*Break*", then the close.
    void breakEnding();

    // The code location printed after " at address ": a 16-bit hash of the
    // source file of the failing step, and its source line.
    static std::uint16_t segmentOf(const SourcePosition& where);

  private:
    void printReport(int kind, int section, const SourcePosition& where);
    void closingWait();

    Console& console_;
    bool interactive_;
    bool handlingFailure_ = false;
    int section_ = kSectionStartup;
    LastFailure last_;
    int lastAbsorbedKind_ = 0;
};

}  // namespace wheelfit
