// PLACEHOLDER: to be replaced by the full line editor.
#include "console/console.h"
#include "console/failure.h"
#include "console/number_parse.h"

namespace wheelfit {

std::string Console::readLine() {
    std::string line;
    presenter_.beforeInput(screen_);
    for (;;) {
        Key k = keys_.readKey();
        if (k.code == KeyCode::EndOfInput) throw InputEnded{};
        if (k.isBreak()) throw BreakRequested{};
        if (k.code == KeyCode::Enter) break;
        if (k.code == KeyCode::Char) {
            line += static_cast<char>(k.ch);
            screen_.putChar(k.ch);
        }
    }
    screen_.newLine();
    return line;
}

std::string Console::inputText(std::string_view prompt, bool questionMark) {
    screen_.putText(prompt);
    if (questionMark) screen_.putText("? ");
    return readLine();
}

float Console::inputNumber(std::string_view prompt, bool questionMark) {
    screen_.putText(prompt);
    if (questionMark) screen_.putText("? ");
    return parseNumber(readLine()).value;
}

std::string Console::waitKey() {
    presenter_.beforeInput(screen_);
    Key k = keys_.readKey();
    if (k.code == KeyCode::EndOfInput) throw InputEnded{};
    return std::string(1, k.code == KeyCode::Char ? static_cast<char>(k.ch) : '\0');
}

}  // namespace wheelfit
