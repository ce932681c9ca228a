// The graphic editor: painting one scroll step of the piano-roll lane over a dense track
// of 200 or 2,000 bars, near the start and near the end (each under 16 ms); the data lane
// with a controller every 30 clocks, likewise; a hit test per mouse move anywhere (under
// 1 ms); a time-drag step of 500 selected notes (under 16 ms).

#include "items/Data.h"
#include "items/Note.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "platform/Fonts.h"
#include "views/GraphicEditor.h"
#include "views/LinearLayout.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace kantorel;

namespace
{
// A lane whose protected paint and gesture steps the benchmarks call.
struct TGraphicScore
{
    // Declared first, so JUCE is up before the score, editor and image are built and goes down
    // after they are destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    CScore score;
    std::unique_ptr<CGraphicEditor> editor;
    juce::Image image { juce::Image::ARGB, 1200, 600, true };
    TGraphicScore (int bars, bool controllers)
    {
        platform::installPlatformLookAndFeel();
        // Model and LinearViews outlive one fixture, so whatever an earlier benchmark left in them
        // is dropped before the new score is built.
        Model().Reset();
        LinearViews().Reset();
        score.BuildEmpty (1, bars, 4, 4);
        alignas (8) uint8_t bytes[kMaxItemSize] {};
        auto& note = *reinterpret_cast<CNote*> (bytes);
        for (auto& cell : score.GetTracks()[0].Cells())
        {
            // Sixteen notes 120 clocks apart fill the 1920 clocks of a 4/4 bar, the last one
            // starting at 1800.
            for (int n = 0; n < 16; ++n)
            {
                std::memset (bytes, 0, sizeof (bytes));
                note.Init (144, CRawNote::kFixedPart + 16);
                note.clock = (int16_t) (n * 120);
                note.slot = (int16_t) (n * 64);
                note.SetIndex (5);
                note.headCount = 1;
                // Pitches run from 48 to 71 and don't repeat within a bar, since 5 and 24 share no
                // factor: n = 5 gives 48 + 25 % 24 = 49.
                note.Head (0).pitch = (uint8_t) (48 + (n * 5) % 24);
                note.Head (0).clocks = 120;
                note.Head (0).onVelocity = 80;
                cell.AddItem (note);
            }
            // Adds 64 controllers to each bar (1920 / 30) on top of the notes. Their values climb
            // from 0 to 63, so the % 128 never wraps here.
            if (controllers)
                for (int c = 0; c < 1920; c += 30)
                {
                    alignas (8) uint8_t raw[kBarItemHeaderSize] {};
                    auto& d = *reinterpret_cast<CData*> (raw);
                    d.InitData (CData::kController, c);
                    d.SetDataBytes (7, (c / 30) % 128);
                    cell.AddItem (d);
                }
        }
        score.SetCurrent (0, 0, 0);
        // The score is filled and shown before the editor is made, so the editor starts with a
        // complete score.
        Model().shownScore = &score;
        editor = std::make_unique<CGraphicEditor>();
        editor->setSize (1200 + CGraphicInfo::kWidth, 700);
        editor->info.SetPianoRoll (true);
        editor->info.settings.dataType = controllers ? 1 : 0;
    }
    ~TGraphicScore()
    {
        // The editor goes first, while the score and the shared state it works with still exist.
        // Resetting the model then drops its pointer to the score before that member is destroyed.
        editor.reset();
        Model().Reset();
        LinearViews().Reset();
        GraphicEditors().Reset();
    }
    // Left edge of a bar in whole pixels at the shared zoom. The index counts from 0 and must be
    // below the score's bar count.
    int BarX (int bar) { return (int) EnsureLinearLayout (score, (float) LinearViews().zoom)[(size_t) bar].x; }
    void PaintStep (juce::Component& lane, int x)
    {
        // The shift puts lane pixel x on the image's first column, and the clip that follows is
        // given in lane coordinates. With x = 5000, only the columns 5000 to 6199 are painted, as
        // when one window's width of a long lane comes into view.
        juce::Graphics g (image);
        g.setOrigin (-x, 0);
        g.reduceClipRegion (x, 0, image.getWidth(), image.getHeight());
        lane.paintEntireComponent (g, false);
    }
};

// Args: bars, first bar of the step.
void BM_PianoRollScrollStep (benchmark::State& state)
{
    TGraphicScore s ((int) state.range (0), false);
    const int x = s.BarX ((int) state.range (1));
    for (auto _ : state)
    {
        s.PaintStep (s.editor->window.pianoLane, x);
        // Makes the pixels written count as used, so the painting can't be dropped as dead work.
        benchmark::ClobberMemory();
    }
}
// Each length is painted 10 bars from its start and 10 from its end; a cost that grows with the
// position or with the score's length shows up as a gap between the four figures.
BENCHMARK (BM_PianoRollScrollStep)->Args ({200, 10})->Args ({200, 190})->Args ({2000, 10})->Args ({2000, 1990})->Unit (benchmark::kMillisecond);

void BM_DataLaneScrollStep (benchmark::State& state)
{
    TGraphicScore s ((int) state.range (0), true);
    const int x = s.BarX ((int) state.range (1));
    for (auto _ : state)
    {
        s.PaintStep (s.editor->window.dataLane, x);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DataLaneScrollStep)->Args ({200, 10})->Args ({200, 190})->Args ({2000, 10})->Args ({2000, 1990})->Unit (benchmark::kMillisecond);

void BM_HitTestPerMove (benchmark::State& state)
{
    TGraphicScore s (2000, false);
    // The point lies 50 pixels into the bar. Its y is (127 - 50) * 14 + 3 = 1081: rows are 14 high
    // with pitch 127 at the top, so this is three pixels into the row of pitch 50.
    const int x = s.BarX ((int) state.range (0)) + 50;
    auto& lane = s.editor->window.pianoLane;
    for (auto _ : state)
        benchmark::DoNotOptimize (lane.HitTest ({x, (127 - 50) * 14 + 3}));
}
BENCHMARK (BM_HitTestPerMove)->Arg (10)->Arg (1990)->Unit (benchmark::kMicrosecond);

// A time drag over 500 selected notes: one press on the first, moves of one pixel.
void BM_DragStepOf500Notes (benchmark::State& state)
{
    TGraphicScore s (2000, false);
    auto& lane = s.editor->window.pianoLane;
    auto& sel = s.score.GetSelection();
    int selected = 0;
    // With 16 notes a bar, 31 bars give 496 and the 32nd adds the last 4, so the limit of 32 bars
    // is just enough. Both loops test the count, so it stops at exactly 500.
    for (int b = 0; b < 32 && selected < 500; ++b)
        for (auto* i = s.score.GetTrkBar (0, b)->Items().FirstLive(); i != nullptr && selected < 500;
             i = s.score.GetTrkBar (0, b)->Items().NextLive (i))
            sel.ExtendBounds (*i, 0, s.score.GetTrkBar (0, b)), ++selected;
    sel.CountItems();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Builds a mouse event without a real mouse: p is where the pointer is now and from is where
    // the button went down, which stays the press point for the whole drag.
    const auto event = [&] (juce::Point<float> p, juce::Point<float> from)
    {
        return juce::MouseEvent (source, p, juce::ModifierKeys(), 0, 0, 0, 0, 0, &lane, &lane,
                                 juce::Time::getCurrentTime(), from, juce::Time::getCurrentTime(), 1, true);
    };
    // The middle third of the first note (x 2 .. 14 at zoom 20) moved sideways.
    const juce::Point<float> press (8.0f, (float) ((127 - 48) * 14 + 3));
    lane.mouseDown (event (press, press));
    float x = press.x;
    for (auto _ : state)
    {
        // Moves on before each drag, so no pass repeats the position of the one before it. The
        // press and the release stay outside the timed loop.
        x += 1.0f;
        lane.mouseDrag (event ({x, press.y}, press));
    }
    lane.mouseUp (event ({x, press.y}, press));
    state.counters["notes"] = selected;
}
BENCHMARK (BM_DragStepOf500Notes)->Unit (benchmark::kMillisecond);
} // namespace
