/*
 * Applies one property to the selected items in place: muting, hiding, a colour, or the playback
 * voice of note heads. CCruise walks the selection and calls OnItem with the current item and its
 * cell, and the command id carries the value. Colour differs: a chooser supplies the code before
 * the walk, and a second loop then reaches the items held by the measures themselves.
 */
#include "edit/VisibilityTasks.h"

#include "edit/LayoutTaskOptions.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"
#include "widgets/ColorPicker.h"

#include <algorithm>
#include <new>

namespace kantorel
{
namespace
{
bool HasHeads (const CBarItem& i)
{
    return i.type == ItemType::kNote || i.type == ItemType::kRawNote;
}

// Calls f with each selected head of a note; every head when none is selected on its own.
template <class F> void ForSelectedHeads (CBarItem& i, F&& f)
{
    auto& note = static_cast<CRawNote&> (i);
    // The scan ends before f runs, so it decides for the whole note: in a chord of three with only
    // head 1 selected f gets head 1, with none selected it gets all three.
    bool any = false;
    for (int h = 0; h < note.headCount; ++h)
        any = any || note.Head (h).IsSelected();
    for (int h = 0; h < note.headCount; ++h)
        if (! any || note.Head (h).IsSelected())
            f (note.Head (h));
}
} // namespace

void CMuteTask::OnItem()
{
    auto& i = *item;
    i.Ops().SetMuted (i, commandId == cmd::DisablePlayback);
    if (cell != nullptr)
        AddCellUpdate (*cell);
    SetChanged();
}

void CVisibleTask::OnItem()
{
    auto& i = *item;
    const bool hide = commandId == cmd::MakeInvisible;
    if (HasHeads (i))
    {
        auto& note = static_cast<CRawNote&> (i);
        ForSelectedHeads (i, [hide] (TNoteHead& h) { h.SetHidden (hide); });
        // The note's own flag is worked out again from all its heads, including those left alone:
        // hiding two of three keeps the note shown, and showing one head of a hidden note clears
        // the flag. A note without heads counts as shown.
        bool all = note.headCount > 0;
        for (int h = 0; h < note.headCount; ++h)
            all = all && note.Head (h).IsHidden();
        note.SetHidden (all);
    }
    else
        i.SetHidden (hide);
    if (cell != nullptr)
        AddCellUpdate (*cell);
    SetChanged();
}

int ChooseColourCode (int current)
{
    if (const auto& hook = LayoutTasks().runColourChooser)
        return hook (current);
    // The picker counts from 0 and colour codes from 1, so code 5 opens on entry 4, while codes 0
    // and 1 both open on entry 0.
    CColorPicker picker (std::max (current - 1, 0), true);
    auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto area = screen != nullptr ? screen->userArea : juce::Rectangle<int> (0, 0, 1024, 768);
    picker.setBounds (area.withSizeKeepingCentre (340, 220));
    return std::max (RunCalloutAtBounds (picker, "Choose Color"), 0);
}

bool CColorTask::RunDialog()
{
    int current = 0;
    if (score != nullptr)
        if (auto* first = score->GetSelection().FirstSelectedItem())
            current = first->colour;
    colour = ChooseColourCode (current);
    return colour > 0;
}

void CColorTask::Execute()
{
    Run();
    if (score == nullptr || score->IsEmpty())
        return;
    // The selected items of the measures (tempo marks, measure texts, endings).
    for (int b = range.firstBar; b <= range.lastBar && b < score->GetBars().Count(); ++b)
    {
        auto& items = score->GetBars()[b].Items();
        if (items.Data() == nullptr)
            continue;
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        {
            if (! i->Ops().IsSelected (*i))
                continue;
            // Saved before the colour changes, and only for measures that hold a selected item.
            // The exception makes DoTask roll the task back.
            if (! SaveBar (b))
                throw std::bad_alloc();
            i->Ops().SetColour (*i, colour);
            SetRepaintAll();
            SetChanged();
        }
    }
}

void CColorTask::OnItem()
{
    auto& i = *item;
    i.Ops().SetColour (i, colour);
    if (cell != nullptr)
        AddCellUpdate (*cell);
    SetChanged();
}

void CPlayVoiceTask::OnItem()
{
    auto& i = *item;
    if (! HasHeads (i))
        return;
    // The distance from the default command is the voice: three past it gives 3. The clamp keeps
    // it within 0 to 8, which fits the head's byte.
    const int voice = std::clamp (commandId - cmd::DefaultPlaybackVoice, 0, 8);
    ForSelectedHeads (i, [voice] (TNoteHead& h) { h.divisi = (uint8_t) voice; });
    SetChanged();
}
} // namespace kantorel
