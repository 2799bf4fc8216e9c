/*
 * Turns a train's dial instruction, and its ways of indexing a multi-start thread, into text. The
 * path starts at trainRatio, which gives the leadscrew's turns per spindle turn as a fraction or
 * nullopt; trainDial hands that on and gets a DialInstruction back. The short and the long form
 * share one routine, said, and differ in the DialSaying passed to it, while stepOf sorts the steps
 * alike for both forms and for the legend, so that their words agree. startIndexings works the
 * ratio out again, and its results feed indexingShort and indexingWords. Nothing is kept between
 * calls.
 */
#include "chart/dial_text.h"

#include <algorithm>

#include "chart/number_words.h"
#include "chart/row_figures.h"
#include "core/failure.h"
#include "core/numeric.h"

namespace wheelfit::chart {
namespace {

// Marks listed in words before the rest is left to "...".
constexpr std::size_t kMarksListed = 4;

// The last two digits are tested first because 11, 12 and 13 take "th": 112 leaves 12 and gives
// "112th", while 22 gives "22nd".
std::string ordinal(int n) {
    const int lastTwo = n % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (n % 10 == 1) suffix = "st";
        if (n % 10 == 2) suffix = "nd";
        if (n % 10 == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

// How the step of a Marks instruction is named, before any wheel.
enum class Step { Any, Opposite, Same, Every };

// The order of the tests settles dials with few marks: with one mark, step 1 is Any and not Same;
// with two marks, step 1 is Any although 2 * 1 == 2 would also make it Opposite. With eight marks,
// step 8 is Same, 4 is Opposite and 3 is Every.
Step stepOf(int step, int marks) {
    if (step == 1) return Step::Any;
    if (step == marks) return Step::Same;
    if (2 * step == marks) return Step::Opposite;
    return Step::Every;
}

std::string shortStep(const DialInstruction& instruction, int marks) {
    const int step = instruction.step;
    switch (stepOf(step, marks)) {
        case Step::Any:
            return "any";
        case Step::Same:
            return "same";
        case Step::Opposite:
            return "opp";
        case Step::Every:
            break;
    }
    return ordinal(step);
}

std::string markList(const std::vector<int>& marks) {
    std::string text;
    // Up to five marks are written out; from six on, the first three stand before the "...", so 1,
    // 4, 7, 10, 13, 16 becomes (1, 4, 7, ...).
    const std::size_t listed = marks.size() > kMarksListed + 1 ? kMarksListed - 1 : marks.size();
    for (std::size_t i = 0; i < listed; ++i) text += (i > 0 ? ", " : "") + std::to_string(marks[i]);
    if (listed < marks.size()) text += ", ...";
    return "(" + text + ")";
}

std::string stepWords(const DialInstruction& instruction, int marks) {
    const std::string listed = markList(marksUsed(instruction, marks));
    switch (stepOf(instruction.step, marks)) {
        case Step::Any:
            return "any mark";
        case Step::Same:
            return "the same mark";
        case Step::Opposite:
            return "opposite marks " + listed;
        case Step::Every:
            break;
    }
    // Step 2 gets here when the dial has neither two nor four marks; with those, stepOf has
    // already made it Same or Opposite.
    if (instruction.step == 2) return "every other mark " + listed;
    return "every " + ordinal(instruction.step) + " mark " + listed;
}

// How an instruction is said: in the table's short form or in words.
struct DialSaying {
    const char* anywhere;
    const char* closed;
    const char* afterWheel;  // between an interchangeable dial's wheel and its step
    // Called for DialCall::Marks alone; shortStep and stepWords share this signature, and a
    // further form needs a function of the same shape.
    std::string (*step)(const DialInstruction& instruction, int marks);
};

// The fixed answers return before the wheel is looked at, so instruction.gear is read just for
// Marks on an interchangeable dial.
std::string said(const DialInstruction& instruction, const ThreadDial& dial,
                 const DialSaying& saying) {
    switch (instruction.call) {
        case DialCall::Anywhere:
            return saying.anywhere;
        case DialCall::Closed:
            return saying.closed;
        case DialCall::Marks:
            break;
    }
    const std::string step = saying.step(instruction, dial.marks);
    return dial.interchangeable ? std::to_string(instruction.gear) + saying.afterWheel + step
                                : step;
}

// Module counts as metric, so its top-slide step is given in mm; a measure not named here gets
// inches.
bool metric(Measure measure) {
    return measure == Measure::PitchMm || measure == Measure::ThreadsPerMm ||
           measure == Measure::Module;
}

}  // namespace

std::optional<Fraction> trainRatio(const ChartLathe& lathe, std::size_t setting,
                                   const std::vector<float>& teeth) {
    // On a lathe without a gearbox this value goes on unchanged, and setting is not looked at.
    Fraction overLeadscrew{};
    if (lathe.gearbox) {
        // The range of setting has to be tested before it indexes lathe.settings below.
        if (!lathe.leadscrew || setting >= lathe.settings.size()) return std::nullopt;
        const auto ratio =
            settingOverLeadscrew(lathe.settings[setting].text, lathe.leadscrew->text);
        if (!ratio) return std::nullopt;
        overLeadscrew = *ratio;
    }
    return leadscrewTurnsPerSpindleTurn(teeth, overLeadscrew);
}

// An empty ratio is passed on as it is, which leaves it to dialInstruction to choose the answer
// for a train without an exact ratio.
DialInstruction trainDial(const ThreadDial& dial, const ChartLathe& lathe, std::size_t setting,
                          const std::vector<float>& teeth) {
    return dialInstruction(trainRatio(lathe, setting, teeth), dial);
}

std::string dialShort(const DialInstruction& instruction, const ThreadDial& dial) {
    return said(instruction, dial, {"free", "closed", ":", shortStep});
}

std::string dialWords(const DialInstruction& instruction, const ThreadDial& dial) {
    return said(instruction, dial, {"anywhere", "keep the half-nut closed", " wheel: ", stepWords});
}

std::string dialHeading(const ThreadDial& dial, const ChartLathe& lathe) {
    std::string text;
    if (dial.interchangeable) {
        text = "Dial wheels:";
        for (int gear : dial.gears) text += " " + std::to_string(gear);
    } else {
        // A dial without interchangeable wheels must still hold one gear, since front() on an
        // empty vector is undefined.
        text = "Dial: " + std::to_string(dial.gears.front()) + " teeth";
    }
    text += ", " + std::to_string(dial.marks) + (dial.marks == 1 ? " mark" : " marks");
    if (lathe.gearbox && lathe.leadscrew)
        text += ", on the " + lathe.leadscrew->text + " leadscrew";
    return text;
}

std::vector<std::string> dialLegend(const std::vector<DialInstruction>& shown,
                                    const ThreadDial& dial) {
    auto has = [&](auto test) { return std::any_of(shown.begin(), shown.end(), test); };
    // The step is copied into the returned test because the parameter is gone by the time the test
    // runs; dial belongs to the caller and can be held by reference.
    auto marksWith = [&](Step step) {
        return [step, &dial](const DialInstruction& i) {
            return i.call == DialCall::Marks && stepOf(i.step, dial.marks) == step;
        };
    };
    std::vector<std::string> items;
    if (has([](const DialInstruction& i) { return i.call == DialCall::Anywhere; })) {
        items.emplace_back("free = anywhere");
    }
    if (has(marksWith(Step::Any))) items.emplace_back("any = any mark");
    std::vector<int> steps;
    for (const DialInstruction& i : shown) {
        if (marksWith(Step::Every)(i)) steps.push_back(i.step);
    }
    // Several trains may share a step, and std::unique drops equal neighbours alone, so the sort
    // must come first: 3, 2, 3 becomes 2, 3 and gives two items.
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    for (int step : steps) {
        items.push_back(ordinal(step) + " = every " + (step == 2 ? "other" : ordinal(step)) +
                        " mark");
    }
    if (has(marksWith(Step::Opposite))) items.emplace_back("opp = opposite marks");
    if (has(marksWith(Step::Same))) items.emplace_back("same = the same mark");
    if (has([](const DialInstruction& i) { return i.call == DialCall::Closed; })) {
        items.emplace_back("closed = keep the half-nut closed");
    }
    // Comparing i + 1 with the size, rather than i with the size less one, keeps an empty list
    // from wrapping the unsigned subtraction.
    for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i] += ",";
    return items;
}

// The order of the pushes is the order of preference callers see. Below two starts there is
// nothing to step to and the list is empty; from two on it ends with TopSlide, so it has at least
// one way.
std::vector<StartIndexing> startIndexings(const ThreadDial* dial,
                                          const DialInstruction& instruction,
                                          const ChartLathe& lathe, std::size_t setting,
                                          const std::vector<float>& teeth, int starts) {
    std::vector<StartIndexing> ways;
    if (starts < 2) return ways;
    // The dial is left out when there is none, when the instruction is not to pick up on marks,
    // and when dialIndexing finds no answer.
    if (dial != nullptr && instruction.call == DialCall::Marks) {
        if (auto by = dialIndexing(trainRatio(lathe, setting, teeth), instruction.gear, dial->marks,
                                   starts)) {
            ways.push_back({IndexWay::Dial, *by});
        }
    }
    // The emptiness test must stand before teeth.front().
    if (!lathe.gearbox && !teeth.empty() && firstDriverIndexes(teeth.front(), starts)) {
        ways.push_back({IndexWay::FirstDriver, {}});
    }
    ways.push_back({IndexWay::TopSlide, {}});
    return ways;
}

// An empty list, as for a single-start thread, gives an empty string.
std::string indexingShort(const std::vector<StartIndexing>& ways) {
    std::string text;
    for (const StartIndexing& w : ways) {
        if (!text.empty()) text += ' ';
        switch (w.way) {
            case IndexWay::Dial:
                text += "dial+" + std::to_string(w.dial.marksOn);
                break;
            case IndexWay::FirstDriver:
                text += "A";
                break;
            case IndexWay::TopSlide:
                text += "top";
                break;
        }
    }
    return text;
}

// The way should come from startIndexings for the same teeth and starts: FirstDriver reads
// teeth.front(), and starts is a divisor. Only TopSlide uses leadInches and measure.
std::string indexingWords(const StartIndexing& way, const std::vector<float>& teeth, int starts,
                          float leadInches, Measure measure) {
    const std::string s = std::to_string(starts);
    switch (way.way) {
        case IndexWay::Dial:
            return "by the dial: " + std::to_string(way.dial.marksOn) +
                   (way.dial.marksOn == 1 ? " mark" : " marks") +
                   " on from the last start's mark (" + std::to_string(way.dial.startsOn) + "/" +
                   s + " of a lead further)";
        case IndexWay::FirstDriver: {
            const float a = teeth.front();
            // The tooth count is a whole-number division, 40 / 2 = 20 for two starts; a remainder
            // would be dropped.
            return "by the first driver: unmesh A (" + numberWord(a) + ") and turn the spindle 1/" +
                   s + " turn, " + std::to_string(static_cast<long>(a) / starts) + " teeth of A";
        }
        case IndexWay::TopSlide:
            break;
    }
    try {
        using namespace num;
        // A lead of 0.125 in over 2 starts is 0.0625 in. Asking for a pitch measure below makes
        // the figure a distance even when the thread is stated in threads per inch or per mm.
        const float pitch = store(div(ext(leadInches), ext(static_cast<float>(starts))));
        const Measure length = metric(measure) ? Measure::PitchMm : Measure::PitchInches;
        return "by the top slide: " + sixDigits(figureInMeasure(length, pitch)) +
               (metric(measure) ? " mm" : " in") + " along the axis, the slide set parallel to it";
    } catch (const Failure&) {
        // A Failure while the figure is worked out still leaves a usable line, in words without a
        // number.
        return "by the top slide: the lead over " + s + " along the axis";
    }
}

std::string indexingLegend() {
    return "dial+m = m marks on, A = by the first driver, top = by the top slide";
}

}  // namespace wheelfit::chart
