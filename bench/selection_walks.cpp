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

#include <benchmark/benchmark.h>

#include <array>

using namespace kantorel;

namespace
{
void FillNotes (CScore& score)
{
    alignas (8) std::array<uint8_t, 256> bytes{};
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kNote, r, (int) bytes.size());
    auto* n = static_cast<CRawNote*> (r);
    n->SetIndex (3);
    n->headCount = 1;
    n->Head (0) = TNoteHead{};
    n->Head (0).pitch = 60;
    n->Head (0).clocks = 480;
    n->size = (int16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
    for (auto& track : score.tracks)
        for (auto& cell : track.Cells())
            for (int c = 0; c < 1920; c += 480)
            {
                n->InitItem (0, c, c * 1024 / 1920);
                cell.Items().InsertItemSorted (*n);
            }
}

struct TScoreFixture
{
    CScore score;
    TScoreFixture()
    {
        Model().Reset();
        DrawContext().Reset();
        SelectionState().Reset();
        score.BuildEmpty (64, 2000);
        score.MakeCurrent();
        score.Relayout();
        FillNotes (score);
        score.selection.Init (&score);
    }
    ~TScoreFixture()
    {
        Model().Reset();
        DrawContext().Reset();
    }
};

void BM_SelectAll (benchmark::State& state)
{
    TScoreFixture f;
    for (auto _ : state)
    {
        f.score.selection.SelectTrackRange (0, 0, 63, 8, false);
        state.PauseTiming();
        f.score.selection.DeselectAll();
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
        f.score.selection.SelectTrackRange (0, 0, 63, 8, false);
        state.ResumeTiming();
        f.score.selection.DeselectAll();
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
        f.score.selection.firstBar = 0x7fff;
        f.score.selection.FindItem (0x2151); // the question is answered "No" without a prompt
    }
}
} // namespace

BENCHMARK (BM_SelectAll)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DeselectAll)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FindNextToTheEnd)->Unit (benchmark::kMillisecond);
