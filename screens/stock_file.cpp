/*
 * Moves the stock between the program state and its file, and tells the user when a save was lost.
 * Load and save each set their section, wrap the context in a step adapter and leave the work on
 * the items to the gearfile functions. Of the two, only the save looks at a result: a nonzero
 * failure kind leads to the boxed notice, which waits for a key.
 */
#include "screens/stock_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "core/failure.h"
#include "screens/shared_screens.h"

namespace wheelfit {

namespace {

constexpr int kNoticeIndent = 22;
constexpr std::size_t kNoticeInner = 30;

std::string noticeLine(std::string_view text, std::size_t inner) {
    std::string line = "  ";
    line += text;
    // The width counts the two leading blanks, so "The gears were not saved." with its 25
    // characters fills 27 of 30 columns and gets 3 blanks behind it. A longer text is never cut.
    line.resize(std::max(inner, line.size()), ' ');
    return line;
}

// The step runner as the gear file's load and save take it: each item one
// step, its failure report naming the item's own line.
struct PolicySteps {
    Context& ctx;
    template <class F>
    bool step(F&& f, SourcePosition where = SourcePosition::current()) {
        return ctx.step(std::forward<F>(f), where);
    }
    int lastAbsorbedKind() const { return ctx.policy.lastAbsorbedKind(); }
};

}  // namespace

void readGearStock(Context& ctx, gearfile::GearReader& file) {
    PolicySteps steps{ctx};
    gearfile::readStock(ctx.state.stock, file, steps);
}

void loadGearStock(Context& ctx) {
    ctx.section(kSectionStartup);
    PolicySteps steps{ctx};
    gearfile::loadStock(ctx.state.stock, steps);
}

void saveGearStock(Context& ctx) {
    ctx.section(kSectionSave);
    PolicySteps steps{ctx};
    const int lostKind = gearfile::saveStock(ctx.state.stock, steps);
    if (lostKind != 0) showSaveFailure(ctx, lostKind);
}

void showSaveFailure(Context& ctx, int kind) {
    std::string reason(failureText(kind));
    reason += '.';
    const std::array<std::string, 3> texts = {reason, "The gears were not saved.",
                                              "Press any key to continue."};
    std::size_t inner = kNoticeInner;
    // The 4 stands for two blanks on each side. The last text has 26 characters and just fits the
    // minimum of 30, so only a longer reason widens the box.
    for (const std::string& t : texts) inner = std::max(inner, t.size() + 4);

    const std::string pad(kNoticeIndent, ' ');
    std::string rule;
    // Appended one at a time because this sign takes several bytes in UTF-8 and cannot be a char
    // fill like the pad.
    for (std::size_t i = 0; i < inner; ++i) rule += "═";
    const std::string side = "║";

    ctx.console.clearScreen();
    ctx.console.beep();
    printEmptyLines(ctx, 10);
    printSource(ctx, (pad + "╔" + rule + "╗").c_str());
    for (const std::string& t : texts) {
        printSource(ctx, (pad + side + noticeLine(t, inner) + side).c_str());
    }
    printSource(ctx, (pad + "╚" + rule + "╝").c_str());
    ctx.state.keySink = ctx.console.waitKey();
}

}  // namespace wheelfit
