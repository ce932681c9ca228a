/*
 * Removes what the erase tool clicked, with one task class for each group of things it can hit.
 * The cell, measure and bracket tasks copy the shared hit record out of EditState and clear it
 * before anything else; the barline joint task works from the current track alone. A clicked item
 * is used only after LiveHit has found it among the live records, and Must turns a failed save
 * into the task's memory error. Erasing a cell item usually runs through a shared tail that
 * compacts the cell, recalculates clocks and stems and forgets item pointers.
 */
#include "edit/EraseTask.h"

#include "edit/DeleteTask.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Pedal.h"
#include "items/TieType.h"
#include "items/RawNote.h"
#include "items/Rest.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/TrkBar.h"

namespace kantorel
{
namespace
{
// The hit record's item, when it is still a live record of the buffer.
CBarItem* LiveHit (CItemBuffer& items, CBarItem* hit)
{
    // The pointer may be stale, so it is only compared here and never read through.
    if (hit == nullptr || items.Data() == nullptr || ! items.Contains (hit))
        return nullptr;
    // The match must be the start of a live record; a record marked deleted, or an address inside
    // another record, gives null.
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i == hit)
            return i;
    return nullptr;
}

void Must (bool saved)
{
    if (! saved)
        ThrowTaskMemoryError();
}
} // namespace

void CEraseTask::Execute()
{
    // Taken by value, so the Clear that follows does not affect the copy the rest of the method
    // reads.
    auto hit = EditState().hit;
    EditState().hit.Clear();
    if (score == nullptr || score->IsEmpty() || ! hit.valid)
        return;
    // An unset position of -1 counts as the first track or measure.
    const int t = std::max (score->GetCurrentPos().track, 0), b = std::max (score->GetCurrentPos().bar, 0);
    // A page item.
    if (score->GetPageItems().Data() != nullptr)
        if (LiveHit (score->GetPageItems(), hit.item) != nullptr)
        {
            SetRepaintAll();
            Must (SavePageItems());
            // Looked up again after the save, so the mark is set only on a record still live in
            // the buffer.
            if (auto* again = LiveHit (score->GetPageItems(), hit.item))
                again->MarkDeleted();
            SetChanged();
            return;
        }
    // An item of the measure's own buffer: a tempo mark, an expression or a measure text.
    if (auto* bar = score->GetBar (hit.bar >= 0 ? hit.bar : b); bar != nullptr && bar->HasItemBuffer())
        if (auto* own = LiveHit (bar->Items(), hit.item); own != nullptr && ! IsJump (own->type))
        {
            // Index and type are read before the save; after it the record is reached only through
            // a new lookup.
            const int index = bar->GetIndex();
            const bool tempo = own->type == ItemType::kTempo;
            Must (SaveBar (index));
            if (auto* again = LiveHit (score->GetBar (index)->Items(), hit.item))
                again->MarkDeleted();
            // The bar states are worked out again because a tempo mark has gone.
            if (tempo)
                score->Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));
            SetRepaintAll();
            SetChanged();
            ForgetItemPointers();
            return;
        }
    // Cell items are sought in the cell of the current position; hit.bar plays no part from here
    // on.
    auto* cell = score->GetTrkBar (t, b);
    if (cell == nullptr)
        return;
    auto* target = LiveHit (cell->Items(), hit.item);
    if (target == nullptr)
        return; // gone since the click: nothing to erase
    // Kept for the comparison at the end, which resets stem directions only when the number of
    // used voices has changed.
    const int usedBefore = cell->CountUsedVoices();
    Must (SaveCells (t, b, t, b));
    // The save copied the cell; the live buffer and the record stay where they were.
    const CCellItemContext context (*cell);
    // Copied now because the branches below may delete the record, while the type is still tested
    // afterwards.
    const int type = target->type;
    bool noteChange = false;
    if (type == ItemType::kClef || type == ItemType::kKeySig)
    {
        target->Ops().MarkDeleted (*target, context);
        structural = true;
        // The measure before gives up its right barline only if that is type 1; any other type
        // stays, and the measure is then not saved either.
        if (b > 0)
            if (auto* previous = score->GetBar (b - 1); previous != nullptr && previous->GetRightType() == 1)
            {
                Must (SaveBar (b - 1));
                score->GetBar (b - 1)->SetRightType (0);
            }
        SetRepaintAll();
    }
    else if (type == ItemType::kOttava)
    {
        target->Ops().MarkDeleted (*target, context);
        SetRepaintAll();
    }
    else if (type == ItemType::kPedal)
        static_cast<CPedal*> (target)->RemovePoint (hit.index);
    else if (type == ItemType::kMultiRest)
        return;
    else if (hit.part == 3 && IsNoteOrRest (type))
    {
        // A mark of a note or rest: only that mark goes.
        auto* holder = static_cast<CRawHead*> (target);
        // An index outside the marks leaves the item as it was, without reporting a change.
        if (hit.index < 0 || hit.index >= holder->GetMarkCount())
            return;
        // The removal hands back the record to go on with, so the old holder pointer is replaced;
        // null means it failed.
        holder = CRawHead::RemoveMark (cell->Items(), holder, hit.index);
        if (holder == nullptr)
            ThrowTaskMemoryError();
        holder->SetChanged (true);
        if (holder->type == ItemType::kNote && static_cast<CRawNote*> (holder)->HasTieOut())
            cell->LayoutTies (*static_cast<CRawNote*> (holder), false);
        cell->UpdateChangedItems();
    }
    else if (type == ItemType::kRest)
    {
        // Staff and voice are read first, since the fill needs them after the rest is deleted.
        const auto pair = target->GetStaffVoice();
        // A beam over the rest is laid out again without it.
        CBarItem* beam = static_cast<CRest&> (*target).HasBeam() ? cell->FindBeam (*target) : nullptr;
        // The beam had to be found before this, as the search starts from the rest.
        target->Ops().Delete (*target, context);
        if (beam != nullptr)
            beam->SetChanged (true);
        cell->RecalcClocks();
        cell->FillWithRests (pair, 0, false, true);
        cell->UpdateChangedItems();
        noteChange = true;
    }
    else if (type == ItemType::kNote || type == ItemType::kRawNote)
    {
        auto& note = static_cast<CRawNote&> (*target);
        const auto pair = target->GetStaffVoice();
        if (hit.index == -2)
            return;
        const int heads = note.GetHeadCount();
        // -0x7fff stands for the whole note, and any other accepted index names one head. With
        // three heads, 1 erases the middle one and 3 is refused.
        const bool whole = hit.index == -0x7fff;
        if (! whole && (hit.index < 0 || hit.index >= heads))
            return; // a head index the note does not have
        // The erased heads' ties go with them, and the tie flags at their other ends:
        // the cells they reach are saved first.
        int reach = 0;
        for (int h = whole ? 0 : hit.index; h < (whole ? heads : hit.index + 1); ++h)
            if (note.Head (h).TieOut() || note.Head (h).TieIn())
            {
                // A tie flag alone reaches one measure; a tie found from the head extends this to
                // its endBar.
                reach = std::max (reach, 1);
                if (auto* tie = cell->FindTieFrom (note, h))
                    reach = std::max<int> (reach, static_cast<CTieType*> (tie)->endBar);
            }
        if (reach > 0)
        {
            // One measure back is included for ties coming in. In measure 4 with a reach of 2,
            // measures 3 to 6 are saved, cut off at the score's ends.
            Must (SaveCells (t, std::max (b - 1, 0), t, std::min (b + reach, score->GetBars().Count() - 1)));
            // Ties go while the heads are still in place, so that each index still names its own
            // head.
            for (int h = whole ? heads - 1 : hit.index; h >= (whole ? 0 : hit.index); --h)
            {
                cell->RemoveTieOut (note, h);
                cell->RemoveTieIn (note, h);
            }
        }
        if (whole)
            note.MarkDeleted();
        else
            note.RemoveHead (hit.index);
        // Tests the note itself, not the whole flag, so a note left deleted by the head removal
        // has its gap filled too.
        if (note.IsDeleted())
            cell->FillWithRests (pair, 0, false, true);
        cell->RecalcClocks();
        cell->UpdateChangedItems();
        noteChange = true;
    }
    else if (type == ItemType::kTie)
    {
        // The heads at the tie's far end lose their flag too: their measure is saved.
        const int reach = std::max<int> (static_cast<CTieType*> (target)->endBar, 0);
        Must (SaveCells (t, b, t, std::min (b + reach, score->GetBars().Count() - 1)));
        // A chord tie takes the ties of the chord's other heads with it (same voice,
        // note and staff); each tie gives up its heads' tie flags.
        if ((target->flags2 & CDeleteTask::kChordTieBit) != 0)
            for (auto* other = cell->Items().FirstLive(); other != nullptr; other = cell->Items().NextLive (other))
                if (other != target && other->type == ItemType::kTie && other->GetVoice() == target->GetVoice()
                    && other->clock == target->clock && other->slot == target->slot
                    && other->GetStaff() == target->GetStaff())
                    other->Ops().Delete (*other, context);
        // Deleted last, because the loop above compares the other ties with its voice, clock, slot
        // and staff.
        target->Ops().Delete (*target, context);
    }
    else if (type == ItemType::kBeam)
    {
        // The notes of every measure the beam spans lose its flags (the later measures
        // saved first, by the update).
        target->Ops().MarkDeleted (*target, context);
        cell->UpdateChangedItems();
    }
    else
    {
        target->Ops().MarkDeleted (*target, context);
        if (type == ItemType::kTempo)
        {
            structural = true;
            score->Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));
        }
    }
    juce::ignoreUnused (noteChange);
    // From here on only the cell is used, no record pointer taken earlier.
    cell->Compact();
    cell->RecalcClocks();
    const int usedAfter = cell->CountUsedVoices();
    // Going from two used voices to one passes false here; any count other than one passes true.
    if (usedAfter != usedBefore)
        cell->SetStemDirections (0, usedAfter != 1);
    if (structural)
        score->Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));
    // Alterations the parts kept of what was erased go with it.
    SaveAlteredParts();
    SetChanged();
    // Comes last, so that no remembered item pointer outlives the erased records.
    ForgetItemPointers();
}

void CEraseBarTask::Execute()
{
    auto hit = EditState().hit;
    EditState().hit.Clear();
    if (score == nullptr || score->IsEmpty())
        return;
    // The measure that was hit wins over the current one, which serves only when the hit names
    // none.
    const int b = hit.bar >= 0 ? hit.bar : std::max (score->GetCurrentPos().bar, 0);
    auto* bar = score->GetBar (b);
    if (bar == nullptr)
        return;
    // A copy, because a plain barline hit can turn into a jump hit below.
    int kind = hit.kind;
    if (kind == 9)
    {
        SetName ("Remove Hit Point");
        if (hit.index < 0 || hit.index >= score->GetHitPointCount())
            return;
        Must (SaveHitPoints());
        score->RemoveHitPoint (hit.index);
        SetChanged();
        return;
    }
    CBarItem* target = LiveHit (bar->Items(), hit.item);
    if (kind == 0)
    {
        // With kind 0 and no live item, the measure's first end repeat becomes the target and is
        // handled as kind 2. If there is none, the barline branch runs.
        for (auto* i = bar->Items().FirstLive(); i != nullptr && target == nullptr; i = bar->Items().NextLive (i))
            if (IsJump (i->type) && CBar::JumpKind (*i) == CBar::kEndRepeat)
                target = i, kind = 2;
    }
    if ((kind == 2 || kind == 4) && target != nullptr && IsJump (target->type))
    {
        // An ending in measure 4 with a span of 2 saves measures 4 to 6, since its last measure
        // may change as well.
        const int span = std::max (target->Ops().GetBarSpan (*target, kUnplacedContext), 0);
        Must (SaveBars (b, b + span));
        bar = score->GetBar (b);
        target = LiveHit (bar->Items(), hit.item != nullptr ? hit.item : target);
        if (target == nullptr)
            return;
        // Read before the removal, after which the record must not be used.
        const bool ending = target->type == ItemType::kEnding;
        bar->RemoveJumper (target);
        // Removing an ending also takes the end repeat in the last measure it covers.
        if (ending)
            if (auto* last = score->GetBar (b + span))
                last->RemoveJumperOfKind (CBar::kEndRepeat);
        SetRepaintAll();
    }
    else if (kind == 3)
    {
        Must (SaveBar (b));
        score->GetBar (b)->RemoveBarNumber();
        SetRepaintAll();
    }
    else if (kind == 6)
    {
        Must (SaveAll());
        score->SetBreak (0, std::max (score->GetCurrentPos().track, 0), b, 0);
        SetRepaintAll();
    }
    else
    {
        // A barline of the measure: its left type in the low four bits, the right type in
        // the high four.
        Must (SaveBars (b - 1, b + 1));
        bar = score->GetBar (b);
        // One barline changes per run, tried in order: the measure's left, its right, then the
        // left of the next measure.
        if (bar->GetLeftType() != 0)
            bar->SetLeftType (0);
        else if (bar->GetRightType() != 0)
            bar->SetRightType (0);
        else
        {
            // The next measure's left barline counts only within the same system. If both own
            // types are 0 and that neighbour has left type 2, the neighbour's becomes 0; without
            // such a neighbour the right type is set to 6.
            auto* next = score->GetBar (b + 1);
            if (next == nullptr || next->GetLine() != bar->GetLine() || next->GetLeftType() == 0)
                bar->SetRightType (6);
            else
                next->SetLeftType (0);
        }
        if (b > 0)
            Must (SaveCells (0, b - 1, score->GetTracks().Count() - 1, b - 1));
        SetRepaintAll();
    }
    score->Update (TScoreUpdate::Numbers());
    SetChanged();
    ForgetItemPointers();
}

void CBreakBarlineTask::Execute()
{
    if (score == nullptr || score->IsEmpty())
        return;
    Must (SaveAll());
    const int t = std::max (score->GetCurrentPos().track, 0);
    const auto unjoin = [t] (CLine& line)
    {
        // A system without a staff for this track is passed over.
        if (auto* staff = line.GetStaff (t))
            staff->SetConnected (false);
    };
    // The scroll view keeps its single system apart from the page systems, so only the one in use
    // is changed.
    if (score->IsScrollView())
        unjoin (score->GetScrollLine());
    else
        for (auto& line : score->GetLines())
            unjoin (line);
    SetRepaintAll();
    SetChanged();
}

void CEraseBracketTask::Execute()
{
    auto hit = EditState().hit;
    EditState().hit.Clear();
    // The index is used directly on the brackets array below, so it must lie between 0 and
    // kNumBrackets - 1.
    if (score == nullptr || score->IsEmpty() || hit.index < 0 || hit.index >= CStaff::kNumBrackets)
        return;
    Must (SaveAll());
    const int t = std::max (score->GetCurrentPos().track, 0);
    // Only the hit slot is reset to an empty bracket; the staff's other slots keep theirs.
    for (auto& line : score->GetLines())
        if (auto* staff = line.GetStaff (t))
            staff->brackets[hit.index] = TBracket {};
    SetRepaintAll();
    SetChanged();
}
} // namespace kantorel
