// The clock step and the audio tick with 10,000 pending events, some due in the steps
// measured, and filling one bar of a 64-track dense score ahead.

#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/Score.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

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
    score.GetTracks()[track].Cells()[bar].AddItem (n);
}

// The Time column is the time of 100 steps with 10,000 events pending, of which the
// argument's number fall due at each of the steps (the rest lie beyond them, so that the
// list is full); us_per_step is the time of one step in microseconds, averaged over the
// iterations. The events go out to no port, so the figure is the scheduler's own.
void Step (benchmark::State& state)
{
    const int duePerStep = (int) state.range (0);
    CScore score;
    score.BuildEmpty (1, 2);
    auto& player = ThePlayer();
    constexpr int kSteps = 100;
    double microseconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        player.Start (&score, {}, 0, 0, false, false);
        TPlayEvent e;
        e.kind = PlayEventKind::kShortMessage;
        e.data1 = 0xb0;
        for (int c = 1; c <= kSteps; ++c)
            for (int k = 0; k < duePerStep; ++k)
            {
                e.time = c;
                player.InsertEvent (e);
            }
        for (int i = 0; player.HasRoomFor (1); ++i)
        {
            e.time = 1000000 + i;
            player.InsertEvent (e);
        }
        // Clock 0, before the window: what the fill put at the start goes out here.
        player.Step();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < kSteps; ++c)
            player.Step();
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        microseconds += elapsed.count() / kSteps;
    }
    state.counters["due_per_step"] = duePerStep;
    state.counters["us_per_step"] = benchmark::Counter (microseconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK (Step)->Arg (0)->Arg (1)->Arg (10)->Unit (benchmark::kMicrosecond);

// The audio thread's share: 100 clock ticks (one clock each, at a tempo of 125 quarter
// notes a minute) with the same events pending, the argument's number due at each;
// us_per_tick as us_per_step above.
void Tick (benchmark::State& state)
{
    const int duePerTick = (int) state.range (0);
    CScore score;
    score.BuildEmpty (1, 2);
    auto& player = ThePlayer();
    constexpr int kTicks = 100;
    double microseconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        player.Start (&score, {}, 0, 0, false, false);
        TPlayEvent e;
        e.kind = PlayEventKind::kShortMessage;
        e.data1 = 0xb0;
        for (int c = 0; c <= kTicks + 1; ++c)
            for (int k = 0; k < duePerTick; ++k)
            {
                e.time = c;
                player.InsertEvent (e);
            }
        for (int i = 0; player.HasRoomFor (1); ++i)
        {
            e.time = 1000000 + i;
            player.InsertEvent (e);
        }
        TheMidi().StartClock();
        PlaybackClock().tempo = 12500;
        PlaybackTick(); // the start's re-anchoring tick
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < kTicks; ++c)
            PlaybackTick();
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        microseconds += elapsed.count() / kTicks;
        state.PauseTiming();
        TheMidi().StopClock();
        state.ResumeTiming();
    }
    state.counters["due_per_tick"] = duePerTick;
    state.counters["us_per_tick"] = benchmark::Counter (microseconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK (Tick)->Arg (0)->Arg (1)->Arg (10)->Unit (benchmark::kMicrosecond);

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

