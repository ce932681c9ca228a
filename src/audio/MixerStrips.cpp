/*
 * Keeps one shared set of strip records that note senders write and the mixer reads. A note marks
 * its track's strip and, through the strip's stored groupBus, that bus's strip too. Tracks and
 * buses out of range are dropped by the null that Track and Group return.
 */
#include "audio/MixerStrips.h"

namespace kantorel
{
void TStripActivity::Clear()
{
    activity = 0;
    released = false;
    changed = false;
    groupBus = -1;
}

void TStripActivity::Note (int velocity)
{
    if (velocity > 0)
    {
        activity = velocity;
        released = false;
    }
    else
        released = true;
}

// From 100, a held note goes to 98, then 96; a released one goes to 10, 1 and 0 by integer
// division, and only that last step clears the flag.
void TStripActivity::Decay()
{
    int level = activity.load();
    if (!released.load())
        level = level < 3 ? 0 : level - 2;
    else
    {
        level /= 10;
        if (level == 0)
            released = false;
    }
    activity = level;
}

MixerStripState& MixerStrips()
{
    static MixerStripState state;
    return state;
}

void MixerStripState::Reset()
{
    for (auto& s : tracks)
        s.Clear();
    for (auto& s : groups)
        s.Clear();
    repaintStrip = nullptr;
}

TStripActivity* MixerStripState::Track (int track)
{
    return track >= 0 && track < kTrackStrips ? &tracks[(size_t) track] : nullptr;
}

TStripActivity* MixerStripState::Group (int bus)
{
    return bus >= 0 && bus < kGroupStrips ? &groups[(size_t) bus] : nullptr;
}

void NoteStripActivity (int track, int velocity)
{
    auto& strips = MixerStrips();
    auto* strip = strips.Track (track);
    if (strip == nullptr)
        return;
    strip->Note (velocity);
    // A bus of -1 gives null here, so a track on the master marks only itself.
    if (auto* group = strips.Group (strip->groupBus.load()))
        group->Note (velocity);
}

void MarkStripChanged (int track, int groupBus)
{
    auto& strips = MixerStrips();
    if (auto* strip = strips.Track (track))
        strip->changed = true;
    if (auto* group = strips.Group (groupBus))
        group->changed = true;
}

void SetStripGroupBus (int track, int bus, bool repaint)
{
    auto& strips = MixerStrips();
    auto* strip = strips.Track (track);
    if (strip == nullptr)
        return;
    // Any negative bus is stored as -1.
    strip->groupBus = bus >= 0 ? bus : -1;
    if (repaint)
    {
        strip->changed = true;
        if (strips.repaintStrip)
            strips.repaintStrip (track);
    }
}
} // namespace kantorel
