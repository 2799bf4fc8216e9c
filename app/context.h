// What every screen works with: the console, the program state and the step
// runner that applies the failure policy.
#pragma once

#include <source_location>
#include <utility>

#include "app/failure_policy.h"
#include "app/next.h"
#include "app/program_state.h"
#include "console/console.h"
#include "console/failure.h"

namespace wheelfit {

struct Context {
    Console& console;
    ProgramState& state;
    FailurePolicy& policy;

    void section(int s) { policy.setSection(s); }

    // Runs one step. A failure inside it abandons the rest of the step; the
    // policy then absorbs it (step returns false), or leaves the screen.
    template <class F>
    bool step(F&& f, std::source_location where = std::source_location::current()) {
        try {
            std::forward<F>(f)();
            return true;
        } catch (const Failure& failure) {
            policy.onFailure(failure.kind(), where);
            return false;
        }
    }
};

}  // namespace wheelfit
