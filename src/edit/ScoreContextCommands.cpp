#include "edit/ScoreContextCommands.h"

#include "edit/ScoreTask.h"
#include "edit/UndoList.h"
#include "items/GuitarFrame.h"
#include "items/GuitarLib.h"
#include "model/Score.h"
#include "model/TrkBar.h"

namespace kantorel
{
bool ApplyChordToScore (CScore& score, int n)
{
    auto& lib = GuitarLib();
    if (n < 0 || n >= (int) lib.frames.size() || score.IsEmpty() || score.selection.GetSelectedCellCount() != 1)
        return false;
    const auto& at = score.GetCurrent();
    auto* cell = at.trkBarPtr;
    if (cell == nullptr || ! cell->HasBuffer())
        return false;
    // The first selected frame, by its offset: saving the cell may copy the buffer.
    int64_t offset = -1;
    const int64_t length = cell->Items().Length();
    for (int64_t p = 0; p + kBarItemHeaderSize <= length;)
    {
        auto* i = reinterpret_cast<CBarItem*> (cell->Items().Data() + p);
        const int size = i->GetSize();
        if (i->IsEndMarker() || size <= 0 || p + size > length)
            break;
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
    const int track = at.track, bar = at.bar;
    auto task = std::make_unique<CScoreTask>();
    auto* previous = score.currentTask;
    if (! task->Begin (&score, "Change Chord") || ! task->SaveTrackBar (track, bar))
    {
        task->Rollback();
        score.currentTask = previous;
        return false;
    }
    auto* live = score.GetTrkBar (track, bar);
    auto& frame = *reinterpret_cast<CGuitarFrame*> (live->Items().Data() + offset);
    const CGuitarFrame entry = lib.frames[(size_t) n];
    frame.CopyChordFrom (entry);
    frame.Validate();
    task->AddCellUpdate (track, bar);
    task->SetChanged();
    task->Refresh();
    CUndoList (score).AddTask (std::move (task));
    return true;
}
} // namespace kantorel
