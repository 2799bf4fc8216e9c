/*
 * Turns failure kinds into their texts and throws them as exceptions. raiseFailure wraps the
 * number in a Failure, which stores nothing else; what() looks the text up through failureText
 * each time it is called.
 */
#include "core/failure.h"

namespace wheelfit {

std::string_view failureText(int kind) noexcept {
    switch (kind) {
        case kIllegalFunctionCall:
            return "Illegal function call";
        case kOverflow:
            return "Overflow";
        case kDivisionByZero:
            return "Division by zero";
        case kTypeMismatch:
            return "Type mismatch";
        case kDeviceFault:
            return "Device fault";
        case kBadFileNameOrNumber:
            return "Bad file name or number";
        case kFileNotFound:
            return "File not found";
        case kDeviceIoError:
            return "Device I/O error";
        case kDiskFull:
            return "Disk full";
        case kInputPastEndOfFile:
            return "Input past end of file";
        case kTooManyFiles:
            return "Too many files";
        case kDeviceUnavailable:
            return "Device unavailable";
        case kPermissionDenied:
            return "Permission denied";
        case kDiskNotReady:
            return "Disk not ready";
        case kDiskMediaError:
            return "Disk-media error";
        case kPathFileAccessError:
            return "Path/File access error";
        case kPathNotFound:
            return "Path not found";
        default:
            return "Unprintable error";
    }
}

const char* Failure::what() const noexcept {
    // data() works as a C string only because failureText returns whole string literals, which end
    // in a null and live as long as the program. A substring or a text built at run time would
    // break this.
    return failureText(kind_).data();
}

void raiseFailure(int kind) {
    throw Failure(kind);
}

}  // namespace wheelfit
