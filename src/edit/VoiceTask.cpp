/*
 * Moves selected items to the target voice in two stages. During the walk OnItem changes most
 * items in place, but a note's moving heads are copied into pending and taken out of the old
 * voice. When a voice of the cell is done, OnVoiceDone puts the copies into the target voice, then
 * redoes rests, beams and stems. The touched flag links the stages: without it the second does
 * nothing. Slurs, ties and other spanners may lie in other cells, which are saved before they
 * change.
 */
#include "edit/VoiceTask.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/Rest.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kantorel
{
void CVoiceTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    // The command's distance from the first Set Voice command is the voice, counted from 0: two
    // past it gives 2. The clamp holds it to eight voices.
    target = std::clamp (cmd - cmd::FirstSetVoice, 0, 7);
}

void CVoiceTask::OnItem()
{
    auto& i = *item;
    if (i.GetVoice() == target)
        return;
    if (i.type == ItemType::kBeam)
    {
        i.MarkDeleted();
        touched = true;
        SetChanged();
        return;
    }
    // Tested before the general change of voice below: a slur moved first could no longer be found
    // from its rest, since the searches go by voice.
    if (i.type == ItemType::kSlur && DropsWithARest (i))
    {
        DropSlur (i, cell);
        return;
    }
    if (i.type == ItemType::kRest)
    {
        // A rest leaves its slurs and beam behind: they belonged to its old voice.
        auto& rest = static_cast<CRest&> (i);
        // The first pass takes the slur leaving the rest, the second the one arriving. Each search
        // may set where to another cell, so it starts from the walked cell again. The rest itself
        // then changes voice in the general branch below.
        for (const bool from : { true, false })
        {
            CTrkBar* where = cell;
            if (auto* slur = from ? cell->FindSlurFrom (rest, &where) : cell->FindSlurTo (rest, &where))
                DropSlur (*slur, where);
        }
        rest.SetLine (CRest::kSlurIn, false);
        rest.SetLine (CRest::kSlurOut, false);
        rest.SetHasBeam (false);
        rest.SetRhythm (CRawHead::kHasCrossBeam, false);
    }
    if (i.type != ItemType::kNote)
    {
        i.Ops().SetVoice (i, target);
        touched = true;
        SetChanged();
        return;
    }
    auto& note = static_cast<CRawNote&> (i);
    if (note.headCount == 0)
        return;
    const int staffIndex = i.GetStaff();
    // The target voice must be free for the note's full duration, or the note stays where it is. A
    // duration of 0 is tested as one clock, so that the range is never empty.
    if (! cell->IsRangeFree (TStaffVoice { staffIndex, target }, note.GetClock(), std::max ((int) note.GetDuration(), 1)))
        return;
    // Tied heads reach other measures: those cells are kept for undo too.
    int first = curBar, last = curBar;
    if (! SaveTiedBars (*cell, note, first, last))
        throw std::bad_alloc();
    bool any = false;
    for (int h = 0; h < note.headCount; ++h)
        any = any || note.Head (h).IsSelected();
    std::vector<int> moving;
    for (int h = 0; h < note.headCount; ++h)
        if (! any || note.Head (h).IsSelected())
            moving.push_back (h);
    // The copy: the note's fixed part and the moving heads; its marks stay with the note
    // unless the whole note moves.
    const bool whole = (int) moving.size() == note.headCount;
    const size_t headBytes = moving.size() * sizeof (TNoteHead);
    const size_t size = whole ? note.size : CRawNote::kFixedPart + headBytes;
    std::vector<uint8_t> copy (size);
    if (whole)
        std::memcpy (copy.data(), &note, size);
    else
    {
        // The moving heads are packed together: if heads 0 and 2 of three move, they land in slots
        // 0 and 1 of the copy. The fixed part still describes the old note, so size, head count
        // and mark count are set again further down.
        std::memcpy (copy.data(), &note, CRawNote::kFixedPart);
        for (size_t k = 0; k < moving.size(); ++k)
            std::memcpy (copy.data() + CRawNote::kFixedPart + k * sizeof (TNoteHead), &note.Head (moving[k]), sizeof (TNoteHead));
    }
    // The moving heads take their ties, glissandi and bends along, and a whole note its
    // slurs, before the note leaves its voice (the searches key on it).
    for (const int h : moving)
    {
        // The head index is that of the original note, so these searches must run before any head
        // is removed. A search can leave where at another cell, hence the reset before each one.
        CTrkBar* where = cell;
        TakeAlong (cell->FindTieFrom (note, h, false, &where), where);
        where = cell;
        TakeAlong (cell->FindTieTo (note, h, &where), where);
        where = cell;
        TakeAlong (cell->FindGlissandoFrom (note, h, &where), where);
        where = cell;
        TakeAlong (cell->FindGlissandoTo (note, h, &where), where);
        where = cell;
        TakeAlong (cell->FindBendFrom (note, h, &where), where);
        where = cell;
        TakeAlong (cell->FindBendTo (note, h, &where), where);
    }
    if (whole)
    {
        CTrkBar* where = cell;
        TakeAlong (cell->FindSlurFrom (note, &where), where);
        where = cell;
        TakeAlong (cell->FindSlurTo (note, &where), where);
    }
    auto& moved = *reinterpret_cast<CRawNote*> (copy.data());
    moved.size = (uint16_t) size;
    moved.headCount = (uint8_t) moving.size();
    if (! whole)
        moved.SetMarkCount (0);
    moved.Ops().SetVoice (moved, target);
    pending.push_back (std::move (copy));
    if (whole)
        note.MarkDeleted();
    else
        for (auto h = moving.rbegin(); h != moving.rend(); ++h)
            note.RemoveHead (*h);
    touched = true;
    SetChanged();
}

bool CVoiceTask::DropsWithARest (CBarItem& slur)
{
    // A selected rest at either end drops the slur, whichever of them the walk meets first.
    for (const bool start : { true, false })
    {
        CTrkBar* where = cell;
        auto* end = start ? cell->FindStartNote (slur, &where) : cell->FindEndNote (slur, &where);
        if (end != nullptr && end->type == ItemType::kRest && end->Ops().IsSelected (*end))
            return true;
    }
    return false;
}

void CVoiceTask::DropSlur (CBarItem& slur, CTrkBar* where)
{
    // A slur can be asked for more than once, by itself or by a rest at either end; once it is
    // deleted, nothing more is done.
    if (where == nullptr || slur.IsDeleted())
        return;
    // The walk has already saved the walked cell, and OnVoiceDone updates it. Any other cell must
    // be saved here before it is changed, or undo could not restore it.
    const auto keep = [this] (CTrkBar& c)
    {
        if (&c == cell)
            return;
        if (! SaveCell (c))
            throw std::bad_alloc();
        AddCellUpdate (c);
    };
    keep (*where);
    // The notes at its ends lose their slur marks.
    for (const bool start : { true, false })
    {
        CTrkBar* in = where;
        auto* end = start ? where->FindStartNote (slur, &in) : where->FindEndNote (slur, &in);
        if (end == nullptr || in == nullptr)
            continue;
        keep (*in);
        if (end->type == ItemType::kNote || end->type == ItemType::kRawNote)
            start ? static_cast<CRawNote*> (end)->SetSlurStart (false) : static_cast<CRawNote*> (end)->SetSlurEnd (false);
        else if (end->type == ItemType::kRest)
            static_cast<CRest*> (end)->SetLine (start ? CRest::kSlurOut : CRest::kSlurIn, false);
    }
    slur.MarkDeleted();
    touched = true;
    SetChanged();
}

void CVoiceTask::TakeAlong (CBarItem* spanner, CTrkBar* where)
{
    // Nothing was found, or the spanner is already in the target voice, for example a tie that
    // moved along with the note at its other end.
    if (spanner == nullptr || where == nullptr || spanner->GetVoice() == target)
        return;
    if (where != cell)
    {
        if (! SaveCell (*where))
            throw std::bad_alloc();
        AddCellUpdate (*where);
    }
    spanner->Ops().SetVoice (*spanner, target);
    spanner->SetChanged (true);
}

void CVoiceTask::OnVoiceDone()
{
    if (cell == nullptr || ! touched)
        return;
    // Cleared for the next voice of the walk, which sets it again only if something there changes.
    touched = false;
    // Compacted before the copies go in and again after them, because the insertion marks rests as
    // deleted too.
    cell->Compact();
    for (auto& bytes : pending)
    {
        auto& note = *reinterpret_cast<CRawNote*> (bytes.data());
        const TStaffVoice pair { note.GetStaff(), target };
        const int clock = note.GetClock();
        if (auto* rest = cell->FindItemAt (pair, clock, ItemType::kRest, -1))
            rest->MarkDeleted();
        // Heads join a note only at the same clock, staff and voice and of the same grace kind, so
        // a grace note never merges into a main note at its clock. Joining hands over the heads
        // alone; without a match the copy is added as a note of its own.
        CBarItem* join = nullptr;
        for (auto* i = cell->Items().FirstLive(); i != nullptr && join == nullptr; i = cell->Items().NextLive (i))
            if (i->type == ItemType::kNote && i->GetClock() == clock && i->GetVoice() == target && i->GetStaff() == pair.staff
                && static_cast<CRawNote*> (i)->IsGrace() == note.IsGrace())
                join = i;
        if (join != nullptr)
        {
            if (cell->AddHeadSlots (join, note.Heads(), note.headCount) == nullptr)
                throw std::bad_alloc();
        }
        else if (cell->AddItem (note) == nullptr)
            throw std::bad_alloc();
    }
    pending.clear();
    cell->Compact();
    // Both the voice left and the voice entered have changed: a move from 0 to 2 redoes 0 and 2.
    // Gaps are filled with rests before the voice is beamed.
    for (const int v : {voicePass, target})
    {
        const TStaffVoice pair { staffPass, v };
        cell->FillWithRests (pair, 0, false, true);
        cell->Rebeam (pair, v);
    }
    // Voices are counted only now, with moved notes and rests in place. One used voice passes
    // false, two or more pass true.
    cell->SetStemDirections (staffPass, cell->CountUsedVoices() != 1);
    AddCellUpdate (*cell);
}
} // namespace kantorel
