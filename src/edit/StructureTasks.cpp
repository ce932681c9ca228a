/*
 * Carries out structural edits of a score as undoable steps. The usual course is to check the
 * preconditions, save the state, call the score's own editing method, and then report a change or
 * roll back. Saving has to come before the edit, because saved and live cells are matched by track
 * and measure index. Undo, redo and roll-back all go through Exchange, which deals with the part
 * list after everything else. The makers registered at the end hand out tasks that have already
 * begun, while DeletePart builds and runs its own.
 */
#include "edit/StructureTasks.h"

#include "exchange/PartExtraction.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "util/CommandIds.h"
#include "edit/UndoList.h"

#include <algorithm>

namespace kantorel
{
namespace
{
constexpr int kMaxBars = 32767;

// The unpacking of the insert-track parameter: position (8 bits), below (bit 8), count
// (bits 16 to 23).
void DecodeTrackParam (int param, int& position, bool& below, int& count)
{
    // For example, 0x00020103 gives position 3, below true and count 2.
    position = param & 0xff;
    below = (param & 0x100) != 0;
    count = (param >> 16) & 0xff;
}

} // namespace

bool CStructureTask::Begin (CScore* document, const juce::String& taskName)
{
    // With the flag cleared, the next SaveParts takes a fresh copy; left set, it would keep the
    // list of an earlier run.
    savedPartList.reset();
    partsSaved = false;
    return CScoreTask::Begin (document, taskName);
}

void CStructureTask::FreeSnapshots()
{
    CScoreTask::FreeSnapshots();
    savedPartList.reset();
    partsSaved = false;
}

// SaveAll builds the arrays that SaveCellContents fills, so it comes first. An index outside the
// score, such as -1, switches its half off: (-1, 4) copies measure 4 to the end in all tracks, (2,
// -1) copies track 2 to the end over all measures.
bool CStructureTask::SaveFrom (int fromTrack, int fromBar)
{
    if (score == nullptr || ! SaveAll())
        return false;
    const int lastTrack = score->GetTracks().Count() - 1, lastBar = score->GetBars().Count() - 1;
    if (fromBar >= 0 && fromBar <= lastBar && ! (SaveBars (fromBar, lastBar) && SaveCellContents (0, fromBar)))
        return false;
    if (fromTrack >= 0 && fromTrack <= lastTrack && ! (SaveBars (0, lastBar) && SaveCellContents (fromTrack, 0)))
        return false;
    if (! SavePageItems())
        return false;
    return SaveParts();
}

bool CStructureTask::SaveCellContents (int fromTrack, int fromBar)
{
    // Into the empty places of the saved track array, as SaveTrackBar does, but without
    // an update entry per cell: a structure edit repaints the whole view.
    if (savedTracks == nullptr)
        return false;
    for (int t = std::max (fromTrack, 0); t < score->GetTracks().Count(); ++t)
    {
        auto* savedTrack = savedTracks->GetAt (t);
        if (savedTrack == nullptr)
            continue;
        for (int b = std::max (fromBar, 0); b < score->GetBars().Count(); ++b)
        {
            auto* saved = savedTrack->GetTrkBar (b);
            auto* live = score->GetTrkBar (t, b);
            // A cell that already has its copy is left alone, so overlapping calls keep the first
            // contents and count their bytes once.
            if (saved == nullptr || live == nullptr || saved->HasBuffer())
                continue;
            if (! live->CopyTo (*saved))
            {
                ok = false;
                return false;
            }
            savedBytes += saved->Items().Capacity();
        }
    }
    return true;
}

bool CStructureTask::SaveParts()
{
    if (score == nullptr)
        return false;
    if (! partsSaved)
    {
        try
        {
            savedPartList = score->CopyPartList();
        }
        catch (const std::bad_alloc&)
        {
            ok = false;
            return false;
        }
        // The flag, not the pointer, records that a copy was taken: the list may be null, and that
        // null is then what Exchange hands back.
        partsSaved = true;
        savedBytes += savedPartList != nullptr ? (int64_t) (savedPartList->size() * sizeof (TPartInfo)) : 0;
    }
    return true;
}

void CStructureTask::Exchange()
{
    // The part list follows the base exchange and is skipped when ok is false afterwards, so the
    // parts do not change on their own.
    CScoreTask::Exchange();
    if (ok && partsSaved && score != nullptr)
        score->RestoreParts (savedPartList);
}

// Works by exchanging the saved state back in, so a save must have succeeded first. ok is cleared
// last because Exchange needs it true to restore the parts.
void CStructureTask::RollBack()
{
    Exchange();
    SetChanged (false);
    ok = false;
}

void CStructureTask::Refuse (const juce::String& why)
{
    if (why.isNotEmpty())
        ShowWarning ("Warning", why);
}

void CInsertMeasureTask::Execute()
{
    if (score == nullptr || score->IsEmpty())
        return;
    const int present = score->GetBars().Count();
    const int room = kMaxBars - present;
    if (room < 1)
        return Refuse ("A score holds at most " + juce::String (kMaxBars) + " measures.");
    // The count is raised to at least 1, then cut to what fits: with 32760 measures present, room
    // is 7 and a request for 10 inserts 7.
    const int n = std::min (std::max (param, 1), room);
    const int bar = std::clamp (score->GetCurrentPos().bar, 0, present - 1);
    const int at = cmd == cmd::InsertMeasureAfterwards ? bar + 1 : bar;
    // When inserting after the last measure, at equals present, and SaveFrom copies no cells for
    // an index past the end. It is therefore held to the last measure: with 8 measures and at 8,
    // copying starts at 7.
    if (! SaveFrom (-1, std::min (at, present - 1)))
        return;
    if (score->InsertBars (at, n) == nullptr)
        return RollBack();
    score->SetCurrent (-1, at, 0);
    SetRepaintAll();
    SetChanged();
}

void CDeleteMeasureTask::Execute()
{
    if (score == nullptr || score->IsEmpty() || score->GetBars().Count() <= 1)
        return;
    const int at = std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1);
    const int n = std::max (param, 1);
    if (! SaveFrom (-1, at))
        return;
    const int before = score->GetBars().Count();
    score->DeleteBars (at, n);
    if (score->GetBars().Count() == before)
        return RollBack();
    // When the tail was deleted, at lies past the end: deleting 2 of 10 measures from index 8
    // leaves 8, so the position becomes 7.
    score->SetCurrent (-1, std::min (at, score->GetBars().Count() - 1), 0);
    SetRepaintAll();
    SetChanged();
}

void CInsertPageTask::Execute()
{
    if (score == nullptr || score->IsEmpty() || score->IsScrollView())
        return;
    const int page = std::clamp (score->GetCurrentPos().page, 0, std::max (score->GetPages().Count() - 1, 0));
    // Copying starts at the current page's first measure although the new page comes after it; a
    // negative answer counts as measure 0.
    const int first = score->GetPageFirstBar (page);
    if (! SaveFrom (-1, std::max (first, 0)))
        return;
    const bool done = cmd == cmd::InsertBlankPage ? score->InsertPage (page + 1) != nullptr : score->InsertPageLike (page, true);
    if (! done)
        return RollBack();
    score->Update (TScoreUpdate::Numbers());
    SetRepaintAll();
    SetChanged();
}

void CDeletePageTask::Execute()
{
    if (score == nullptr || score->IsScrollView() || score->GetPages().Count() <= 1)
        return;
    const int page = std::clamp (score->GetCurrentPos().page, 0, score->GetPages().Count() - 1);
    const int first = score->GetPageFirstBar (page);
    if (! SaveFrom (-1, std::max (first, 0)))
        return;
    // The page count before and after is the test of whether the deletion took place.
    const int before = score->GetPages().Count();
    score->DeletePage (page);
    if (score->GetPages().Count() == before)
        return RollBack();
    score->GetCurrentPos().page = std::min (page, score->GetPages().Count() - 1);
    SetRepaintAll();
    SetChanged();
}

void CInsertTrackTask::Execute()
{
    if (score == nullptr)
        return;
    int position = 0, count = 1;
    bool below = true;
    DecodeTrackParam (param, position, below, count);
    count = std::max (count, 1);
    const int present = score->GetTracks().Count();
    if (present >= CScore::kMaxTracks)
        return Refuse (CScore::InsertTrackProblem (CScore::kTrackRefused));
    position = std::clamp (position, 0, std::max (present - 1, 0));
    // The index the first new track will get. In an empty score the save below receives -1, so the
    // structure is saved without cells.
    const int first = present == 0 ? 0 : position + (below ? 1 : 0);
    if (! SaveFrom (std::min (first, present - 1), -1))
        return;
    // The first track goes beside the chosen one, the next ones below the track just made, so they
    // stay together in order. With 5 tracks, position 2, below set and count 3, they land at 3, 4
    // and 5.
    int reference = position;
    bool after = below && present > 0;
    for (int i = 0; i < count; ++i)
    {
        const int made = score->InsertTrack (reference, after);
        if (made < 0)
        {
            // A failed copy leaves a half-made track: the whole step goes back. A refusal
            // keeps the tracks made before it.
            if (made == CScore::kTrackFailed || i == 0)
                RollBack();
            Refuse (CScore::InsertTrackProblem (made));
            if (made == CScore::kTrackFailed || i == 0)
                return;
            // The tracks already made still get their part records below, where the loop uses the
            // real growth of the track list, not the requested count.
            break;
        }
        if (firstInserted < 0)
            firstInserted = made;
        reference = made;
        after = true;
    }
    // Each new track is a part of its own; a score that had no parts (one track) gets
    // one part per track.
    if (! score->HasPartList() || score->GetParts().empty())
        score->InitParts();
    else
        for (int t = first; t < first + score->GetTracks().Count() - present; ++t)
            score->AddPart (t);
    score->SortParts();
    SetRepaintAll();
    SetChanged();
}

void CMoveTrackTask::Execute()
{
    if (score == nullptr || from == to || score->GetTracks().GetAt (from) == nullptr || score->GetTracks().GetAt (to) == nullptr)
        return;
    // The tracks between the two indexes shift, so the lower index is where changes start: moving
    // 5 to 2 saves from track 2.
    if (! SaveFrom (std::min (from, to), -1))
        return;
    score->MoveTrack (from, to);
    SetRepaintAll();
    SetChanged();
}

void CTrackDeleteStep::Execute()
{
    if (score == nullptr || score->GetTracks().GetAt (track) == nullptr)
        return;
    // The tracks after the deleted one change their index, so they are saved with it.
    if (! SaveFrom (track, -1))
        return;
    score->DeleteTrack (track);
    SetRepaintAll();
    SetChanged();
}

void CDeletePartTask::Execute()
{
    if (score == nullptr || ! score->HasPartList() || part < 0 || part >= (int) score->GetParts().size())
        return;
    // No cell or measure changes here, so the part records alone are saved.
    if (! SaveParts())
        return;
    score->RemovePartAt (part);
    SetChanged();
    if (auto& changed = ScoreServices().partsChanged)
        changed();
}

// The change in list length tells redo from undo: shorter means the record went, longer means it
// came back. With part 2 and shown part 4, redo gives 3 and undo 4 again. A shown part of -1 is
// not adjusted, so undo does not show the restored record again.
void CDeletePartTask::Exchange()
{
    const auto count = [this] { return score != nullptr && score->HasPartList() ? (int) score->GetParts().size() : 0; };
    const int before = count();
    const int shown = score != nullptr ? score->GetShownPart() : -1;
    CStructureTask::Exchange();
    const int after = count();
    if (shown >= 0 && after != before)
    {
        if (after < before)
            score->SetShownPart (shown == part ? -1 : shown > part ? shown - 1 : shown);
        else
            score->SetShownPart (shown >= part ? shown + 1 : shown);
    }
    if (auto& changed = ScoreServices().partsChanged)
        changed();
}

bool DeletePart (CScore& full, int part, CPartDocuments* documents)
{
    auto& owner = full.GetFullScore();
    if (! owner.HasPartList() || part < 0 || part >= (int) owner.GetParts().size())
        return false;
    if (documents != nullptr)
        documents->Free();
    auto task = std::make_unique<CDeletePartTask> (part);
    if (! task->Begin (&owner, "Delete Parts"))
        return false;
    // The task is handed over to the undo list, so success is read from the length of the part
    // list afterwards.
    const auto before = owner.GetParts().size();
    CUndoList (owner).DoTask (std::move (task));
    return owner.HasPartList() && owner.GetParts().size() < before;
}

void InstallStructureTasks (const TTaskMakerSetter& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    // Wraps a constructor in a maker that also begins the task; when Begin fails, the task is
    // destroyed and the caller gets null. build is captured by value because the maker may outlive
    // this call.
    const auto make = [] (auto build)
    {
        return [build] (CScore& score, const juce::String& name, int cmd, int param) -> std::unique_ptr<CScoreTask>
        {
            std::unique_ptr<CScoreTask> task = build (cmd, param);
            if (! task->Begin (&score, name))
                return nullptr;
            return task;
        };
    };
    setTaskMaker ("CInsertMeasureTask",
                  make ([] (int cmd, int param) { return std::make_unique<CInsertMeasureTask> (cmd, param); }));
    setTaskMaker ("CDeleteMeasureTask", make ([] (int, int param) { return std::make_unique<CDeleteMeasureTask> (param); }));
    setTaskMaker ("CInsertPageTask", make ([] (int cmd, int) { return std::make_unique<CInsertPageTask> (cmd); }));
    setTaskMaker ("CDeletePageTask", make ([] (int, int) { return std::make_unique<CDeletePageTask>(); }));
    setTaskMaker ("CInsertTrackTask", make ([] (int, int param) { return std::make_unique<CInsertTrackTask> (param); }));
}
} // namespace kantorel
