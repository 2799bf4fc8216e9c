// Where a step stands in the source: the file and line a failure report's
// address is made from. Taken as a default argument, it names the caller;
// the builtins behind it are GCC's and clang's alike.
#pragma once

namespace wheelfit {

struct SourcePosition {
    const char* file = "";
    unsigned line = 0;

    static constexpr SourcePosition current(const char* file = __builtin_FILE(),
                                            unsigned line = __builtin_LINE()) noexcept {
        return SourcePosition{file, line};
    }
};

}  // namespace wheelfit
