// Brings a display up to date with the screen model: the terminal renderer,
// the plain-text screen dump for scripted use, or nothing in unit tests.
#pragma once

#include "console/screen.h"

namespace wheelfit {

class Presenter {
  public:
    virtual ~Presenter() = default;
    // During long work; called often, so it must decide cheaply whether a
    // redraw is due (the terminal renderer redraws at a bounded rate).
    virtual void refresh(const Screen& screen) = 0;
    // Always before the program waits for a key or a line.
    virtual void beforeInput(const Screen& screen) = 0;
    // Before each further key of a line being typed, so the echo shows; the
    // text dump of scripted use writes nothing here.
    virtual void beforeKey(const Screen& screen) { beforeInput(screen); }
    // Once, when the program ends, whichever way it ends.
    virtual void finish(const Screen& screen) = 0;
};

class NullPresenter : public Presenter {
  public:
    void refresh(const Screen&) override {}
    void beforeInput(const Screen&) override {}
    void finish(const Screen&) override {}
};

}  // namespace wheelfit
