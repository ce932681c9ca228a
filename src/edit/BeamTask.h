#pragma once
// The Beam commands of the Notes menu, over the selected notes and rests of each staff
// and voice:
// - Based on Meter: the beams of the selected notes go and the notes they covered are
//   beamed again by the meter's beat groups, measure by measure;
// - Manually: each unbroken run of selected notes of a measure gets one beam over all
//   of them;
// - Break in Middle and Hide Tuplet: the beams of the selected notes (or selected beams)
//   turn their broken or hideTuplet flag on, or off when every one had it;
// - Tremolo 8ths to 64ths: the selected notes are joined in pairs by tremolo beams of
//   one to four strokes; a lone note gets tremolo strokes on its stem.
// One undo step ("Beam") takes back every cell it touched.

#include "edit/Cruise.h"

#include <vector>

namespace kantorel
{
class CBeam;
struct CRawHead;

class CBeamTask : public CCruise
{
public:
    bool SaveRange (int firstTrack, int firstBar, int lastTrack, int lastBar) override;
    void WalkTracks() override;

    // The strokes of a tremolo command (1..4), 0 for the other commands.
    static int TremoloStrokes (int commandId);

private:
    // A note or rest of the staff and voice being worked on, in score order.
    struct TEntry
    {
        int bar = 0;
        CRawHead* item = nullptr;
        bool picked = false;
    };
    void WalkVoice (int staff, int voice);
    // Every note and rest of the staff and voice in the measures around the selection.
    std::vector<TEntry> Collect (int staff, int voice);
    // Removes the beams of the picked entries; the notes they covered are added to
    // `covered` as (measure, buffer offset).
    void RemoveBeams (const std::vector<TEntry>& entries, std::vector<std::pair<int, int64_t>>& covered);
    void ToggleBeamFlag (int staff, int voice, const std::vector<TEntry>& entries);
    // Beams the entries of each run (indices into the entry list).
    void BeamRuns (int staff, int voice, const std::vector<std::vector<int>>& runs);
    bool SaveSpan (int bar, const CBeam& beam);
    void Touch (int bar);

    std::vector<int> touched;
    int firstWalkBar = 0, lastWalkBar = 0;
};
} // namespace kantorel
