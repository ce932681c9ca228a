// Painting the thirteen palettes of the symbol page, as the tool panel repaints them
// after a choice: the column of palettes painted into an image, strips already drawn.

#include "panels/PaletteColumn.h"
#include "panels/PaletteCommands.h"
#include "platform/Fonts.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace kantorel;

static void BM_PaintAllPalettes (benchmark::State& state)
{
    CPaletteColumn column;
    juce::Image image (juce::Image::ARGB, column.getWidth(), column.getHeight(), true);
    {
        juce::Graphics warm (image);
        column.paintEntireComponent (warm, false);
    }
    for (auto _ : state)
    {
        juce::Graphics g (image);
        column.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (3, 3));
    }
    state.counters["palettes"] = (double) column.palettes.size();
}
BENCHMARK (BM_PaintAllPalettes)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    platform::installPlatformLookAndFeel();
    platform::registerBundledFonts();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Panels().Reset();
    platform::Fonts().Reset();
    return 0;
}
