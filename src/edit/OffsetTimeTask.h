#pragma once
// "Edit Playback Time": how the selected items play: an offset in clocks from their place,
// whether they sound, and for guitar frames how long the chord is held, how its attack is
// rolled and its velocity. The dialog's values stay for the whole run of the program.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"

#include <algorithm>
#include <functional>

namespace kantorel
{
struct TOffsetOptions
{
    static constexpr int kClocksPerQuarter = 480;
    // The frame's hold is a signed 16-bit field.
    static constexpr int kMaxHold = 32767;

    bool offsetOn = false;
    int offset = 0; // -127..127
    bool play = true;
    bool holdOn = false;
    int hold = kClocksPerQuarter; // clocks, at least 1
    bool rollOn = false;
    int rollFrom = 0, rollTo = 0; // -127..127
    bool velocityOn = false;
    int velocity = 80; // 1..127

    // The hold of the dialog's quarters and clocks: at least 1, at most the field holds.
    static int HoldOf (int quarters, int clocks)
    {
        return std::clamp (quarters * kClocksPerQuarter + clocks, 1, kMaxHold);
    }
    // Every value held to its range.
    void Clamp();
};

struct TOffsetHooks
{
    TOffsetOptions options;
    // Shown the options, writes them back; false cancels. Start-up fills it with the
    // "Set Playback Time" dialog.
    std::function<bool (TOffsetOptions& options)> runDialog;
    void Reset() { *this = TOffsetHooks {}; }
};
TOffsetHooks& OffsetHooks();

class COffsetTimeTask : public CCruise
{
public:
    bool RunDialog() override;
    void OnItem() override;

private:
    // The only selected item of the selection, null when none or several are.
    CBarItem* SingleSelected() const;
    TOffsetOptions options;
};

void InstallOffsetTimeTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
