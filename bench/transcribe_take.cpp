// Transcribe of an 8-track recorded take (raw notes a little off the beat, on each eighth
// of every measure) of 50 to 500 measures, one undo step: the "per measure" counter should
// stay flat as the take grows.

#include "edit/RewriteOptions.h"
#include "edit/TranscribeTask.h"
#include "edit/UndoList.h"
#include "items/DrawContext.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/SelectionState.h"
#include "util/CommandIds.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace kantorel;

namespace
{
// The counter k runs on through all measures and tracks, so offsets, pitches and lengths vary from
// note to note yet are the same on every run.
void FillTake (CScore& score)
{
    alignas (8) std::array<uint8_t, 256> bytes {};
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kRawNote, r, (int) bytes.size());
    auto* n = static_cast<CRawNote*> (r);
    n->headCount = 1;
    n->Head (0) = TNoteHead {};
    n->Head (0).onVelocity = 80;
    n->size = (int16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
    int k = 0;
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
            for (int c = 0; c < 1920; c += 240, ++k)
            {
                // The offset lies between -11 and 11 clocks. For k = 1 at c = 240 it is 7 - 11 =
                // -4, giving clock 236; for k = 0 at c = 0 it would be -11, so the clock is held
                // at 0.
                const int clock = c + (k * 7) % 23 - 11 < 0 ? 0 : c + (k * 7) % 23 - 11;
                // Clocks are scaled to slots with integer division: clock 236 becomes slot 125.
                n->InitItem (0, clock, clock * 1024 / 1920);
                n->Head (0).pitch = (uint8_t) (55 + k % 24);
                // Lengths run from 200 to 236 clocks, just under an eighth's 240.
                n->Head (0).clocks = (int16_t) (200 + k % 37);
                cell.Items().InsertItemSorted (*n);
            }
}

void BM_TranscribeTake (benchmark::State& state)
{
    const int bars = (int) state.range (0);
    Model().Reset();
    SelectionState().Reset();
    RewriteOptions().Reset();
    CScore score;
    score.BuildEmpty (8, bars);
    score.MakeCurrent();
    FillTake (score);
    score.Relayout();
    score.GetSelection().Init (&score);
    for (auto _ : state)
    {
        state.PauseTiming();
        // Selected anew in each pass, untimed, so that every transcription starts from the same
        // range.
        score.GetSelection().SelectTrackRange (0, 0, 7, 8, false);
        state.ResumeTiming();
        auto task = std::make_unique<CNotateTask>();
        if (task->Start (&score, "Transcribe", cmd::Transcribe, 0))
            CUndoList (score).DoTask (std::move (task));
        state.PauseTiming();
        // The list is emptied after each pass, so a count other than 1 means that this pass made
        // no step or too many. A task that fails to start ends here too.
        if (score.GetUndoCount() != 1)
        {
            state.SkipWithError ("Transcribe made no undo step");
            break;
        }
        // Undoing brings the untranscribed take back for the next pass.
        CUndoList (score).Undo();
        score.ClearUndoList();
        state.ResumeTiming();
    }
    state.counters["per measure"] =
        benchmark::Counter (bars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Also reached after the break above, when steps may still be in the list.
    score.ClearUndoList();
    RewriteOptions().Reset();
    Model().Reset();
}
} // namespace

BENCHMARK (BM_TranscribeTake)->Arg (50)->Arg (200)->Arg (500)->Unit (benchmark::kMillisecond)->Iterations (2);
