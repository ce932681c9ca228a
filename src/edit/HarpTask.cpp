/*
 * Supplies what the general item edit task needs for harp pedals: the dialog step, the display
 * kind and the copying of fields. The dialog is reached through a replaceable hook and edits the
 * task's copy in place, after which the result is brought into range and moved pedals are marked.
 */
#include "edit/HarpTask.h"

#include "items/HarpPed.h"
#include "items/ItemTypes.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
THarpHooks& HarpHooks()
{
    static THarpHooks hooks;
    return hooks;
}

CHarpTask::CHarpTask() : CItemEditTask (ItemType::kHarpPedal) {}

bool CHarpTask::RunKindDialog (juce::Rectangle<int> beside)
{
    // The copy is raw bytes, so its size is checked before it is viewed as a harp pedal record.
    if (copy.size() < (size_t) CHarpPed::kSize)
        return false;
    auto& run = HarpHooks().runDialog;
    if (! run)
        return false;
    auto& harp = reinterpret_cast<CHarpPed&> (Copy());
    int8_t before[CHarpPed::kPedals];
    // The dialog overwrites the settings in place, so the old ones are kept for the comparison
    // below.
    std::memcpy (before, harp.data, sizeof before);
    if (! run (harp, beside))
        return false;
    // What the file and the drawing read: settings -1, 0 or 1, kinds 0 to 3. A pedal the
    // dialog moved is one the "changed pedals" kind shows.
    for (int i = 0; i < CHarpPed::kPedals; ++i)
    {
        harp.data[i] = (int8_t) CHarpPed::Accidental (harp.data[i]);
        // Both sides go through Accidental, so a mere correction of range does not count as a
        // move. Pedal index 2 sets bit value 4; bits already set stay set.
        if (harp.data[i] != CHarpPed::Accidental (before[i]))
            harp.change = (uint8_t) (harp.change | (1u << i));
    }
    harp.pedalType = (int8_t) std::clamp<int> (harp.pedalType, 0, 3);
    return true;
}

int CHarpTask::KindOf (const CBarItem& record) const
{
    // A record too short to hold the pedal fields counts as kind 0.
    return record.GetSize() >= CHarpPed::kSize ? static_cast<const CHarpPed&> (record).pedalType : 0;
}

void CHarpTask::CopyFields (const CBarItem& from, CBarItem& into, bool) const
{
    if (from.GetSize() < CHarpPed::kSize || into.GetSize() < CHarpPed::kSize)
        return;
    const auto& a = static_cast<const CHarpPed&> (from);
    auto& b = static_cast<CHarpPed&> (into);
    // The unnamed flag has no effect here: the kind, the change marks and the settings are copied
    // together.
    b.pedalType = a.pedalType;
    b.change = a.change;
    std::memcpy (b.data, a.data, sizeof (b.data));
}

void InstallHarpTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    setTaskMaker ("CHarpTask", StartedTask<CHarpTask>);
}
} // namespace kantorel
