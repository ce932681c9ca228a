// Opening older score files of 16 tracks and 500 measures, each cell holding four
// quarter notes: an old version-2 file ("KRP1") and an old Mac file ("KRDC"), written by
// the test writers. MB per second of file bytes, through the open dispatcher.
//
// A binary score file ("KRSC") of 64 tracks and 2,000 measures, four quarter notes a cell,
// against the native open of the same score saved as ".kntx": the ratios of time and of
// peak memory (each open once in a fresh process) are the x_native counters (targets: no
// slower, peak memory within 3x).

#include "support/BinaryScoreWriter.h"
#include "support/OldMacScoreWriter.h"
#include "support/OldPcScoreWriter.h"

#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ScoreServices.h"

#include "PeakMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
constexpr int kTracks = 16;
constexpr int kBars = 500;

// Answers every question with yes, so that an open never waits for a user.
struct ConsentingPrompt : IPrompt
{
    bool AskYesNo (const juce::String&, const juce::String&) override { return true; }
    void PlayAlertSound() override {}
};

// The folder has a fixed name and is not removed afterwards; later runs replace the files in it.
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
    // The 500 measures make 125 systems of four. kBars must stay a multiple of 4, or the measures
    // left over would belong to no system.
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
    // Here a measure holds the notes of all tracks in one list, and each note carries its track
    // number, whereas the version-2 score keeps a list per track and measure.
    for (auto& bar : s.bars)
        for (int t = 0; t < kTracks; ++t)
            for (int k = 0; k < 4; ++k)
                bar.items.push_back (MacNote (480 * k, 60 + k, t));
    return WriteFile ("dense-mac.knt", WriteOldMacScore (s));
}

// A stored quarter note of one head at the pitch, at the clock.
TBytes StoredQuarter (int clock, int pitch)
{
    // Byte 5 holds the pitch as a signed distance from 67, so pitch 60 is stored as -7, or 0xF9.
    // Bytes 12 and 13 hold 480 with the low byte first: 0xE0, 0x01.
    std::array<uint8_t, 16> head {};
    head[4] = 24, head[5] = (uint8_t) (int8_t) (pitch - 67), head[7] = (uint8_t) pitch, head[8] = 90, head[9] = 64;
    head[12] = (uint8_t) 480, head[13] = (uint8_t) (480 >> 8);
    // The last argument scales the clock from 1920 to 1024 units: clock 480 gives 256 and clock
    // 1440 gives 768.
    return StoredBody (ItemType::kRawNote, StoredNoteBody (CRawHead::kIsRhythmic, (4 << 4) | (1 << 1), 1, 0, 0, { head }),
                       clock, clock * 1024 / 1920);
}

juce::File BinaryFile (int tracks, int bars)
{
    TBinaryScore s;
    s.tracks.assign ((size_t) tracks, TBinaryTrack {});
    s.bars = bars;
    s.systems.clear();
    for (int b = 0; b < bars; b += 4)
    {
        TBinarySystem line;
        line.firstBar = b;
        // The last system takes what is left: 10 measures give systems of 4, 4 and 2.
        line.numBars = std::min (4, bars - b);
        s.systems.push_back (line);
    }
    const std::vector<TBytes> cell { StoredQuarter (0, 60), StoredQuarter (480, 62), StoredQuarter (960, 64), StoredQuarter (1440, 65) };
    for (int t = 0; t < tracks; ++t)
        for (int b = 0; b < bars; ++b)
            s.cells[{ t, b }] = cell;
    return WriteFile ("dense-binary.knt", WriteBinaryScore (s));
}

// The questions of the older formats answered yes, messages silenced, batch mode on.
void QuietOpens()
{
    // The prompt is static because its pointer stays installed after this function returns. The
    // benchmarks put the previous prompt back themselves; batch mode and the silenced messages
    // stay for the rest of the process.
    static ConsentingPrompt consent;
    SetPrompt (&consent);
    Files().batchMode = true;
    Files().showMessage = [] (const juce::String&, const juce::String&) {};
    ScoreServices().warn = [] (const juce::String&, const juce::String&) {};
}

// Times repeated opens of one file, including the making and destruction of the score in each
// iteration. A failed open leaves the loop with break, so the previous prompt is still restored
// below.
void Open (benchmark::State& state, const juce::File& file)
{
    auto* before = Prompt();
    QuietOpens();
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
        benchmark::DoNotOptimize (score.GetBars().Count());
        // The items are counted after the first open; later iterations skip the count once it is
        // above zero.
        if (items == 0)
            for (auto& track : score.GetTracks())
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
    // Static, because the library may call the function several times while it settles the number
    // of iterations, and the file should be written just once.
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

// Returns the mean time of the opens in milliseconds, or -1 as soon as one fails. Making and
// destroying the score fall outside the measured span. The number of runs must be above zero,
// since the sum is divided by it.
double MsOfOpen (const juce::File& file, int runs)
{
    double ms = 0;
    for (int k = 0; k < runs; ++k)
    {
        auto score = std::make_unique<CScore>();
        const auto start = std::chrono::steady_clock::now();
        if (CScoreFile::Open (*score, file) != kOpenOk)
            return -1;
        ms += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }
    return ms / runs;
}

void BM_OpenBinary64x2000AgainstNative (benchmark::State& state)
{
    auto* before = Prompt();
    QuietOpens();
    static const auto binary = BinaryFile (64, 2000);
    // The native file is saved from the binary one, so both hold the same score. This needs the
    // binary file first, and an empty File marks a failure, which is kept for later calls as well.
    static const auto native = [&]
    {
        CScore score;
        const auto f = Folder().getChildFile ("dense-binary.kntx");
        if (CScoreFile::Open (score, binary) != kOpenOk || CScoreFile::SaveXml (score, f.getFullPathName()).failed())
            return juce::File();
        return f;
    }();
    if (native == juce::File())
    {
        state.SkipWithError (("the binary file did not open or save: " + Files().lastError).toRawUTF8());
        SetPrompt (before);
        return;
    }
    double binaryMs = 0;
    for (auto _ : state)
    {
        // Construction and destruction of the score are kept out of the timing, to match what
        // MsOfOpen measures.
        state.PauseTiming();
        auto score = std::make_unique<CScore>();
        state.ResumeTiming();
        // The function needs the time itself to form the ratio to the native open, so it keeps its
        // own clock beside the library's.
        const auto start = std::chrono::steady_clock::now();
        if (CScoreFile::Open (*score, binary) != kOpenOk)
            state.SkipWithError (Files().lastError.toRawUTF8());
        binaryMs += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    binaryMs /= (double) std::max<int64_t> (state.iterations(), 1);
    // The native open gets as many runs as the binary one, so two means over equal counts are
    // compared.
    const double nativeMs = MsOfOpen (native, (int) state.iterations());
    const auto binaryPeak = PeakOpenGrowth (binary);
    const auto nativePeak = PeakOpenGrowth (native);
    // Restored before the results are checked, so the early return leaves the previous prompt in
    // place too.
    SetPrompt (before);
    // The native time and peak are divisors below and must be above zero; a binary peak of zero is
    // still accepted.
    if (nativeMs <= 0 || binaryPeak < 0 || nativePeak <= 0)
    {
        state.SkipWithError ("the native open or a peak-memory run failed");
        return;
    }
    state.SetBytesProcessed ((int64_t) ((double) binary.getSize() * (double) state.iterations()));
    state.counters["file_MB"] = (double) binary.getSize() / 1e6;
    state.counters["native_ms"] = nativeMs;
    // Above 1 the binary open is the slower one: 900 ms against 600 ms gives 1.5.
    state.counters["time_x_native"] = binaryMs / nativeMs;
    state.counters["peak_MB"] = (double) binaryPeak / 1e6;
    state.counters["native_peak_MB"] = (double) nativePeak / 1e6;
    state.counters["peak_x_native"] = (double) binaryPeak / (double) nativePeak;
    std::printf ("binary 64x2000: %.0f ms against %.0f ms native (%.2fx, target 1x); peak growth %.0f MB against "
                 "%.0f MB (%.2fx, target 3x)\n",
                 binaryMs, nativeMs, binaryMs / nativeMs, (double) binaryPeak / 1e6, (double) nativePeak / 1e6,
                 (double) binaryPeak / (double) nativePeak);
}
// The fixed count limits the work on this large score and also sets the number of native opens to
// three.
BENCHMARK (BM_OpenBinary64x2000AgainstNative)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

// The program has two modes. With --peak-open and a path it makes one peak-memory run for that
// file and returns the result as its exit code; otherwise it runs the benchmarks.
int main (int argc, char** argv)
{
    // Tested before the library sees the arguments, as it would report this option as
    // unrecognized.
    if (argc == 3 && std::strcmp (argv[1], "--peak-open") == 0)
    {
        // This mode runs no benchmark function, so prompts and messages have to be silenced here.
        QuietOpens();
        return RunPeakOpen (argv[2]);
    }
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
