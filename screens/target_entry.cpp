/*
 * Asks for one number and derives the target pitch from it. A table gives each measure its
 * section, its prompt and the state field that takes the entry. enterTarget finds the row, stores
 * the number in that field as one step and converts it as a second step, which a pitch in inches
 * does not need.
 */
#include "screens/target_entry.h"

#include <array>

namespace wheelfit {
namespace {

struct TargetBranch {
    Measure measure;
    int section;
    const char* prompt;
    bool questionMark;
    float ProgramState::*entered;  // for I, the target itself
};

constexpr std::array<TargetBranch, 6> kBranches = {{
    {Measure::ThreadsPerInch, kSectionTargetT, "                 Enter required threads per inch: ",
     true, &ProgramState::enteredThreadsPerInch},
    {Measure::ThreadsPerMm, kSectionTargetM,
     "                 Enter required threads per mm:  ", true, &ProgramState::enteredThreadsPerMm},
    {Measure::PitchInches, kSectionTargetI,
     "                 Enter required pitch in inches:  ", true, &ProgramState::targetPitch},
    {Measure::PitchMm, kSectionTargetP, "                 Enter required pitch in millimetres: ",
     false, &ProgramState::enteredPitchMm},
    {Measure::DiametralPitch, kSectionTargetD, "                 Enter Diametral pitch of gear :",
     true, &ProgramState::enteredDiametralPitch},
    {Measure::Module, kSectionTargetW, "                 Enter Module for gear :", true,
     &ProgramState::enteredModule},
}};

const TargetBranch& branchOf(Measure measure) {
    for (const TargetBranch& b : kBranches) {
        if (b.measure == measure) return b;
    }
    // Reached only by a measure without a row; the threads per inch row then serves, so the
    // returned reference is valid in every case.
    return kBranches.front();
}

}  // namespace

void enterTarget(Context& ctx, Measure measure) {
    const TargetBranch& branch = branchOf(measure);
    ProgramState& s = ctx.state;
    ctx.section(branch.section);
    ctx.console.printText("", ItemEnd::NewLine);
    ctx.step(
        [&] { s.*branch.entered = ctx.console.inputNumber(branch.prompt, branch.questionMark); });
    if (measure == Measure::PitchInches) return;  // the entry is the target
    // A step of its own, so the typed number is already stored when the conversion runs. The
    // target is assigned only after targetPitchOf has returned, which is why a failure inside it
    // leaves the old value.
    ctx.step([&] { s.targetPitch = targetPitchOf(measure, s.*branch.entered, s.piValue); });
}

}  // namespace wheelfit
