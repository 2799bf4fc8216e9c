// Keys from a stream of bytes: a terminal in raw mode or a redirected
// standard input. The same decoder serves both, so a script types exactly
// what a person would.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/key_charset.h"
#include "console/key_decoder.h"
#include "console/keys.h"
#include "console/terminal.h"

namespace wheelfit {

// Where the bytes come from: standard input, or a list of reads in tests.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Waits up to `timeoutMs` (negative: without limit) and appends what came.
    virtual terminal::ReadStatus read(int timeoutMs, std::string& out) = 0;
    // Drops bytes typed ahead; false if the source keeps them (a script's
    // bytes are all meant to be read).
    virtual bool discard() = 0;
};

class StreamKeys : public KeySource {
  public:
    // `converter` (may be null) turns a terminal's own character set into
    // UTF-8; `beforeWait` brings the display up to date before a blocking read.
    StreamKeys(ByteSource& bytes, std::unique_ptr<KeyConverter> converter,
               std::function<void()> beforeWait)
        : bytes_(bytes), converter_(std::move(converter)), beforeWait_(std::move(beforeWait)) {}

    Key readKey() override;
    void discardTypeAhead() override;

  private:
    bool undecided() const;
    void feed(const std::string& bytes);
    void timeout();

    ByteSource& bytes_;
    std::unique_ptr<KeyConverter> converter_;
    std::function<void()> beforeWait_;
    KeyDecoder decoder_;
    bool ended_ = false;
};

}  // namespace wheelfit
