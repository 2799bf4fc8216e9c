// What the fuzz targets share: bytes turned into keys as a terminal's are,
// and a working folder of the fuzzer's own for GEARS.DAT.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/key_decoder.h"
#include "console/keys.h"
#include "core/failure.h"

namespace wheelfit::fuzz {

// Aborts, which the fuzzer reports as a finding, with what went wrong.
[[noreturn]] inline void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds) finding(what);
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The keys of a byte stream, decoded as the program decodes standard input,
// then the end of input.
class DecodedKeys : public KeySource {
  public:
    explicit DecodedKeys(std::string_view bytes) {
        decoder_.feed(bytes);
        decoder_.timeout();
    }
    Key readKey() override {
        if (auto key = decoder_.take()) return *key;
        return Key::of(KeyCode::EndOfInput);
    }
    void discardTypeAhead() override {}

  private:
    KeyDecoder decoder_;
};

// While it lives, the working folder is a fresh one of the fuzzer's own (made
// once per process, in memory where the system has /dev/shm, so that saving
// costs no disk syncs). The folder the fuzzer was started in comes back after
// each input, so that its corpus paths keep working.
class ScratchFolder {
  public:
    ScratchFolder() : home_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (home_ < 0 || chdir(path().c_str()) != 0) finding("no scratch folder");
    }
    ~ScratchFolder() {
        if (fchdir(home_) != 0) finding("cannot return from the scratch folder");
        close(home_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

  private:
    static const std::string& path() {
        static const std::string made = [] {
            const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
            std::string dir = std::string(base) + "/wheelfit-fuzz-XXXXXX";
            if (mkdtemp(dir.data()) == nullptr) finding("no scratch folder");
            return dir;
        }();
        return made;
    }

    int home_;
};

}  // namespace wheelfit::fuzz
