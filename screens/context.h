// What every screen works with: the console, the program state and the step
// runner that applies the failure policy.
#pragma once

#include <utility>

#include "console/console.h"
#include "core/failure.h"
#include "core/source_position.h"
#include "screens/failure_policy.h"
#include "screens/next.h"
#include "screens/program_state.h"

namespace wheelfit {

struct Context {
    Console& console;
    ProgramState& state;
    FailurePolicy& policy;

    void section(int s) { policy.setSection(s); }

    // Runs one step. A failure inside it abandons the rest of the step; the
    // policy then absorbs it (step returns false), or leaves the screen.
    template <class F>
    bool step(F&& f, SourcePosition where = SourcePosition::current()) {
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
