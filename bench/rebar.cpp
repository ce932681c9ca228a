// Rebar of a score of 16 tracks (a quarter note on each beat of every cell, and with the
// second argument 1 a hairpin over its first three beats) whose 4/4 measures were all
// set to 3/4: the run reaches the score's end, every measure's notes move and a third
// more measures are appended. Each round rebars and takes it back untimed. "bars/s" is
// the score's measures per second of one rebar; it should stay flat from 200 to 2,000
// measures (the cost per measure does not grow with the score).

#include "edit/RebarTask.h"
#include "edit/UndoList.h"
#include "items/DrawContext.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "model/Bar.h"
#include "model/ModelState.h"
#include "model/Score.h"

#include "BenchNotes.h"

#include <benchmark/benchmark.h>

using namespace kantorel;

namespace
{
// A hairpin in every cell from its first beat to its third.
void AddHairpins (CScore& score)
{
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kHairpin, r, kMaxItemSize);
    r->InitItem (0, 0, 0);
    r->Ops().SetEndSlot (*r, 960 * 1024 / 1920);
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
            cell.Items().InsertItemSorted (*r);
}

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
        if (state.range (1) != 0)
            AddHairpins (score);
        score.Relayout();
        for (auto& bar : score.GetBars())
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
            if (score.GetBars().Count() != bars + (bars + 2) / 3)
                state.SkipWithError ("the rebar did not append a third more measures");
            UndoTask();
            score.ClearUndoList();
            if (score.GetBars().Count() != bars)
                state.SkipWithError ("the measure count did not come back");
            state.ResumeTiming();
        }
        state.counters["bars/s"] = benchmark::Counter ((double) bars, benchmark::Counter::kIsIterationInvariantRate);
    }
    Model().Reset();
}
} // namespace

BENCHMARK (BM_RebarFourFourToThreeFour)->ArgsProduct ({ { 200, 1000, 2000 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
