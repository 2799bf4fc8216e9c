// The real console: the terminal (or redirected standard input and output)
// behind the key source and presenter interfaces. Constructing it sets the
// terminal up; destroying it, or any signal that ends the program, restores it.
#pragma once

#include <memory>

#include "console/keys.h"
#include "console/presenter.h"
#include "console/screen.h"

namespace wheelfit {

class ByteSource;

class Platform {
  public:
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    Screen& screen() { return screen_; }
    KeySource& keys() { return *keys_; }
    Presenter& presenter() { return *presenter_; }
    // Neither standard input nor standard output is redirected.
    bool interactive() const { return interactive_; }

  private:
    Screen screen_;
    std::unique_ptr<ByteSource> input_;
    std::unique_ptr<KeySource> keys_;
    std::unique_ptr<Presenter> presenter_;
    bool interactive_ = false;
};

}  // namespace wheelfit
