// The main view: its layout at 3840 x 2160 with a side panel on each side (target: under
// 1 ms), one slide tick with the layout it makes (under 2 ms), a 5,000-note MIDI file
// written into a drum track and notated (under 1 s), and 5,000 file names through a
// browser tab's filter (under 200 ms).

#include "app/MainView.h"
#include "app/MidiDrop.h"
#include "app/ResetAll.h"
#include "app/SidePanels.h"
#include "items/ScorePos.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

using namespace kantorel;

namespace
{
struct Gui
{
    juce::ScopedJuceInitialiser_GUI init;
};

void MainViewLayout (benchmark::State& state)
{
    Gui gui;
    {
        CMainView view;
        view.setBounds (0, 0, 3840, 2160);
        view.OpenToolPanel();
        view.inspector->setVisible (true);
        int width = 3840;
        for (auto _ : state)
        {
            // A width that changes every time, so that every child is placed again.
            width = width == 3840 ? 3839 : 3840;
            view.setSize (width, 2160);
            benchmark::DoNotOptimize (view.middleWidth);
        }
    }
    ResetAll();
}
BENCHMARK (MainViewLayout)->Unit (benchmark::kMicrosecond);

void SlideTick (benchmark::State& state)
{
    Gui gui;
    {
        CMainView view;
        view.setBounds (0, 0, 3840, 2160);
        for (auto _ : state)
        {
            state.PauseTiming();
            view.ToggleClicked (TViewToggle::browser);
            state.ResumeTiming();
            while (view.IsSliding())
                view.SlideTick();
        }
        state.SetItemsProcessed (state.iterations() * 5);
    }
    ResetAll();
}
BENCHMARK (SlideTick)->Unit (benchmark::kMicrosecond);

void MidiDrop5000 (benchmark::State& state)
{
    std::vector<TDroppedNote> notes;
    for (int i = 0; i < 5000; ++i)
        notes.push_back ({ (int64_t) i * 120, 100, (uint8_t) (36 + i % 8), 100 });
    for (auto _ : state)
    {
        state.PauseTiming();
        Model().Reset();
        CScore score;
        score.InitNew (1, 320, true);
        score.GetTracks()[0].trackType = CTrack::kDrumTrack;
        Model().shownScore = &score;
        TScorePos at;
        at.track = 0;
        at.bar = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize (ImportMidiNotes (score, at, notes));
        state.PauseTiming();
        Model().shownScore = nullptr;
        state.ResumeTiming();
    }
    Model().Reset();
}
BENCHMARK (MidiDrop5000)->Unit (benchmark::kMillisecond);

void BrowserFilter5000 (benchmark::State& state)
{
    juce::StringArray names;
    static const char* const ext[] = { ".kntx", ".knt", ".xml", ".mid", ".midi", ".txt", ".KNTX", "" };
    for (int i = 0; i < 5000; ++i)
        names.add ("/home/user/Scores/folder " + juce::String (i % 40) + "/file " + juce::String (i) + ext[i % 8]);
    for (auto _ : state)
    {
        int listed = 0;
        for (int tab = 0; tab < 4; ++tab)
            for (const auto& n : names)
                listed += BrowserAccepts (tab, n) ? 1 : 0;
        benchmark::DoNotOptimize (listed);
    }
}
BENCHMARK (BrowserFilter5000)->Unit (benchmark::kMillisecond);
} // namespace
