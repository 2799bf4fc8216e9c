// The console text layer as the screens use it: the output operations of the
// screen model, prompted line input with its editor, and the key wait.
#pragma once

#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/presenter.h"
#include "console/screen.h"

namespace wheelfit {

class Console {
  public:
    Console(Screen& screen, KeySource& keys, Presenter& presenter)
        : screen_(screen), keys_(keys), presenter_(presenter) {}

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    KeySource& keys() { return keys_; }

    void clearScreen() { screen_.clearScreen(); }
    void moveCursor(int row, int col) { screen_.moveCursor(row, col); }
    void setColour(int foreground) { screen_.setColour(foreground); }
    void beep() { screen_.beep(); }
    void printText(std::string_view text, ItemEnd end) { screen_.printText(text, end); }
    void printNumber(float value, ItemEnd end) { screen_.printNumber(value, end); }

    // Prompted questions; they return only an acceptable answer. Ctrl+C or
    // Ctrl+Break while typing throws BreakRequested; the end of input throws
    // InputEnded.
    std::string inputText(std::string_view prompt, bool questionMark);
    float inputNumber(std::string_view prompt, bool questionMark);

    // Waits for any key (break keys included) and returns it as one character,
    // code 0 for a key without one. The end of input throws InputEnded.
    std::string waitKey();

    // Called often during long work: lets the display catch up now and then.
    void idle() {
        if ((++idleCalls_ & 0x3FF) == 0) presenter_.refresh(screen_);
    }
    void beforeInput() { presenter_.beforeInput(screen_); }
    void finish() { presenter_.finish(screen_); }

  private:
    std::string readLine();
    void askPrompt(std::string_view prompt, bool questionMark);
    void redoFromStart();

    Screen& screen_;
    KeySource& keys_;
    Presenter& presenter_;
    unsigned idleCalls_ = 0;
};

}  // namespace wheelfit
