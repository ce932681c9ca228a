#pragma once
// Humanize...: each selected head of the selected notes (every head when none is picked)
// gets a random offset of its playback start and of its attack velocity, each up to the
// amounts of the "Humanize" dialog either way, held to the fields (velocity 1..127, the
// offset to a signed 16-bit count of clocks, never before the start of the score).
// The amounts are kept for the whole run of the program.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

namespace kantorel
{
struct THumanizeOptions
{
    static constexpr int kMaxTiming = 480; // a quarter note either way
    static constexpr int kMaxVelocity = 64;
    int timing = 10;   // clocks
    int velocity = 8;  // velocity steps
    // The random sequence; 0 takes a new seed for each run.
    int64_t seed = 0;
};

struct THumanizeHooks
{
    THumanizeOptions options;
    // Shown the options, writes them back; false cancels. Empty: the "Humanize" dialog.
    std::function<bool (THumanizeOptions& options)> runDialog;
    void Reset() { *this = THumanizeHooks {}; }
};
THumanizeHooks& HumanizeHooks();

class CHumanizeTask : public CCruise
{
public:
    bool RunDialog() override;
    void OnItem() override;

private:
    bool HasSelectedNotes();
    THumanizeOptions options;
    juce::Random random;
};
} // namespace kantorel
