// Item buffers: walking records by their own sizes, inserting into one cell buffer in
// clock order and at random clocks, and constructing one record of every type code.

#include "items/ItemBuffer.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

using namespace kantorel;

namespace
{
// Zeroed storage, large enough for an item of the biggest size, that is viewed as a CBarItem. The
// item lives inside the record, so the reference from Bar() is valid only as long as the record
// is.
struct Record
{
    alignas (8) uint8_t bytes[kMaxItemSize]{};
    CBarItem& Bar() { return *reinterpret_cast<CBarItem*> (bytes); }
    Record (int code, int clock)
    {
        ConstructItemByType (code, &Bar(), kMaxItemSize);
        Bar().InitItem (0, clock, 0);
    }
};

// Kinds of mixed sizes: clef 24, note 44, beam 50, data 20, hairpin 132, text 76.
constexpr int kMixedCodes[] = {18, 144, 16, 171, 19, 29};

void BM_WalkMixedRecords (benchmark::State& state)
{
    const int count = (int) state.range (0);
    CItemBuffer buffer;
    // The end marker goes in before the first record, here and in the insertion benchmarks, so
    // that the buffer is terminated from the start.
    buffer.EnsureEndMarker();
    std::array<std::unique_ptr<Record>, std::size (kMixedCodes)> records;
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = std::make_unique<Record> (kMixedCodes[i], 0);
    for (int i = 0; i < count; ++i)
    {
        // The six records are reused, so a deleted mark must be cleared again: record 3 is marked
        // at i = 3 and appended unmarked at i = 9. As 7 and 6 share no factor, the marks fall on
        // all six kinds in turn, at i = 3, 10, 17 and so on.
        CBarItem& r = records[(size_t) i % records.size()]->Bar();
        if (i % 7 == 3)
            r.MarkDeleted();
        else
            r.flags2 = 0;
        buffer.AppendItem (r);
    }
    for (auto _ : state)
    {
        // With the clocks at 0, adding clock + 1 counts the live records and makes the walk read
        // from each of them.
        int64_t live = 0;
        for (CBarItem* item = buffer.FirstLive(); item != nullptr; item = buffer.NextLive (item))
            live += item->clock + 1;
        benchmark::DoNotOptimize (live);
    }
    // Deleted records count too, because the walk has to step over them.
    state.SetItemsProcessed (state.iterations() * count);
    state.counters["bytes"] = (double) buffer.Length();
}
BENCHMARK (BM_WalkMixedRecords)->Arg (1'000'000)->Unit (benchmark::kMillisecond);

void BM_InsertInClockOrder (benchmark::State& state)
{
    const int count = (int) state.range (0);
    Record r (18, 0);
    for (auto _ : state)
    {
        CItemBuffer buffer;
        buffer.EnsureEndMarker();
        for (int i = 0; i < count; ++i)
        {
            // Maps 0 to count - 1 onto rising clocks below 32767, which fit 16 bits. The product
            // needs 64 bits: 99,999 x 32767 is about 3.3 billion. At 100,000 records neighbours
            // share clocks, as i = 0 to 3 all give 0.
            r.Bar().clock = (int16_t) (i * 32767LL / count);
            benchmark::DoNotOptimize (buffer.InsertItemSorted (r.Bar()));
        }
    }
    state.SetItemsProcessed (state.iterations() * count);
    // Rate and invert together yield seconds per insertion: 1,000 insertions in 50 microseconds
    // give 5e-8, which is 50 ns.
    state.counters["ns_per_insert"] = benchmark::Counter ((double) count * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_InsertInClockOrder)->Arg (1'000)->Arg (10'000)->Arg (100'000)->Unit (benchmark::kMillisecond);

void BM_InsertAtRandomClocks (benchmark::State& state)
{
    const int count = (int) state.range (0);
    Record r (18, 0);
    // The fixed seed makes the clocks repeatable between runs, while successive iterations go on
    // through the sequence.
    std::mt19937 random (7);
    std::uniform_int_distribution<int> clock (0, 32767);
    for (auto _ : state)
    {
        CItemBuffer buffer;
        buffer.EnsureEndMarker();
        for (int i = 0; i < count; ++i)
        {
            r.Bar().clock = (int16_t) clock (random);
            benchmark::DoNotOptimize (buffer.InsertItemSorted (r.Bar()));
        }
    }
    state.SetItemsProcessed (state.iterations() * count);
    state.counters["ns_per_insert"] = benchmark::Counter ((double) count * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Each random insertion moves the bytes behind it, so its cost grows with the cell.
BENCHMARK (BM_InsertAtRandomClocks)->Arg (1'000)->Arg (10'000)->Unit (benchmark::kMillisecond);
// Ten times the records means about a hundred times the bytes moved, so the largest size runs just
// once.
BENCHMARK (BM_InsertAtRandomClocks)->Arg (100'000)->Iterations (1)->Unit (benchmark::kMillisecond);

void BM_ConstructEveryTypeCode (benchmark::State& state)
{
    auto scratch = std::make_unique<Record> (255, 0);
    for (auto _ : state)
    {
        for (int code = 0; code < 256; ++code)
        {
            // Puts an end marker over the start of the previous record, so that each construction
            // begins from the same marker there.
            WriteEndMarker (scratch->bytes);
            benchmark::DoNotOptimize (ConstructItemByType (code, &scratch->Bar(), kMaxItemSize));
        }
    }
    state.SetItemsProcessed (state.iterations() * 256);
}
BENCHMARK (BM_ConstructEveryTypeCode);
} // namespace
