// Entering eighths one by one into a two-voice track, with automatic beaming and rests
// filling the voice. The per-entry figure is printed for 200 and 2,000 entries: it should
// stay within a factor of two when the cost of an entry does not grow with the score.

#include "items/ItemOps.h"
#include "items/RawNote.h"
#include "model/NoteEntry.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace kantorel;

namespace
{
// One track; voice 1 holds a half note in each half of every measure.
std::unique_ptr<CScore> MakeScore (int measures)
{
    auto score = std::make_unique<CScore>();
    score->BuildEmpty (1, measures, 4, 6);
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes{};
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kNote, r, kMaxItemSize);
    r->InitItem (1, 0, 0);
    auto& n = static_cast<CRawNote&> (*r);
    n.SetIndex (2);
    n.headCount = 1;
    n.Head (0) = TNoteHead{};
    n.Head (0).pitch = 55;
    n.Head (0).sPos = -5;
    n.size = (int16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
    for (auto& c : score->GetTracks()[0].Cells())
        for (int half = 0; half < 2; ++half)
        {
            r->clock = (int16_t) (half * 960);
            r->slot = (int16_t) (half * 512);
            c.Items().InsertItemSorted (*r);
        }
    return score;
}

void EnterEighths (benchmark::State& state)
{
    const int entries = (int) state.range (0);
    Prefs().Rests = true;
    Prefs().Beam = true;
    Prefs().AdvanceCursor = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto score = MakeScore (entries / 8);
        Model().shownScore = score.get();
        state.ResumeTiming();
        for (int e = 0; e < entries; ++e)
        {
            const int bar = e / 8;
            TScorePos pos;
            pos.track = 0;
            pos.bar = bar;
            pos.voice = 0;
            pos.staffVoice = {0, 0};
            pos.allVoices = false;
            pos.durationIndex = 4;
            pos.clock = (e % 8) * 240;
            pos.slot = score->GetBars()[bar].ClockToSlot (pos.clock, false);
            pos.staffPos = (e % 5) + 1;
            score->GetTrkBar (0, bar)->EnterNote (pos, false);
        }
        state.PauseTiming();
        Model().shownScore = nullptr;
        score.reset();
        state.ResumeTiming();
    }
    state.counters["per_entry"] =
        benchmark::Counter ((double) entries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (EnterEighths)->Arg (200)->Arg (2000)->Unit (benchmark::kMillisecond);
