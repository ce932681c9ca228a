/*
 * Owns the single tool-state record shared by its callers, switches the edit tool in it, and
 * copies step-input values between it and the settings. Loading clamps the numbers, while storing
 * writes them back as they are.
 */
#include "widgets/ToolState.h"

#include "settings/StepInputState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
ToolStateData& ToolState()
{
    static ToolStateData state;
    return state;
}

void SetEditTool (int mode, int colour)
{
    auto& t = ToolState();
    // Only one step is remembered: setting the same mode twice makes both fields equal.
    t.previousMode = t.mode;
    t.mode = mode;
    if (mode != kModeErase)
        t.insertColour = colour;
    // Panel tabs 1 to 3 select three consecutive palettes from kEntryText on; with other tabs the
    // palette stays.
    if (mode == kModeInsert && t.panelTab >= 1 && t.panelTab <= 3)
        t.palette = kEntryText + t.panelTab - 1;
    // The toolbar shows the new tool and insert target.
    if (t.services.toolbarMode)
        t.services.toolbarMode (mode);
}

void LoadStepInputSettings()
{
    auto& t = ToolState();
    const auto& s = StepInput();
    t.durationPercent = juce::jlimit (1, 100, (int) s.StepDurationPct);
    t.constantVelocity = juce::jlimit (0, 127, (int) s.StepVelocity);
    t.velocityAsPlayed = s.StepVelocityAsPlayed ? 1 : 0;
    t.transposePitch = s.StepTranspose ? 1 : 0;
    t.stemDirection = juce::jlimit (0, 2, (int) s.StepStemDir);
}

void StoreStepInputSettings()
{
    const auto& t = ToolState();
    auto& s = StepInput();
    s.StepDurationPct = t.durationPercent;
    s.StepVelocity = t.constantVelocity;
    s.StepVelocityAsPlayed = t.velocityAsPlayed != 0;
    s.StepTranspose = t.transposePitch != 0;
    s.StepStemDir = t.stemDirection;
}

bool ToolsBusy (const void* ownModal)
{
    const auto& t = ToolState();
    if (t.services.busy && t.services.busy())
        return true;
    auto* modal = juce::Component::getCurrentlyModalComponent();
    // The caller's own modal window does not count as busy; passing null makes any modal window
    // count.
    return modal != nullptr && modal != ownModal;
}
} // namespace kantorel
