// The page view's mouse editing and the selection tasks: the hit classification of one
// mouse move on a page of 12 systems of 16 staves (target: under 1 ms), one note-drag step
// in a dense measure (under 4 ms), and in a score of 64 tracks and 2,000 measures the Copy
// and Paste of 16 tracks x 64 measures and a selection walk with its undo.

#include "edit/Cruise.h"
#include "edit/DragNoteTask.h"
#include "edit/EditState.h"
#include "edit/PagePane.h"
#include "edit/PasteTask.h"
#include "items/DrawContext.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/ModelState.h"
#include "edit/UndoList.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include "BenchNotes.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace kantorel;

namespace
{
// Resets the process-wide model and edit state. Each benchmark calls it first, to start from a
// known state, and last, while its local score still exists, so that the shared state does not
// keep referring to it.
void Fresh()
{
    Model().Reset();
    ResetEditState();
}

// Both ranges include their ends. Each cell gets four notes at clocks 0, 480, 960 and 1440 with
// pitches 60 to 63.
void FillQuarters (CScore& s, int t0, int t1, int b0, int b1)
{
    for (int t = t0; t <= t1; ++t)
        for (int b = b0; b <= b1; ++b)
            for (int k = 0; k < 4; ++k)
                s.GetTrkBar (t, b)->AddItem (*TNote (k * 480, 60 + k, 3));
}

void BM_ClassifyHit (benchmark::State& state)
{
    Fresh();
    CScore score;
    score.BuildEmpty (16, 48, 4, 12);
    FillQuarters (score, 0, 15, 0, 47);
    score.MakeCurrent();
    // The layout has to exist before the pane is sized from the page and given page 0 to show.
    score.Relayout();
    CPagePane pane;
    pane.setBounds (0, 0, score.GetPageWidthView() + 2, score.GetPageHeightView() + 2);
    pane.SetPage (0, false);
    int x = 0;
    for (auto _ : state)
    {
        // Walks the pointer over the page in a fixed pattern, so empty areas and items are both
        // hit and every run sees the same points. On a page higher than 259 units the first point
        // is (37, 259).
        x = (x + 37) % pane.getWidth();
        pane.ClassifyHit ({ x, (x * 7) % pane.getHeight() });
        benchmark::DoNotOptimize (pane.GetHitKind());
    }
    Fresh();
}

void BM_NoteDragStep (benchmark::State& state)
{
    Fresh();
    CScore score;
    score.BuildEmpty (1, 2, 2, 1);
    auto* cell = score.GetTrkBar (0, 0);
    // 32 notes 60 clocks apart span 1,920 clocks, as four quarters do. Pitches run from 55 to 66
    // and then repeat.
    for (int k = 0; k < 32; ++k)
        cell->AddItem (*TNote (k * 60, 55 + k % 12, 7));
    score.MakeCurrent();
    score.Relayout();
    // Selects every note of the cell, so the drag steps work with the whole measure selected and
    // not just the note under the mouse.
    score.SetCurrent (0, 0, 0);
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        score.GetSelection().ExtendBounds (*i, -1, cell);
    CDragNoteTask task;
    // Fetched only after the cell has been filled, since the gesture keeps working with this item.
    auto* first = cell->Items().FirstLive();
    task.BeginGesture (&score, "Drag", first, true);
    task.MouseDown ({ 100, 100 }, first);
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        // Odd steps go to y = 86 and even steps back to y = 100, so each step differs from the one
        // before by 14 units and none repeats a position.
        task.MouseDrag ({ 100, 100 + ((step & 1) != 0 ? -14 : 0) });
    }
    task.MouseUp ({ 100, 100 });
    Fresh();
}

// The 64-track, 2,000-measure score with notes in the 16 x 64 block that is copied.
struct TBigScore
{
    CScore score;
    // Only 16 x 64 = 1,024 of the 128,000 cells get notes, 4,096 in all. The others stay empty but
    // still count towards the size of the score.
    TBigScore()
    {
        score.BuildEmpty (64, 2000);
        FillQuarters (score, 0, 15, 0, 63);
        score.MakeCurrent();
        score.Relayout();
    }
    // Clears any earlier selection first, then adds the live items of the block cell by cell.
    void SelectBlock()
    {
        score.GetSelection().DeselectAll();
        for (int t = 0; t < 16; ++t)
            for (int b = 0; b < 64; ++b)
            {
                auto* cell = score.GetTrkBar (t, b);
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    score.GetSelection().ExtendBounds (*i, -1, cell);
            }
    }
};

void BM_CopyPaste16x64 (benchmark::State& state)
{
    Fresh();
    TBigScore big;
    auto& score = big.score;
    big.SelectBlock();
    for (auto _ : state)
    {
        CopySelection (score);
        // Track 20, measure 500 lies outside the copied block of tracks 0 to 15 and measures 0 to
        // 63, so the paste starts among empty cells.
        score.SetCurrent (20, 500, 0);
        auto paste = std::make_unique<CPasteTask>();
        paste->Start (&score, "Paste", 0x2112, 0);
        CUndoList (score).DoTask (std::move (paste));
        // Undoing and clearing are left out of the time. Without them each paste would meet the
        // notes of the one before, and the undo list would grow with every iteration.
        state.PauseTiming();
        CUndoList (score).Undo();
        score.ClearUndoList();
        state.ResumeTiming();
    }
    Fresh();
}

// Raises the first head of each visited note by one semitone. Items of other types are only marked
// as changed.
class CRaise : public CCruise
{
public:
    void OnItem() override
    {
        // The type must be checked before the cast, because the walk can pass items that are not
        // notes.
        if (item->type == ItemType::kNote)
            ++static_cast<CRawNote*> (item)->Head (0).pitch;
        SetChanged();
    }
};

void BM_WalkAndUndo16x64 (benchmark::State& state)
{
    Fresh();
    TBigScore big;
    auto& score = big.score;
    big.SelectBlock();
    for (auto _ : state)
    {
        auto walk = std::make_unique<CRaise>();
        walk->Start (&score, "Raise", 0, 0);
        CUndoList (score).DoTask (std::move (walk));
        // Part of the measured time here, unlike in the paste benchmark. It also puts the pitches
        // back, so they do not climb from one iteration to the next.
        CUndoList (score).Undo();
        state.PauseTiming();
        score.ClearUndoList();
        state.ResumeTiming();
    }
    Fresh();
}
} // namespace

// Printed in microseconds, so the targets read as under 1,000 for the mouse move and under 4,000
// for the drag step.
BENCHMARK (BM_ClassifyHit)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_NoteDragStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_CopyPaste16x64)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WalkAndUndo16x64)->Unit (benchmark::kMillisecond);
