// Rebar of a score of 16 tracks (a quarter note on each beat of every cell) whose 4/4
// measures were all set to 3/4: the run reaches the score's end, every measure's notes
// move and a third more measures are appended. Each round rebars and takes it back
// untimed. "bars/s" is the score's measures per second of one rebar; it should stay
// flat from 200 to 2,000 measures (the cost per measure does not grow with the score).

#include "edit/RebarTask.h"
#include "edit/UndoList.h"
#include "items/DrawContext.h"
#include "model/Bar.h"
#include "model/ModelState.h"
#include "model/Score.h"

#include "BenchNotes.h"

#include <benchmark/benchmark.h>

using namespace kantorel;

namespace
{
void BM_RebarFourFourToThreeFour (benchmark::State& state)
{
    Model().Reset();
    const int tracks = 16;
    const int bars = (int) state.range (0);
    {
        CScore score;
        score.BuildEmpty (tracks, bars);
        score.MakeCurrent();
        FillQuarterNotes (score);
        score.Relayout();
        for (auto& bar : score.bars)
        {
            bar.meter.SetPreset (3, false);
            bar.CalcActualLength();
        }
        for (auto _ : state)
        {
            score.SetCurrent (0, 0, 0);
            auto task = std::make_unique<CRebarTask>();
            if (! task->Begin (&score, "Rebar"))
            {
                state.SkipWithError ("the task did not start");
                break;
            }
            CUndoList (score).DoTask (std::move (task));
            state.PauseTiming();
            if (score.bars.Count() != bars + (bars + 2) / 3)
                state.SkipWithError ("the rebar did not append a third more measures");
            UndoTask();
            score.ClearUndoList();
            if (score.bars.Count() != bars)
                state.SkipWithError ("the measure count did not come back");
            state.ResumeTiming();
        }
        state.counters["bars/s"] = benchmark::Counter ((double) bars, benchmark::Counter::kIsIterationInvariantRate);
    }
    Model().Reset();
}
} // namespace

BENCHMARK (BM_RebarFourFourToThreeFour)->Arg (200)->Arg (1000)->Arg (2000)->Unit (benchmark::kMillisecond);
