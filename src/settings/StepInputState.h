#pragma once
// The step-input values of the entry panel that the preferences store under "StepInput".
// This header holds only what the preferences need today; the entry panel completes it.

#include <cstdint>

namespace kantorel
{
struct StepInputState
{
    int32_t StepDurationPct = 90;
    int32_t StepVelocity = 80;
    bool StepVelocityAsPlayed = false;
    bool StepTranspose = true;
    int32_t StepStemDir = 0;

    void Reset() { *this = StepInputState(); }
};
StepInputState& StepInput();
} // namespace kantorel
