// Loading the chord-symbol and guitar-frame library, and naming and typesetting chord
// symbols.

#include "items/ChordSymbol.h"
#include "items/GuitarFrame.h"
#include "items/ItemContext.h"
#include "render/Artist.h"
#include "items/ChordSuffixTable.h"
#include "items/GuitarLib.h"
#include "settings/Library.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

using namespace kantorel;

namespace
{
// Fills every field from the index alone, so each run names and typesets the same chords. Roots
// cycle through 0 to 11 and types step by 7 modulo the type count, which mixes the pairs.
std::vector<CGuitarFrame> MakeFrames (int n)
{
    std::vector<CGuitarFrame> frames ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        auto& f = frames[(size_t) i];
        InitFrameDefaults (f);
        f.root = (uint8_t) (i % 12);
        f.type = (uint8_t) ((i * 7) % kChordTypeCount);
        // One frame in five computes its bass apart from the root: frame 10 has root 10 and bass
        // 50 % 12 = 2. Multiples of 15 still land on their own root, as frame 15 does with 75 % 12
        // = 3.
        f.bass = (uint8_t) ((i % 5 == 0) ? (i * 5) % 12 : f.root);
        f.enharmonic = (uint8_t) (i % 3 == 0 ? 1 : 0);
    }
    return frames;
}

// The shipped library of the data folder; without it the load benchmark reports an error
// and the others run on.
juce::File LibraryFile()
{
    return GetLibrariesFolder().getChildFile ("Chord Symbols").getChildFile ("Guitar Frames.xml");
}
} // namespace

static void BM_LoadGuitarLibrary (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File file = LibraryFile();
    // Checked before the timing loop, since a skipped benchmark must return without entering it.
    if (!file.existsAsFile())
    {
        state.SkipWithError ("no \"Guitar Frames.xml\" in the data folder (run scripts/setup)");
        return;
    }
    auto& lib = GuitarLib();
    for (auto _ : state)
    {
        // The library object is shared, so each pass resets it to time a full load and then sets
        // both overrides again before LoadFile. The user file is pointed at a name in the temp
        // folder that is not created here, which keeps a user's own chords out of the figure.
        lib.Reset();
        lib.builtInFileOverride = file;
        lib.userFileOverride =
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-user-chords.xml");
        lib.LoadFile (true);
        benchmark::DoNotOptimize (lib.GetCount());
    }
    // The count must be read before the Reset below, which leaves the shared library without this
    // benchmark's data.
    state.counters["frames"] = lib.GetCount();
    lib.Reset();
}
BENCHMARK (BM_LoadGuitarLibrary)->Unit (benchmark::kMillisecond);

static void BM_NameChordSymbols (benchmark::State& state)
{
    auto frames = MakeFrames (10000);
    for (auto _ : state)
    {
        // Summing the lengths uses every name, so the compiler cannot drop the work of building
        // them.
        size_t total = 0;
        for (auto& f : frames)
            total += (size_t) f.GetChordName().length();
        benchmark::DoNotOptimize (total);
    }
    // Counts symbols rather than passes: 50 iterations report as 500,000 items, and the printed
    // rate is symbols per second.
    state.SetItemsProcessed ((int64_t) state.iterations() * 10000);
}
BENCHMARK (BM_NameChordSymbols)->Unit (benchmark::kMillisecond);

static void BM_TypesetChordSymbols (benchmark::State& state)
{
    // Declared first and so destroyed last: JUCE stays initialised for as long as the artist and
    // the frames exist.
    juce::ScopedJuceInitialiser_GUI juce;
    auto frames = MakeFrames (10000);
    CArtist artist; // measures without a graphics context
    const CItemContext context; // the defaults, as with no score current
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (auto& f : frames)
            sum += DrawChordSymbol (artist, f, {500, 500}, 100, 8, true, context);
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * 10000);
}
BENCHMARK (BM_TypesetChordSymbols)->Unit (benchmark::kMillisecond);
