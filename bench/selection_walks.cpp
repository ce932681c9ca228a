// Selecting every track of a score of 64 tracks x 2,000 measures (a note on each beat of
// every cell), deselecting it all, and a "Find Next" that walks to the end of the score
// without a match. Each should stay under 100 ms.

#include "items/DrawContext.h"
#include "items/RawNote.h"
#include "items/ItemTypes.h"
#include "model/ModelState.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/SelectionState.h"

#include "BenchNotes.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace kantorel;

namespace
{
struct TScoreFixture
{
    CScore score;
    TScoreFixture()
    {
        Model().Reset();
        SelectionState().Reset();
        score.BuildEmpty (64, 2000);
        score.MakeCurrent();
        score.Relayout();
        FillQuarterNotes (score);
        score.GetSelection().Init (&score);
    }
    ~TScoreFixture()
    {
        Model().Reset();
    }
};

void BM_SelectAll (benchmark::State& state)
{
    TScoreFixture f;
    for (auto _ : state)
    {
        f.score.GetSelection().SelectTrackRange (0, 0, 63, 8, false);
        state.PauseTiming();
        f.score.GetSelection().DeselectAll();
        state.ResumeTiming();
    }
    state.counters["items"] = (double) 64 * 2000 * 4;
}

void BM_DeselectAll (benchmark::State& state)
{
    TScoreFixture f;
    for (auto _ : state)
    {
        state.PauseTiming();
        f.score.GetSelection().SelectTrackRange (0, 0, 63, 8, false);
        state.ResumeTiming();
        f.score.GetSelection().DeselectAll();
    }
}

void BM_FindNextToTheEnd (benchmark::State& state)
{
    TScoreFixture f;
    SelectionState().find.pitchOn = true;
    SelectionState().find.pitchMin = 100; // nothing matches: the walk reaches the end
    for (auto _ : state)
    {
        f.score.SetCurrent (0, 0, 0);
        f.score.GetSelection().firstBar = 0x7fff;
        f.score.GetSelection().FindItem (0x2151); // the question is answered "No" without a prompt
    }
}
} // namespace

BENCHMARK (BM_SelectAll)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DeselectAll)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FindNextToTheEnd)->Unit (benchmark::kMillisecond);
