#include "console/platform.h"

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "console/key_decoder.h"
#include "console/renderer.h"
#include "console/terminal.h"
#include "console/text_dump.h"

namespace wheelfit {
namespace {

using Clock = std::chrono::steady_clock;

// During long work the display catches up at most this often; the Console
// asks often enough that it also does so at least every 50 ms.
constexpr auto kRedrawInterval = std::chrono::milliseconds(30);

// Keys from standard input, a terminal in raw mode or a redirected stream:
// the same decoder serves both, so a script types exactly what a person would.
class StreamKeys : public KeySource {
  public:
    StreamKeys(int fd, bool tty, std::function<void()> beforeWait)
        : fd_(fd), tty_(tty), beforeWait_(std::move(beforeWait)) {}

    Key readKey() override {
        for (;;) {
            if (auto k = decoder_.take()) return *k;
            if (ended_) {
                decoder_.timeout();
                if (auto k = decoder_.take()) return *k;
                return Key::of(KeyCode::EndOfInput);
            }
            bool undecided = decoder_.undecided();
            // Before blocking, the screen is brought up to date (after a
            // resize too: the wait is interrupted and comes back here).
            if (!undecided && beforeWait_) beforeWait_();
            std::string bytes;
            switch (terminal::readBytes(fd_, undecided ? kEscTimeoutMs : -1, bytes)) {
                case terminal::ReadStatus::Data:
                    decoder_.feed(bytes);
                    break;
                case terminal::ReadStatus::TimedOut:
                    decoder_.timeout();
                    break;
                case terminal::ReadStatus::Ended:
                    ended_ = true;
                    break;
                case terminal::ReadStatus::Interrupted:
                    break;
            }
        }
    }

    // A script's keys are all meant to be read, so only a terminal drops any.
    void discardTypeAhead() override {
        if (!tty_) return;
        terminal::discardInput(fd_);
        decoder_.clear();
    }

  private:
    int fd_;
    bool tty_;
    std::function<void()> beforeWait_;
    KeyDecoder decoder_;
    bool ended_ = false;
};

// Standard output is a terminal: draw the screen model on it.
class TerminalPresenter : public Presenter {
  public:
    explicit TerminalPresenter(int fd) : fd_(fd) {}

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
    terminal::installSignalHandlers();
    if (inputTty) terminal::enterRawMode(STDIN_FILENO);
    std::function<void()> beforeWait;
    if (outputTty) {
        auto presenter = std::make_unique<TerminalPresenter>(STDOUT_FILENO);
        TerminalPresenter* drawer = presenter.get();
        beforeWait = [this, drawer] { drawer->draw(screen_, Clock::now()); };
        presenter_ = std::move(presenter);
    } else {
        presenter_ = std::make_unique<TextDumpPresenter>(STDOUT_FILENO);
    }
    keys_ = std::make_unique<StreamKeys>(STDIN_FILENO, inputTty, std::move(beforeWait));
}

Platform::~Platform() {
    // Normally finish() has restored everything; this covers a way out that
    // skipped it.
    presenter_->finish(screen_);
    terminal::restore();
}

}  // namespace wheelfit
