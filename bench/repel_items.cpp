// Collision avoidance of the symbols of one system: 12 staves, each cell holding notes, a
// dynamic and a hairpin that meet them. The repel pass over every cell of the system
// should stay under 16 ms.

#include "items/Dynamic.h"
#include "items/Hairpin.h"
#include "items/ItemOps.h"
#include "items/RawNote.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace kantorel;

namespace
{
constexpr int kTracks = 12, kBars = 4;

CBarItem* Record (std::array<uint8_t, kMaxItemSize>& bytes, int type, int clock)
{
    bytes.fill (0);
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (type, r, kMaxItemSize);
    r->InitItem (0, clock, clock * 1024 / 1920);
    return r;
}

std::unique_ptr<CScore> MakeSystem()
{
    auto score = std::make_unique<CScore>();
    score->BuildEmpty (kTracks, kBars, kBars, 4);
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes{};
    for (auto& t : score->GetTracks())
        for (auto& cell : t.Cells())
        {
            for (int beat = 0; beat < 4; ++beat)
            {
                auto& n = static_cast<CRawNote&> (*Record (bytes, ItemType::kNote, beat * 480));
                n.SetIndex (3);
                n.headCount = 1;
                n.Head (0) = TNoteHead{};
                n.Head (0).pitch = (uint8_t) (40 + beat);
                n.Head (0).sPos = (int8_t) (-12 - beat);
                n.Head (0).clocks = 480;
                n.size = (int16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
                cell.Items().InsertItemSorted (n);
            }
            cell.Items().InsertItemSorted (*Record (bytes, CDynamic::kType, 0));
            auto& h = static_cast<CHairpin&> (*Record (bytes, CHairpin::kType, 480));
            h.endSlot = 900;
            cell.Items().InsertItemSorted (h);
        }
    score->Relayout();
    return score;
}

// Every symbol starts where it meets the notes (no repel offset), as after an edit: the
// pass over the system moves its symbols and spaces the page's staves once at the end.
void RepelSystem (benchmark::State& state)
{
    auto score = MakeSystem();
    Prefs().Collisions = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (auto& t : score->GetTracks())
            for (auto& cell : t.Cells())
                for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
                    i->Ops().ResetRepelOffset (*i);
        state.ResumeTiming();
        RepelItemsInRange (*score, 0, kTracks - 1, 0, kBars - 1);
    }
    state.counters["cells"] = kTracks * kBars;
    Prefs().Collisions = false;
}
BENCHMARK (RepelSystem)->Unit (benchmark::kMillisecond);

// The same pass again once every symbol stands clear: nothing moves, the staves are not
// spaced again.
void RepelSettledSystem (benchmark::State& state)
{
    auto score = MakeSystem();
    Prefs().Collisions = true;
    RepelItemsInRange (*score, 0, kTracks - 1, 0, kBars - 1);
    for (auto _ : state)
        RepelItemsInRange (*score, 0, kTracks - 1, 0, kBars - 1);
    Prefs().Collisions = false;
}
BENCHMARK (RepelSettledSystem)->Unit (benchmark::kMillisecond);

// Cell by cell, each cell spacing the page's staves when its symbols moved, as a single
// edit does: the cost the pass over the system saves.
void RepelSystemCellByCell (benchmark::State& state)
{
    auto score = MakeSystem();
    Prefs().Collisions = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (auto& t : score->GetTracks())
            for (auto& cell : t.Cells())
                for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
                    i->Ops().ResetRepelOffset (*i);
        state.ResumeTiming();
        for (auto& t : score->GetTracks())
            for (auto& cell : t.Cells())
                cell.RepelItems();
    }
    Prefs().Collisions = false;
}
BENCHMARK (RepelSystemCellByCell)->Unit (benchmark::kMillisecond);

// One spacing of the page's staves.
void SpaceStavesOnce (benchmark::State& state)
{
    auto score = MakeSystem();
    for (auto _ : state)
        score->GetPages()[0].AutoSpaceStaves();
}
BENCHMARK (SpaceStavesOnce)->Unit (benchmark::kMillisecond);
} // namespace
