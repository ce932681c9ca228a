// Renumbering, measure spacing and undo over large documents. Per-measure figures are
// printed at 200 and 2,000 measures: they should agree when the cost grows linearly.
// The one-note task, its undo and its redo are printed per task at both sizes, with the
// bytes an entry holds: both should not depend on the size of the score.

#include "edit/ScoreTask.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "edit/UndoList.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using namespace kantorel;

namespace
{
constexpr int kTracks = 64;

struct TRecord
{
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    CBarItem* Bar() { return reinterpret_cast<CBarItem*> (bytes.data()); }
    TRecord (int code, int clock, int durationIndex)
    {
        Bar()->Init (kEndMarkerType, kBarItemHeaderSize);
        ConstructItemByType (code, Bar(), kMaxItemSize);
        Bar()->InitItem (0, clock, 0);
        static_cast<CRawHead*> (Bar())->SetIndex (durationIndex);
    }
};

// A document of 64 tracks; with notes, every cell holds sixteen sixteenths.
std::unique_ptr<CScore> MakeScore (int measures, bool notes)
{
    auto score = std::make_unique<CScore>();
    score->BuildEmpty (kTracks, measures, 4, 6);
    if (notes)
    {
        TRecord sixteenth (144, 0, 5);
        for (auto& t : score->GetTracks())
            for (auto& c : t.Cells())
                for (int k = 0; k < 16; ++k)
                {
                    sixteenth.Bar()->clock = (int16_t) (k * 120);
                    c.Items().AppendItem (*sixteenth.Bar());
                }
    }
    return score;
}

void PerMeasure (benchmark::State& state, int measures)
{
    state.counters["per_measure"] = benchmark::Counter ((double) measures,
                                                        benchmark::Counter::kIsIterationInvariantRate
                                                            | benchmark::Counter::kInvert);
}

void BM_Renumber (benchmark::State& state)
{
    const int measures = (int) state.range (0);
    auto score = MakeScore (measures, false);
    for (auto _ : state)
    {
        score->Renumber();
        benchmark::DoNotOptimize (score->GetCachedCount (3));
    }
    PerMeasure (state, measures);
}
BENCHMARK (BM_Renumber)->Arg (200)->Arg (2000)->Unit (benchmark::kMillisecond);

// Renumbering touches every cell and staff once: about 12 KB a measure with 64 tracks.
// 200 measures stay in the processor's caches between warm iterations while 2,000 do
// not, so the warm figures compare cache speed with memory speed. Here the caches are
// filled with other data before each pass, as after an edit, so both sizes pay the
// memory's streaming rate and the per-measure figures compare the work itself.
void BM_RenumberColdCache (benchmark::State& state)
{
    const int measures = (int) state.range (0);
    auto score = MakeScore (measures, false);
    std::vector<uint8_t> other ((size_t) 96 << 20);
    uint8_t stamp = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ++stamp;
        for (size_t k = 0; k < other.size(); k += 64)
            other[k] = stamp;
        benchmark::ClobberMemory();
        state.ResumeTiming();
        score->Renumber();
        benchmark::DoNotOptimize (score->GetCachedCount (3));
    }
    PerMeasure (state, measures);
}
BENCHMARK (BM_RenumberColdCache)->Arg (200)->Arg (2000)->Unit (benchmark::kMillisecond)->Iterations (60);

void BM_SpaceDenseMeasure (benchmark::State& state)
{
    auto score = MakeScore (1, true);
    score->MakeCurrent();
    for (auto _ : state)
        benchmark::DoNotOptimize (score->GetBars()[0].CalcSpacing (true));
}
BENCHMARK (BM_SpaceDenseMeasure)->Unit (benchmark::kMicrosecond);

void BM_SpaceWholeScore (benchmark::State& state)
{
    const int measures = (int) state.range (0);
    auto score = MakeScore (measures, true);
    score->MakeCurrent();
    for (auto _ : state)
        for (auto& bar : score->GetBars())
            benchmark::DoNotOptimize (bar.CalcSpacing (true));
    PerMeasure (state, measures);
}
BENCHMARK (BM_SpaceWholeScore)->Arg (200)->Arg (2000)->Unit (benchmark::kMillisecond)->Iterations (2);

// One task: saves a cell and adds an item to it.
class CEditTask : public CScoreTask
{
public:
    explicit CEditTask (int cell) : cell (cell) {}
    void Execute() override
    {
        const int t = cell % kTracks, b = cell / kTracks % GetScore()->GetBars().Count();
        SaveTrackBar (t, b);
        TRecord dynamic (20, 0, 0);
        GetScore()->GetTrkBar (t, b)->AddItem (*dynamic.Bar());
        SetChanged();
    }

private:
    int cell;
};

// One task that adds a note to one cell: its run and push (Begin, save, change), with the
// bytes its entry holds.
void BM_OneNoteTask (benchmark::State& state)
{
    auto score = MakeScore ((int) state.range (0), false);
    score->MakeCurrent();
    int i = 0;
    for (auto _ : state)
    {
        auto task = std::make_unique<CEditTask> (i++ * 7);
        task->Begin (score.get(), "Edit");
        CUndoList (*score).DoTask (std::move (task));
    }
    state.counters["bytes_per_entry"] = (double) score->GetUndoBytes() / std::max (score->GetUndoCount(), 1);
    score->ClearUndoList();
}
BENCHMARK (BM_OneNoteTask)->Arg (200)->Arg (2000)->Unit (benchmark::kMicrosecond);

// Undo (or redo) of one such task; the list of 1,000 is walked back and forth, and the
// steps in the other direction are not timed.
void UndoOrRedoOne (benchmark::State& state, bool undo)
{
    auto score = MakeScore ((int) state.range (0), false);
    score->MakeCurrent();
    for (int i = 0; i < 1000; ++i)
    {
        auto task = std::make_unique<CEditTask> (i * 7);
        task->Begin (score.get(), "Edit");
        CUndoList (*score).DoTask (std::move (task));
    }
    const auto rewind = [&score, undo]
    {
        while (undo ? score->GetUndoIndex() < score->GetUndoCount() : score->GetUndoIndex() > 0)
            undo ? CUndoList (*score).Redo() : CUndoList (*score).Undo();
    };
    rewind();
    for (auto _ : state)
    {
        if (undo ? score->GetUndoIndex() == 0 : score->GetUndoIndex() == score->GetUndoCount())
        {
            state.PauseTiming();
            rewind();
            state.ResumeTiming();
        }
        undo ? CUndoList (*score).Undo() : CUndoList (*score).Redo();
    }
    state.counters["bytes_per_entry"] = (double) score->GetUndoBytes() / std::max (score->GetUndoCount(), 1);
    score->ClearUndoList();
}

void BM_UndoOneNote (benchmark::State& state)
{
    UndoOrRedoOne (state, true);
}
BENCHMARK (BM_UndoOneNote)->Arg (200)->Arg (2000)->Unit (benchmark::kMicrosecond);

void BM_RedoOneNote (benchmark::State& state)
{
    UndoOrRedoOne (state, false);
}
BENCHMARK (BM_RedoOneNote)->Arg (200)->Arg (2000)->Unit (benchmark::kMicrosecond);

void BM_UndoRedo1000Tasks (benchmark::State& state)
{
    auto score = MakeScore (200, false);
    score->MakeCurrent();
    for (int i = 0; i < 1000; ++i)
    {
        auto task = std::make_unique<CEditTask> (i * 7);
        task->Begin (score.get(), "Edit");
        CUndoList (*score).DoTask (std::move (task));
    }
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
            CUndoList (*score).Undo();
        for (int i = 0; i < 1000; ++i)
            CUndoList (*score).Redo();
    }
    state.counters["per_task"] = benchmark::Counter (2000.0, benchmark::Counter::kIsIterationInvariantRate
                                                                 | benchmark::Counter::kInvert);
    score->ClearUndoList();
}
BENCHMARK (BM_UndoRedo1000Tasks)->Unit (benchmark::kMillisecond);
} // namespace
