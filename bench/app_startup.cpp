// Time from a laid-out document to the first painted page in the main view: a small score
// (4 tracks, 32 measures) and the 64-track, 2,000-measure score. Each run builds the
// score, lays it out, attaches it to a new main view and paints the first page pane.

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "edit/PagePane.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "platform/Fonts.h"
#include "render/ScoreView.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace kantorel;

namespace
{
void FirstPaint (benchmark::State& state, int tracks, int bars)
{
    for (auto _ : state)
    {
        auto view = std::make_unique<CMainView>();
        view->setBounds (0, 0, 1600, 1000);
        auto score = std::make_unique<CScore>();
        score->BuildEmpty (tracks, bars);
        score->MakeCurrent();
        score->Relayout();
        AddOpenDocument (std::move (score), juce::File());
        auto* pane = view->scoreView->GetPane (0);
        auto image = pane->createComponentSnapshot (pane->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        state.counters["pages"] = view->scoreView->GetPaneCount();
        CloseAllForQuit();
        view.reset();
        ScoreViews().Reset();
    }
}

void BM_FirstPaintSmallScore (benchmark::State& state) { FirstPaint (state, 4, 32); }
void BM_FirstPaint64Tracks2000Bars (benchmark::State& state) { FirstPaint (state, 64, 2000); }
} // namespace

BENCHMARK (BM_FirstPaintSmallScore)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FirstPaint64Tracks2000Bars)->Unit (benchmark::kMillisecond)->Iterations (2);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    platform::installPlatformLookAndFeel();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Documents().Reset();
    Model().Reset();
    platform::Fonts().Reset();
    return 0;
}
