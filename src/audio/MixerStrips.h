#pragma once
// What the mixer's channel strips show of the tracks and group buses between repaints:
// each strip's note activity (the level of the last note-on, and whether that note was
// released), a changed flag that asks the mixer to repaint it, and the group bus a track
// strip sends to. The tracks' link records here from the message thread (auditions) and
// from the audio thread (the scheduler's notes), so every field is an atomic; the mixer
// view reads the records and decays the activity on its meter timer.

#include <array>
#include <atomic>
#include <functional>

namespace kantorel
{
struct TStripActivity
{
    std::atomic<int> activity{0};
    std::atomic<bool> released{false};
    std::atomic<bool> changed{false};
    std::atomic<int> groupBus{-1}; // track strips: the group bus fed, -1 the master

    void Clear();
    // A note-on (velocity above 0) sets the activity and holds it; 0 releases it.
    void Note (int velocity);
    // One meter tick: a held note drops by 2 (to 0 below 3); a released one to a tenth,
    // and the released flag clears when the activity reaches 0.
    void Decay();
};

struct MixerStripState
{
    static constexpr int kTrackStrips = 128;
    static constexpr int kGroupStrips = 8;
    std::array<TStripActivity, kTrackStrips> tracks;
    std::array<TStripActivity, kGroupStrips> groups;
    // The mixer view repaints the track's strip (message thread; none while no mixer is shown).
    std::function<void (int track)> repaintStrip;

    void Reset();
    // Null for a track or bus out of range.
    TStripActivity* Track (int track);
    TStripActivity* Group (int bus);
};
MixerStripState& MixerStrips();

// The track's note activity, and its group bus's when the track feeds one.
void NoteStripActivity (int track, int velocity);
// Flags the track's strip and the group bus's (when at least 0) as changed.
void MarkStripChanged (int track, int groupBus);
// The group bus of the track's strip (-1 the master); repaints the strip when asked.
void SetStripGroupBus (int track, int bus, bool repaint);
} // namespace kantorel
