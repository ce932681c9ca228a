// Splitting the raw notes of a grand-staff cell between its two staves.

#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <vector>

namespace kantorel
{
namespace
{
struct TSpan
{
    int pitch = 0;
    int start = 0, end = 0; // clocks from the start of the split cell
};

int SoundingEnd (const CRawNote& n)
{
    return n.clock + (int) (uint16_t) n.Head (0).clocks;
}

void CollectSpans (CTrkBar& cell, int shift, std::vector<TSpan>& out)
{
    if (! cell.HasBuffer())
        return;
    for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
        if (it->type == ItemType::kRawNote)
        {
            const auto& n = static_cast<const CRawNote&> (*it);
            if (n.GetHeadCount() >= 1)
                out.push_back ({n.Head (0).pitch, n.clock + shift, SoundingEnd (n) + shift});
        }
}
} // namespace

void CTrkBar::SplitGrandStaff (int mode, int splitPitch)
{
    auto* track = GetTrack();
    if (track == nullptr || track->trackType != 1 || ! HasBuffer())
        return;
    // The notes this cell's notes are compared with: its own, and the next measure's for
    // notes that sound on past the barline.
    std::vector<TSpan> spans;
    CollectSpans (*this, 0, spans);
    const int own = (int) spans.size();
    const int length = std::max (1, GetBarLength());
    bool runsOver = false;
    for (int i = 0; i < own; ++i)
        runsOver = runsOver || spans[(size_t) i].end > length;
    if (runsOver)
        if (auto* next = track->GetTrkBar (GetIndex() + 1))
            CollectSpans (*next, length, spans);

    int lowerClef = 1, key = keyInForce;
    for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
    {
        if (it->type != ItemType::kRawNote)
            continue;
        auto& note = static_cast<CRawNote&> (*it);
        if (note.GetHeadCount() < 1)
            continue;
        if (mode != 1)
        {
            const TSpan s {note.Head (0).pitch, note.clock, SoundingEnd (note)};
            // f: how far the note lies above the notes it sounds with, h: how far below.
            int above = 0, below = 0;
            bool self = false;
            for (const auto& o : spans)
            {
                if (! self && o.pitch == s.pitch && o.start == s.start && o.end == s.end)
                {
                    self = true;
                    continue;
                }
                if (o.start >= s.end || o.end <= s.start)
                    continue;
                above = std::max (above, s.pitch - o.pitch);
                below = std::max (below, o.pitch - s.pitch);
            }
            if (s.pitch >= splitPitch || (above > 13 && above >= below))
                continue;
        }
        note.SetStaff (1);
        GetClefKeyAtClock (note.GetSlot(), 1, lowerClef, key);
        for (int h = 0; h < std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size)); ++h)
            note.Head (h).sPos = (int8_t) PitchToStaffPos (note.Head (h).pitch, lowerClef, key);
    }
}
} // namespace kantorel
