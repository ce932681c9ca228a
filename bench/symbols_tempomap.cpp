// Rebuilding the tempo map of a score with 1,000 tempo changes: 250 measures of 4/4 with
// a tempo mark on every beat, and 1,000 measures with one mark each.

#include "items/ItemBuffer.h"
#include "items/Tempo.h"
#include "items/TempoMap.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kantorel;

namespace
{
// Fills measures with evenly spaced tempo marks and times BuildTempoMap over them, reusing one map
// for all rounds. Both runs hold 1,000 marks, so they differ in the number of measures the marks
// are spread over. The input is built once, before timing starts.
struct Score
{
    // Sized once in the constructor and not resized after, because measures keeps pointers to its
    // elements.
    std::vector<CItemBuffer> lists;
    std::vector<TTempoMeasure> measures;

    Score (int measureCount, int marksPerMeasure) : lists ((size_t) measureCount)
    {
        int tempo = 6000;
        for (int i = 0; i < measureCount; ++i)
        {
            for (int k = 0; k < marksPerMeasure; ++k)
            {
                CTempo mark{};
                mark.InitTempo (tempo, 3, false);
                // With 4 marks a measure the clocks are 0, 480, 960 and 1440.
                mark.clock = (int16_t) (k * 1920 / marksPerMeasure);
                lists[(size_t) i].InsertItemSorted (mark);
                tempo = tempo >= 20000 ? 6000 : tempo + 37;
            }
            TTempoMeasure m;
            m.index = i;
            m.startClock = 1920 * i;
            m.items = &lists[(size_t) i];
            measures.push_back (m);
        }
    }
};

void RebuildTempoMap (benchmark::State& state)
{
    const int measures = (int) state.range (0);
    // Whole division: 250 measures get 4 marks each, 1000 get 1; an argument above 1000 would get
    // none.
    Score score (measures, 1000 / measures);
    TTempoMap map;
    for (auto _ : state)
    {
        const double length = BuildTempoMap (map, score.measures);
        benchmark::DoNotOptimize (length);
    }
    state.counters["points"] = map.Count();
    state.counters["rebuilds/s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (RebuildTempoMap)->Arg (250)->Arg (1000)->Unit (benchmark::kMicrosecond);
