// The program's one set of global values, alive for the whole run.
#pragma once

#include <string>

#include "calc/wheel_train.h"
#include "gears/gear_stock.h"

namespace wheelfit {

struct ProgramState {
    GearStock stock;
    float piValue = 0;

    // Thread target (the value entered is kept per letter).
    float targetPitch = 0;  // TargetPitch, inches
    float enteredThreadsPerInch = 0;
    float enteredThreadsPerMm = 0;
    float enteredPitchMm = 0;
    float enteredDiametralPitch = 0;
    float enteredModule = 0;

    // Search.
    float trainsTried = 0;
    float trialPitch = 0;
    float trialError = 0;
    float bestError = 0;
    WheelTrain bestTrain;

    // Report.
    float achievedPitch = 0;
    float achievedTpi = 0;

    // Gear stock entry and review.
    float enteredTpi = 0;
    float enteredLeadscrewPitchMm = 0;  // enteredPitchMm of the entry dialog
    float wheelNumber = 0;              // the loop counter k of the wheel lists

    // Answers.
    std::string menuAnswer;  // also the report's closing answer
    std::string yesNoAnswer;
    std::string keySink;
};

}  // namespace wheelfit
