#include "gears/gear_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "core/failure.h"
#include "core/number_parse.h"
#include "core/number_text.h"
#include "core/numeric.h"

namespace wheelfit::gearfile {

// errno -> failure kind:
//   ENOENT                                  53 File not found (always, when
//                                           loading; 76 when saving)
//   EACCES, EPERM, EROFS, ETXTBSY           70 Permission denied
//   ENOTDIR, ENAMETOOLONG, ELOOP            76 Path not found
//   EMFILE, ENFILE                          67 Too many files
//   EIO                                     57 Device I/O error
//   EISDIR                                  75 Path/File access error
//   ENOSPC, EDQUOT, EFBIG                   61 Disk full
//   ENXIO, ENODEV, EBUSY                    68 Device unavailable
//   anything else                           `fallback` (75 opening, 57 I/O)
int failureKindFor(int err, int fallback) {
    switch (err) {
        case ENOENT:
            return kFileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return kPermissionDenied;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kPathNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyFiles;
        case EIO:
            return kDeviceIoError;
        case EISDIR:
            return kPathFileAccessError;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDiskFull;
        case ENXIO:
        case ENODEV:
        case EBUSY:
            return kDeviceUnavailable;
        default:
            return fallback;
    }
}

namespace {

[[noreturn]] void raiseErrno(int err, int fallback) {
    raiseFailure(failureKindFor(err, fallback));
}

// Keeps only what lies before the first end-of-file byte: nothing after it is
// ever read.
std::string cutAtEndByte(std::string bytes) {
    if (auto end = bytes.find(kEndByte); end != std::string::npos) bytes.resize(end);
    return bytes;
}

}  // namespace

GearReader::~GearReader() = default;

GearReader GearReader::fromBytes(std::string_view bytes) {
    GearReader reader;
    reader.data_ = cutAtEndByte(std::string(bytes.substr(0, kMaxFileBytes)));
    return reader;
}

void GearReader::open(const char* path) {
    // Non-blocking, so that a FIFO without a writer cannot hang the start-up.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) raiseErrno(errno, kPathFileAccessError);
    std::string bytes;
    std::array<char, 16384> buffer{};
    while (bytes.size() < kMaxFileBytes) {
        std::size_t want = std::min(buffer.size(), kMaxFileBytes - bytes.size());
        ssize_t got = ::read(fd, buffer.data(), want);
        if (got < 0) {
            int err = errno;
            if (err == EINTR) continue;
            if (err == EAGAIN || err == EWOULDBLOCK) break;
            ::close(fd);
            raiseErrno(err, kDeviceIoError);
        }
        if (got == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    data_ = cutAtEndByte(std::move(bytes));
    pos_ = 0;
}

const std::string& GearReader::data() const {
    if (!data_) raiseFailure(kBadFileNameOrNumber);
    return *data_;
}

bool GearReader::atEnd() const {
    return !more();
}

void GearReader::skipSpaces() {
    while (more() && peek() == ' ') ++pos_;
}

void GearReader::beginItem() {
    skipSpaces();
    if (!more()) raiseFailure(kInputPastEndOfFile);
}

void GearReader::finishItem(bool endedAtComma) {
    if (endedAtComma) {
        ++pos_;
        return;
    }
    skipSpaces();
    if (!more()) return;
    if (peek() == ',') {
        ++pos_;
    } else if (peek() == '\r') {
        ++pos_;
        if (more() && peek() == '\n') ++pos_;
    }
}

std::string GearReader::readText() {
    beginItem();
    std::string text;
    if (peek() == '"') {
        ++pos_;
        auto close = data().find('"', pos_);
        if (close == std::string::npos) close = data().size();
        text = data().substr(pos_, close - pos_);
        pos_ = std::min(close + 1, data().size());
        finishItem(false);
        return text;
    }
    bool endedAtComma = false;
    while (more()) {
        char c = peek();
        if (c == ',') {
            endedAtComma = true;
            break;
        }
        if (c == '\r') break;
        ++pos_;
        if (c == '\n') {
            // A lone LF is dropped, and a CR right after it does not end the item.
            if (more() && peek() == '\r') ++pos_;
            continue;
        }
        text += c;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    finishItem(endedAtComma);
    return text;
}

std::string GearReader::readNumberItem() {
    beginItem();
    std::string item;
    bool endedAtComma = false;
    while (more()) {
        char c = peek();
        if (c == ',') {
            endedAtComma = true;
            break;
        }
        if (c == ' ' || c == '\r') break;
        ++pos_;
        item += c;
        // The LF stays (the parse skips it, joining the digits around it); a
        // CR right after it is dropped.
        if (c == '\n' && more() && peek() == '\r') ++pos_;
    }
    finishItem(endedAtComma);
    return item;
}

float GearReader::readNumber() {
    std::string item = readNumberItem();
    return parseNumber(item, 0).value;
}

std::string unitLine(std::string_view unit) {
    std::string line = "\"";
    line += unit;
    line += "\"\r\n";
    return line;
}

std::string numberLine(float value) {
    std::string text = numberText(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text + "\r\n";
}

}  // namespace wheelfit::gearfile
