// Making the multi-measure rests of a score of 16 tracks x 2,000 measures whose every
// tenth measure holds a note: one pass over the score per call. "measures/s" is the
// score's measures per second of that pass.

#include "items/DrawContext.h"
#include "items/ItemTypes.h"
#include "model/ModelState.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace kantorel;

namespace
{
void BM_MakeMultiRests (benchmark::State& state)
{
    Model().Reset();
    const int bars = 2000;
    for (auto _ : state)
    {
        state.PauseTiming();
        CScore score;
        score.BuildEmpty (16, bars);
        alignas (8) std::array<uint8_t, kMaxItemSize> note {};
        auto* n = reinterpret_cast<CBarItem*> (note.data());
        n->Init (kEndMarkerType, kBarItemHeaderSize);
        ConstructItemByType (ItemType::kNote, n, kMaxItemSize);
        for (int b = 0; b < bars; b += 10)
            score.GetTrkBar (b % 16, b)->Items().AppendItem (*n);
        score.MakeCurrent();
        state.ResumeTiming();
        score.MakeMultiRests (0, bars - 1, 2, 32767, nullptr);
        benchmark::DoNotOptimize (score.GetBars()[1].multiBarAmount);
        state.PauseTiming();
        if (score.GetBars()[1].multiBarAmount != 9)
            state.SkipWithError ("the rests did not form");
        Model().Reset();
        state.ResumeTiming();
    }
    state.counters["measures/s"] = benchmark::Counter ((double) bars, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK (BM_MakeMultiRests)->Unit (benchmark::kMillisecond);
