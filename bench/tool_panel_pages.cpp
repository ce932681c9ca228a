// The tool panel's pages: the frame view's list over a library of 5,000 frames (under
// 5 ms), placing 2,000 syllables over 500 measures (under 200 ms), painting 48
// expressions in their fonts (under 5 ms) and filling the symbol chooser's grid for a
// text font (under 100 ms).

#include "dialogs/SymbolChooserDlg.h"
#include "items/ExpressionLibrary.h"
#include "items/GuitarLib.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/ChordEntry.h"
#include "panels/LyricEntry.h"
#include "panels/PaletteCommands.h"
#include "panels/TextPanel.h"
#include "platform/Fonts.h"
#include "settings/FontTable.h"
#include "widgets/ToolState.h"

#include "BenchNotes.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

using namespace kantorel;

// Times four pieces of tool panel work on data built in code. The lyric run makes a new score
// every round, with the timer paused, so that each placing starts from a score without lyrics; the
// other three reuse their input. The expression library and the model are shared by the whole
// program, so the runs that fill them reset them afterwards. The file has its own main, since JUCE
// and the font table are set up before the benchmarks run.
static void BM_RebuildFrameList (benchmark::State& state)
{
    CGuitarLib lib;
    lib.frames.clear();
    for (int i = 0; i < 5000; ++i)
    {
        // The chord repeats every 12 * 82 = 984 frames, so six of the 5,000 (0, 984 and so on up
        // to 4920) are built from the chord looked up below.
        TChordEntry chord { i % 12, i % 12, (i / 12) % 82, 0, false, false };
        auto f = NewDefaultFrame (chord, "X");
        f.fretPos[0] = (int8_t) (i % 5);
        lib.frames.push_back (f);
    }
    CGuitarFrame current;
    TFrameList list;
    for (auto _ : state)
    {
        RebuildFrameList (lib, { 0, 0, 0, 0, false, false }, false, list, current);
        benchmark::DoNotOptimize (list.indices.data());
    }
}
BENCHMARK (BM_RebuildFrameList)->Unit (benchmark::kMicrosecond);

static void BM_PlaceLyrics (benchmark::State& state)
{
    juce::String text;
    // Every third syllable ends in a hyphen, the others in a space: "la-la la la-la la ".
    for (int i = 0; i < 2000; ++i)
        text << "la" << (i % 3 == 0 ? "-" : " ");
    const auto syllables = SplitSyllables (text);
    for (auto _ : state)
    {
        state.PauseTiming();
        CScore score;
        score.BuildEmpty (1, 500);
        score.MakeCurrent();
        FillQuarterNotes (score);
        state.ResumeTiming();
        TLyricPlacing at;
        at.voice = { -1, 0 };
        const auto r = PlaceLyrics (score, at, syllables, {});
        benchmark::DoNotOptimize (r.placed);
        state.PauseTiming();
        Model().Reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_PlaceLyrics)->Unit (benchmark::kMillisecond);

static void BM_PaintExpressions (benchmark::State& state)
{
    ExpressionLibrary().Reset();
    for (int i = 0; i < 48; ++i)
    {
        TExprDefinition def;
        InitExpressionDef (def);
        def.SetName ("expr " + juce::String (i));
        // The values repeat every 12 definitions, so the 48 expressions share 12 different fonts:
        // i = 13 gives 1, 11, 1, the same as i = 1.
        def.font = { (int16_t) (i % 4), (int16_t) (10 + i % 6), (uint8_t) (i % 4), 0 };
        AddExpressionDef (def);
    }
    CTextPanel page;
    page.setSize (248, 620);
    page.SetTextType (4);
    // Takes its size from the page, so setSize has to come first.
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (3, 3));
    }
    ExpressionLibrary().Reset();
}
BENCHMARK (BM_PaintExpressions)->Unit (benchmark::kMillisecond);

static void BM_FillSymbolChooser (benchmark::State& state)
{
    const TFontDesc font = FontTable().defaultTextFont;
    for (auto _ : state)
    {
        const auto codes = SymbolChooserCodes (font);
        benchmark::DoNotOptimize (codes.data());
    }
}
BENCHMARK (BM_FillSymbolChooser)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last: the resets at the end of main run while JUCE is
    // still up.
    juce::ScopedJuceInitialiser_GUI juce;
    platform::installPlatformLookAndFeel();
    platform::registerBundledFonts();
    // Comes after the registration, so that the bundled fonts are there when the table is built;
    // BM_FillSymbolChooser takes its font from that table.
    RebuildFontTable();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ToolState().Reset();
    Panels().Reset();
    platform::Fonts().Reset();
    return 0;
}
