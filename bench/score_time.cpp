// Finding the measure and clock of a time on a score of 2,000 measures with 200 tempo
// marks: TimeToPosition against its peer, the clock-by-clock scan. Both answer the same
// 200 times spread over the score; the scan's time per lookup over TimeToPosition's is
// the speed-up (100x or more is the target). The benchmark stops with an error when the
// two disagree.

#include "items/DrawContext.h"
#include "items/Tempo.h"
#include "model/ModelState.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

using namespace kantorel;

namespace
{
struct TFixture
{
    CScore score;
    std::vector<double> times;
    TFixture()
    {
        Model().Reset();
        score.BuildEmpty (1, 2000);
        for (int k = 0; k < 200; ++k)
        {
            alignas (8) std::array<uint8_t, CTempo::kSize + 8> bytes {};
            auto* mark = reinterpret_cast<CTempo*> (bytes.data());
            mark->InitTempo (6000 + (k * 37) % 12000, 3, false);
            mark->clock = (int16_t) ((k * 480) % 1920);
            auto& bar = score.GetBars()[k * 10 + 3];
            bar.Items().AppendItem (*mark);
            bar.UpdateItemCache();
        }
        score.Renumber();
        score.UpdateBarStates();
        score.RebuildTempoMap();
        const double end = score.ClockToTime (1999, 1919);
        for (int k = 0; k < 200; ++k)
            times.push_back (end * (k + 0.5) / 200.0);
    }
    ~TFixture()
    {
        Model().Reset();
    }
    std::pair<int, int> Scan (double time) const
    {
        const auto& s = score;
        if (s.GetBars()[0].smpteTime >= time)
            return {0, 0};
        int bar = s.GetBars().Count() - 1;
        bool last = true;
        for (int b = 1; b < s.GetBars().Count(); ++b)
            if (s.GetBars()[b].smpteTime > time)
            {
                bar = b - 1;
                last = false;
                break;
            }
        const int length = s.GetBars()[bar].GetLength();
        for (int c = 0; c < length; ++c)
            if (s.ClockToTime (bar, c) >= time)
                return {bar, c};
        return {bar, last ? length - 1 : 0};
    }
};

void BM_TimeToPosition (benchmark::State& state)
{
    TFixture f;
    for (const double t : f.times)
    {
        TScorePos pos;
        f.score.TimeToPosition (t, pos);
        if (std::make_pair (pos.bar, pos.clock) != f.Scan (t))
            state.SkipWithError ("TimeToPosition and the scan disagree");
    }
    for (auto _ : state)
        for (const double t : f.times)
        {
            TScorePos pos;
            f.score.TimeToPosition (t, pos);
            benchmark::DoNotOptimize (pos.clock);
        }
    state.counters["lookups/s"] = benchmark::Counter ((double) f.times.size(), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ClockScan (benchmark::State& state)
{
    TFixture f;
    for (auto _ : state)
        for (const double t : f.times)
            benchmark::DoNotOptimize (f.Scan (t));
    state.counters["lookups/s"] = benchmark::Counter ((double) f.times.size(), benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK (BM_TimeToPosition)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ClockScan)->Unit (benchmark::kMillisecond);
