// Switching every track of a 64-track score between concert and transposed display. The
// per-measure figure is printed at 200 and 2,000 measures: it should agree when the cost
// grows linearly with the score.

#include "items/ItemOps.h"
#include "items/RawNote.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace kantorel;

namespace
{
// The 64 tracks get identical content: four one-head notes a measure, written from one buffer
// whose head and position are renewed for each insert.
std::unique_ptr<CScore> MakeScore (int measures)
{
    auto score = std::make_unique<CScore>();
    score->BuildEmpty (64, measures, 4, 6);
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes{};
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kNote, r, kMaxItemSize);
    r->InitItem (0, 0, 0);
    auto& n = static_cast<CRawNote&> (*r);
    n.SetIndex (3);
    n.headCount = 1;
    n.size = (int16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
    for (auto& t : score->GetTracks())
    {
        // A nonzero transposition on each track gives the toggle something to shift.
        t.transposeSteps = 2;
        for (auto& c : t.Cells())
            for (int beat = 0; beat < 4; ++beat)
            {
                n.Head (0) = TNoteHead{};
                // Beats 0 to 3 get pitches 60 to 63.
                n.Head (0).pitch = (uint8_t) (60 + beat);
                r->clock = (int16_t) (beat * 480);
                r->slot = (int16_t) (beat * 256);
                c.Items().InsertItemSorted (*r);
            }
    }
    return score;
}

void ToggleTransposed (benchmark::State& state)
{
    const int measures = (int) state.range (0);
    auto score = MakeScore (measures);
    Model().shownScore = score.get();
    // Toggling twice goes to the other display and back, so the two iterations time one switch in
    // each direction on the same score.
    for (auto _ : state)
        score->ToggleTransposed();
    // Cleared while the score still exists, as the local owner frees it on return.
    Model().shownScore = nullptr;
    // The inverted rate is time divided by measures times iterations: 0.4 s for two passes over
    // 200 measures gives 1 ms.
    state.counters["per_measure"] = benchmark::Counter (
        (double) measures, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (ToggleTransposed)->Arg (200)->Arg (2000)->Unit (benchmark::kMillisecond)->Iterations (2);
