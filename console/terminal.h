// The POSIX terminal layer: raw mode and its restoring on every way out,
// window size and resize notice, and byte reads with the Esc timeout.
//
// The terminal settings saved before raw mode, and the bytes that put the
// terminal right on the way out, live in this file's one static record: a
// signal handler can reach nothing else.
#pragma once

#include <string>
#include <string_view>

#include "console/renderer.h"

namespace wheelfit::terminal {

bool isTerminal(int fd);

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), as
// nl_langinfo(CODESET) names it; for a locale that is not installed, the one
// its name gives ("de_DE.ISO-8859-1"), else that of the C locale. The
// program's own locale is left as it was.
std::string localeCodeset();

// The window's size, or 80x24 when the terminal does not say.
TerminalSize windowSize(int fd);

// The signals that end a process by default restore the terminal first, on a
// stack of their own (so a stack overflow does too): SIGTERM, SIGHUP, SIGINT,
// SIGQUIT, SIGXCPU, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGPOLL and
// SIGPWR then end the program with status 0 (its every exit is 0); the crash
// signals SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP and SIGSYS are
// raised again with their default action. Real-time signals keep theirs.
// SIGWINCH notes a resize; SIGPIPE is ignored, so a closed output pipe just
// drops output; SIGXFSZ is ignored, so a write past the file-size limit fails
// as on a full disk. An escaping exception restores the terminal before the
// program aborts.
void installSignalHandlers();

// Raw mode on `fd`: no echo, no line editing, no signals from keys (Ctrl+C
// and Ctrl+\ arrive as bytes), no flow control, one byte at a time.
// Returns false if the settings could not be read or changed.
bool enterRawMode(int fd);

// Puts back the settings saved by enterRawMode, if any. Safe to call twice.
void restore();

// The bytes a signal handler writes to standard output before the program
// ends (cursor shown, colours reset, cursor below the screen's text). The
// presenter keeps them current after every frame; empty writes nothing.
void setExitBytes(std::string_view bytes);

// True once after each SIGWINCH.
bool takeResize();

enum class ReadStatus { Data, TimedOut, Ended, Interrupted };

// Waits up to `timeoutMs` (negative: without limit) for bytes on `fd` and
// appends what is there, at most a small buffer's worth, to `out`.
ReadStatus readBytes(int fd, int timeoutMs, std::string& out);

// Drops bytes typed but not yet read.
void discardInput(int fd);

// Writes everything, retrying interrupted writes; gives up on an error.
void writeAll(int fd, std::string_view bytes);

}  // namespace wheelfit::terminal
