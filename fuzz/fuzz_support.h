// What the fuzz targets share: bytes turned into keys as a terminal's are,
// a working folder of the fuzzer's own for GEARS.DAT, and a reading of a
// page's markup.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

// The structure of a page: each tag's name and attribute names, in order,
// without the values, and without the text between tags. Fails when a '&'
// starts no character reference or a tag does not close: both are what a
// text put in without escaping leaves. Style sheets are passed over whole.
class PageMarkup {
  public:
    explicit PageMarkup(std::string_view html) : html_(html) {
        while (at_ < html_.size()) {
            if (html_[at_] == '<') {
                readTag();
            } else {
                readCharacter();
            }
        }
    }
    const std::vector<std::string>& tags() const { return tags_; }

  private:
    static bool isNameByte(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == ':' || c == '!' || c == '/';
    }

    std::string_view name() {
        const std::size_t from = at_;
        while (at_ < html_.size() && isNameByte(html_[at_])) ++at_;
        return html_.substr(from, at_ - from);
    }

    void skipBlanks() {
        while (at_ < html_.size() && (html_[at_] == ' ' || html_[at_] == '\n')) ++at_;
    }

    // A character reference: &name; or &#digits; or &#xhex;.
    void readReference() {
        ++at_;
        const std::size_t from = at_;
        if (at_ < html_.size() && html_[at_] == '#') ++at_;
        while (at_ < html_.size() && isNameByte(html_[at_]) && html_[at_] != '/') ++at_;
        require(at_ > from && at_ < html_.size() && html_[at_] == ';', "a bare '&' in the page");
        ++at_;
    }

    void readCharacter() {
        if (html_[at_] == '&') {
            readReference();
        } else {
            ++at_;
        }
    }

    void readTag() {
        ++at_;
        std::string tag(name());
        require(!tag.empty(), "a '<' that starts no tag in the page");
        for (;;) {
            skipBlanks();
            require(at_ < html_.size(), "a tag left open at the end of the page");
            if (html_[at_] == '>') break;
            if (html_.substr(at_, 2) == "/>") {
                tag += " /";
                ++at_;
                break;
            }
            const std::string_view attribute = name();
            require(!attribute.empty() && attribute.front() != '/',
                    "a stray character inside a tag in the page");
            tag += " " + std::string(attribute);
            if (at_ < html_.size() && html_[at_] == '=') {
                ++at_;
                require(at_ < html_.size() && html_[at_] == '"', "an unquoted attribute value");
                ++at_;
                while (at_ < html_.size() && html_[at_] != '"') {
                    require(html_[at_] != '<', "a '<' inside an attribute value");
                    readCharacter();
                }
                require(at_ < html_.size(), "an attribute value left open");
                ++at_;
            }
        }
        ++at_;
        tags_.push_back(tag);
        if (tag == "style") {
            const std::size_t end = html_.find("</style>", at_);
            require(end != std::string_view::npos, "a style sheet left open");
            at_ = end;
        }
    }

    std::string_view html_;
    std::size_t at_ = 0;
    std::vector<std::string> tags_;
};

}  // namespace wheelfit::fuzz
