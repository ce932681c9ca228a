/*
 * Moves selected items of a cell to the previous or next staff in two phases. The walk only
 * records which live items it met; WalkVoices then lets ApplyMoves change them from the last to
 * the first. Display commands shift the staff of single heads, while move commands shift the whole
 * note, splitting a chord first when needed. ApplyMoves notes the staff and voice pairs concerned,
 * and OnVoiceDone finally refills their rests, rebeams them and recalculates the cell.
 */
#include "edit/StaffChangeTask.h"

#include "edit/EditState.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Pitch.h"
#include "items/TieType.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>

namespace kantorel
{
namespace
{
bool IsNoteCode (int type)
{
    return type == ItemType::kNote || type == ItemType::kRawNote;
}

// Counts live items from 0, the same way as OrdinalOf, and gives null once the ordinal lies past
// the last one.
CBarItem* LiveItemAt (CTrkBar& cell, int ordinal)
{
    int k = 0;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i), ++k)
        if (k == ordinal)
            return i;
    return nullptr;
}

int OrdinalOf (CTrkBar& cell, const CBarItem* item)
{
    int k = 0;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i), ++k)
        if (i == item)
            return k;
    return -1;
}
} // namespace

int CNewStaffTask::Direction() const
{
    return (commandId == cmd::DisplayOnPreviousStaff || commandId == cmd::MoveToPreviousStaff) ? -1 : 1;
}

bool CNewStaffTask::IsMove() const
{
    return commandId == cmd::MoveToPreviousStaff || commandId == cmd::MoveToNextStaff;
}

void CNewStaffTask::AddPair (int staff, int voice)
{
    const std::pair<int, int> p{staff, voice};
    if (std::find (pairs.begin(), pairs.end(), p) == pairs.end())
        pairs.push_back (p);
}

void CNewStaffTask::WalkVoices()
{
    // Resetting first keeps the ordinals of one cell from being applied to another. During the
    // base walk moved is still false, so an OnVoiceDone made there does nothing; the explicit call
    // at the end does the rebuild.
    moved = false;
    pairs.clear();
    collected.clear();
    CCruise::WalkVoices();
    ApplyMoves();
    OnVoiceDone();
}

void CNewStaffTask::OnItem()
{
    if (item == nullptr)
        return;
    // Ordinals are stored instead of pointers, because a split inserts an item and the notes are
    // then looked up afresh. The search drops an item met a second time.
    const int k = OrdinalOf (*cell, item);
    if (k >= 0 && std::find (collected.begin(), collected.end(), k) == collected.end())
        collected.push_back (k);
}

void CNewStaffTask::ApplyMoves()
{
    if (collected.empty() || track == nullptr)
        return;
    const int staves = track->GetNumStaves();
    const int d = Direction();
    const auto valid = [staves] (int s) { return s >= 0 && s < staves; };
    // From the last: a split inserts its copy right behind its note, after every earlier
    // ordinal.
    std::sort (collected.begin(), collected.end(), std::greater<int>());
    const CCellItemContext scope (*cell);
    for (const int k : collected)
    {
        auto* i = LiveItemAt (*cell, k);
        if (i == nullptr)
            continue;
        if (!IsNoteCode (i->type))
        {
            if (i->type != ItemType::kRest && i->type >= 170 && i->type <= 175)
                continue;
            if (valid (i->GetStaff() + d))
            {
                i->Ops().SetStaff (*i, i->GetStaff() + d);
                if (i->type == ItemType::kRest)
                    AddPair (i->GetStaff(), i->GetVoice());
                SetChanged();
            }
            if (i->Ops().HasEndPoint (*i) && valid (i->Ops().GetEndStaff (*i) + d))
                i->Ops().SetEndStaff (*i, i->Ops().GetEndStaff (*i) + d);
            continue;
        }
        auto* note = static_cast<CRawNote*> (i);
        // Heads beyond what the item's size can hold are not touched.
        const int count = std::min<int> (note->GetHeadCount(), CRawNote::MaxHeads (note->size));
        if (!IsMove())
        {
            // A head's staff is an offset from its note's staff. With two staves and d = 1, a head
            // at 0 + 0 may go to staff 1, but one already shown at 0 + 1 would reach 2 and stays.
            for (int h = 0; h < count; ++h)
                if (note->Head (h).IsSelected() && valid (note->GetStaff() + note->Head (h).GetStaff() + d))
                    if (note->MoveHeadToStaff (h, d, scope))
                        SetChanged();
        }
        else
        {
            const int from = note->GetStaff(), voice = note->GetVoice();
            const int target = from + d;
            AddPair (from, voice);
            if (!valid (target))
                continue;
            std::vector<bool> moves ((size_t) count, false);
            int movedHeads = 0;
            for (int h = 0; h < count; ++h)
                if (note->Head (h).IsSelected() && valid (from + note->Head (h).GetStaff() + d))
                {
                    moves[(size_t) h] = true;
                    ++movedHeads;
                }
            if (movedHeads == 0)
                continue;
            if (movedHeads < count)
            {
                // Split: the copy behind the note keeps the moving heads, the note the rest.
                auto* copy = cell->DuplicateItem (note);
                if (copy == nullptr)
                    ThrowTaskMemoryError();
                // Both are looked up again by ordinal, since the insertion may have moved the
                // items; the copy follows its note at k + 1.
                note = static_cast<CRawNote*> (LiveItemAt (*cell, k));
                auto* second = static_cast<CRawNote*> (LiveItemAt (*cell, k + 1));
                if (note == nullptr || second == nullptr)
                    ThrowTaskMemoryError();
                // Each head is removed from exactly one of the two notes, from the highest index
                // down so that the lower indices stay right. With three heads of which 0 and 2
                // move, the note keeps head 1 and the copy keeps 0 and 2.
                for (int h = count - 1; h >= 0; --h)
                {
                    if (moves[(size_t) h])
                        note->RemoveHead (h);
                    else
                        second->RemoveHead (h);
                }
                note = second;
            }
            int clef = 0, key = 0;
            cell->GetClefKeyAtClock (note->GetSlot(), target, clef, key);
            for (int h = 0; h < note->GetHeadCount(); ++h)
            {
                auto& head = note->Head (h);
                // The pitch stays, so the position is worked out anew from the clef and key on the
                // target staff, and clamped because the head stores it in eight bits.
                const int sPos = std::clamp (PitchToStaffPos (head.pitch, clef, key), -128, 127);
                // The tie leaving the head goes along; it is found by the head's old place.
                if (head.TieOut())
                    if (auto* tie = cell->FindTieFrom (*note, h);
                        tie != nullptr && tie->size >= (int) sizeof (CTieType))
                    {
                        auto& line = static_cast<CTieType&> (*tie);
                        line.SetStaff (target);
                        line.SetStartStaff (target);
                        line.startSPos = (int16_t) sPos;
                        line.SetEndSPos (sPos);
                    }
                // The offset goes back to 0 because the note itself takes the target staff after
                // this loop.
                head.SetStaff (0);
                head.sPos = (int8_t) sPos;
            }
            note->SetStaff (target);
            cell->RelinkTiesOut (*note);
            AddPair (target, voice);
            moved = true;
            SetChanged();
        }
        if (note->type == ItemType::kNote)
        {
            static_cast<CNote*> (note)->AfterPaste();
            note->UpdateStemDirection (3, scope);
            if (note->HasBeam())
                if (auto* beam = cell->FindBeam (*note))
                    beam->SetChanged (true);
        }
    }
    // The empty list is what lets OnVoiceDone go on to the rebuild.
    collected.clear();
}

void CNewStaffTask::OnVoiceDone()
{
    // Called by the walk after every pass: the moves are made once the cell's walk is
    // over, and only then are the cell's staves rebuilt.
    if (!moved || !collected.empty())
        return;
    moved = false;
    for (const auto& [s, v] : pairs)
        if (!cell->FillWithRests ({s, v}, 0, false, true))
            ThrowTaskMemoryError();
    for (const auto& [s, v] : pairs)
        cell->Rebeam ({s, v}, v);
    cell->RecalcClocks();
    cell->RecalcAccidentals();
    if (bar != nullptr)
        bar->CalcSpacing (false);
}
} // namespace kantorel
