// Track services that need the whole document: solo and mute across tracks, the output
// a plug-in track really uses, free channels, voices sharing an output channel, the
// transposed display and the removal of one staff of a multi-staff track.

#include "items/ItemOps.h"
#include "items/KeySig.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrackWalks.h"

namespace kantorel
{
namespace
{
// Device ids from here on name a node instead of a device: 3002 stands for node 2, which
// ResolveDeviceId looks up among the tracks.
constexpr int kNodeIds = 3000;
constexpr int kMaxKey = 15;
// The interval number (a row of the interval table, signed) of the common spelling of a
// move by semitones; 0 for a move by whole octaves.
int IntervalOfSemitones (int semitones)
{
    static constexpr int kBySemis[12] = {19, 3, 4, 6, 7, 9, 10, 12, 14, 15, 16, 17};
    // Whole octaves drop out and the sign is put back at the end: -14 leaves 2 and gives -4, while
    // 7 gives 12.
    const int within = std::abs (semitones) % 12;
    if (within == 0)
        return 0;
    return semitones < 0 ? -kBySemis[within] : kBySemis[within];
}
} // namespace

// Moves each head by delta semitones and derives its staff position again from the clef and key at
// the note. Beams, tuplets, ties and accidentals depend on the final pitches, so they are
// refreshed after the walk over the notes. Tablature notes are left as they are.
void TransposeCellNotes (CTrkBar& cell, int delta)
{
    if (!cell.HasBuffer() || delta == 0)
        return;
    const CCellItemContext scope (cell);
    const auto* track = cell.GetTrack();
    bool changed = false;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
    {
        if (i->type != ItemType::kNote && i->type != ItemType::kRawNote)
            continue;
        auto& n = static_cast<CRawNote&> (*i);
        if (n.IsTablature())
            continue;
        // The head count is capped by what the record's size can hold, so a count that is too
        // large does not lead past the item.
        for (int h = 0; h < std::min<int> (n.GetHeadCount(), CRawNote::MaxHeads (n.size)); ++h)
        {
            auto& head = n.Head (h);
            const int pitch = head.pitch + delta;
            // A head that would leave the MIDI range stays where it is.
            if (pitch < 0 || pitch > 127)
                continue;
            // The track's clef and key are the starting values handed to the lookup at the note's
            // slot; a cell without a track starts from 0 for both.
            int c = track != nullptr ? track->clef : 0, k = track != nullptr ? track->key : 0;
            cell.GetClefKeyAtClock (n.slot, n.GetStaff() + head.GetStaff(), c, k);
            const int sPos = PitchToStaffPos (pitch, c, k);
            // The tie leaving the head follows it; a tie flag without its tie is cleared.
            if (head.TieOut())
            {
                if (auto* tie = cell.FindTieFrom (n, h))
                {
                    auto& link = static_cast<CTieType&> (*tie);
                    link.SetSPos (sPos);
                    link.SetEndSPos (sPos);
                    link.SetPitch (pitch);
                }
                else
                    head.SetTieOut (false);
            }
            head.pitch = (uint8_t) pitch;
            head.sPos = (int8_t) sPos;
            // Cleared here because the old sign belonged to the old pitch; RecalcAccidentals at
            // the end works on the whole cell.
            head.SetAccidental (0);
        }
        // Stems of voices left to the program turn with the new pitches; beams and tuplets
        // over the note are fitted again.
        const int voice = std::clamp (n.GetVoice(), 0, CTrack::kNumVoices - 1);
        if (n.type == ItemType::kNote && !n.IsRhythmic() && (track == nullptr || track->stemDirection[voice] == 0))
            n.UpdateStemDirection (3, scope);
        // Beam and tuplet are only looked up when the note's flags say it has one. They are marked
        // here and updated together once every note has moved.
        CBarItem* linked[2] = {n.HasRhythm (CRawHead::kHasBeam) ? cell.FindBeam (n) : nullptr,
                               n.HasRhythm (CRawHead::kHasTuplet) ? cell.FindTuplet (n) : nullptr};
        for (auto* l : linked)
            if (l != nullptr)
            {
                l->SetChanged (true);
                changed = true;
            }
    }
    if (changed)
        cell.UpdateChangedItems (1);
    // Ties are laid out in a second walk, when both the pitches and the stems of the whole cell
    // are settled.
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
        if (i->type == ItemType::kNote && static_cast<CRawNote&> (*i).HasTieOut())
            cell.LayoutTies (static_cast<CRawNote&> (*i), false);
    cell.RecalcAccidentals();
}

// Works in two passes, because a solo on the last track can silence voices on the first: whether
// anything is soloed must be known before any voice is judged. A voice is audible when it is not
// muted and either nothing is soloed or it is.
void CScore::ResolveSoloMute()
{
    bool anySolo = false;
    for (int t = 0; t < tracks.Count(); ++t)
    {
        const auto& track = tracks[t];
        anySolo = anySolo || (track.displayFlags & CTrack::kSolo) != 0;
        for (int v = 0; v < std::min<int> (track.numVoices, CTrack::kNumVoices); ++v)
            anySolo = anySolo || (track.voices[v].voiceSoloMute & 2) != 0;
    }
    for (int t = 0; t < tracks.Count(); ++t)
    {
        auto& track = tracks[t];
        const bool solo = (track.displayFlags & CTrack::kSolo) != 0;
        // The play flag starts from the track's own solo and is set again below by any audible
        // voice, so a soloed track keeps it even with every voice muted.
        track.displayFlags = (uint8_t) (solo ? track.displayFlags | CTrack::kPlay : track.displayFlags & ~CTrack::kPlay);
        for (int v = 0; v < std::min<int> (track.numVoices, CTrack::kNumVoices); ++v)
        {
            const bool audible = !track.IsMuted (v) && (!anySolo || track.IsSoloed (v));
            track.voices[v].audible = audible ? 1 : 0;
            if (audible)
                track.displayFlags = (uint8_t) (track.displayFlags | CTrack::kPlay);
        }
    }
    if (auto* link = PlaybackLink())
        link->SoloMuteChanged();
}

// Ids below kNodeIds come back unchanged. A node id is answered with the device of the first track
// whose first voice has that node and a direct device id, so the result is never itself a node id;
// -1 when no track matches.
int CScore::ResolveDeviceId (int id) const
{
    if (id < kNodeIds)
        return id;
    for (int t = 0; t < tracks.Count(); ++t)
    {
        const auto& v0 = tracks[t].voices[0];
        if (v0.deviceId < kNodeIds && v0.node == id - kNodeIds)
            return v0.deviceId;
    }
    return -1;
}

// Starts with all 16 channels free and strikes out those used by tracks on the same resolved
// device. Returns the lowest one left, or -1 when all are taken.
int CScore::FindFreeChannel (int id, bool* used) const
{
    bool local[16];
    // Despite its name, the caller's array ends up holding true for each free channel; it must
    // have room for 16 entries.
    bool* free = used != nullptr ? used : local;
    std::fill (free, free + 16, true);
    const int resolved = ResolveDeviceId (id);
    for (int t = 0; t < tracks.Count(); ++t)
    {
        const auto& track = tracks[t];
        if (ResolveDeviceId (track.voices[0].deviceId) != resolved)
            continue;
        for (const auto& v : track.voices)
        {
            const int c = v.channel & 15;
            // Channel 9 counts as taken only when the track's first voice has a node; with node -1
            // it stays free.
            if (c != 9 || track.voices[0].node != -1)
                free[c] = false;
        }
    }
    for (int c = 0; c < 16; ++c)
        if (free[c])
            return c;
    return -1;
}

CTrack* CScore::FindTrackByUniqueId (int id)
{
    for (int t = 0; t < tracks.Count(); ++t)
        if (tracks[t].uniqueId == id)
            return &tracks[t];
    return nullptr;
}

// Brings the other voices on the edited voice's device and channel into line with it, since they
// share one output. A bank, program or volume that conflicts is reset to its unset value, while a
// pan is overwritten with the edited one. Device ids are compared as stored, without resolving
// nodes.
void CScore::SyncSharedChannelVoices (int trackIndex, int voice)
{
    auto* edited = GetTrack (trackIndex);
    if (edited == nullptr)
        return;
    const auto& ev = edited->voices[std::clamp (voice, 0, CTrack::kNumVoices - 1)];
    const int device = edited->voices[0].deviceId;
    for (int t = 0; t < tracks.Count(); ++t)
    {
        auto& track = tracks[t];
        if (track.voices[0].deviceId != device)
            continue;
        for (int v = 0; v < CTrack::kNumVoices; ++v)
        {
            auto& other = track.voices[v];
            // Compared by address, so only the edited voice itself is passed over; the other
            // voices of its track are still checked.
            if (&other == &ev || other.channel != ev.channel)
                continue;
            // The low byte of patchId is the program, with 255 for none, and the bits above it are
            // the bank, all ones for none. With 0x0105 against 0x0207 the banks differ, so the
            // bank is unset and program 5 kept; then 5 differs from 7 and the program becomes 255.
            const bool bankA = (other.patchId | 0xff) != -1, bankB = (ev.patchId | 0xff) != -1;
            if (bankA && bankB && (other.patchId | 0xff) != (ev.patchId | 0xff))
                other.patchId = other.patchId | ~0xff;
            const int progA = other.patchId & 0xff, progB = ev.patchId & 0xff;
            if (progA != 255 && progB != 255 && progA != progB)
                track.SetVoiceProgram (v, 255);
            if (other.volume != -1 && ev.volume != -1 && other.volume != ev.volume)
                other.volume = -1;
            // An unset pan stays unset; any other value follows the edited voice, even when that
            // one is -1.
            if (other.pan != -1 && other.pan != ev.pan)
                other.pan = ev.pan;
        }
    }
}

// Key signatures are rewritten before the notes, so that staff positions are worked out with the
// new keys in place. With a delta of 0 the notes stay put, but the keys still pass through
// TransposeKey and changed items are updated.
void TransposeCell (CTrkBar& cell, int delta)
{
    if (!cell.HasBuffer())
        return;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
        if (i->type == CKeySig::kType)
        {
            auto& ks = static_cast<CKeySig&> (*i);
            ks.key = (uint8_t) TransposeKey (std::clamp<int> (ks.key, 0, kMaxKey), delta);
        }
    if (delta != 0)
    {
        TransposeCellNotes (cell, delta);
        // Chord symbols, frames and the other items that carry pitches move through their
        // own transposition in the keys of their cell.
        if (const int interval = IntervalOfSemitones (delta); interval != 0)
        {
            const CCellItemContext scope (cell);
            for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
                if (i->type != ItemType::kNote && i->type != ItemType::kRawNote && i->type != CKeySig::kType &&
                    i->type != ItemType::kClef && i->Ops().CanTranspose (*i))
                    i->Ops().OnKeyChange (*i, interval, 0, scope);
        }
    }
    cell.UpdateChangedItems (0);
}

void CScore::SetTrackTransposed (int trackIndex, bool on)
{
    if (SetTrackTransposedOnly (trackIndex, on))
        for (int l = 0; l < lines.Count(); ++l)
            lines[l].Justify();
}

// Switches one track between its own and its transposed display without justifying the systems, so
// that a caller handling many tracks can do that once at the end. Returns false, with the flag
// untouched, when the track has neither another clef nor steps to apply; drum and tablature tracks
// always end there.
bool CScore::SetTrackTransposedOnly (int trackIndex, bool on)
{
    auto* track = GetTrack (trackIndex);
    if (track == nullptr)
        return false;
    const bool fixedPitch = track->IsDrums() || track->IsTablature();
    const int shownClef = fixedPitch ? track->clef : track->transposeClef;
    const int steps = fixedPitch ? 0 : track->transposeSteps;
    if (shownClef == track->clef && steps == 0)
        return false;
    // The clef shown until now depends on the flag, so it is read before the flag changes.
    const int oldClef = (track->displayFlags & CTrack::kTransposed) != 0 ? shownClef : track->clef;
    track->displayFlags =
        (uint8_t) (on ? track->displayFlags | CTrack::kTransposed : track->displayFlags & ~CTrack::kTransposed);
    int newKey = TransposeKey (std::clamp<int> (track->key, 0, kMaxKey), steps);
    // Two bits of ksEnharmonic each replace one resulting key: bit 1 turns 13 into 6, and bit 2
    // turns 14 into 5.
    if ((track->ksEnharmonic & 1) != 0 && newKey == 13)
        newKey = 6;
    if ((track->ksEnharmonic & 2) != 0 && newKey == 14)
        newKey = 5;
    // Switching off ignores the computed key and goes back to the track's own.
    if (!on)
        newKey = std::clamp<int> (track->key, 0, kMaxKey);
    const int newClef = on ? shownClef : track->clef;
    const int t = track->GetIndex();
    if (newClef != oldClef && !lines.IsEmpty())
    {
        if (auto* staff = lines[0].GetStaff (t))
            staff->SetClefAt (0, newClef);
        if (track->Cells().Count() > 0)
            track->Cells()[0].ApplyClefChange (0, 0, oldClef);
    }
    if (steps == 0 && newClef == oldClef)
        return true;
    for (int l = 0; l < lines.Count(); ++l)
        if (auto* staff = lines[l].GetStaff (t))
        {
            staff->SetKey (newKey);
            staff->SetClefAt (0, newClef);
        }
    // Switching off applies the opposite move: with steps of -2, on lowers by 2 and off raises by
    // 2.
    const int delta = on ? steps : -steps;
    for (int b = 0; b < track->Cells().Count(); ++b)
        TransposeCell (track->Cells()[b], delta);
    return true;
}

void CScore::ToggleTransposed()
{
    transposed = !transposed;
    bool changed = false;
    // The call stands before the "or", so a track that has already reported a change does not keep
    // the later ones from being switched.
    for (int t = 0; t < tracks.Count(); ++t)
        changed = SetTrackTransposedOnly (t, transposed) || changed;
    // Every system once, after all tracks.
    if (changed)
        for (int l = 0; l < lines.Count(); ++l)
            lines[l].Justify();
    UpdateBarStates();
}

// Takes one staff out of every cell of the track: what stands on it is deleted or moved, and
// higher staves close the gap. Removing staff 1 of three leaves staff 0 alone and turns staff 2
// into 1. No layout step runs here.
void CScore::RemoveTrackStaff (int trackIndex, int staff)
{
    auto* track = GetTrack (trackIndex);
    if (track == nullptr || staff < 0)
        return;
    for (int b = 0; b < track->Cells().Count(); ++b)
    {
        auto& cell = track->Cells()[b];
        if (!cell.HasBuffer())
            continue;
        auto& items = cell.Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        {
            if (i->type == ItemType::kNote || i->type == ItemType::kRawNote)
            {
                auto* note = static_cast<CRawNote*> (i);
                // Heads are visited from the last to the first, so removing one does not shift the
                // indices still to come. The note pointer is taken anew from each removal and may
                // come back null.
                for (int h = std::min<int> (note->GetHeadCount(), CRawNote::MaxHeads (note->size)) - 1;
                     h >= 0 && note != nullptr && !note->IsDeleted(); --h)
                {
                    const int s = note->Head (h).GetStaff();
                    if (s == staff)
                        note = RemoveNoteHead (items, note, h);
                    else if (s > staff)
                        note->Head (h).SetStaff (s - 1);
                }
                if (note == nullptr)
                    break;
                // The outer walk goes on from the pointer the removals returned, not from the one
                // it started with.
                i = note;
                auto& n = *note;
                if (!n.IsDeleted() && i->GetStaff() > staff)
                    i->SetStaff (i->GetStaff() - 1);
                else if (!n.IsDeleted() && i->GetStaff() == staff)
                    i->SetStaff (n.GetHeadCount() > 0 ? n.Head (0).GetStaff() : 0);
                continue;
            }
            const int s = i->GetStaff();
            if (s == staff)
            {
                // Items of these three types survive the removal of their staff and move to staff
                // 0; other items on it are deleted.
                if (i->type == 22 || i->type == 35 || i->type == 37)
                    i->SetStaff (0);
                else
                    i->MarkDeleted();
            }
            else if (s > staff)
                i->SetStaff (s - 1);
        }
    }
}
} // namespace kantorel
