// A track's defaults, clefs and staves, the standard drum kit, pitches and staff
// positions of drums and tablature, and the drum map applied to the notes written.

#include "items/ItemOps.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "model/NotationScore.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrackTasks.h"
#include "model/TrackWalks.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace kantorel
{
namespace
{
// SortDrumMap puts the parts in this order of pitches; a pitch missing here follows after all the
// listed ones, in the order it already had.
constexpr int kStandardDrumOrder[] = {44, 35, 36, 41, 43, 45, 54, 38, 40, 77, 37, 47, 76, 48, 56, 50, 51, 42, 46, 49, 81};
bool IsPercussionClef (int c)
{
    return c == 11 || c == 12;
}
constexpr int kTabClef = 13;
} // namespace

void CTrack::InitNew (CScore* owner, int newIndex)
{
    // Reset runs first, and the assignments below then set the index, image and voice 0 device of
    // the fresh track and zero its whole name buffers.
    Reset (owner, newIndex, 0);
    index = (int16_t) newIndex;
    imageIndex = 0;
    voices[0].deviceId = 0;
    std::memset (voiceNames[0], 0, kNameBytes);
    std::memset (name, 0, kNameBytes);
    std::memset (abbr, 0, kNameBytes);
}

// ---- clefs and staves

void CTrack::SetClef (int newClef, bool update)
{
    // The clamped clef is stored even when the staves are not updated. While kTransposed is set
    // the staves show transposeClef, so they are left alone here; SetTransposeClef depends on that
    // early return.
    clef = (uint8_t) std::clamp (newClef, 0, kNumClefs - 1);
    if (!update || (displayFlags & kTransposed) != 0)
        return;
    const int c = clef;
    ForEachTrackStaff (score, index, [c] (CStaff& s) {
        s.SetClefAt (0, c);
        // Staves of track type 1 or 2 also get clef 1 in slots 1 and 2, so the staff type has to
        // be set before this runs.
        if (s.trackType == 1 || s.trackType == 2)
            s.SetClefAt (1, 1), s.SetClefAt (2, 1);
    });
}

void CTrack::SetTransposeClef (int newClef)
{
    transposeClef = (uint8_t) std::clamp (newClef, 0, kNumClefs - 1);
    if ((displayFlags & kTransposed) == 0)
        return;
    // SetClef leaves the staves alone while kTransposed is set and also overwrites clef. So the
    // flag is dropped for the call, then the old clef and the flag are put back. With clef 0 and
    // newClef 4 the staves end up with 4 while clef is 0 again.
    displayFlags = (uint8_t) (displayFlags & ~kTransposed);
    const int keep = clef;
    SetClef (transposeClef, true);
    clef = (uint8_t) keep;
    displayFlags = (uint8_t) (displayFlags | kTransposed);
}

void CTrack::SetStaffTrackType (int type, bool update)
{
    // Only the staves change here; the track's own trackType is the caller's to set, as
    // ApplyInstrumentEntry does just before its call.
    if (update)
        ForEachTrackStaff (score, index, [type] (CStaff& s) { s.SetTrackType (type); });
}

void CTrack::ApplyClefStaffDefaults()
{
    if (IsPercussionClef (clef))
    {
        // The percussion branch leaves the line map as it is, unlike the two below, so a caller
        // that wants a certain number of lines has to set it.
        drawFlags = (uint8_t) ((drawFlags & ~kDrawKeySigs) | kDrawLegers | kDrawFlatBeams);
        staffFlags = (uint8_t) (staffFlags | kHideKeySigs);
        tabFlags = (uint8_t) (tabFlags & ~kStemsOutsideStaff);
        stemDirection[0] = 1;
        stemDirection[1] = 2;
    }
    else if (clef == kTabClef)
    {
        // Tablature drops meters, key signatures and filling rests. Its line map 2016 has six bits
        // set, 5 to 10, against the five bits, 6 to 10, of 1984 for the other clefs.
        drawFlags = (uint8_t) ((drawFlags & ~(kDrawMeters | kDrawKeySigs | kDrawFillRests)) | kHideSingleClefs);
        staffFlags = (uint8_t) (staffFlags | kHideKeySigs);
        tabFlags = (uint8_t) (tabFlags | kStemsOutsideStaff);
        SetLineMap (2016, true);
    }
    else
    {
        staffFlags = (uint8_t) (staffFlags & ~kHideKeySigs);
        SetLineMap (1984, true);
        // Only the clef, meter and barline choices survive this mask. Other draw flags, such as
        // the flat beams or hidden single clefs set by the branches above, are cleared before the
        // defaults go in.
        drawFlags = (uint8_t) ((drawFlags & (kDrawClefs | kDrawMeters | kDrawBarline)) | kDrawLegers | kDrawKeySigs |
                               kDrawFillRests);
        tabFlags = (uint8_t) (tabFlags & ~kStemsOutsideStaff);
    }
}

// ---- pitches and staff positions

int CTrack::PitchToStaffPos (int k, int voice, int c, int keySig) const
{
    if (IsDrums())
    {
        // The part in the note's own voice wins, then the first part with that pitch in another
        // voice. A pitch the map lacks gets position 0, which ApplyDrumMap relies on for such
        // keys.
        int i = FindDrumPart (k, voice);
        if (i < 0)
            i = FindDrumPartByPitch (k);
        return i >= 0 ? drumMap[i].staffPos : 0;
    }
    // For tablature k is a string number, not a pitch: with six strings, 0 to 5 pick a position. A
    // number outside that range falls through to the clef calculation below.
    if (IsTablature())
    {
        int positions[8];
        const int n = CountLineMapStrings (lineMap, positions);
        if (k >= 0 && k < n)
            return positions[k];
    }
    return kantorel::PitchToStaffPos (k, c, keySig);
}

int CTrack::GetStringPositions (int* out) const
{
    return CountLineMapStrings (lineMap, out);
}

int CTrack::StaffPosToString (int staffPos) const
{
    int positions[8];
    const int n = CountLineMapStrings (lineMap, positions);
    // This reverses the string lookup in PitchToStaffPos. A position without a string gives 0,
    // which is also the number of the first string, so callers cannot tell the two apart.
    for (int j = 0; j < n; ++j)
        if (positions[j] == staffPos)
            return j;
    return 0;
}

int CTrack::GetStringPitch (int string) const
{
    // The capo raises the open string by its fret: a tuning of 64 with the capo at 2 gives 66.
    return GetTuning (string) + capo;
}

int CTrack::GetDrumStaffPos (int pitch, int voice) const
{
    // The fallbacks differ from those of PitchToStaffPos: after the asked voice only voice 0 is
    // tried, and an unmapped pitch is placed by the clef instead of at 0. The namespace is spelled
    // out because the member of the same name hides the free function.
    int i = FindDrumPart (pitch, voice);
    if (i < 0)
        i = FindDrumPart (pitch, 0);
    return i >= 0 ? drumMap[i].staffPos : kantorel::PitchToStaffPos (pitch, clef, 0);
}

int CTrack::FindDrumPartAtStaffPos (int staffPos, int voice) const
{
    // Several parts may share a position and voice; the lowest slot wins, so the order made by
    // SortDrumMap decides which one is found.
    for (int i = 0; i < kNumDrumParts; ++i)
        if (drumMap[i].staffPos == staffPos && drumMap[i].voice == voice)
            return i;
    return -1;
}

int CTrack::FindDrumPart (int pitch, int voice) const
{
    for (int i = 0; i < kNumDrumParts; ++i)
        if (drumMap[i].pitch == pitch && drumMap[i].voice == voice)
            return i;
    return -1;
}

int CTrack::FindDrumPartByPitch (int pitch) const
{
    // The voice is ignored, so a pitch mapped in two voices gives its first slot. ApplyDrumMap
    // moves heads to the voice of that slot.
    for (int i = 0; i < kNumDrumParts; ++i)
        if (drumMap[i].pitch == pitch)
            return i;
    return -1;
}

int DrumPitchAtStaffPos (int staffPos, int voice)
{
    auto* s = Model().shownScore;
    const auto* t = s != nullptr ? s->GetTrack (-1) : nullptr;
    if (t == nullptr)
        return 0;
    int i = t->FindDrumPartAtStaffPos (staffPos, voice);
    // The asked voice has priority; the loop runs only when it had no part there, and stops at the
    // first voice that has one. The result 0 means that no part was found.
    for (int v = 0; i < 0 && v < CTrack::kNumVoices; ++v)
        i = t->FindDrumPartAtStaffPos (staffPos, v);
    return i >= 0 ? t->drumMap[i].pitch : 0;
}

void CTrack::GetDrumPartForNote (int pitch, int voice, TNoteNameInfo& out)
{
    if (!IsDrums())
        return;
    // The clamp protects the array indexes below. GetDrumStaffPos further down still gets the
    // voice as passed in, and its own search falls back to voice 0.
    const int v = std::clamp (voice, 0, kNumVoices - 1);
    std::vector<TNoteNameInfo> list;
    auto* link = PlaybackLink();
    if (link != nullptr &&
        link->GetNoteNameList (voices[0].deviceId, voices[v].libraryIndex, GetVoiceName (v), soundId[v], list))
    {
        // When the output supplies a list, that list alone decides: a pitch it lacks leaves out
        // untouched, so the caller should fill out beforehand. The drum map is used only when
        // there is no list.
        for (const auto& e : list)
            if (e.pitch == pitch)
            {
                out = e;
                return;
            }
        return;
    }
    out = {};
    out.pitch = pitch;
    out.headType = 0;
    out.staffPos = GetDrumStaffPos (pitch, voice);
}

int CTrack::CountUsedPitches() const
{
    // The set counts a pitch once however often it is played, and both loops stop at
    // kNumDrumParts, so the result says at most that a full map is needed.
    std::set<int> pitches;
    for (int c = 0; c < cells.Count(); ++c)
    {
        const auto& items = cells[c].Items();
        if (!cells[c].HasBuffer())
            continue;
        for (auto* i = items.FirstLive(); i != nullptr && pitches.size() < (size_t) kNumDrumParts; i = items.NextLive (i))
            if (i->type == ItemType::kNote || i->type == ItemType::kRawNote)
            {
                const auto& n = static_cast<const CRawNote&> (*i);
                // The head count is limited by what the item's byte size can hold, so a count too
                // large for the item does not lead past its end.
                const int heads = std::min<int> (n.GetHeadCount(), CRawNote::MaxHeads (n.size));
                for (int h = 0; h < heads && pitches.size() < (size_t) kNumDrumParts; ++h)
                    pitches.insert (n.Head (h).pitch);
            }
    }
    return (int) pitches.size();
}

// ---- drum maps

void CTrack::LoadDefaultDrumMap()
{
    // Without a link or a kit, count stays 0 and SortDrumMap turns every slot into the filler part
    // of pitch 60.
    std::vector<TNoteNameInfo> kit;
    int count = 0;
    if (auto* link = PlaybackLink();
        link != nullptr && link->GetNoteNameList (voices[0].deviceId, voices[0].libraryIndex, "Standard Kit", soundId[0], kit))
    {
        // A kit may name more keys than a map holds: the keys the track plays come first.
        std::set<int> written;
        ForEachTrackHead (*this, [&written] (CTrkBar&, CRawNote& n, int h) { written.insert (n.Head (h).pitch); });
        // The partition is stable, so the kit's own order holds within the played and the unplayed
        // keys. With 60 names and 48 slots, the last 12 after this step are the ones dropped, if
        // all pitches are in range.
        std::stable_partition (kit.begin(), kit.end(),
                               [&written] (const TNoteNameInfo& e) { return written.count (e.pitch) != 0; });
        for (const auto& e : kit)
        {
            if (count >= kNumDrumParts)
                break;
            // A pitch outside 0 to 127 is skipped before a slot is taken, so it leaves no hole in
            // the map.
            if (e.pitch < 0 || e.pitch > 127)
                continue;
            // The fields are written one by one so that the slot keeps its channel.
            auto& part = drumMap[count++];
            part.pitch = (int16_t) e.pitch;
            part.head = (int16_t) (e.headType & 0x3f);
            part.staffPos = (int16_t) e.staffPos;
            part.voice = (int16_t) std::clamp (e.voice, 0, kNumVoices - 1);
        }
    }
    SortDrumMap (count);
}

void CTrack::SortDrumMap (int count)
{
    count = std::clamp (count, 0, kNumDrumParts);
    std::vector<TDrumPart> sorted;
    std::vector<bool> taken ((size_t) count, false);
    // Parts are gathered in the standard order first, then the rest as they stood: pitches 60, 42,
    // 36 become 36, 42, 60. Parts that share a pitch are all kept, and taken stops the second pass
    // from adding one twice.
    for (int pitch : kStandardDrumOrder)
        for (int i = 0; i < count; ++i)
            if (!taken[(size_t) i] && drumMap[i].pitch == pitch)
            {
                sorted.push_back (drumMap[i]);
                taken[(size_t) i] = true;
            }
    for (int i = 0; i < count; ++i)
        if (!taken[(size_t) i])
            sorted.push_back (drumMap[i]);
    for (int i = 0; i < kNumDrumParts; ++i)
    {
        // The channel belongs to the slot and not to the part, so it is saved and put back around
        // the assignment. Slots past count become pitch 60 with zeros.
        const int16_t channel = drumMap[i].channel;
        if (i < (int) sorted.size())
            drumMap[i] = sorted[(size_t) i];
        else
            drumMap[i] = TDrumPart{60, 0, 0, 0, 0};
        drumMap[i].channel = channel;
    }
}

void CTrack::ApplyDrumMap()
{
    // Collects both the voice a head leaves and the voice it joins, since both need new rests and
    // durations once the head has moved.
    std::set<int> notateVoices;
    for (int c = 0; c < cells.Count(); ++c)
    {
        auto& cell = cells[c];
        if (!cell.HasBuffer())
            continue;
        bool beamChanged = false;
        // Split heads wait here as raw bytes until the walk over the cell is done; adding items
        // during the walk could move the ones it stands on.
        std::vector<std::vector<uint8_t>> splits;
        for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
        {
            if (it->type != ItemType::kNote && it->type != ItemType::kRawNote)
                continue;
            auto* note = static_cast<CRawNote*> (it);
            // Removing a head may hand back the note at another address, so the walk has to
            // continue from the returned pointer.
            const auto follow = [&] { it = note; };
            if (note->HasBeam())
                if (auto* beam = cell.FindBeam (*note))
                {
                    beam->SetChanged (true);
                    beamChanged = true;
                }
            // Heads are taken from the top down, so removing head h leaves the numbers of those
            // still to be visited unchanged.
            for (int h = std::min<int> (note->GetHeadCount(), CRawNote::MaxHeads (note->size)) - 1; h >= 0; --h)
            {
                const int i = FindDrumPartByPitch (note->Head (h).pitch);
                if (i < 0)
                {
                    // A key the map lacks (a map holds 48) stands where the track places
                    // every such key, not at its pitch far off the staff.
                    note->Head (h).sPos = (int8_t) PitchToStaffPos (note->Head (h).pitch, note->GetVoice(), clef, 0);
                    note->Head (h).SetAccidental (0);
                    continue;
                }
                const auto& part = drumMap[i];
                if (part.voice == note->GetVoice())
                {
                    note->Head (h).sPos = (int8_t) part.staffPos;
                    note->Head (h).SetHeadType (part.head & 0x3f);
                    note->Head (h).SetAccidental (0);
                    continue;
                }
                // The head goes to the part's voice: both become raw notes, which the
                // notation writes again in their voices.
                ConstructItemByType (ItemType::kRawNote, note, note->size);
                // The new note is the fixed part plus exactly one head. Head count, mark count and
                // size are reset to match, because the copied header still describes the larger
                // source note.
                std::vector<uint8_t> copy ((size_t) CRawNote::kFixedPart + sizeof (TNoteHead));
                std::memcpy (copy.data(), note, (size_t) CRawNote::kFixedPart);
                auto& split = *reinterpret_cast<CRawNote*> (copy.data());
                split.headCount = 1;
                split.SetMarkCount (0);
                split.size = (int16_t) copy.size();
                split.Head (0) = note->Head (h);
                split.Head (0).sPos = (int8_t) part.staffPos;
                split.Head (0).SetHeadType (part.head & 0x3f);
                split.Head (0).SetAccidental (0);
                split.SetVoice (part.voice);
                // Stems point down for voice 1 and up for the other voices. The beam flag is
                // cleared because the split head does not belong to the source's beam.
                split.SetStemUp (part.voice != 1);
                split.SetHasBeam (false);
                notateVoices.insert (note->GetVoice());
                notateVoices.insert (part.voice);
                splits.push_back (std::move (copy));
                // A null result means that no note is left to work on, so the head loop ends.
                note = RemoveNoteHead (cell.Items(), note, h);
                if (note == nullptr)
                    break;
                follow();
            }
        }
        if (beamChanged)
            cell.UpdateChangedItems (2);
        for (auto& bytes : splits)
            if (cell.AddItem (*reinterpret_cast<CBarItem*> (bytes.data())) == nullptr)
                break;
        cell.Compact();
    }
    // Heads that stayed in their voice were changed in place, so a map that moved nothing needs no
    // new notation.
    if (score == nullptr || notateVoices.empty())
        return;
    for (int v : notateVoices)
        NotateRange (*score, index, 0, -1, 0, 0, v);
    for (int c = 0; c < cells.Count(); ++c)
    {
        auto& cell = cells[c];
        if (!cell.HasBuffer())
            continue;
        // Rests are placed only after all the voices have been notated, so that the offsets fit
        // the final content of the cell.
        for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
            if (it->type == ItemType::kRest)
                cell.OffsetRestForVoices (*it);
    }
    if (auto* tasks = TrackTasks())
    {
        score->GetSelection().SelectTrackRange (index, 0, index, 8, false);
        tasks->NotateSelection (*score);
    }
}

void CTrack::FitDrumStaffToPitches()
{
    std::set<int> pitches;
    int lastVoice = 0;
    for (int c = 0; c < cells.Count(); ++c)
    {
        auto& cell = cells[c];
        if (!cell.HasBuffer())
            continue;
        for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
        {
            if (it->type != ItemType::kRawNote)
                continue;
            auto& note = static_cast<CRawNote&> (*it);
            const int heads = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
            for (int h = 0; h < heads; ++h)
            {
                const int pitch = note.Head (h).pitch;
                pitches.insert (pitch);
                // A raw note has one voice, so with several mapped heads the last one visited
                // decides it. This happens before the pitch count is known and stays even when the
                // staff is not changed.
                if (const int i = FindDrumPartByPitch (pitch); i >= 0)
                {
                    note.SetVoice (drumMap[i].voice);
                    lastVoice = drumMap[i].voice;
                }
            }
        }
    }
    // Only a track with exactly one distinct pitch gets the one-line staff; none or several leave
    // the map and lines as they are.
    if (pitches.size() != 1)
        return;
    if (const int i = FindDrumPart (*pitches.begin(), lastVoice); i >= 0)
        SetDrumPartStaffPos (i, 0);
    // The line map 256 has a single bit set, which gives one line, and the part was just put at
    // position 0.
    SetLineMap (256, true);
}
} // namespace kantorel
