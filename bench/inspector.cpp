// The inspector on a 64-track, 2,000-measure score: the "Edit Track" step with every cell
// of a track, the pages' refresh on a track change, the staff-style change, "Flat Beams"
// on every track, and the articulation page's "Apply" over every measure.

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/RawHead.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/Inspector.h"
#include "platform/Fonts.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstring>
#include <memory>

using namespace kantorel;

namespace
{
// Together 128,000 cells, which is what the steps over every track have to go through.
constexpr int kTracks = 64, kBars = 2000;

// The score, shown; track 0 has a note with an accent in every measure.
std::unique_ptr<CScore> BigScore()
{
    auto score = std::make_unique<CScore>();
    score->InitNew (kTracks, kBars, false);
    for (int t = 0; t < kTracks; ++t)
        score->GetTracks()[t].uniqueId = t + 1;
    // Only track 0 is given notes, 2,000 in all; the loop adds nothing to the other 63 tracks.
    for (int b = 0; b < kBars; ++b)
    {
        auto& items = score->GetTrkBar (0, b)->Items();
        alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
        auto* r = reinterpret_cast<CBarItem*> (bytes.data());
        r->Init (kEndMarkerType, kBarItemHeaderSize);
        // The order matters: the bare header comes first, then the type turns the buffer into a
        // note, and only after that is the cast to CNote below valid.
        ConstructItemByType (144, r, kMaxItemSize);
        r->InitItem (0, 0, 0);
        static_cast<CNote&> (*r).headCount = 1;
        // The mark has to go on the note inside the list, which the insert returns, and not on the
        // local buffer it was made from.
        auto* n = static_cast<CRawHead*> (items.InsertItemSorted (*r));
        TNoteMark mark;
        std::memset (&mark, 0, sizeof (mark));
        mark.Init (16, 0);
        CRawHead::AddMark (items, n, mark);
    }
    // Widened before the shift, as a 32-bit 1 can't be shifted by 40. The huge budget keeps the
    // size of a step over all cells from running into the undo limit.
    score->SetUndoBudget (int64_t (1) << 40);
    // The model holds a plain pointer while the caller owns the score, so each benchmark sets
    // shownScore to null before its score is freed.
    Model().shownScore = score.get();
    score->GetCurrentPos().track = 0;
    return score;
}
} // namespace

static void BM_BeginTrackEditAllCells (benchmark::State& state)
{
    auto score = BigScore();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (BeginTrackEdit (*score, true, -1, 0));
        // Taking the step off the undo list is not timed, and it keeps the list from growing from
        // pass to pass.
        state.PauseTiming();
        score->RemoveLastTask();
        state.ResumeTiming();
    }
    Model().shownScore = nullptr;
}
BENCHMARK (BM_BeginTrackEditAllCells)->Unit (benchmark::kMillisecond);

// Target: under 10 ms.
static void BM_RefreshOnTrackChange (benchmark::State& state)
{
    auto score = BigScore();
    CInspectorPage track (0), marks (1), expressions (2);
    for (auto* page : { &track, &marks, &expressions })
        page->setBounds (0, 0, 300, 760);
    int t = 0;
    for (auto _ : state)
    {
        // The track differs on each pass: 1, 2 and so on to 63, then (63 + 1) % 64 = 0 again. Each
        // refresh thus follows a real change of track.
        score->GetCurrentPos().track = t = (t + 1) % kTracks;
        RefreshInspector();
    }
    Model().shownScore = nullptr;
}
BENCHMARK (BM_RefreshOnTrackChange)->Unit (benchmark::kMillisecond);

static void BM_ChangeStaffStyle (benchmark::State& state)
{
    auto score = BigScore();
    int style = kTablatureStaff;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (ChangeStaffStyle (*score, 5, style));
        // The two styles take turns, so no pass asks for the style the last one has just set.
        style = style == kTablatureStaff ? kNormalStaff : kTablatureStaff;
        state.PauseTiming();
        score->RemoveLastTask();
        state.ResumeTiming();
    }
    Model().shownScore = nullptr;
}
BENCHMARK (BM_ChangeStaffStyle)->Unit (benchmark::kMillisecond);

// Ctrl + "Flat Beams": every track, one step each, every cell re-beamed.
static void BM_FlatBeamsAllTracks (benchmark::State& state)
{
    auto score = BigScore();
    bool on = true;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (ApplyShowFlag (*score, 0, 6, on, true));
        on = !on;
        state.PauseTiming();
        // One pass leaves a step for each track, so the whole list is cleared; removing the last
        // task alone would leave the other 63 behind.
        score->ClearUndoList();
        state.ResumeTiming();
    }
    Model().shownScore = nullptr;
}
BENCHMARK (BM_FlatBeamsAllTracks)->Unit (benchmark::kMillisecond)->Iterations (3);

static void BM_ApplyArticulationAllMeasures (benchmark::State& state)
{
    auto score = BigScore();
    TPlayback record {};
    for (auto _ : state)
    {
        // Raises the value before each apply, starting with 1, so that every pass brings a record
        // unlike the last one.
        record.velValue = (int16_t) (record.velValue + 1);
        benchmark::DoNotOptimize (ApplyArticulationEntry (*score, 0, 0, record));
        state.PauseTiming();
        score->RemoveLastTask();
        state.ResumeTiming();
    }
    Model().shownScore = nullptr;
}
BENCHMARK (BM_ApplyArticulationAllMeasures)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    platform::installPlatformLookAndFeel();
    platform::registerBundledFonts();
    // The preferences are filled in before the theme colours are applied, and both come before any
    // benchmark builds its score or pages.
    SetDefaultPreferences();
    ApplyThemeColours();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Model().shownScore = nullptr;
    // Releases the fonts while JUCE is still running; the initialiser at the top of main ends it
    // on return.
    platform::Fonts().Reset();
    return 0;
}
