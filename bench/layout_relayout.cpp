// Full relayout of a score of dense notes (measure states, system and page breaking,
// relinking and justification): 4 tracks of 200 measures, and 64 tracks of 200 to 2,000
// measures. The counter "bars/s" is measures laid out per second; its per-measure cost
// should stay flat from 200 to 2,000 measures.

#include "items/Note.h"
#include "items/DrawContext.h"
#include "model/ModelState.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace kantorel;

namespace
{
void FillDense (CScore& score)
{
    alignas (8) uint8_t bytes[kMaxItemSize] {};
    auto& proto = *reinterpret_cast<CNote*> (bytes);
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
            for (int n = 0; n < 8; ++n) // eighth notes
            {
                std::memset (bytes, 0, sizeof (bytes));
                proto.Init (144, CRawNote::kFixedPart + 16);
                proto.clock = (int16_t) (n * 240);
                proto.SetIndex (4);
                proto.headCount = 1;
                proto.Head (0).pitch = (uint8_t) (60 + n);
                cell.AddItem (proto);
            }
}

void BM_Relayout (benchmark::State& state)
{
    Model().Reset();
    const int tracks = (int) state.range (0);
    const int bars = (int) state.range (1);
    CScore score;
    score.BuildEmpty (tracks, bars);
    FillDense (score);
    Model().shownScore = &score;
    for (auto _ : state)
    {
        score.Relayout();
        benchmark::DoNotOptimize (score.GetPages().Count());
    }
    state.counters["bars/s"] = benchmark::Counter ((double) bars, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["pages"] = (double) score.GetPages().Count();
    Model().Reset();
}
} // namespace

BENCHMARK (BM_Relayout)->Args ({ 4, 200 })->Args ({ 64, 200 })->Args ({ 64, 2000 })->Unit (benchmark::kMillisecond);
