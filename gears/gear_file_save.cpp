// The gear file saved safely: a temporary file beside it, synced, then
// renamed over it; what a save left behind by an ended process removed.
// Kept apart from the reader, so that a program that only reads (the
// chart page among them) links none of it.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/failure.h"
#include "gears/gear_file.h"

namespace wheelfit::gearfile {

namespace {

// Saving: a folder that vanished under the save is "Path not found"; only
// the load's open may raise "File not found", which starts the first-run path.
[[noreturn]] void raiseSaveErrno(int err, int fallback) {
    raiseFailure(err == ENOENT ? kPathNotFound : failureKindFor(err, fallback));
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The permission bits the new file gets: those of the file it replaces, else
// what a new file would get.
mode_t newFileMode(const struct stat* old) {
    if (old != nullptr) return old->st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// How many symbolic links a save follows from GEARS.DAT to the file itself,
// as the system's own limit for a path.
constexpr int kMaxLinkHops = 40;

// A GEARS.DAT that is a symbolic link is saved where it points, so the link
// itself stays; so is one whose target does not exist yet, which the save
// then makes, as writing through the link would. A chain of links is
// followed to its end; one without an end is returned as the link it is.
std::string resolvedPath(const char* path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::array<char, 4096> target{};
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) == target.size()) return current;
        const std::string next(target.data(), static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : directoryOf(current) + "/" + next;
    }
    return current;
}

bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

namespace {

std::string baseNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of a temporary file's name, before "<pid>-XXXXXX": hidden and
// bearing the program's name, so no user's file is ever taken for one.
std::string tempNamePrefix(const std::string& path) {
    return "." + baseNameOf(path) + ".wheelfit-";
}

// `name` in the folder of `path`.
std::string beside(const std::string& path, const std::string& name) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

// What a save may replace: nothing, or a regular file. Anything else (a
// directory, a device, a FIFO, a socket) is not a gear file and must not be
// renamed over.
bool replaceable(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

bool isMkstempSuffix(std::string_view s) {
    if (s.size() != 6) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// The process id in a temporary name's tail "<pid>-XXXXXX", or 0 when the
// tail is not of that form.
pid_t ownerOf(std::string_view tail) {
    auto dash = tail.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9) return 0;
    if (!isMkstempSuffix(tail.substr(dash + 1)) || tail[0] == '0') return 0;
    long pid = 0;
    for (char c : tail.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return static_cast<pid_t>(pid);
}

// A process we may not signal still runs: only "no such process" is gone.
bool processRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

bool isLeftover(int dirFd, const std::string& name, std::string_view tail) {
    const pid_t owner = ownerOf(tail);
    if (owner == 0 || processRuns(owner)) return false;
    struct stat st {};
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// Removes what killed saves of `path` left beside it. Best effort: a folder
// that cannot be listed, or a file that cannot be removed, is no failure.
void removeLeftovers(const std::string& path) {
    const std::string prefix = tempNamePrefix(path);
    DIR* dir = ::opendir(directoryOf(path).c_str());
    if (dir == nullptr) return;
    const int dirFd = ::dirfd(dir);
    std::vector<std::string> doomed;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        if (isLeftover(dirFd, name, std::string_view(name).substr(prefix.size()))) {
            doomed.push_back(name);
        }
    }
    for (const std::string& name : doomed) ::unlinkat(dirFd, name.c_str(), 0);
    ::closedir(dir);
}

}  // namespace

SafeFileWriter::~SafeFileWriter() {
    discard();
}

void SafeFileWriter::open(const char* path) {
    discard();
    path_ = resolvedPath(path);
    spoiled_ = false;
    // Links that lead round in a circle name no file at all.
    if (isLink(path_)) raiseSaveErrno(ELOOP, kPathFileAccessError);
    if (!replaceable(path_)) raiseFailure(kPathFileAccessError);
    struct stat old {};
    const bool replacing = ::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A gear file we may not write is kept as it is, though the folder would
    // let us replace it.
    if (replacing && ::access(path_.c_str(), W_OK) != 0) {
        raiseSaveErrno(errno, kPathFileAccessError);
    }
    removeLeftovers(path_);
    std::string temp =
        beside(path_, tempNamePrefix(path_) + std::to_string(::getpid()) + "-XXXXXX");
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    // A folder that takes no new file cannot be saved in without mixing old
    // and new bytes, so the save fails and the old file stays.
    if (fd < 0) raiseSaveErrno(errno, kPathFileAccessError);
    fd_ = fd;
    tempPath_ = name.data();
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    // The new file belongs to whoever owned the old one where we may say so;
    // elsewhere it stays ours.
    if (replacing && ::fchown(fd_, old.st_uid, old.st_gid) != 0) errno = 0;
    if (::fchmod(fd_, newFileMode(replacing ? &old : nullptr)) != 0) {
        int err = errno;
        discard();
        raiseSaveErrno(err, kPathFileAccessError);
    }
}

void SafeFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) raiseFailure(kBadFileNameOrNumber);
    while (!bytes.empty()) {
        ssize_t put = ::write(fd_, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            spoiled_ = true;
            // A write that takes nothing without a cause is a full disk.
            raiseSaveErrno(put < 0 ? errno : ENOSPC, kDeviceIoError);
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

void SafeFileWriter::commit() {
    if (fd_ < 0) return;
    if (spoiled_) {
        discard();
        return;
    }
    int fd = fd_;
    fd_ = -1;
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        discard();
        raiseSaveErrno(err, kDeviceIoError);
    }
    if (::close(fd) != 0) {
        int err = errno;
        discard();
        raiseSaveErrno(err, kDeviceIoError);
    }
    // Something other than a gear file may have taken the name meanwhile.
    if (!replaceable(path_)) {
        discard();
        raiseFailure(kPathFileAccessError);
    }
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        int err = errno;
        discard();
        raiseSaveErrno(err, kDeviceIoError);
    }
    tempPath_.clear();
    // The rename itself must reach the disk too; the new file is already in
    // place, so a directory that cannot be synced is not a failed save.
    int dir = ::open(directoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void SafeFileWriter::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

}  // namespace wheelfit::gearfile
