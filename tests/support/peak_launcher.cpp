// peak_launcher RESULT PROGRAM [ARG...]: runs PROGRAM and writes the most
// memory it held at once (its largest resident set, in kilobytes) to the
// file RESULT; ends as PROGRAM ended.
//
// A process started straight from a test carries the test's own memory in
// that figure: a forked child counts the parent's pages it was copied
// with, and the count survives exec. Started from this small process
// instead, a program's figure is its own. Its addresses are fixed as well
// (no randomisation), since where a heap and a stack happen to fall changes
// the pages they straddle by some hundred kilobytes from run to run.
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: peak_launcher RESULT PROGRAM [ARG...]\n");
        return 125;
    }
    const int persona = ::personality(0xffffffff);
    if (persona != -1) ::personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE);
    const pid_t pid = ::fork();
    if (pid < 0) return 125;
    if (pid == 0) {
        ::execvp(argv[2], argv + 2);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return 125;
    std::FILE* result = std::fopen(argv[1], "w");
    if (result == nullptr || std::fprintf(result, "%ld\n", usage.ru_maxrss) < 0 ||
        std::fclose(result) != 0)
        return 125;
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        std::raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
