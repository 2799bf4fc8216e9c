// A run-time failure of the program: one exception type carrying the kind.
// Raised by arithmetic, the number parse, screen argument checks and the gear
// file; the step runner (screens/failure_policy) alone decides what follows.
#pragma once

#include <exception>
#include <string_view>

namespace wheelfit {

enum FailureKind : int {
    kIllegalFunctionCall = 5,
    kOverflow = 6,
    kDivisionByZero = 11,
    kTypeMismatch = 13,
    kDeviceFault = 25,
    kBadFileNameOrNumber = 52,
    kFileNotFound = 53,
    kDeviceIoError = 57,
    kDiskFull = 61,
    kInputPastEndOfFile = 62,
    kTooManyFiles = 67,
    kDeviceUnavailable = 68,
    kPermissionDenied = 70,
    kDiskNotReady = 71,
    kDiskMediaError = 72,
    kPathFileAccessError = 75,
    kPathNotFound = 76,
};

class Failure : public std::exception {
  public:
    explicit Failure(int kind) noexcept : kind_(kind) {}
    int kind() const noexcept { return kind_; }
    const char* what() const noexcept override;

  private:
    int kind_;
};

// The text shown for a failure kind; "Unprintable error" for any other.
std::string_view failureText(int kind) noexcept;

[[noreturn]] void raiseFailure(int kind);

// The program ends at once: Ctrl+C or Ctrl+Break during line entry.
// The line editor has put the cursor at the end of the typed text.
struct BreakRequested {};

// Standard input has no more keys: the program ends as Q ends it.
struct InputEnded {};

}  // namespace wheelfit
