// The undoable form of inserting 100 measures at the front of a score of 64 tracks:
// the task saves every cell and measure from the front to the end, inserts, and undo
// puts the score back. "cells/s" is the score's cells (tracks x measures) per second of
// one insert-and-undo round; it should stay flat as the score grows (linear cost).

#include "edit/StructureTasks.h"
#include "items/DrawContext.h"
#include "model/ModelState.h"
#include "edit/UndoList.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

using namespace kantorel;

namespace
{
void BM_InsertMeasuresTaskAndUndo (benchmark::State& state)
{
    Model().Reset();
    const int tracks = 64;
    const int bars = (int) state.range (0);
    {
        CScore score;
        score.BuildEmpty (tracks, bars);
        score.MakeCurrent();
        score.Relayout();
        score.SetCurrent (0, 0, 0);
        for (auto _ : state)
        {
            auto task = std::make_unique<CInsertMeasureTask> (0x2401, 100);
            task->Begin (&score, "Insert Measure(s)");
            CUndoList (score).DoTask (std::move (task));
            UndoTask();
            score.ClearUndoList();
        }
        if (score.GetBars().Count() != bars)
            state.SkipWithError ("the measure count did not come back");
        state.counters["cells/s"] =
            benchmark::Counter ((double) tracks * bars, benchmark::Counter::kIsIterationInvariantRate);
    }
    Model().Reset();
}
} // namespace

BENCHMARK (BM_InsertMeasuresTaskAndUndo)->Arg (500)->Arg (1000)->Arg (2000)->Unit (benchmark::kMillisecond);
