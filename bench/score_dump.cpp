// score-dump's full text of a score built in code: four tracks of n measures, each cell
// holding its default rest. The time per byte should stay flat as n grows (linear).

#include "exchange/ScoreDump.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace kantorel;

namespace
{
void BM_DumpScore (benchmark::State& state)
{
    CScore score;
    score.BuildEmpty (4, (int) state.range (0), 4, 4);
    if (score.GetBars().Count() != (int) state.range (0))
    {
        state.SkipWithError ("the score was not built");
        return;
    }
    const auto bytes = (int64_t) DumpScore (score).getNumBytesAsUTF8();
    for (auto _ : state)
    {
        auto text = DumpScore (score);
        benchmark::DoNotOptimize (text);
    }
    state.SetLabel (std::to_string (bytes) + " bytes");
    state.SetBytesProcessed (state.iterations() * bytes);
    state.SetComplexityN (state.range (0));
}
BENCHMARK (BM_DumpScore)->RangeMultiplier (4)->Range (1000, 64000)->Unit (benchmark::kMillisecond)->Complexity();
} // namespace
