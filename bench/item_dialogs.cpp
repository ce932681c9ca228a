// Two costs of the item edit dialogs, in a GUI session of their own. No window is shown,
// so no display is needed (on a bare Xvfb without a window manager, run it with DISPLAY
// unset: JUCE would look for the manager's atoms).
//
// "Change all of this type" of the dynamic dialog with "In entire score", over 64 tracks
// of 2,000 measures holding a dynamic in every cell (target: under 100 ms). Each run
// opens the task on the first dynamic, ticks the box and clicks Done at once, and times
// the step to its end, which gives every other dynamic the first one's value; the undo between runs is
// not timed.
//
// A key typed into the text dialog's field of 4,000 characters in 50 runs of fonts: the
// character inserted at the middle and the field written into the scratch record, as
// each key does (target: under 5 ms a key); taking the character out again is not timed.

#include "dialogs/TextItemEditor.h"
#include "edit/DynamicDlg.h"
#include "edit/ItemDialogs.h"
#include "edit/UndoList.h"
#include "items/Dynamic.h"
#include "items/ItemOps.h"
#include "items/ItemScratch.h"
#include "items/Text.h"
#include "items/ItemTypes.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "platform/Fonts.h"
#include "util/CommandIds.h"
#include "widgets/Dialog.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>

using namespace kantorel;

namespace
{
void BM_DynamicInEntireScore64x2000 (benchmark::State& state)
{
    std::map<juce::String, std::function<std::unique_ptr<CScoreTask> (CScore&, const juce::String&, int, int)>> makers;
    InstallItemDialogs ({ [&] (const juce::String& n, auto maker) { makers[n] = maker; }, nullptr, nullptr });
    // The user ticks "In entire score" and clicks Done ("Include values" is on).
    ItemDialogs().run = [] (CDialog& dialog, const juce::String&, juce::Rectangle<int>)
    {
        auto& d = static_cast<CDynamicDlg&> (dialog);
        d.inEntireScore.setToggleState (true, juce::dontSendNotification);
        d.buttonClicked (&d.doneButton);
        return 1;
    };

    CScore score;
    score.BuildEmpty (64, 2000);
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kDynamic, r, kMaxItemSize);
    r->InitItem (0, 0, 0);
    static_cast<CDynamic*> (r)->index = 5;
    int64_t dynamics = 0;
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
        {
            cell.Items().InsertItemSorted (*r);
            ++dynamics;
        }
    // The edited dynamic's value differs from the others': "Include values" carries it.
    auto* first = score.GetTrkBar (0, 0);
    static_cast<CDynamic*> (first->Items().FirstLive())->value = 90;
    for (auto _ : state)
    {
        state.PauseTiming();
        score.SetCurrent (0, 0, 0);
        score.GetCurrentPos().item = first->Items().FirstLive();
        state.ResumeTiming();
        auto task = makers.at ("CDynamicTask") (score, "Edit Dynamic", cmd::EditDynamic, 0);
        if (task == nullptr)
        {
            state.SkipWithError ("the task did not start");
            break;
        }
        CUndoList (score).DoTask (std::move (task));
        state.PauseTiming();
        const auto* last = score.GetTrkBar (63, 1999)->Items().FirstLive();
        if (last == nullptr || static_cast<const CDynamic*> (last)->value != 90)
        {
            state.SkipWithError ("the last cell's dynamic did not change");
            break;
        }
        CUndoList (score).Undo();
        state.ResumeTiming();
    }
    state.counters["dynamics"] = (double) dynamics;
    ItemDialogs().dynamicScope.Reset();
    ItemDialogs().run = nullptr;
}
BENCHMARK (BM_DynamicInEntireScore64x2000)->Unit (benchmark::kMillisecond)->Iterations (5);

void BM_KeyInATextOf4000CharactersIn50Runs (benchmark::State& state)
{
    TItemScratch scratch;
    scratch.Reset();
    ConstructItemByType (ItemType::kText, scratch.Item(), kMaxItemSize);
    auto& text = static_cast<CText&> (*scratch.Item());
    CTextEditDlg dialog (text, 8);
    auto& field = dialog.field;
    for (int run = 0; run < 50; ++run)
    {
        TFontDesc font {};
        font.family = (int16_t) (run % 2 == 0 ? 1 : 2);
        font.size = (int16_t) (10 + run % 3);
        font.style = (uint8_t) (run % 4);
        field.Append (juce::String::repeatedString ("abcdefgh", 10), font);
    }
    if (field.GetText().length() != 4000 || field.Runs().size() != 50)
    {
        state.SkipWithError ("the field does not hold 4,000 characters in 50 runs");
        return;
    }
    for (auto _ : state)
    {
        field.Select (2000, 2000);
        if (field.Insert ("x") != 1)
            state.SkipWithError ("the key was not taken");
        dialog.ApplyTextToItem();
        state.PauseTiming();
        field.DeleteSelectionOrChar (false);
        state.ResumeTiming();
    }
    state.counters["record_bytes"] = text.GetSize();
}
BENCHMARK (BM_KeyInATextOf4000CharactersIn50Runs)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    platform::registerBundledFonts();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::Fonts().Reset();
    return 0;
}
