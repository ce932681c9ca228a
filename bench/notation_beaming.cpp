// Notation of a recorded performance: 40 raw notes a measure in 4 voices (20,000 notes over
// 500 measures), from 50 to 500 measures to show the cost per measure; and automatic
// beaming of a 2,000-measure track of eighths and sixteenths.

#include "items/AutoBeam.h"
#include "items/ItemContext.h"
#include "items/ItemBuffer.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Notation.h"
#include "items/Note.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace kantorel;

namespace
{
// A default TMeter with its default beaming set. Both benchmarks use it for their measures, which
// are 1920 clocks long.
TMeter Meter44()
{
    TMeter m;
    m.GetWidth();
    m.SetDefaultBeaming();
    return m;
}

// Makes an item in the scratch bytes, first as a bare end marker and then as the type the code
// names. The cast is unchecked, so T has to fit the code: CRawNote goes with 112, CNote with 144.
// The reference points into the scratch and is good only as long as that lives.
template <class T> T& Fresh (TItemScratch& scratch, int code)
{
    auto* r = reinterpret_cast<CBarItem*> (scratch.bytes);
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (code, r, (int) sizeof (scratch.bytes));
    return *static_cast<T*> (r);
}

// A played note: near the grid, a little early or late, held a little short.
void AddPlayed (CItemBuffer& cell, int clock, int length, int pitch, int voice, uint32_t& seed)
{
    // A linear congruential step that wraps in 32 bits. The values used come from the higher bits,
    // because the low bits of such a generator repeat after short periods.
    seed = seed * 1664525u + 1013904223u;
    const int jitter = (int) (seed >> 28) - 8; // -8 .. 7 clocks
    TItemScratch s;
    auto& n = Fresh<CRawNote> (s, 112);
    n.headCount = 1;
    n.Head (0).pitch = (uint8_t) pitch;
    n.Head (0).sPos = (int8_t) (pitch - 71);
    // Shortened by 20 to 35 clocks: a note of 240 is held for 205 to 220, one of 120 for 85 to
    // 100, so the length stays positive.
    n.Head (0).clocks = (int16_t) (length - 20 - (int) ((seed >> 20) & 15));
    n.Head (0).offsetTime = (int16_t) jitter;
    n.Head (0).onVelocity = 80;
    // An item's size depends on its head count, so it is computed after the count is set and
    // before the item goes into the cell.
    n.SetSize (n.ComputeSize());
    // The clock stays on the grid; the jitter is kept apart in offsetTime.
    n.clock = (int16_t) clock;
    n.SetVoice (voice);
    n.SetFlag (CRawNote::kWasRecorded, true);
    // Performance writes one voice after another, so clocks start again at 0 within a cell, and a
    // plain append would leave them out of order.
    cell.InsertItemSorted (n);
}

// Ten notes a voice in each 4/4 measure, in a rhythm of eighths and sixteenths that
// shifts from measure to measure and voice to voice.
std::vector<CItemBuffer> Performance (int measures)
{
    // The lengths add up to 1920 clocks, one measure. Reading them from a shifted start keeps that
    // sum, so every voice fills its measure: measure 1, voice 2 starts at entry 3.
    static constexpr int kRhythm[10] = {240, 120, 120, 240, 240, 120, 120, 240, 240, 240};
    std::vector<CItemBuffer> cells ((size_t) measures);
    // The fixed seed gives the same performance in every run, so timings can be compared.
    uint32_t seed = 7;
    for (int b = 0; b < measures; ++b)
        for (int v = 0; v < 4; ++v)
        {
            int clock = 0;
            for (int k = 0; k < 10; ++k)
            {
                const int length = kRhythm[(k + b + v) % 10];
                AddPlayed (cells[(size_t) b], clock, length, 60 + 5 * v + (k % 7), v, seed);
                clock += length;
            }
        }
    return cells;
}

void NotateRecordedPerformance (benchmark::State& state)
{
    const int measures = (int) state.range (0);
    const std::vector<CItemBuffer> performance = Performance (measures);
    const TMeter meter = Meter44();
    int64_t notes = 0;
    for (const auto& c : performance)
        notes += c.CountItems();
    for (auto _ : state)
    {
        state.PauseTiming();
        // Notation changes the cells, so each iteration works on fresh copies, made while the
        // timer is paused.
        std::vector<CItemBuffer> cells ((size_t) measures);
        for (int b = 0; b < measures; ++b)
            performance[(size_t) b].CopyTo (cells[(size_t) b]);
        std::vector<TNotateBar> bars ((size_t) measures);
        // These entries point into cells, which must not be resized while bars is in use.
        for (int b = 0; b < measures; ++b)
            bars[(size_t) b] = {&cells[(size_t) b], meter};
        NotateSetup (120, true, true, true);
        state.ResumeTiming();
        for (int v = 0; v < 4; ++v)
            benchmark::DoNotOptimize (NotateRange (bars.data(), measures, 0, v));
    }
    // The settings are shared, so they are put back for whatever runs next.
    NotationSettings().Reset();
    const double done = (double) state.iterations();
    state.counters["raw notes"] = (double) notes;
    state.counters["notes/s"] = benchmark::Counter (done * (double) notes, benchmark::Counter::kIsRate);
    // The inverted rate is seconds per measure; it should stay level from 50 to 500 measures.
    state.counters["measure"] =
        benchmark::Counter (done * measures, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each measure: four eighths, then eight sixteenths.
std::vector<CItemBuffer> EighthsAndSixteenths (int measures)
{
    std::vector<CItemBuffer> cells ((size_t) measures);
    for (int b = 0; b < measures; ++b)
    {
        int clock = 0;
        for (int k = 0; k < 12; ++k)
        {
            TItemScratch s;
            auto& n = Fresh<CNote> (s, 144);
            n.headCount = 1;
            n.Head (0).pitch = (uint8_t) (64 + k % 5);
            n.Head (0).sPos = (int8_t) (k % 5 - 4);
            // Index 4 goes with the 240-clock notes and 5 with the 120-clock ones. Together 4 x
            // 240 + 8 x 120 = 1920 clocks fill the measure.
            n.SetIndex (k < 4 ? 4 : 5);
            n.SetSize (n.ComputeSize());
            n.clock = (int16_t) clock;
            // Scales the 1920 clocks of a measure to 1024 slots: clock 240 becomes 128, and the
            // last note at 1800 becomes 960.
            n.slot = (int16_t) (clock * 1024 / 1920);
            cells[(size_t) b].InsertItemSorted (n);
            clock += k < 4 ? 240 : 120;
        }
    }
    return cells;
}

void AutoBeamTrack (benchmark::State& state)
{
    const int measures = (int) state.range (0);
    const std::vector<CItemBuffer> track = EighthsAndSixteenths (measures);
    const TMeter meter = Meter44();
    int beams = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<CItemBuffer> cells ((size_t) measures);
        for (int b = 0; b < measures; ++b)
            track[(size_t) b].CopyTo (cells[(size_t) b]);
        state.ResumeTiming();
        for (auto& cell : cells)
        {
            // Must come before AutoBeam, which is given no cell and works on the one set up here.
            BeginAutoBeam (cell, meter, true, 0, 0, kUnplacedContext);
            benchmark::DoNotOptimize (AutoBeam ({0, 0}, 0, 0x7fff));
        }
        state.PauseTiming();
        // Cleared each time, so the counter shows the beams of one track and not a sum over
        // iterations. Counting is done with the timer paused.
        beams = 0;
        for (auto& cell : cells)
            for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
                beams += it->type == 16;
        state.ResumeTiming();
    }
    state.counters["beams"] = beams;
    state.counters["measures/s"] =
        benchmark::Counter ((double) state.iterations() * measures, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (NotateRecordedPerformance)->Arg (50)->Arg (100)->Arg (250)->Arg (500)->Unit (benchmark::kMillisecond);
BENCHMARK (AutoBeamTrack)->Arg (2000)->Unit (benchmark::kMillisecond);
