// Time from a document to the first painted page in the main view: a small score (4
// tracks, 32 measures) and the 64-track, 2,000-measure score, each built and laid out in
// code, and the small score of the tests (tests/data/scores/small-score.kntx) opened from
// its file as a start with it on the command line opens it. Each run makes the document,
// attaches it to a new main view and paints the first page pane.

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "files/OpenResult.h"
#include "edit/PagePane.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "platform/Fonts.h"
#include "edit/ScoreView.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

using namespace kantorel;

namespace
{
// Makes the document the main view shows; false when it cannot.
using TMakeDocument = std::function<bool()>;

void FirstPaint (benchmark::State& state, const TMakeDocument& make)
{
    for (auto _ : state)
    {
        auto view = std::make_unique<CMainView>();
        view->setBounds (0, 0, 1600, 1000);
        if (! make())
        {
            state.SkipWithError ("the document could not be made");
            view.reset();
            ScoreViews().Reset();
            break;
        }
        auto* pane = view->scoreView->GetPane (0);
        auto image = pane->createComponentSnapshot (pane->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        state.counters["pages"] = view->scoreView->GetPaneCount();
        CloseAllForQuit();
        view.reset();
        ScoreViews().Reset();
    }
}

TMakeDocument Built (int tracks, int bars)
{
    return [tracks, bars]
    {
        auto score = std::make_unique<CScore>();
        score->BuildEmpty (tracks, bars);
        score->MakeCurrent();
        score->Relayout();
        return AddOpenDocument (std::move (score), juce::File()) != nullptr;
    };
}

void BM_FirstPaintSmallScore (benchmark::State& state) { FirstPaint (state, Built (4, 32)); }
void BM_FirstPaint64Tracks2000Bars (benchmark::State& state) { FirstPaint (state, Built (64, 2000)); }

void BM_FirstPaintFixtureScoreFromItsFile (benchmark::State& state)
{
    const auto file = juce::File (KANTOREL_FIXTURE_DIR).getChildFile ("scores/small-score.kntx");
    if (! file.existsAsFile())
    {
        state.SkipWithError ("no tests/data/scores/small-score.kntx");
        return;
    }
    FirstPaint (state, [file] { return OpenScoreFile (file, false) == kOpenOk; });
}
} // namespace

BENCHMARK (BM_FirstPaintSmallScore)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FirstPaintFixtureScoreFromItsFile)->Unit (benchmark::kMillisecond);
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
