// The transport bar's 20 ms timer when nothing changed: the time display compares its
// values with the shown ones and repaints nothing; the undo buttons and the view text are
// checked. Target: under 50 microseconds a pass.

#include "app/MainView.h"
#include "app/TransportBar.h"
#include "model/Score.h"
#include "platform/Fonts.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace kantorel;

static void BM_TransportTimerIdlePass (benchmark::State& state)
{
    CMainView view;
    view.setBounds (0, 0, 1600, 900);
    auto& bar = *view.transport;
    bar.stopTimer();
    CScore doc;
    doc.BuildEmpty (4, 200, 4, 3);
    doc.MakeCurrent();
    doc.SetCurrent (0, 57, 480);
    bar.timerCallback(); // the first pass takes the values
    for (auto _ : state)
    {
        bar.timerCallback();
        benchmark::DoNotOptimize (bar.timePane->bar.value);
    }
}
BENCHMARK (BM_TransportTimerIdlePass)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    platform::installPlatformLookAndFeel();
    platform::registerBundledFonts();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::Fonts().Reset();
    return 0;
}
