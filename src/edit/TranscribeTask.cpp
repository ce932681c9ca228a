/*
 * Turns notated notes into raw notes, one per head with its tie chain folded into a single length,
 * and can then notate the result afresh. SaveRange first widens the measures to all those the
 * change may reach. The walk then calls OnItem, which marks notes and deletes rests, and
 * OnVoiceDone, which converts the marked notes and inserts the raw ones. CNotateTask adds a last
 * step after the walk, notating the staves and voices that the walk recorded in staffUsed and
 * voiceUsed. Within a voice, reading and deleting must be finished before the first insert,
 * because inserting moves records.
 */
#include "edit/TranscribeTask.h"

#include "edit/EditState.h"
#include "edit/RewriteOptions.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Notation.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/NotationScore.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
bool IsNoteCode (int type)
{
    return type == ItemType::kNote || type == ItemType::kRawNote;
}

// The latest end among the heads, in clocks from the start of the note's measure, so it can lie
// beyond that measure. At clock 1440, a head with offset -20 and length 960 ends at 2380, which is
// 460 past a measure of 1920. The head count is held to what the record's size has room for, and
// negative lengths count as 0.
int SoundingEnd (const CRawNote& note)
{
    int end = note.clock;
    const int count = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
    for (int i = 0; i < count; ++i)
        end = std::max (end, note.clock + note.Head (i).offsetTime + std::max<int> (0, note.Head (i).clocks));
    return end;
}

int BarLength (CScore& score, int b)
{
    auto* bar = score.GetBar (b);
    // Never below 1, since callers subtract this in loops that have to come to an end.
    return bar != nullptr ? std::max (1, bar->GetLength()) : 1920;
}

// Packs staff and voice into an index from 0 to 63, the size of the arrays it indexes: staff 2,
// voice 3 gives 19.
int VoiceSlot (const CBarItem& item)
{
    return std::clamp (item.GetStaff(), 0, 7) * 8 + std::clamp (item.GetVoice(), 0, 7);
}

bool IsTakenCode (const CBarItem& item)
{
    // The type test has to come first, because only notes and rests may be read as CRawHead. Grace
    // notes are left out.
    return (item.type == ItemType::kNote || item.type == ItemType::kRawNote || item.type == ItemType::kRest)
           && !static_cast<const CRawHead&> (item).IsGrace();
}
} // namespace

// ---- notes to raw notes

void CNoteToRawTask::Execute()
{
    // Filled during the walk and read after it by CNotateTask, so each run has to start with them
    // empty.
    voiceUsed.fill (false);
    staffUsed.fill (false);
    marked.clear();
    Run();
}

bool CNoteToRawTask::SaveRange (int firstTrack, int firstBar, int lastTrack, int lastBar)
{
    // Sounding lengths and ties that run past a measure reach later measures, and a head
    // that sounds early may land in the measure before: those cells change too.
    const int count = score->GetBars().Count();
    int last = lastBar;
    for (int t = firstTrack; t <= lastTrack; ++t)
        for (int b = firstBar; b <= lastBar; ++b)
        {
            auto* c = score->GetTrkBar (t, b);
            if (c == nullptr || !c->HasBuffer())
                continue;
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
            {
                if (!IsNoteCode (i->type))
                    continue;
                const auto& note = static_cast<const CRawNote&> (*i);
                // What is left after this measure is used up measure by measure: 2000 clocks over,
                // with measures of 1920, reaches two measures further. The walk stops at the end
                // of the score.
                int rest = SoundingEnd (note) - BarLength (*score, b);
                int k = b;
                while (rest > 0 && k + 1 < count)
                {
                    ++k;
                    rest -= BarLength (*score, k);
                }
                last = std::max (last, k);
                // Only selected notes have their chains folded, so only their ties can reach into
                // more measures. SaveTiedBars reports through to how far the chain goes.
                if (i->type == ItemType::kNote && note.HasTieOut() && i->IsSelected())
                {
                    int from = b, to = b;
                    if (!SaveTiedBars (*c, *i, from, to))
                        return false;
                    last = std::max (last, to);
                }
            }
        }
    // Kept in members because WalkTracks notates exactly these measures. A range of 4 to 5 with a
    // note sounding into 7 is saved as 3 to 7.
    savedFirstBar = std::max (0, firstBar - 1);
    savedLastBar = std::min (last, count - 1);
    return CCruise::SaveRange (firstTrack, savedFirstBar, lastTrack, savedLastBar);
}

void CNoteToRawTask::OnItem()
{
    if (item == nullptr || track == nullptr || track->IsTablature())
        return;
    if (item->type == ItemType::kNote && !static_cast<CRawNote&> (*item).IsTablature())
    {
        // Only remembered here; OnVoiceDone converts the notes once the walk is done with the
        // voice.
        marked.push_back (static_cast<CRawNote*> (item));
        SetChanged();
    }
    else if (item->type == ItemType::kRest)
    {
        item->Ops().Delete (*item, CellItems());
        SetChanged();
    }
    // Raw notes get here unchanged, and this is what makes their voice and staff count for the
    // notation that follows.
    voiceUsed[(size_t) std::clamp (item->GetVoice(), 0, 7)] = true;
    staffUsed[(size_t) std::clamp (item->GetStaff(), 0, 7)] = true;
}

// Appends one raw note per remaining head to out, then deletes the note. Heads that an earlier
// note of the batch took into its tie chain are already gone, so they don't sound twice. The
// pending clock may lie outside the measure; OnVoiceDone sorts that out.
void CNoteToRawTask::Convert (CRawNote& note, std::vector<TPending>& out)
{
    if (note.IsDeleted())
        return;
    if (note.HasBeam())
        if (auto* beam = cell->FindBeam (note))
            beam->SetChanged (true);
    // A tie into the note from a note that stays notated goes, with that note's flag.
    for (int i = 0; i < std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size)); ++i)
        if (note.Head (i).TieIn())
            cell->RemoveTieIn (note, i);
    // Heads are removed only from tie partners, never from this note, so i stays a valid index
    // throughout the loop.
    for (int i = 0; i < std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size)); ++i)
    {
        const TNoteHead head = note.Head (i);
        int length = std::max<int> (0, head.clocks);
        // The tie chain becomes one sounding length; the partner that would carry it past
        // the 16-bit field stays a note of its own.
        CRawNote* cur = &note;
        int ch = i;
        CTrkBar* cc = cell;
        // Follows the chain with cur, ch and cc as the note, head and cell reached so far. Tied
        // heads of 480, 480 and 240 clocks end up as one length of 1200.
        while (cc != nullptr && ch < cur->GetHeadCount() && cur->Head (ch).TieOut())
        {
            int ph = ch;
            CTrkBar* pc = cc;
            // Tie and partner are both looked up before the flag is cleared and the tie deleted.
            // The head is removed later still, as ch would no longer point to it otherwise.
            auto* tie = cc->FindTieFrom (*cur, ch);
            auto* partner = cc->FindTiedNextNote (*cur, ph, &pc);
            cur->Head (ch).SetTieOut (false);
            if (tie != nullptr)
                tie->MarkDeleted();
            if (cur != &note)
                cur->RemoveHead (ch);
            if (partner == nullptr || !IsNoteCode (partner->type) || partner->IsDeleted())
                break;
            auto& p = static_cast<CRawNote&> (*partner);
            if (ph < 0 || ph >= p.GetHeadCount())
                break;
            const int more = std::max<int> (0, p.Head (ph).clocks);
            // For example, 32000 + 960 would not fit. The partner then keeps its head but loses
            // its incoming tie, so it starts a note of its own.
            if (length + more > 32767)
            {
                p.Head (ph).SetTieIn (false);
                break;
            }
            length += more;
            cur = &p;
            ch = ph;
            cc = pc;
            // The last head of the chain has no outgoing tie, so the loop would not come round
            // again to remove it.
            if (!cur->Head (ch).TieOut())
            {
                cur->RemoveHead (ch);
                break;
            }
        }
        TPending pending;
        pending.bytes.assign ((size_t) (CRawNote::kFixedPart + sizeof (TNoteHead)), 0);
        std::memcpy (pending.bytes.data(), &note, (size_t) CRawNote::kFixedPart);
        auto* r = reinterpret_cast<CRawNote*> (pending.bytes.data());
        r->type = ItemType::kRawNote;
        r->size = (uint16_t) pending.bytes.size();
        r->headCount = 1;
        // The fixed part was copied from the notated note and still describes its tuplet, beam and
        // marks. This record holds a single head and none of those, so they are cleared.
        r->tupletTop = r->tupletBot = 0;
        r->SetRhythm (CRawHead::kHasBeam | CRawHead::kHasTuplet | CRawHead::kHasCrossBeam, false);
        r->SetMarkCount (0);
        r->SetSelected (false);
        r->SetTransient (false);
        r->SetChanged (false);
        r->SetFlag (CRawNote::kWasRecorded, true);
        auto& h = r->Head (0);
        h = head;
        h.SetSelected (false);
        h.SetTieIn (false);
        h.SetTieOut (false);
        h.SetStaff (0);
        h.clocks = (int16_t) std::clamp (length, 0, 32767);
        // The offset moves into the clock below, so it must not be kept here as well or it would
        // count twice.
        h.offsetTime = 0;
        pending.bar = curBar;
        pending.clock = note.clock + head.offsetTime;
        out.push_back (std::move (pending));
    }
    note.MarkDeleted();
}

// Converts the voice's marked notes, then puts each raw note into the measure where it really
// starts, which may be another cell of the same track.
void CNoteToRawTask::OnVoiceDone()
{
    if (marked.empty())
        return;
    // Everything is read and deleted before the first insert moves the records.
    std::vector<TPending> pending;
    for (auto* note : marked)
        Convert (*note, pending);
    // These pointers lead into the cell's records and go stale with the first insert.
    marked.clear();
    const int count = score->GetBars().Count();
    const bool drums = track != nullptr && track->IsDrums();
    std::vector<int> touched;
    for (auto& p : pending)
    {
        int b = p.bar, c = p.clock;
        // An early head belongs to a measure before: clock -30 in measure 3 becomes 1890 in
        // measure 2 if that is 1920 long. Before the first measure there is nothing, so the clock
        // becomes 0.
        while (c < 0)
        {
            if (b == 0)
            {
                c = 0;
                break;
            }
            --b;
            c += BarLength (*score, b);
        }
        // The same in the other direction: clock 2000 becomes 80 in the next measure. In the last
        // measure the note is held at the final clock.
        while (c >= BarLength (*score, b))
        {
            if (b + 1 >= count)
            {
                c = BarLength (*score, b) - 1;
                break;
            }
            c -= BarLength (*score, b);
            ++b;
        }
        auto* target = score->GetTrkBar (curTrack, b);
        // The notes are already deleted by now, so a failure has to throw; simply returning would
        // lose them.
        if (target == nullptr || !SaveTrackBar (curTrack, b))
            ThrowTaskMemoryError();
        if (!target->HasBuffer() && !target->Init (score))
            ThrowTaskMemoryError();
        auto* r = reinterpret_cast<CRawNote*> (p.bytes.data());
        r->clock = c;
        r->slot = (int16_t) score->GetBars()[b].ClockToSlot (c, false);
        // Drum notes keep the head type and staff position they had. For other notes the position
        // is worked out from pitch, clef and key at the new place, so the slot has to be set
        // first.
        if (!drums)
        {
            int clef = 0, key = 0;
            target->GetClefKeyAtClock (r->slot, r->GetStaff(), clef, key);
            auto& h = r->Head (0);
            h.SetHeadType (0);
            h.SetAccidental (0);
            h.sPos = (int8_t) std::clamp (PitchToStaffPos (h.pitch, clef, key), -128, 127);
        }
        if (target->AddItem (*r) == nullptr)
            ThrowTaskMemoryError();
        if (std::find (touched.begin(), touched.end(), b) == touched.end())
            touched.push_back (b);
    }
    // The measure the notes came from needs tidying even if all of them moved elsewhere, since
    // their old records are still there, marked as deleted.
    if (std::find (touched.begin(), touched.end(), curBar) == touched.end())
        touched.push_back (curBar);
    for (const int b : touched)
        if (auto* target = score->GetTrkBar (curTrack, b))
        {
            // Accidentals come last because they depend on the order of the notes in the measure,
            // which the steps before establish.
            target->Compact();
            target->SortItems();
            target->UpdateChangedItems();
            target->RecalcClocks();
            target->RecalcAccidentals();
            AddCellUpdate (curTrack, b);
        }
}

// ---- transcription

bool CNotateTask::SaveRange (int firstTrack, int firstBar, int lastTrack, int lastBar)
{
    // Notation writes each voice anew from the raw notes it takes, rests between them
    // included: a voice taken in part would keep its other notes under the new rests.
    const int count = score->GetBars().Count();
    if (count == 0 || firstBar > lastBar)
        return CNoteToRawTask::SaveRange (firstTrack, firstBar, lastTrack, lastBar);
    // Indexed by track from firstTrack, then by measure of the whole score, then by VoiceSlot. All
    // measures have a place because marks can land outside the given range.
    std::vector<std::vector<std::array<bool, 64>>> taken ((size_t) (lastTrack - firstTrack + 1));
    int first = firstBar, last = lastBar;
    for (int t = firstTrack; t <= lastTrack; ++t)
    {
        auto& voices = taken[(size_t) (t - firstTrack)];
        voices.assign ((size_t) count, {});
        auto* tr = score->GetTrack (t);
        if (tr == nullptr || tr->IsTablature())
            continue;
        for (int b = firstBar; b <= lastBar; ++b)
            if (auto* c = score->GetTrkBar (t, b); c != nullptr && c->HasBuffer())
                for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                    if (IsTakenCode (*i) && i->IsSelected())
                        voices[(size_t) b][(size_t) VoiceSlot (*i)] = true;
        // Every note of a taken voice carries it into the measures it sounds or is tied
        // into, and into the one before when a head sounds before the measure starts.
        for (int b = firstBar; b <= last && b < count; ++b)
        {
            auto* c = score->GetTrkBar (t, b);
            if (c == nullptr || !c->HasBuffer())
                continue;
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
            {
                if (!IsNoteCode (i->type) || !IsTakenCode (*i) || !voices[(size_t) b][(size_t) VoiceSlot (*i)])
                    continue;
                const auto& note = static_cast<const CRawNote&> (*i);
                const int heads = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
                for (int h = 0; h < heads; ++h)
                    if (b > 0 && note.clock + note.Head (h).offsetTime < 0)
                    {
                        voices[(size_t) (b - 1)][(size_t) VoiceSlot (*i)] = true;
                        first = std::min (first, b - 1);
                    }
                // A tied note may end exactly on the barline and leave nothing over; raising the
                // rest to 1 still takes in the next measure.
                int rest = SoundingEnd (note) - BarLength (*score, b);
                if (note.HasTieOut())
                    rest = std::max (rest, 1);
                for (int k = b; rest > 0 && k + 1 < count;)
                {
                    rest -= BarLength (*score, ++k);
                    voices[(size_t) k][(size_t) VoiceSlot (*i)] = true;
                    last = std::max (last, k);
                }
            }
        }
    }
    // The walk has to cover the added measures too, not just those first selected.
    range.firstBar = first;
    range.lastBar = last;
    if (!CNoteToRawTask::SaveRange (firstTrack, first, lastTrack, last))
        return false;
    // Selected after the save, so that an undo brings back the selection as it was.
    for (int t = firstTrack; t <= lastTrack; ++t)
        for (int b = first; b <= last; ++b)
            if (auto* c = score->GetTrkBar (t, b); c != nullptr && c->HasBuffer())
                for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                    if (IsTakenCode (*i) && !i->IsSelected() && taken[(size_t) (t - firstTrack)][(size_t) b][(size_t) VoiceSlot (*i)])
                        i->Ops().SelectAll (*i);
    return true;
}

// Each step of resolution halves the grid: 0 gives 960, 2 gives 240, 4 gives 60. It is read once,
// when the task is made.
CNotateTask::CNotateTask() : grid (960 >> std::clamp (RewriteOptions().resolution, 0, 4)) {}

void CNotateTask::WalkTracks()
{
    // The base walk has to come first: it leaves only raw notes in the taken voices and fills
    // staffUsed and voiceUsed.
    CCruise::WalkTracks();
    NotateSetup (grid, true, true, true);
    for (int t = range.firstTrack; t <= range.lastTrack; ++t)
    {
        auto* tr = score->GetTrack (t);
        if (tr == nullptr || tr->IsTablature())
            continue;
        for (int s = 0; s < 8; ++s)
        {
            if (!staffUsed[(size_t) s])
                continue;
            // Staves and voices are recorded separately and for all tracks together, so every
            // combination is tried: staves 0 and 1 with voices 0 and 2 make four calls per track,
            // some perhaps for a pair without notes.
            for (int v = 0; v < 8; ++v)
                if (voiceUsed[(size_t) v])
                {
                    // Runs over the saved measures rather than the selected ones, because
                    // converted notes may have landed in any of them.
                    if (NotateRange (*score, t, savedFirstBar, savedLastBar, s, s, v) != kNotateOk)
                        ThrowTaskMemoryError();
                    SetChanged();
                }
        }
        // Spacing waits until all staves and voices of the track are notated, as each of them can
        // change what a measure holds.
        for (int b = savedFirstBar; b <= savedLastBar && b < score->GetBars().Count(); ++b)
        {
            score->GetBars()[b].CalcSpacing (false);
            AddCellUpdate (t, b);
        }
    }
}
} // namespace kantorel
