// Re-applying a drum map to 1,000 drum measures whose hi-hat belongs to another voice than
// the one it is written in: every measure splits its heads and the voices are notated
// again. The whole pass should stay under a second.

#include "items/ItemOps.h"
#include "items/RawNote.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace kantorel;

namespace
{
// A single stack buffer acts as the pattern for every note: its heads, clock and slot are
// rewritten before each insert, while index, head count and size are set once.
std::unique_ptr<CScore> MakeDrumScore (int measures)
{
    auto score = std::make_unique<CScore>();
    score->BuildEmpty (1, measures, 4, 6);
    auto& t = score->GetTracks()[0];
    t.trackType = CTrack::kDrumTrack;
    t.clef = 12;
    for (auto& p : t.drumMap)
        p = TDrumPart{60, 0, 0, 0, 0};
    t.drumMap[0] = TDrumPart{36, 0, -7, 0, 0};
    t.drumMap[1] = TDrumPart{38, 0, 1, 0, 0};
    // The hi-hat's fourth value is 1 where the other two parts have 0, so pitch 42 is the head
    // that has to leave voice 0.
    t.drumMap[2] = TDrumPart{42, 6, 5, 1, 0};
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes{};
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kNote, r, kMaxItemSize);
    r->InitItem (0, 0, 0);
    auto& n = static_cast<CRawNote&> (*r);
    n.SetIndex (3);
    n.headCount = 2;
    // An item's size depends on its head count, so the two must change together: here the fixed
    // part plus two heads.
    n.size = (int16_t) (CRawNote::kFixedPart + 2 * sizeof (TNoteHead));
    for (auto& c : t.Cells())
        for (int beat = 0; beat < 4; ++beat)
        {
            n.Head (0) = TNoteHead{};
            n.Head (0).pitch = beat % 2 == 0 ? 36 : 38;
            n.Head (0).clocks = 480;
            n.Head (1) = TNoteHead{};
            n.Head (1).pitch = 42;
            n.Head (1).sPos = 5;
            n.Head (1).clocks = 480;
            // A measure spans 1920 clocks and 1024 slots, so beat 3 lands on clock 1440 and slot
            // 768.
            r->clock = (int16_t) (beat * 480);
            r->slot = (int16_t) (beat * 256);
            c.Items().InsertItemSorted (*r);
        }
    return score;
}

void ApplyDrumMap (benchmark::State& state)
{
    for (auto _ : state)
    {
        // Applying the map changes the score, so each pass gets a fresh one, built outside the
        // timing.
        state.PauseTiming();
        auto score = MakeDrumScore (1000);
        Model().shownScore = score.get();
        state.ResumeTiming();
        score->GetTracks()[0].ApplyDrumMap();
        state.PauseTiming();
        // The model holds a bare pointer, which must be cleared before the score is freed.
        Model().shownScore = nullptr;
        score.reset();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (ApplyDrumMap)->Unit (benchmark::kMillisecond)->Iterations (3);
