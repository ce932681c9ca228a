/*
 * Removes selected items, moves a selection or deletes a whole track, each within one task. For
 * items, the walk hands each match to OnItem, which marks records deleted and leaves a flag, and
 * OnVoiceDone then compacts and refits the cell. The move runs that same deletion between reading
 * the selection and pasting it. Deleting a track does without the walk: it changes the track array
 * itself, so its undo has to pair up two arrays of different length.
 */
#include "edit/DeleteTask.h"

#include "edit/PasteTask.h"
#include "items/Beam.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "widgets/EditTools.h"

#include <algorithm>

namespace kantorel
{
namespace
{
bool IsMidiDataCode (int type)
{
    return type >= 170 && type <= 175;
}

bool HasSelectedPageItem (CScore& s)
{
    if (s.GetPageItems().Data() == nullptr)
        return false;
    for (auto* i = s.GetPageItems().FirstLive(); i != nullptr; i = s.GetPageItems().NextLive (i))
        if (i->Ops().IsSelected (*i))
            return true;
    return false;
}
} // namespace

// Tracks 2 to 3, measures 5 to 6 are saved as tracks 1 to 4, measures 4 to 7; the bounds are not
// clamped here. Page items lie in no cell, so they need a snapshot of their own, made only when
// one is selected.
bool CDeleteTask::SaveRange (int t0, int b0, int t1, int b1)
{
    // Ties, slurs and beams reach into the neighbouring cells.
    if (! CCruise::SaveRange (t0 - 1, b0 - 1, t1 + 1, b1 + 1))
        return false;
    if (score != nullptr && HasSelectedPageItem (*score) && ! SavePageItems())
        return false;
    return ok;
}

void CDeleteTask::Execute()
{
    // OnItem only ever sets these flags, so each run must start by clearing them.
    noteDeleted = tempoDeleted = false;
    SetDeselect (false);
    SetRepaintLinearViews();
    Run();
    // Selected page items go too.
    if (score != nullptr && HasSelectedPageItem (*score))
    {
        if (! SavePageItems())
            ThrowTaskMemoryError();
        for (auto* i = score->GetPageItems().FirstLive(); i != nullptr; i = score->GetPageItems().NextLive (i))
            if (i->Ops().IsSelected (*i))
                i->MarkDeleted();
        SetRepaintAll();
        SetChanged();
    }
    // Done once after the walk, however many tempo items went.
    if (tempoDeleted && score != nullptr)
        score->Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));
}

// Attached items are handled first, while the note is still live; then the command decides what
// happens to the item itself. Reaching the end sets deletedInCell, without which OnVoiceDone would
// leave the cell as it is.
void CDeleteTask::OnItem()
{
    auto& i = *item;
    const int type = i.type;
    if (type == ItemType::kNote || type == ItemType::kRawNote || type == ItemType::kRest)
        SetRepaintLinearViews();
    // With a note filter only MIDI data events are removed.
    if (EditTools().noteFilter != -1 && ! IsMidiDataCode (type))
        return;
    // Every command not named here counts as Cut or Clear, as in the default case of the switch. A
    // new remove command has to be added in both places, or it deletes whatever is selected.
    const bool cutOrClear = commandId != EditCommand::kRemoveDuplicates && commandId != EditCommand::kRemoveBeams
                            && commandId != EditCommand::kRemoveGrace;
    if (type == ItemType::kNote && (cutOrClear || commandId == EditCommand::kRemoveBeams))
        TouchAttached (commandId == EditCommand::kRemoveBeams);
    else if (cutOrClear && type == ItemType::kTie)
    {
        // A tie stands for its chord: the ties of the chord's other heads (same clock,
        // slot and voice) go with it, and every one gives up its heads' tie flags.
        if ((i.flags2 & kChordTieBit) != 0 && commandId == EditCommand::kClear)
            for (auto* other = cell->Items().FirstLive(); other != nullptr; other = cell->Items().NextLive (other))
                if (other != &i && other->type == ItemType::kTie && other->clock == i.clock && other->slot == i.slot
                    && other->GetVoice() == i.GetVoice())
                {
                    other->Ops().Invalidate (*other, CellItems());
                    other->Ops().Delete (*other, CellItems());
                }
        i.Ops().Delete (i, CellItems());
    }
    // TouchAttached has already removed the note's beams. The note stays, but the cell still needs
    // its update after the voice.
    if (commandId == EditCommand::kRemoveBeams && type == ItemType::kNote)
    {
        deletedInCell = true;
        SetChanged();
        return;
    }
    switch (commandId)
    {
        case EditCommand::kRemoveDuplicates:
            if (type == ItemType::kNote)
            {
                auto& note = static_cast<CRawNote&> (i);
                // Heads of one pitch on different staff positions both stay. Since b runs
                // downwards, a removal shifts only heads already compared: of heads C E C C, index
                // 3 goes, then index 2, leaving C E.
                for (int a = 0; a < note.GetHeadCount(); ++a)
                    for (int b = note.GetHeadCount() - 1; b > a; --b)
                        if (note.Head (a).pitch == note.Head (b).pitch && note.Head (a).sPos == note.Head (b).sPos)
                        {
                            // Keep the tied one of the two.
                            if (note.Head (b).TieOut() && ! note.Head (a).TieOut())
                                std::swap (note.Head (a), note.Head (b));
                            note.RemoveHead (b);
                        }
            }
            i.Ops().DeselectAll (i);
            break;
        case EditCommand::kRemoveBeams:
            if (type != ItemType::kBeam)
                return;
            i.Ops().Remove (i, CellItems());
            i.MarkDeleted();
            break;
        case EditCommand::kRemoveGrace:
            // The type test must come first, as only notes and rests are cast to a head here.
            if ((type == ItemType::kNote || type == ItemType::kRest) && static_cast<CRawHead&> (i).IsGrace())
                i.MarkDeleted();
            else
                return;
            break;
        default: // Cut and Clear
            // The item's area is invalidated while its record is still live.
            i.Ops().Invalidate (i, CellItems());
            i.MarkDeleted();
            if (type == ItemType::kNote)
                noteDeleted = true;
            if (type == ItemType::kTempo)
                tempoDeleted = true;
            break;
    }
    deletedInCell = true;
    if (EditTools().noteFilter != -1)
        SetRepaintAll();
    SetChanged();
}

// Collects everything into a list before changing any of it, so the searches run on unchanged
// records. OnItem calls this before the note is marked deleted.
void CDeleteTask::TouchAttached (bool removeBeams)
{
    // The ties, slurs, beams and tuplets of the note, in this cell or in others: each
    // repaints, a cell other than this one is saved first, a beam is marked broken (and
    // removed when the beams go).
    std::vector<CTrkBar::TAttached> attached;
    for (const int kind : { 2, 3, 8, 9 })
        cell->CollectAttached (*item, attached, kind);
    auto& note = static_cast<CRawNote&> (*item);
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        // The searches can point this at another cell, so it is set back to the note's own cell
        // before each one.
        CTrkBar* where = cell;
        if (note.Head (h).TieOut())
            if (auto* tie = cell->FindTieFrom (note, h, false, &where))
                attached.push_back ({ tie, where });
        where = cell;
        if (note.Head (h).TieIn())
            if (auto* tie = cell->FindTieTo (note, h, &where))
                attached.push_back ({ tie, where });
    }
    for (auto& a : attached)
    {
        if (a.item == nullptr)
            continue;
        // The other cell must be saved before its record changes, or undo could not bring the old
        // state back.
        if (a.cell != nullptr && a.cell != cell && ! SaveCell (*a.cell))
            ThrowTaskMemoryError();
        a.item->Ops().Invalidate (*a.item, CellItems());
        if (a.item->type == ItemType::kBeam)
        {
            auto& beam = static_cast<CBeam&> (*a.item);
            beam.Set (CBeam::kBroken, true);
            if (removeBeams)
            {
                beam.Ops().Remove (beam, CellItems());
                beam.MarkDeleted (CellItems());
            }
            else
            {
                // Fitted again over the notes left, in every measure it spans, or gone.
                beam.SetChanged (true);
                // Kept as track and measure numbers, not pointers, and each cell once. The current
                // cell is left out because OnVoiceDone updates it anyway.
                if (a.cell != nullptr && a.cell != cell)
                    if (const auto at = std::make_pair ((int) a.cell->track, a.cell->GetIndex());
                        std::find (beamCells.begin(), beamCells.end(), at) == beamCells.end())
                        beamCells.push_back (at);
            }
        }
    }
}

// Called after every staff pass of every voice, so it returns at once when nothing was marked.
// Compacting comes before UpdateChangedItems, so that beams are fitted over the remaining notes
// only.
void CDeleteTask::OnVoiceDone()
{
    if (! deletedInCell || cell == nullptr)
        return;
    deletedInCell = false;
    cell->RecalcClocks();
    cell->Compact();
    cell->RecalcClocks();
    cell->UpdateChangedItems();
    cell->CountUsedVoices();
    // The cells are looked up afresh, and those without a buffer are passed over. Clearing the
    // list afterwards keeps the next voice from fitting them again.
    for (const auto& [t, b] : beamCells)
        if (auto* where = score->GetTrkBar (t, b); where != nullptr && where != cell && where->HasBuffer())
        {
            where->UpdateChangedItems();
            AddCellUpdate (t, b);
        }
    beamCells.clear();
}

// The steps depend on their order: the selection is copied and the target range found and saved
// before the deletion. Each early return therefore leaves the selected items in place.
void CMoveTask::Execute()
{
    if (score == nullptr || score->IsEmpty())
        return;
    const auto at = score->GetCurrentPos();
    // The paste reads the selection first; the deletion then empties it.
    if (! CopySelection (*score))
        return;
    CPasteTask paste;
    if (! paste.Start (score, "Paste", EditCommand::kPaste, 0))
        return;
    int t0 = 0, b0 = 0, t1 = 0, b1 = 0;
    if (! paste.TargetRange (t0, b0, t1, b1))
        return;
    // Calls the base directly, so the target is saved without the wider margin and the page items
    // that CDeleteTask::SaveRange adds.
    if (! CCruise::SaveRange (t0, b0, t1, b1))
        ThrowTaskMemoryError();
    CDeleteTask::Execute();
    // The paste must land where the move was asked for, even if the deletion has shifted the
    // current position.
    score->GetCurrentPos() = at;
    score->GetCurrent();
    paste.PasteInto (*this);
    // The local paste task ends with this method, so the score must be left with this one as its
    // current task.
    score->SetCurrentTask (this);
    SetChanged();
}

void CDeleteTrackTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    deleted = param;
}

void CDeleteTrackTask::Execute()
{
    if (score == nullptr || score->GetTracks().IsEmpty())
        return;
    const int t = deleted >= 0 ? deleted : std::max (score->GetCurrentPos().track, 0);
    if (t >= score->GetTracks().Count())
        return;
    // The resolved number is kept because SwapTracks needs it later, when the current track may be
    // another one.
    deleted = t;
    SetStaffDrag();
    if (! SaveTracks() || ! SaveAll() || ! SaveCells (t, 0, t, score->GetBars().Count() - 1))
        ThrowTaskMemoryError();
    score->DeleteTrack (t);
    score->Update (TScoreUpdate::Numbers());
    score->Relayout();
    SetRepaintLinearViews();
    SetRepaintAll();
    ok = true;
    // The track before the deleted one becomes current, or the new first track if the first was
    // deleted. With no track left, nothing is selected.
    if (t > 0)
        score->SetCurrent (t - 1, -1, -1);
    else if (! score->GetTracks().IsEmpty())
        score->SetCurrent (0, -1, -1);
    SetChanged();
}

// Exchanges the two track arrays, then lets live cells without a buffer take their items from the
// same track in the other array. Cells that have a buffer keep their own.
void CDeleteTrackTask::SwapTracks()
{
    std::swap (score->GetTracks(), *savedTracks);
    auto& live = score->GetTracks();
    auto& other = *savedTracks;
    // The arrays differ by the deleted track: every other track meets its own across the gap.
    const bool liveIsLonger = live.Count() > other.Count();
    // With track 2 deleted and the live array longer, live track 3 meets 2 in the other array and
    // live track 2 has no partner. With the live array shorter, live track 2 meets 3. Tracks 0 and
    // 1 keep their numbers.
    for (int t = 0; t < live.Count(); ++t)
    {
        int o = t;
        if (liveIsLonger)
        {
            if (t == deleted)
                continue;
            o = t > deleted ? t - 1 : t;
        }
        else if (t >= deleted)
            o = t + 1;
        auto* match = other.GetAt (o);
        if (match == nullptr)
            continue;
        auto& cells = live[t].Cells();
        for (int b = 0; b < cells.Count(); ++b)
            if (! cells[b].HasBuffer())
                if (auto* c = match->GetTrkBar (b))
                    cells[b].SwapItems (*c);
    }
}

void CDeleteTrackTask::Exchange()
{
    // The base exchange comes first, so the measure states are worked out from the content just
    // put back.
    CCruise::Exchange();
    if (score != nullptr)
        score->Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));
}
} // namespace kantorel
