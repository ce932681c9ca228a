/*
 * Writes playback values from a dialog into the selected items. RunDialog starts from the
 * remembered options, overlaid with the item's own values when just one is selected, and on
 * acceptance stores the clamped result both process-wide and in the task. OnItem then applies the
 * task's copy: a note takes the offset on its heads, other items on themselves.
 */
#include "edit/OffsetTimeTask.h"
#include "edit/EditTasks.h"

#include "items/GuitarFrame.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// With no head selected, f runs on all heads; otherwise only on the selected ones. The first pass
// must finish before the second can decide.
template <class F> void ForEachPickedHead (CRawNote& note, F&& f)
{
    bool picked = false;
    for (int h = 0; h < note.GetHeadCount(); ++h)
        picked = picked || note.Head (h).IsSelected();
    for (int h = 0; h < note.GetHeadCount(); ++h)
        if (! picked || note.Head (h).IsSelected())
            f (note.Head (h));
}
} // namespace

TOffsetHooks& OffsetHooks()
{
    static TOffsetHooks hooks;
    return hooks;
}

// Keeps the values inside the fields OnItem casts them to: 127 either way fits the 8-bit roll
// clocks, kMaxHold the 16-bit duration. A hold of 0 becomes 1, a roll start of -200 becomes -127.
void TOffsetOptions::Clamp()
{
    offset = std::clamp (offset, -127, 127);
    hold = std::clamp (hold, 1, kMaxHold);
    rollFrom = std::clamp (rollFrom, -127, 127);
    rollTo = std::clamp (rollTo, -127, 127);
    velocity = std::clamp (velocity, 1, 127);
}

CBarItem* COffsetTimeTask::SingleSelected() const
{
    if (score == nullptr)
        return nullptr;
    CBarItem* found = nullptr;
    for (int t = range.firstTrack; t <= range.lastTrack; ++t)
        for (int b = range.firstBar; b <= range.lastBar; ++b)
        {
            auto* c = score->GetTrkBar (t, b);
            if (c == nullptr || ! c->HasBuffer())
                continue;
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                if (i->Ops().IsSelected (*i))
                {
                    // A second selected item ends the search with null, so RunDialog treats a
                    // multiple selection like an empty one.
                    if (found != nullptr)
                        return nullptr;
                    found = i;
                }
        }
    return found;
}

bool COffsetTimeTask::RunDialog()
{
    auto& hooks = OffsetHooks();
    TOffsetOptions asked = hooks.options;
    // One selected item: the dialog opens on its values.
    if (auto* one = SingleSelected())
    {
        asked.play = ! one->IsMuted();
        if (one->type == ItemType::kNote || one->type == ItemType::kRawNote)
        {
            auto& note = static_cast<CRawNote&> (*one);
            // Each picked head overwrites the value, so the last one is shown: heads at 10 and 25
            // give 25.
            ForEachPickedHead (note, [&] (TNoteHead& h) { asked.offset = h.offsetTime; });
        }
        else
            asked.offset = one->GetPlayOffset();
        if (one->type == ItemType::kGuitarFrame)
        {
            const auto& frame = static_cast<const CGuitarFrame&> (*one);
            asked.hold = frame.duration;
            asked.rollFrom = frame.rollStartClock;
            asked.rollTo = frame.rollEndClock;
            asked.velocity = frame.velocity;
        }
    }
    // A frame that never had a velocity shows the usual one.
    if (asked.velocity == 0)
        asked.velocity = 80;
    // Has to follow the zero test: clamping first would turn velocity 0 into 1, and the 80 would
    // never apply.
    asked.Clamp();
    // With no hook installed the dialog counts as cancelled, and the remembered options stay as
    // they were.
    if (! hooks.runDialog || ! hooks.runDialog (asked))
        return false;
    // The hook may have written values out of range, so they are clamped again before being
    // stored.
    asked.Clamp();
    hooks.options = asked;
    options = asked;
    return true;
}

void COffsetTimeTask::OnItem()
{
    if (item == nullptr)
        return;
    auto& i = *item;
    if (i.type == ItemType::kNote || i.type == ItemType::kRawNote)
    {
        if (options.offsetOn)
            ForEachPickedHead (static_cast<CRawNote&> (i), [&] (TNoteHead& h) { h.offsetTime = (int16_t) options.offset; });
    }
    else
    {
        if (options.offsetOn)
            i.SetPlayOffset (options.offset);
        if (i.type == ItemType::kGuitarFrame)
        {
            auto& frame = static_cast<CGuitarFrame&> (i);
            if (options.holdOn)
                frame.duration = (int16_t) options.hold;
            if (options.rollOn)
            {
                frame.rollStartClock = (int8_t) options.rollFrom;
                frame.rollEndClock = (int8_t) options.rollTo;
            }
            if (options.velocityOn)
                frame.velocity = (uint8_t) options.velocity;
        }
    }
    // No on-flag guards this: the mute state is written even when offsetOn and the others are
    // false.
    i.SetMuted (! options.play);
    SetChanged();
}

void InstallOffsetTimeTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("CPlaybackTimeTask", StartedTask<COffsetTimeTask>);
}
} // namespace kantorel
