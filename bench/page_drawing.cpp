// Drawing a dense page (16 staves of measures of sixteenths, an accidental shown on every
// head; as many measures as the layout puts on the first page) through the screen
// renderer into an off-screen image at 100 % zoom ("pages/s"), and repainting only the
// area of one measure of it ("repaints/s"); the second should cost a small fraction of
// the first. The counters say what the page holds: systems, measures and accidentals.

#include "items/Note.h"
#include "items/DrawContext.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/ScoreDrawing.h"
#include "platform/Fonts.h"
#include "render/Artist.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace kantorel;

namespace
{
void FillSixteenths (CScore& score)
{
    alignas (8) uint8_t bytes[kMaxItemSize]{};
    auto& note = *reinterpret_cast<CNote*> (bytes);
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
            for (int n = 0; n < 16; ++n)
            {
                std::memset (bytes, 0, sizeof (bytes));
                note.Init (144, CRawNote::kFixedPart + 16);
                note.clock = (int16_t) (n * 120);
                note.slot = (int16_t) (n * 64);
                note.SetIndex (5);
                note.headCount = 1;
                note.Head (0).pitch = (uint8_t) (60 + n % 12);
                note.Head (0).sPos = (int8_t) (n % 9 - 4);
                // A sharp, flat or natural on every head, shown and locked so that the
                // layout keeps it.
                note.Head (0).SetAccidental (1 + n % 3);
                note.Head (0).SetShowAcc (true);
                note.Head (0).SetLockAcc (true);
                cell.AddItem (note);
            }
}

struct TDenseScore
{
    CScore score;
    juce::Image image;
    TDenseScore()
    {
        platform::installPlatformLookAndFeel();
        Model().Reset();
        score.BuildEmpty (16, 8, 8, 1);
        FillSixteenths (score);
        score.GetCurrentPos().zoom = 100;
        Model().shownScore = &score;
        score.Relayout();
        image = juce::Image (juce::Image::ARGB, std::max (1, score.GetPageWidthView()),
                             std::max (1, score.GetPageHeightView()), true);
    }
    int MeasuresOnFirstPage()
    {
        int measures = 0;
        const auto& page = score.GetPages()[0];
        for (int l = page.topLine; l < page.topLine + page.numLines && l < score.GetLines().Count(); ++l)
            measures += score.GetLines()[l].numBars;
        return measures;
    }
    // Heads of the first page's systems that draw an accidental.
    int ShownAccidentals()
    {
        int shown = 0;
        const auto& page = score.GetPages()[0];
        for (int l = page.topLine; l < page.topLine + page.numLines && l < score.GetLines().Count(); ++l)
        {
            const auto& line = score.GetLines()[l];
            for (auto& track : score.GetTracks())
                for (int b = line.firstBar; b < line.firstBar + line.numBars && b < track.Cells().Count(); ++b)
                {
                    auto& items = track.Cells()[b].Items();
                    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
                        if (i->type == 144)
                        {
                            auto& note = *reinterpret_cast<CNote*> (i);
                            for (int h = 0; h < note.headCount; ++h)
                                shown += note.Head (h).ShowAcc() && note.Head (h).GetAccidental() != 0 ? 1 : 0;
                        }
                }
        }
        return shown;
    }
    ~TDenseScore()
    {
        Model().Reset();
    }
    void Draw (const juce::Rectangle<int>* area)
    {
        juce::Graphics g (image);
        if (area != nullptr)
            g.reduceClipRegion (*area);
        g.fillAll (juce::Colours::white);
        auto& artist = Render().screen;
        artist.SetGraphics (&g);
        score.GetPages()[0].Draw (artist);
        artist.SetGraphics (nullptr);
    }
};

void BM_DensePage (benchmark::State& state)
{
    TDenseScore dense;
    for (auto _ : state)
    {
        dense.Draw (nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["pages/s"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["systems"] = (double) dense.score.GetPages()[0].numLines;
    state.counters["measures"] = (double) dense.MeasuresOnFirstPage();
    state.counters["accidentals"] = (double) dense.ShownAccidentals();
}

void BM_OneMeasureRepaint (benchmark::State& state)
{
    TDenseScore dense;
    auto& bar = dense.score.GetBars()[1];
    auto* line = bar.GetLine();
    juce::Rectangle<int> area;
    if (line != nullptr)
        area = line->GetFrameRect().withX (GetBarLeftX (bar)).withWidth (GetBarRightX (bar) - GetBarLeftX (bar));
    // One measure of one system: a sixteenth of the staff area at most.
    area = area.withHeight (std::max (1, area.getHeight() / 4));
    for (auto _ : state)
    {
        dense.Draw (&area);
        benchmark::ClobberMemory();
    }
    state.counters["repaints/s"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["area %"] = 100.0 * area.getWidth() * area.getHeight()
                               / std::max (1.0, (double) dense.image.getWidth() * dense.image.getHeight());
}
} // namespace

BENCHMARK (BM_DensePage)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OneMeasureRepaint)->Unit (benchmark::kMillisecond);
