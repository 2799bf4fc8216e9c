// The sections of the program, shown after "line " in a failure report: the
// report names the part of the program a failing step belongs to.
#pragma once

namespace wheelfit {

enum Section : int {
    kSectionStartup = 0,
    kSectionMenu = 10,
    kSectionTargetT = 20,
    kSectionTargetM = 30,
    kSectionTargetI = 40,
    kSectionTargetP = 50,
    kSectionTargetD = 60,
    kSectionTargetW = 70,
    kSectionReview = 80,
    kSectionSearchPitch = 100,    // the plain loop: a train's pitch
    kSectionSearchCompare = 200,  // the plain loop: its error against the target
    kSectionReport = 120,
    kSectionEntry = 1000,
    kSectionEntryTeeth = 96,
    kSectionEntryConfirm = 91,
    kSectionSave = 105,
};

}  // namespace wheelfit
