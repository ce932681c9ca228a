// Inserting and then deleting 100 measures at the front of a score of 64 tracks, from
// 500 to 2,000 measures. The counter "cells/s" is the score's cells (tracks x measures)
// per second of one insert-and-delete round; it should stay flat as the score grows,
// that is the round's cost is linear in the size of the score.

#include "items/DrawContext.h"
#include "model/ModelState.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

using namespace kantorel;

namespace
{
void BM_InsertDeleteFront (benchmark::State& state)
{
    Model().Reset();
    const int tracks = 64;
    const int bars = (int) state.range (0);
    CScore score;
    score.BuildEmpty (tracks, bars);
    score.MakeCurrent();
    score.Relayout();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (score.InsertBars (0, 100));
        score.DeleteBars (0, 100);
    }
    if (score.GetBars().Count() != bars)
        state.SkipWithError ("the measure count did not come back");
    state.counters["cells/s"] = benchmark::Counter ((double) tracks * bars, benchmark::Counter::kIsIterationInvariantRate);
    Model().Reset();
}
} // namespace

BENCHMARK (BM_InsertDeleteFront)->Arg (500)->Arg (1000)->Arg (2000)->Unit (benchmark::kMillisecond);
