// Opening older score files of 16 tracks and 500 measures, each cell holding four
// quarter notes: an old version-2 file ("KRP1") and an old Mac file ("KRDC"), written by
// the test writers. MB per second of file bytes, through the open dispatcher.

#include "support/OldMacScoreWriter.h"
#include "support/OldPcScoreWriter.h"

#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ScoreServices.h"

#include <benchmark/benchmark.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
constexpr int kTracks = 16;
constexpr int kBars = 500;

struct ConsentingPrompt : IPrompt
{
    bool AskYesNo (const juce::String&, const juce::String&) override { return true; }
    void PlayAlertSound() override {}
};

juce::File Folder()
{
    auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kantorel_bench_legacy");
    f.createDirectory();
    return f;
}

juce::File WriteFile (const char* name, const TBytes& bytes)
{
    auto f = Folder().getChildFile (name);
    f.replaceWithData (bytes.block.getData(), bytes.block.getSize());
    return f;
}

juce::File VersionTwoFile()
{
    TOldPcScore s;
    s.tracks.assign (kTracks, TPcTrack {});
    s.systems.clear();
    s.pages[0].numLines = kBars / 4;
    for (int l = 0; l < kBars / 4; ++l)
    {
        TPcSystem line;
        line.firstBar = l * 4;
        line.numBars = 4;
        line.staves.assign (kTracks, TPcStaff {});
        s.systems.push_back (line);
    }
    s.bars.assign (kBars, TPcBar {});
    for (int t = 0; t < kTracks; ++t)
        for (int b = 0; b < kBars; ++b)
            s.cells[{ t, b }] = { PcNote (0, 60, 1), PcNote (480, 62, 1), PcNote (960, 64, 1), PcNote (1440, 65, 1) };
    return WriteFile ("dense.knt", WriteOldPcScore (s));
}

juce::File OldMacFile()
{
    TOldMacScore s;
    s.tracks.assign (kTracks, TMacTrack {});
    s.systems.clear();
    s.pages[0].numLines = kBars / 4;
    for (int l = 0; l < kBars / 4; ++l)
    {
        TMacSystem line;
        line.firstBar = l * 4;
        line.numBars = 4;
        line.staves.assign (kTracks, TMacStaff {});
        s.systems.push_back (line);
    }
    s.bars.assign (kBars, TMacBar {});
    for (auto& bar : s.bars)
        for (int t = 0; t < kTracks; ++t)
            for (int k = 0; k < 4; ++k)
                bar.items.push_back (MacNote (480 * k, 60 + k, t));
    return WriteFile ("dense-mac.knt", WriteOldMacScore (s));
}

void Open (benchmark::State& state, const juce::File& file)
{
    ConsentingPrompt consent;
    auto* before = Prompt();
    SetPrompt (&consent);
    Files().batchMode = true;
    Files().showMessage = [] (const juce::String&, const juce::String&) {};
    ScoreServices().warn = [] (const juce::String&, const juce::String&) {};
    int64_t items = 0;
    for (auto _ : state)
    {
        CScore score;
        const int result = CScoreFile::Open (score, file);
        if (result != kOpenOk)
        {
            state.SkipWithError (("the file did not open: " + Files().lastError).toRawUTF8());
            break;
        }
        benchmark::DoNotOptimize (score.bars.Count());
        if (items == 0)
            for (auto& track : score.tracks)
                for (int b = 0; b < track.GetTrkBarCount(); ++b)
                    items += track.GetTrkBar (b)->Items().CountItems();
    }
    SetPrompt (before);
    const auto bytes = (double) file.getSize();
    state.SetBytesProcessed ((int64_t) (bytes * (double) state.iterations()));
    state.counters["file_MB"] = bytes / 1e6;
    state.counters["cell_items"] = (double) items; // what one open read into the cells
}

void BM_OpenVersionTwo16x500 (benchmark::State& state)
{
    static const auto file = VersionTwoFile();
    Open (state, file);
}
BENCHMARK (BM_OpenVersionTwo16x500)->Unit (benchmark::kMillisecond);

void BM_OpenOldMac16x500 (benchmark::State& state)
{
    static const auto file = OldMacFile();
    Open (state, file);
}
BENCHMARK (BM_OpenOldMac16x500)->Unit (benchmark::kMillisecond);
} // namespace
