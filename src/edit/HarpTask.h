#pragma once
// "Edit Harp Pedal": a double-clicked harp pedal item's seven pedals and its display kind,
// edited on a copy by the harp pedal dialog and written back as one undo step.

#include "edit/EditTasks.h"
#include "edit/ItemDialogs.h"

#include <functional>

namespace kantorel
{
struct CHarpPed;

struct THarpHooks
{
    // Edits the copy (filled at start-up by the dialogs floor); false when cancelled.
    // Empty: nothing is asked and nothing changes.
    std::function<bool (CHarpPed& edited, juce::Rectangle<int> beside)> runDialog;
    void Reset() { *this = THarpHooks {}; }
};
THarpHooks& HarpHooks();

class CHarpTask : public CItemEditTask
{
public:
    CHarpTask();

protected:
    bool RunKindDialog (juce::Rectangle<int> beside) override;
    int KindOf (const CBarItem& record) const override;
    void CopyFields (const CBarItem& from, CBarItem& into, bool values) const override;
};

void InstallHarpTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
