// The linear views and the mixer: painting one scroll step of the track grid of 64 tracks
// by 2,000 dense bars at zooms 5 and 200, near the start and near the end (each under
// 16 ms); a press on the grid with every cell selected (under 5 ms); rebuilding the mixer's
// strips for 128 tracks and 8 group buses (under 10 ms); one meter tick over 140 strips
// (under 2 ms).

#include "audio/AudioEngine.h"
#include "audio/AudioGraph.h"
#include "items/Note.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "platform/Fonts.h"
#include "views/LinearLayout.h"
#include "views/Mixer.h"
#include "views/TrackData.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace kantorel;

namespace
{
// Builds a dense score shown by the track grid, and a mixer over an engine opened without devices,
// then times painting, pressing, rebuilding strips and reading meters on them. Each benchmark
// makes its fixture before the loop, so the setup stays out of the figures. The fixtures work
// through global state: Model() points at the fixture's own score, LinearViews() holds zoom and
// layout, and AudioEngine() holds the engine. Two fixtures must therefore not be alive together,
// and each destructor clears what its constructor set.
struct TLinearScore
{
    // Declared first so that it is constructed before the component below and destroyed after it,
    // since members go in reverse order.
    juce::ScopedJuceInitialiser_GUI gui;
    CScore score;
    CTrackData data;
    // 64 times 44 makes 2,816 pixel rows. The painted clip is taken from this size, so a change
    // here changes the work measured.
    juce::Image image { juce::Image::ARGB, 1200, 64 * 44, true };
    TLinearScore (int tracks, int bars)
    {
        platform::installPlatformLookAndFeel();
        Model().Reset();
        score.BuildEmpty (tracks, bars, 8, 4);
        // One aligned buffer serves for every note; it is cleared before each Init, so nothing of
        // the last note is left in the next.
        alignas (8) uint8_t bytes[kMaxItemSize]{};
        auto& note = *reinterpret_cast<CNote*> (bytes);
        for (auto& track : score.GetTracks())
            for (auto& cell : track.Cells())
                for (int n = 0; n < 8; ++n)
                {
                    std::memset (bytes, 0, sizeof (bytes));
                    note.Init (144, CRawNote::kFixedPart + 16);
                    // Eight notes a cell: clocks 0 to 1680, slots 0 to 896 and pitches 48 to 69.
                    note.clock = (int16_t) (n * 240);
                    note.slot = (int16_t) (n * 128);
                    note.SetIndex (4);
                    note.headCount = 1;
                    note.Head (0).pitch = (uint8_t) (48 + n * 3);
                    cell.AddItem (note);
                }
        score.SetCurrent (0, 0, 0);
        Model().shownScore = &score;
        LinearViews().Reset();
        data.setSize (LayoutLinearBars (score, 20.0f) + 4, GetTotalTrackHeight (score));
    }
    ~TLinearScore()
    {
        // The score is still alive here, because members are destroyed after this body; the model
        // lets go of its pointer first.
        Model().Reset();
        LinearViews().Reset();
    }
};

// Args: zoom, first bar of the step.
void BM_GridScrollStep (benchmark::State& state)
{
    TLinearScore linear (64, 2000);
    LinearViews().zoom = (int) state.range (0);
    const auto& bars = EnsureLinearLayout (linear.score, (float) LinearViews().zoom);
    const int x = (int) bars[(size_t) state.range (1)].x;
    for (auto _ : state)
    {
        // A new context for each pass, because setOrigin adds to the origin already set: a shared
        // one would be shifted by 2x on the second pass. With x at 3000, grid columns 3000 to 4199
        // land on image columns 0 to 1199.
        juce::Graphics g (linear.image);
        g.setOrigin (-x, 0);
        linear.data.PaintGrid (g, linear.score, {x, 0, linear.image.getWidth(), linear.image.getHeight()});
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_GridScrollStep)->Args ({5, 10})->Args ({5, 1990})->Args ({200, 10})->Args ({200, 1990})->Unit (benchmark::kMillisecond);

void BM_PressWithFullSelection (benchmark::State& state)
{
    TLinearScore linear (64, 2000);
    for (auto& track : linear.score.GetTracks())
        for (auto& cell : track.Cells())
            std::fill (std::begin (cell.staffSelected), std::end (cell.staffSelected), (uint8_t) 1);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent press (source, {10.0f, 10.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &linear.data, &linear.data,
                                  juce::Time::getCurrentTime(), {10.0f, 10.0f}, juce::Time::getCurrentTime(), 1, false);
    for (auto _ : state)
    {
        // The handler is called directly with one prepared event, so no message loop takes part in
        // the timing.
        linear.data.mouseDown (press);
        benchmark::DoNotOptimize (linear.data.selectedCells.data());
    }
    state.counters["cells"] = (double) linear.data.selectedCells.size();
}
BENCHMARK (BM_PressWithFullSelection)->Unit (benchmark::kMillisecond);

struct TMixerScore
{
    juce::ScopedJuceInitialiser_GUI gui;
    // Only a unique path so far; the constructor makes the directory, and the settings file goes
    // there rather than among the user's own.
    juce::File folder = juce::File::createTempFile ("kantorel-mixer-bench");
    CScore score;
    std::unique_ptr<CMixerView> view;
    TMixerScore()
    {
        platform::installPlatformLookAndFeel();
        folder.createDirectory();
        TAudioEngineOptions o;
        o.settingsFile = folder.getChildFile ("Audio.settings");
        o.openDevice = false;
        o.openSystemMidi = false;
        o.loadDefinitions = false;
        AudioEngine().engine = std::make_unique<CAudioDeviceEngine> (std::move (o));
        auto& engine = *AudioEngine().engine;
        engine.CreateGraph();
        score.BuildEmpty (128, 4, 4, 4);
        // The units can be added only once the graph exists, and each track keeps the index of its
        // own unit.
        for (int t = 0; t < 128; ++t)
            score.GetTracks()[t].insertIndex = engine.AddTrackUnit();
        for (int b = 0; b < 8; ++b)
            engine.AddGroupBus();
        Model().shownScore = &score;
        view = std::make_unique<CMixerView>();
        view->setSize (10, 500);
        view->midiView = false;
    }
    ~TMixerScore()
    {
        // Taken down in reverse of the setup: the view goes before the engine and the model it was
        // built over, and the folder last.
        view.reset();
        AudioEngine().engine.reset();
        Model().Reset();
        folder.deleteRecursively();
    }
};

void BM_RebuildStrips (benchmark::State& state)
{
    TMixerScore mixer;
    for (auto _ : state)
        mixer.view->RebuildStrips();
}
BENCHMARK (BM_RebuildStrips)->Unit (benchmark::kMillisecond);

void BM_MeterTick (benchmark::State& state)
{
    TMixerScore mixer;
    // Strips are made once, untimed, so that the loop has meters to read.
    mixer.view->RebuildStrips();
    int repaints = 0;
    for (auto _ : state)
    {
        for (auto& s : mixer.view->trackStrips)
            repaints += s.UpdateMeter() ? 1 : 0;
        for (auto& s : mixer.view->groupStrips)
            repaints += s.UpdateMeter() ? 1 : 0;
        for (auto& s : mixer.view->effectStrips)
            repaints += s.UpdateMeter() ? 1 : 0;
    }
    // A total over all ticks, not an average: it grows with the number of iterations.
    state.counters["repaints"] = (double) repaints;
}
BENCHMARK (BM_MeterTick)->Unit (benchmark::kMicrosecond);
} // namespace
