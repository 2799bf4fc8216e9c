#include "console/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace wheelfit::terminal {
namespace {

constexpr std::size_t kExitBytesMax = 128;
constexpr std::size_t kReadChunk = 256;
// Room for the handlers when the program's own stack is used up.
constexpr std::size_t kSignalStackBytes = 64 * 1024;

// Signals that end a process by default and mean "stop now": the terminal is
// put back and the program ends with status 0, as every way out does.
constexpr int kEndingSignals[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGXCPU, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGPOLL, SIGPWR};
// Faults of the program itself: the terminal is put back, then the signal
// takes its default action, so a crash never looks like a clean end.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// Everything a signal handler needs. The exit bytes are double-buffered: the
// presenter fills the idle buffer, then flips `activeExit`, so a handler
// never sees a half-written sequence.
struct Saved {
    termios settings{};
    termios raw{};
    volatile std::sig_atomic_t rawFd = -1;
    char exitBytes[2][kExitBytesMax] = {};
    volatile std::sig_atomic_t exitLength[2] = {0, 0};
    volatile std::sig_atomic_t activeExit = 0;
    volatile std::sig_atomic_t resized = 0;
    // The program is on its way out (an ending or crash signal, an escaping
    // exception): the exit bytes have been written and must not be again.
    volatile std::sig_atomic_t leaving = 0;
    alignas(16) char signalStack[kSignalStackBytes] = {};
};

Saved& saved() {
    static Saved s;
    return s;
}

void handle(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // The ending and crash signals must not interrupt one another halfway.
    for (int ending : kEndingSignals) sigaddset(&sa.sa_mask, ending);
    for (int crash : kCrashSignals) sigaddset(&sa.sa_mask, crash);
    // No SA_RESTART: a resize wakes a waiting read. The handlers run on their
    // own stack, so a stack overflow still gets its terminal back.
    sa.sa_flags = SA_ONSTACK;
    ::sigaction(sig, &sa, nullptr);
}

void useSignalStack() {
    stack_t stack{};
    stack.ss_sp = saved().signalStack;
    stack.ss_size = sizeof saved().signalStack;
    stack.ss_flags = 0;
    ::sigaltstack(&stack, nullptr);
}

// Async-signal-safe: only write(), tcsetattr() and plain memory.
void restoreFromSignal() {
    Saved& s = saved();
    int which = s.activeExit;
    auto length = static_cast<std::size_t>(s.exitLength[which]);
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::write(STDOUT_FILENO, s.exitBytes[which] + done, length - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (s.rawFd >= 0) ::tcsetattr(s.rawFd, TCSANOW, &s.settings);
}

// Once only: an escaping exception aborts, and the abort's own signal must
// not write the exit bytes a second time.
void restoreForGood() {
    Saved& s = saved();
    if (s.leaving != 0) return;
    s.leaving = 1;
    restoreFromSignal();
}

extern "C" void onEndingSignal(int) {
    restoreForGood();
    ::_exit(0);
}

// The terminal first, then the signal's own default action (a core dump, a
// status that says which signal), raised again with nothing blocking it.
extern "C" void onCrashSignal(int sig) {
    restoreForGood();
    ::signal(sig, SIG_DFL);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    // A fault raised by the failing instruction comes back on return.
}

extern "C" void onResize(int) {
    saved().resized = 1;
}

// Stopped from outside (Ctrl+Z reaches the program as a byte): the shell gets
// its terminal back as it was; SIGCONT brings raw mode back with a redraw.
extern "C" void onStop(int) {
    restoreFromSignal();
    ::signal(SIGTSTP, SIG_DFL);
    ::raise(SIGTSTP);
}

extern "C" void onContinue(int) {
    Saved& s = saved();
    if (s.rawFd >= 0) ::tcsetattr(s.rawFd, TCSANOW, &s.raw);
    s.resized = 1;
    handle(SIGTSTP, onStop);
}

void onTerminate() {
    restoreForGood();
    std::abort();
}

// The locale name the C library would take for LC_CTYPE.
std::string_view userLocaleName() {
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// "language_TERRITORY.codeset@modifier" names its character set.
std::string codesetInName(std::string_view name) {
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    std::string_view codeset = name.substr(dot + 1);
    return std::string(codeset.substr(0, codeset.find('@')));
}

}  // namespace

bool isTerminal(int fd) {
    return ::isatty(fd) == 1;
}

std::string localeCodeset() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = current != nullptr ? current : "C";
    std::string codeset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        codeset = ::nl_langinfo(CODESET);
    } else {
        codeset = codesetInName(userLocaleName());
        if (codeset.empty()) codeset = ::nl_langinfo(CODESET);
    }
    // Nothing else in the program depends on the locale's character classes.
    std::setlocale(LC_CTYPE, saved.c_str());
    return codeset;
}

TerminalSize windowSize(int fd) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
    return TerminalSize{ws.ws_row, ws.ws_col};
}

void installSignalHandlers() {
    saved();  // built before any handler can need it
    useSignalStack();
    for (int sig : kEndingSignals) handle(sig, onEndingSignal);
    for (int sig : kCrashSignals) handle(sig, onCrashSignal);
    handle(SIGWINCH, onResize);
    handle(SIGTSTP, onStop);
    handle(SIGCONT, onContinue);
    ::signal(SIGPIPE, SIG_IGN);
    // A write beyond the file-size limit then fails with EFBIG ("Disk full"),
    // keeping the old gear file, instead of killing the program mid-save.
    ::signal(SIGXFSZ, SIG_IGN);
    std::set_terminate(onTerminate);
}

bool enterRawMode(int fd) {
    Saved& s = saved();
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return false;
    s.settings = t;
    s.rawFd = fd;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                        PARMRK | INPCK);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    s.raw = t;
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        s.rawFd = -1;
        return false;
    }
    return true;
}

void restore() {
    Saved& s = saved();
    if (s.rawFd >= 0) ::tcsetattr(s.rawFd, TCSANOW, &s.settings);
    s.rawFd = -1;
}

void setExitBytes(std::string_view bytes) {
    Saved& s = saved();
    int idle = 1 - s.activeExit;
    std::size_t n = std::min(bytes.size(), kExitBytesMax);
    if (n > 0) std::memcpy(s.exitBytes[idle], bytes.data(), n);
    s.exitLength[idle] = static_cast<std::sig_atomic_t>(n);
    s.activeExit = idle;
}

bool takeResize() {
    Saved& s = saved();
    if (s.resized == 0) return false;
    s.resized = 0;
    return true;
}

ReadStatus readBytes(int fd, int timeoutMs, std::string& out) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0) return errno == EINTR ? ReadStatus::Interrupted : ReadStatus::Ended;
    if (ready == 0) return ReadStatus::TimedOut;
    char buf[kReadChunk];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) return ReadStatus::Interrupted;
        return ReadStatus::Ended;  // a hung-up terminal (EIO) ends the input
    }
    if (n == 0) return ReadStatus::Ended;
    out.append(buf, static_cast<std::size_t>(n));
    return ReadStatus::Data;
}

void discardInput(int fd) {
    ::tcflush(fd, TCIFLUSH);
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace wheelfit::terminal
