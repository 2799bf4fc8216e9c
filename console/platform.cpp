// PLACEHOLDER: reads bytes from standard input and dumps screens as text.
#include "console/platform.h"

#include <unistd.h>

#include <cstdio>

namespace wheelfit {
namespace {

class StdinKeys : public KeySource {
public:
    Key readKey() override {
        int c = std::getchar();
        if (c == EOF) return Key::of(KeyCode::EndOfInput);
        if (c == '\r' || c == '\n') return Key::of(KeyCode::Enter);
        if (c == 3) return Key::of(KeyCode::CtrlC);
        return Key::character(static_cast<std::uint8_t>(c));
    }
    void discardTypeAhead() override {}
};

class TextDump : public Presenter {
public:
    void refresh(const Screen&) override {}
    void beforeInput(const Screen& s) override { dump(s); }
    void finish(const Screen& s) override { dump(s); }

private:
    static void dump(const Screen& s) {
        std::fputs("\f\n", stdout);
        for (int r = 1; r <= kRows; ++r) std::printf("%s\n", s.rowText(r).c_str());
        std::fflush(stdout);
    }
};

}  // namespace

Platform::Platform()
    : keys_(std::make_unique<StdinKeys>()), presenter_(std::make_unique<TextDump>()) {}

Platform::~Platform() = default;

}  // namespace wheelfit
