// Time from building the main view to the first painted page of a shown score: a small
// score (4 pages) and the 64-track, 2,000-measure score (500 pages). The pages are blank
// paper until page drawing exists, so this measures the view, its layout and one paint.

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "edit/PagePane.h"
#include "platform/Fonts.h"
#include "render/ScoreView.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace kantorel;

namespace
{
void FirstPaint (benchmark::State& state, int pages, int tracks, int bars)
{
    for (auto _ : state)
    {
        TShownScore score;
        score.pages.assign ((size_t) pages, TShownPage{});
        score.numTracks = tracks;
        score.numBars = bars;
        auto view = std::make_unique<CMainView>();
        view->setBounds (0, 0, 1600, 1000);
        view->AttachScore (&score);
        auto* pane = view->scoreView->GetPane (0);
        auto image = pane->createComponentSnapshot (pane->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        state.counters["panes"] = view->scoreView->GetPaneCount();
        view.reset();
        ScoreViews().Reset();
    }
}

void BM_FirstPaintSmallScore (benchmark::State& state)
{
    FirstPaint (state, 4, 4, 32);
}
void BM_FirstPaint64Tracks2000Bars (benchmark::State& state)
{
    FirstPaint (state, 500, 64, 2000);
}
} // namespace

BENCHMARK (BM_FirstPaintSmallScore)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FirstPaint64Tracks2000Bars)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    platform::installPlatformLookAndFeel();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::Fonts().Reset();
    return 0;
}
