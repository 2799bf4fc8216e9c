// The thread dial as the chart says it: the instruction for a train mounted
// on the lathe, in the text table's short form and in words, and the ways of
// stepping from one start of a thread to the next, best first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calc/target.h"
#include "chart/lathe.h"
#include "chart/thread_dial.h"

namespace wheelfit::chart {

// r of a train in mesh order with setting `setting` of the lathe: on a
// gearbox lathe times the setting over the physical leadscrew, read exactly
// from their texts; nullopt when it cannot be held exactly (or the gearbox
// lathe has no leadscrew given).
std::optional<Fraction> trainRatio(const ChartLathe& lathe, std::size_t setting,
                                   const std::vector<float>& teeth);

DialInstruction trainDial(const ThreadDial& dial, const ChartLathe& lathe, std::size_t setting,
                          const std::vector<float>& teeth);

// "any", "2nd", "3rd", "opp", "same", "free" (anywhere), "closed"; with
// interchangeable wheels the wheel first, as "42:any".
std::string dialShort(const DialInstruction& instruction, const ThreadDial& dial);

// "any mark", "every other mark (1, 3, 5, 7)", "opposite marks (1, 5)",
// "every 3rd mark (1, 4, 7, ...)", "the same mark", "anywhere", "keep the
// half-nut closed"; with interchangeable wheels "42 wheel: any mark".
std::string dialWords(const DialInstruction& instruction, const ThreadDial& dial);

// What the heading says of the dial: "Dial: 16 teeth, 8 marks", or "Dial
// wheels: 40 42 45, 8 marks", and the leadscrew that turns it beside a gearbox.
std::string dialHeading(const ThreadDial& dial, const ChartLathe& lathe);

// The legend of the short forms among `shown`, in one order, as items to
// wrap, each but the last with its comma: "any = any mark,", "2nd = every
// other mark"; empty when none is.
std::vector<std::string> dialLegend(const std::vector<DialInstruction>& shown,
                                    const ThreadDial& dial);

// The ways of stepping to the next of `starts` starts that work for a train,
// best first: by the dial (the wheel of `instruction`), by the first driver
// (on a lathe without a gearbox, where A turns with the spindle), by the top
// slide (always). `leadInches` is the lead the train cuts.
enum class IndexWay { Dial, FirstDriver, TopSlide };
struct StartIndexing {
    IndexWay way = IndexWay::TopSlide;
    DialIndexing dial;  // with Dial
};
std::vector<StartIndexing> startIndexings(const ThreadDial* dial,
                                          const DialInstruction& instruction,
                                          const ChartLathe& lathe, std::size_t setting,
                                          const std::vector<float>& teeth, int starts);

// "dial+1 A top": the ways in short form.
std::string indexingShort(const std::vector<StartIndexing>& ways);
// One line of words for a way: "by the dial: 1 mark on from the last start's
// mark (1/2 of a lead further)", "by the first driver: unmesh A (40) and turn
// the spindle 1/2 turn, 20 teeth of A", "by the top slide: 0.0625 in along the
// axis". The top slide's step is the lead over the starts, in `measure`'s
// length unit (in, or mm for the metric measures).
std::string indexingWords(const StartIndexing& way, const std::vector<float>& teeth, int starts,
                          float leadInches, Measure measure);
// The legend of the short forms of indexing.
std::string indexingLegend();

}  // namespace wheelfit::chart
