#include "console/platform.h"

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "console/key_charset.h"
#include "console/renderer.h"
#include "console/stream_keys.h"
#include "console/terminal.h"
#include "console/text_dump.h"

namespace wheelfit {
namespace {

using Clock = std::chrono::steady_clock;

// During long work the display catches up at most this often; the Console
// asks often enough that it also does so at least every 50 ms.
constexpr auto kRedrawInterval = std::chrono::milliseconds(30);

// Standard input's bytes; only a terminal drops the keys typed ahead.
class InputBytes : public ByteSource {
  public:
    InputBytes(int fd, bool tty) : fd_(fd), tty_(tty) {}
    terminal::ReadStatus read(int timeoutMs, std::string& out) override {
        return terminal::readBytes(fd_, timeoutMs, out);
    }
    bool discard() override {
        if (tty_) terminal::discardInput(fd_);
        return tty_;
    }

  private:
    int fd_;
    bool tty_;
};

// Standard output is a terminal: draw the screen model on it.
class TerminalPresenter : public Presenter {
  public:
    TerminalPresenter(int fd, TerminalCharset charset) : fd_(fd), renderer_(charset) {}

    void refresh(const Screen& screen) override {
        Clock::time_point now = Clock::now();
        if (now - lastDraw_ < kRedrawInterval) return;
        draw(screen, now);
    }
    void beforeInput(const Screen& screen) override { draw(screen, Clock::now()); }
    void beforeKey(const Screen& screen) override { draw(screen, Clock::now()); }
    void finish(const Screen& screen) override {
        if (finished_) return;
        draw(screen, Clock::now());
        terminal::writeAll(fd_, renderer_.finish(screen));
        terminal::setExitBytes({});
        terminal::restore();
        finished_ = true;
    }

    void draw(const Screen& screen, Clock::time_point now) {
        if (finished_) return;
        lastDraw_ = now;
        std::string out;
        if (!started_) {
            terminal::takeResize();
            out = renderer_.start(screen, terminal::windowSize(fd_));
            started_ = true;
        } else if (terminal::takeResize()) {
            out = renderer_.resize(screen, terminal::windowSize(fd_));
        } else {
            out = renderer_.update(screen);
        }
        if (out.empty()) return;
        terminal::writeAll(fd_, out);
        terminal::setExitBytes(renderer_.exitSequence(screen));
    }

  private:
    int fd_;
    Renderer renderer_;
    Clock::time_point lastDraw_{};
    bool started_ = false;
    bool finished_ = false;
};

// Standard output is not a terminal: no control sequences, but the whole
// screen as text at every wait for input and at the end. Beeps write nothing.
class TextDumpPresenter : public Presenter {
  public:
    explicit TextDumpPresenter(int fd) : fd_(fd) {}
    void refresh(const Screen&) override {}
    void beforeInput(const Screen& screen) override { terminal::writeAll(fd_, textDump(screen)); }
    void beforeKey(const Screen&) override {}
    void finish(const Screen& screen) override {
        if (finished_) return;
        finished_ = true;
        terminal::writeAll(fd_, textDump(screen));
        terminal::restore();
    }

  private:
    int fd_;
    bool finished_ = false;
};

}  // namespace

Platform::Platform() {
    bool inputTty = terminal::isTerminal(STDIN_FILENO);
    bool outputTty = terminal::isTerminal(STDOUT_FILENO);
    interactive_ = inputTty && outputTty;
    // Scripts and text dumps are UTF-8 whatever the locale; only a terminal
    // is spoken to in the locale's character set.
    TerminalEncoding encoding = terminalEncodingFor(terminal::localeCodeset());
    terminal::installSignalHandlers();
    if (inputTty) terminal::enterRawMode(STDIN_FILENO);
    std::function<void()> beforeWait;
    if (outputTty) {
        auto presenter = std::make_unique<TerminalPresenter>(STDOUT_FILENO, encoding.output);
        TerminalPresenter* drawer = presenter.get();
        beforeWait = [this, drawer] { drawer->draw(screen_, Clock::now()); };
        presenter_ = std::move(presenter);
    } else {
        presenter_ = std::make_unique<TextDumpPresenter>(STDOUT_FILENO);
    }
    std::unique_ptr<KeyConverter> converter;
    if (inputTty && !encoding.keyCharset.empty())
        converter = KeyConverter::open(encoding.keyCharset);
    input_ = std::make_unique<InputBytes>(STDIN_FILENO, inputTty);
    keys_ = std::make_unique<StreamKeys>(*input_, std::move(converter), std::move(beforeWait));
}

Platform::~Platform() {
    // Normally finish() has restored everything; this covers a way out that
    // skipped it.
    presenter_->finish(screen_);
    terminal::restore();
}

}  // namespace wheelfit
