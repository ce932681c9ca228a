#include "edit/FlipTask.h"

#include "edit/DragTask.h"

#include "items/Beam.h"
#include "items/ItemAltered.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/StemTurn.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>

namespace kantorel
{
CFlipTask::TNoteKey CFlipTask::KeyOf (const CTrkBar& c, const CBarItem& note)
{
    const auto& r = static_cast<const CRawHead&> (note);
    return {&c, note.GetStaff() * 8 + note.GetVoice() + (r.IsGrace() ? 64 : 0), note.slot, note.clock};
}

void CFlipTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    turned.clear();
    refit.clear();
    SetDeselect (false);
}

bool CFlipTask::SetStem (CTrkBar& owner, CNote& note, bool up)
{
    turned.insert (KeyOf (owner, note));
    if (! TurnStem (owner, note, up))
        return false;
    KeepPartStem (owner, note);
    return true;
}

void CFlipTask::KeepPartStem (const CTrkBar& owner, const CNote& note)
{
    if (auto* step = RunningPartViewStep (*score))
        if (! kantorel::KeepPartStem (*score, owner, note, *step, false))
            ThrowTaskMemoryError();
}

bool CFlipTask::TurnGroup (CNote& note)
{
    CTrkBar* owner = cell;
    auto* found = cell->FindBeam (note, &owner);
    if (found == nullptr || owner == nullptr || found->size < CBeam::kFixedPart)
        return false;
    auto& beam = static_cast<CBeam&> (*found);
    // The notes of the group may stand in the measures after the beam's: those cells are
    // saved before they change.
    const int firstBar = owner->GetIndex();
    const int lastBar = std::min (firstBar + (int) beam.firstPart.endBar, score->GetBars().Count() - 1);
    for (int b = firstBar; b <= lastBar; ++b)
        if (!SaveTrackBar (curTrack, b))
            ThrowTaskMemoryError();
    std::vector<CBarItem*> group;
    owner->CollectBeamLevelNotes (beam, 0, group);
    CNote* first = nullptr;
    for (auto* i : group)
        if (i->type == ItemType::kNote)
        {
            first = static_cast<CNote*> (i);
            break;
        }
    if (first == nullptr)
        return false;
    const bool up = commandId == cmd::FlipDirection ? !first->IsStemUp() : commandId == cmd::StemUp;
    bool any = false;
    // Each note turns in its own cell; the group's notes lie in measure order.
    CTrkBar* at = owner;
    int previousSlot = -1;
    for (auto* i : group)
    {
        if (i->slot < previousSlot && at != nullptr && !at->IsLast())
            at = at->Neighbour (1);
        previousSlot = i->slot;
        if (i->type == ItemType::kNote && at != nullptr)
            any = SetStem (*at, static_cast<CNote&> (*i), up) || any;
    }
    if (any)
    {
        beam.SetChanged (true);
        if (std::find (refit.begin(), refit.end(), owner) == refit.end())
            refit.push_back (owner);
    }
    return any;
}

bool CFlipTask::TurnNote (CNote& note)
{
    if (turned.count (KeyOf (*cell, note)) != 0)
        return false; // turned with its group already
    if (note.HasBeam() && cell->FindBeam (note) != nullptr)
        return TurnGroup (note);
    const bool up = commandId == cmd::FlipDirection ? !note.IsStemUp() : commandId == cmd::StemUp;
    return SetStem (*cell, note, up);
}

bool CFlipTask::FlipMarks (CRawHead& r)
{
    bool any = false;
    for (int i = 0; i < r.GetMarkCount(); ++i)
    {
        auto* mark = r.GetMark (i);
        if (mark == nullptr || mark->IsDeleted() || GetMarkRow (mark->kind) == nullptr)
            continue;
        // Fingerings of a note always stand below it.
        if (r.type == ItemType::kNote && mark->kind >= 100 && mark->kind <= 107)
            continue;
        mark->Set (TNoteMark::kFlip, !mark->Has (TNoteMark::kFlip));
        any = true;
    }
    return any;
}

void CFlipTask::OnItem()
{
    if (item == nullptr || cell == nullptr)
        return;
    bool changedItem = false;
    const int t = item->type;
    if (commandId == cmd::FlipArticulations)
    {
        if (t == ItemType::kNote || t == ItemType::kRest)
            changedItem = FlipMarks (static_cast<CRawHead&> (*item));
    }
    else if (t == ItemType::kNote)
        changedItem = TurnNote (static_cast<CNote&> (*item));
    else if (commandId == cmd::FlipDirection
             && (t == ItemType::kSlur || t == ItemType::kTie || t == ItemType::kTuplet || t == ItemType::kPedal))
    {
        item->Ops().Flip (*item, CellItems());
        // In a part view the flip of a slur, tie or tuplet is the part's own: the full
        // score's item takes the part fields, inside the full score's step of this task. A
        // pedal has no part side: the full score's pedal turns with it.
        if (score->GetFullScorePointer() != nullptr && score->GetFullScorePointer() != score)
            if (auto* step = RunningPartViewStep (*score))
            {
                TFullScoreTwin twin;
                if (! CopyPartOffsetsToFullScore (*score, *cell, *item, *step, twin))
                    ThrowTaskMemoryError();
                if (t == ItemType::kPedal && twin.item != nullptr)
                    if (auto* fullCell = score->GetFullScorePointer()->GetTrkBar (twin.track, twin.bar))
                        twin.item->Ops().Flip (*twin.item, CCellItemContext (*fullCell));
            }
        // Placed again once the stems of the voice are final.
        if (t == ItemType::kSlur)
            item->SetChanged (true);
        changedItem = true;
    }
    if (!changedItem)
        return;
    touched = true;
    SetChanged();
}

void CFlipTask::OnVoiceDone()
{
    if (!touched || cell == nullptr)
        return;
    touched = false;
    // Beams keep the stems as set: bit 0 places them, without bit 1 they turn none.
    for (auto* c : refit)
        if (c != cell)
        {
            c->UpdateChangedItems (1);
            AddCellUpdate (*c);
        }
    refit.clear();
    cell->UpdateChangedItems (1);
    Relayout();
    AddCellUpdate (curTrack, curBar);
}
} // namespace kantorel
