// The clock step with 10,000 pending events, and filling one bar of a 64-track dense
// score ahead.

#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/Score.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace kantorel;

namespace
{
void AddNote (CScore& score, int track, int bar, int clock, int pitch)
{
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kNote, r, kMaxItemSize);
    r->InitItem (0, clock, 0);
    auto& n = *static_cast<CNote*> (r);
    n.headCount = 1;
    n.SetIndex (5);
    n.Head (0).pitch = (uint8_t) pitch;
    n.Head (0).clocks = 120;
    n.SetSize (n.ComputeSize());
    score.tracks[track].Cells()[bar].AddItem (n);
}

void Step (benchmark::State& state)
{
    CScore score;
    score.BuildEmpty (1, 2);
    auto& player = ThePlayer();
    for (auto _ : state)
    {
        state.PauseTiming();
        player.Start (&score, {}, 0, 0, false, false);
        for (int i = 0; player.HasRoomFor (1); ++i)
        {
            TPlayEvent e;
            e.time = 1000000 + i;
            e.kind = PlayEventKind::kShortMessage;
            player.InsertEvent (e);
        }
        state.ResumeTiming();
        for (int c = 0; c < 100; ++c)
            player.Step();
    }
    state.counters["us_per_step"] = benchmark::Counter (100 * state.iterations(), benchmark::Counter::kIsRate
                                                                                     | benchmark::Counter::kInvert);
}
BENCHMARK (Step)->Unit (benchmark::kMicrosecond);

void FillAhead (benchmark::State& state)
{
    CScore score;
    score.BuildEmpty (64, 2);
    for (int t = 0; t < 64; ++t)
        for (int c = 0; c < 1920; c += 120)
            AddNote (score, t, 0, c, 40 + (t + c / 120) % 40);
    auto& player = ThePlayer();
    for (auto _ : state)
    {
        player.Start (&score, {}, 0, 0, false, false);
        player.FillAhead (1920);
        benchmark::DoNotOptimize (player.CountEvents());
    }
}
BENCHMARK (FillAhead)->Unit (benchmark::kMillisecond);
} // namespace

