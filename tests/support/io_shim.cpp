// A file-system seam for tests, loaded with LD_PRELOAD: it stands in front of
// write, pwrite, fsync and rename, so a test can see what a save does in
// which order, slow it down to kill it halfway, or make it fail. It is set up
// through the environment, read on every call (a test may change it between
// saves):
//   WHEELFIT_IO_LOG=file        one line per call: "write <path>",
//                               "fsync <path>", "rename <from> <to>"; an fd's
//                               path is what /proc/self/fd says
//   WHEELFIT_IO_MATCH=text      writes are logged, slowed and failed only on
//                               files whose path holds this (default
//                               GEARS.DAT); fsync and rename are always logged
//   WHEELFIT_IO_DELAY_MS=n      sleeps n ms after logging, before each call
//   WHEELFIT_IO_FAIL_WRITE=e    matching writes fail with errno e
//   WHEELFIT_IO_FAIL_FSYNC=e    every fsync fails with errno e
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using WriteFn = ssize_t (*)(int, const void*, size_t);
using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using FsyncFn = int (*)(int);
using RenameFn = int (*)(const char*, const char*);

int envNumber(const char* name) {
    const char* text = std::getenv(name);
    return text == nullptr ? 0 : std::atoi(text);
}

// The path behind an fd, or "" when /proc does not say.
void pathOf(int fd, char* out, std::size_t size) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, size - 1);
    out[n < 0 ? 0 : n] = '\0';
}

bool matches(const char* path) {
    const char* match = std::getenv("WHEELFIT_IO_MATCH");
    return std::strstr(path, match == nullptr ? "GEARS.DAT" : match) != nullptr;
}

// Appends one line to the log, through the real write, in one call so that
// a reader never sees half a line.
void logLine(const char* op, const char* a, const char* b) {
    const char* file = std::getenv("WHEELFIT_IO_LOG");
    if (file == nullptr) return;
    char line[2 * 4096 + 64];
    int n = b == nullptr ? std::snprintf(line, sizeof line, "%s %s\n", op, a)
                         : std::snprintf(line, sizeof line, "%s %s %s\n", op, a, b);
    if (n <= 0) return;
    int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    static const WriteFn realWrite = next<WriteFn>("write");
    realWrite(
        fd, line,
        static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1);
    close(fd);
}

void delayCall() {
    int ms = envNumber("WHEELFIT_IO_DELAY_MS");
    if (ms <= 0) return;
    timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Logs and slows a write to a matching file; true when it is to fail.
bool beforeWrite(int fd) {
    char path[4096];
    pathOf(fd, path, sizeof path);
    if (!matches(path)) return false;
    logLine("write", path, nullptr);
    delayCall();
    int fail = envNumber("WHEELFIT_IO_FAIL_WRITE");
    if (fail == 0) return false;
    errno = fail;
    return true;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
    static const WriteFn real = next<WriteFn>("write");
    if (beforeWrite(fd)) return -1;
    return real(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
    static const PwriteFn real = next<PwriteFn>("pwrite");
    if (beforeWrite(fd)) return -1;
    return real(fd, buf, n, offset);
}

int fsync(int fd) {
    static const FsyncFn real = next<FsyncFn>("fsync");
    char path[4096];
    pathOf(fd, path, sizeof path);
    logLine("fsync", path, nullptr);
    delayCall();
    if (int fail = envNumber("WHEELFIT_IO_FAIL_FSYNC"); fail != 0) {
        errno = fail;
        return -1;
    }
    return real(fd);
}

int rename(const char* from, const char* to) noexcept {
    static const RenameFn real = next<RenameFn>("rename");
    logLine("rename", from, to);
    delayCall();
    return real(from, to);
}

}  // extern "C"
