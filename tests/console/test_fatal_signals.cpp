// Every signal that ends the program gives the terminal back first: the
// ending ones then exit with status 0, the crash ones die of their signal
// (a crash must never look like a clean end), and a stack overflow is caught
// on the handlers' own stack. Each case runs in a child on a pseudo-terminal
// of its own, whose settings the parent reads afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <string>

#include "console/terminal.h"

namespace wheelfit {
namespace {

// A pseudo-terminal pair; the child puts the slave side into raw mode.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const char* name = ptsname(master_);
        if (name != nullptr) slave_ = open(name, O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    bool ok() const { return slave_ >= 0; }
    int slave() const { return slave_; }
    // Canonical mode and echo, as a shell needs them.
    bool usable() const {
        termios t{};
        if (tcgetattr(slave_, &t) != 0) return false;
        return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
    }

  private:
    int master_ = -1;
    int slave_ = -1;
};

struct Ending {
    bool bySignal = false;
    int code = -1;  // the signal, or the exit status
};

std::string describe(const Ending& e) {
    return e.bySignal ? std::string("killed by ") + strsignal(e.code)
                      : "exit status " + std::to_string(e.code);
}

// Runs `body` in a child that has the program's handlers and a raw terminal.
template <class F>
Ending runInRawChild(const PseudoTerminal& pty, F body) {
    pid_t child = fork();
    if (child == 0) {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        terminal::installSignalHandlers();
        if (!terminal::enterRawMode(pty.slave())) _exit(90);
        body();
        _exit(91);  // the signal should have ended it
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
    return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Deep enough to overflow any stack; the volatile depth keeps the compiler
// from seeing an endless recursion it could fold away.
volatile int gDepthLimit = 1 << 30;

int descend(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth >= gDepthLimit) return frame[0];
    return descend(depth + 1) + frame[0];
}

struct SignalCase {
    const char* name;
    int sig;
    bool crash;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

const SignalCase kSignalCases[] = {
    {"SIGTERM", SIGTERM, false},     {"SIGHUP", SIGHUP, false},   {"SIGINT", SIGINT, false},
    {"SIGQUIT", SIGQUIT, false},     {"SIGXCPU", SIGXCPU, false}, {"SIGALRM", SIGALRM, false},
    {"SIGVTALRM", SIGVTALRM, false}, {"SIGPROF", SIGPROF, false}, {"SIGUSR1", SIGUSR1, false},
    {"SIGUSR2", SIGUSR2, false},     {"SIGPOLL", SIGPOLL, false}, {"SIGPWR", SIGPWR, false},
    {"SIGSEGV", SIGSEGV, true},      {"SIGBUS", SIGBUS, true},    {"SIGFPE", SIGFPE, true},
    {"SIGILL", SIGILL, true},        {"SIGABRT", SIGABRT, true},  {"SIGTRAP", SIGTRAP, true},
    {"SIGSYS", SIGSYS, true},
};

class FatalSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(FatalSignal, RestoresTheTerminalAndEndsAsItShould) {
    const SignalCase& c = GetParam();
#ifdef WHEELFIT_SANITIZED
    if (c.crash) GTEST_SKIP() << "the sanitizers take the crash signals for themselves";
#endif
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    const Ending ending = runInRawChild(pty, [&] { raise(c.sig); });
    if (c.crash) {
        EXPECT_TRUE(ending.bySignal && ending.code == c.sig) << describe(ending);
    } else {
        EXPECT_TRUE(!ending.bySignal && ending.code == 0) << describe(ending);
    }
    EXPECT_TRUE(pty.usable()) << "the terminal was left raw";
}

INSTANTIATE_TEST_SUITE_P(Terminal, FatalSignal, ::testing::ValuesIn(kSignalCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FatalSignals, AStackOverflowRestoresTheTerminalAndStillCrashes) {
#ifdef WHEELFIT_SANITIZED
    GTEST_SKIP() << "the sanitizers take SIGSEGV for themselves";
#endif
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    const Ending ending = runInRawChild(pty, [] {
        // A small stack overflows quickly.
        rlimit stack{};
        getrlimit(RLIMIT_STACK, &stack);
        stack.rlim_cur = 1 << 20;
        setrlimit(RLIMIT_STACK, &stack);
        descend(0);
    });
    EXPECT_TRUE(ending.bySignal && ending.code == SIGSEGV) << describe(ending);
    EXPECT_TRUE(pty.usable()) << "the terminal was left raw";
}

// The bytes that put the terminal right go out once on the way out, even
// where one way out leads into another (an escaping exception aborts).
TEST(FatalSignals, TheExitBytesAreWrittenOnceOnTheWayOut) {
    struct Way {
        const char* name;
        void (*leave)();
        bool crash;
    };
    for (const Way& way : {Way{"ending signal", [] { raise(SIGTERM); }, false},
                           Way{"escaping exception", [] { std::terminate(); }, true}}) {
        SCOPED_TRACE(way.name);
#ifdef WHEELFIT_SANITIZED
        if (way.crash) continue;
#endif
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid_t child = fork();
        if (child == 0) {
            rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            dup2(out[1], STDOUT_FILENO);
            terminal::installSignalHandlers();
            terminal::setExitBytes("<exit>");
            way.leave();
            _exit(91);
        }
        close(out[1]);
        std::string written;
        char buf[64];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) written.append(buf, n);
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(written, "<exit>");
        EXPECT_EQ(WIFSIGNALED(status), way.crash);
    }
}

TEST(FatalSignals, AWritePastTheFileSizeLimitFailsInsteadOfKilling) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    char name[] = "/tmp/wheelfit-fsize-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    const Ending ending = runInRawChild(pty, [&] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool failed = write(fd, "0123456789", 10) == 4 && write(fd, "x", 1) < 0;
        _exit(failed && errno == EFBIG ? 0 : 1);
    });
    close(fd);
    unlink(name);
    EXPECT_TRUE(!ending.bySignal && ending.code == 0) << describe(ending);
}

}  // namespace
}  // namespace wheelfit
