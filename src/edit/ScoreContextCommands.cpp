/*
 * Carries out score commands from the side panels as undo steps. The three commands share one
 * course: check the request, begin a CScoreTask, save what will change, edit, then hand the task
 * to the undo list, which takes ownership. Begin makes the new task the score's current one, so
 * each command remembers the previous task and puts it back when it gives up. Records are looked
 * up again after a save rather than kept by pointer.
 */
#include "edit/ScoreContextCommands.h"

#include "edit/ScoreTask.h"
#include "edit/UndoList.h"
#include "items/GuitarFrame.h"
#include "items/GuitarLib.h"
#include "items/HitPoint.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Lyric.h"
#include "items/Text.h"
#include "model/Bar.h"
#include "model/Track.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kantorel
{
bool ApplyChordToScore (CScore& score, int n, bool flatRoot, bool flatBass)
{
    auto& lib = GuitarLib();
    if (n < 0 || n >= (int) lib.frames.size() || score.IsEmpty() || score.GetSelection().GetSelectedCellCount() != 1)
        return false;
    const auto& at = score.GetCurrent();
    auto* cell = at.trkBarPtr;
    if (cell == nullptr || ! cell->HasBuffer())
        return false;
    // The first selected frame, by its offset: saving the cell may copy the buffer.
    int64_t offset = -1;
    const int64_t length = cell->Items().Length();
    // The records lie end to end, each as long as its own size. The walk stops at the end marker,
    // at a size of zero or less, which would keep it in place, and at a record reaching past the
    // buffer.
    for (int64_t p = 0; p + kBarItemHeaderSize <= length;)
    {
        auto* i = reinterpret_cast<CBarItem*> (cell->Items().Data() + p);
        const int size = i->GetSize();
        if (i->IsEndMarker() || size <= 0 || p + size > length)
            break;
        // The record must be at least a whole frame long, because it is used as a CGuitarFrame
        // below.
        if (i->GetType() == ItemType::kGuitarFrame && ! i->IsDeleted() && i->IsSelected()
            && size >= CGuitarFrame::kSize)
        {
            offset = p;
            break;
        }
        p += size;
    }
    if (offset < 0)
        return false;
    // The position is copied out before Begin, which calls GetCurrent on the score itself.
    const int track = at.track, bar = at.bar;
    auto task = std::make_unique<CScoreTask>();
    auto* previous = score.GetCurrentTask();
    if (! task->Begin (&score, "Change Chord") || ! task->SaveTrackBar (track, bar))
    {
        task->Rollback();
        score.SetCurrentTask (previous);
        return false;
    }
    // The cell is fetched anew and the frame found by its offset, which still holds after the save
    // while the old pointer may not.
    auto* live = score.GetTrkBar (track, bar);
    auto& frame = *reinterpret_cast<CGuitarFrame*> (live->Items().Data() + offset);
    const CGuitarFrame entry = lib.frames[(size_t) n];
    frame.CopyChordFrom (entry);
    // The spelling is set after the copy so that the caller's choice stands over the library
    // entry's.
    frame.enharmonic = flatRoot ? 1 : 0;
    frame.bassEnharmonic = flatBass ? 1 : 0;
    frame.Validate();
    task->AddCellUpdate (track, bar);
    task->SetChanged();
    task->Refresh();
    CUndoList (score).AddTask (std::move (task));
    return true;
}

int TextKindFontSlot (int kind)
{
    switch (kind)
    {
        case 0: return CScore::kMeasureFont;
        case 1: return CScore::kSystemFont;
        case 2: return CScore::kRehearsalFont;
        case 3: return CScore::kPageFont;
        case 6: return CScore::kLyricFont;
        default: return -1;
    }
}

bool ChangeTextFont (CScore& score, int kind, const TFontDesc& font)
{
    const int slot = TextKindFontSlot (kind);
    if (slot < 0)
        return false;
    // One selected item anywhere narrows the change to selected items; with nothing selected every
    // text of the kind is changed.
    const bool selectedOnly = score.GetSelection().itemCount > 0;
    const auto matches = [&] (const CBarItem& i)
    {
        if (selectedOnly && ! i.IsSelected())
            return false;
        if (kind == 6)
            return i.GetType() == ItemType::kLyric;
        return (i.GetType() == ItemType::kText || i.GetType() == ItemType::kPageText)
               && static_cast<const CText&> (i).textType == kind;
    };
    // Looks before anything is saved, so that buffers without a matching text stay out of the undo
    // step.
    const auto has = [&] (CItemBuffer& items)
    {
        bool any = false;
        items.ForEachLive ([&] (CBarItem& i) { any = any || matches (i); });
        return any;
    };
    const auto give = [&] (CItemBuffer& items)
    {
        items.ForEachLive (
            [&] (CBarItem& i)
            {
                if (! matches (i))
                    return;
                // The casts rest on matches, which has already checked the item type for this
                // kind.
                if (kind == 6)
                    static_cast<CLyric&> (i).SetFont (font);
                else
                    static_cast<CText&> (i).SetFontInPlace (font);
            });
    };
    auto task = std::make_unique<CScoreTask>();
    auto* previous = score.GetCurrentTask();
    if (! task->Begin (&score, kind == 6 ? "Change Lyric Font" : "Change Text Font"))
    {
        score.SetCurrentTask (previous);
        return false;
    }
    bool changed = false, failed = false;
    if (has (score.GetPageItems()))
    {
        failed = ! task->SavePageItems();
        if (! failed)
            give (score.GetPageItems()), changed = true;
    }
    for (int b = 0; b < score.GetBars().Count() && ! failed; ++b)
    {
        if (auto* bar = score.GetBar (b); bar != nullptr && has (bar->Items()))
        {
            // The measure is saved before its texts change. SaveTrackBar below asks for the same
            // measure again, but the first save is kept, so the snapshot still shows the old font.
            failed = ! task->SaveBar (b);
            if (! failed)
                give (score.GetBar (b)->Items()), changed = true;
        }
        for (int t = 0; t < score.GetTracks().Count() && ! failed; ++t)
        {
            auto* cell = score.GetTrkBar (t, b);
            if (cell == nullptr || ! cell->HasBuffer() || ! has (cell->Items()))
                continue;
            failed = ! task->SaveTrackBar (t, b);
            if (! failed)
                give (score.GetTrkBar (t, b)->Items()), changed = true;
        }
    }
    // Both cases drop the step. After a failed save the rollback brings back the buffers already
    // changed and the score's font is left alone; when no text matched, the score's font is still
    // set, though the result is false.
    if (failed || ! changed)
    {
        task->Rollback();
        score.SetCurrentTask (previous);
        if (! failed)
            score.SetScoreFont (slot, font);
        return false;
    }
    score.SetScoreFont (slot, font);
    task->SetRepaintAll();
    task->SetChanged();
    task->Refresh();
    CUndoList (score).AddTask (std::move (task));
    return true;
}

bool SetHitPoint (CScore& shown, double seconds)
{
    auto& full = shown.GetFullScore();
    if (shown.IsEmpty() || full.IsEmpty())
        return false;
    const auto& c = shown.GetCurrent();
    const int track = std::clamp (c.track, 0, shown.GetTracks().Count() - 1);
    const int bar = std::clamp (c.bar, 0, shown.GetBars().Count() - 1);
    std::unique_ptr<CScoreTask> task;
    try
    {
        task = std::make_unique<CScoreTask>();
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // The step belongs to the full score, whose list the point joins; the current cell is
    // saved where the full score is the one shown.
    auto* previous = full.GetCurrentTask();
    // The track and bar are indices of the shown score, so the cell is saved only when that is
    // also the full score. The hit points are saved in either case, as they are what changes.
    const bool saved = task->Begin (&full, kSetHitPointName) && (&full != &shown || task->SaveTrackBar (track, bar))
                    && task->SaveHitPoints();
    if (!saved)
    {
        task->Rollback();
        full.SetCurrentTask (previous);
        return false;
    }
    CHitPoint hit {};
    ConstructItemByType (CHitPoint::kCode, &hit, (int) sizeof hit);
    // Seconds become milliseconds: 12.5 gives 12500. A negative time gives 0, and so does one that
    // is infinite or not a number.
    const double ms = std::isfinite (seconds) ? std::max (0.0, seconds * 1000.0) : 0.0;
    hit.InitItem (0, std::max (c.clock, 0), std::max (c.slot, 0));
    hit.SetVideoPosition (ms);
    // The number is taken before the point is added: with two points in the list the new one is
    // "Hit 3".
    hit.SetText ("Hit " + juce::String (full.GetHitPointCount() + 1));
    try
    {
        full.AddHitPoint (hit);
    }
    catch (const std::bad_alloc&)
    {
        // Adding may run out of memory after the task has begun, so the list is put back from the
        // snapshot and the previous task made current again.
        task->Rollback();
        full.SetCurrentTask (previous);
        return false;
    }
    task->SetChanged();
    CUndoList (full).AddTask (std::move (task));
    // The step is in the undo list by now; Refresh is not called here, since the views are left to
    // the caller.
    full.MarkChanged();
    return true;
}
} // namespace kantorel
