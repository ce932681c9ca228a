// Open and save of native score files: a dense 64-track, 2,000-measure score in the
// compressed and the plain form (MB per second of XML text, and the peak memory of one
// open in a fresh process against the text size), and the open of a small score.

#include "files/OpenResult.h"
#include "items/Note.h"
#include "files/ScoreFile.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <set>

using namespace kantorel;

namespace
{
juce::File BenchFolder()
{
    auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kantorel_bench_files");
    f.createDirectory();
    return f;
}

// A dense score: every cell holds four quarter notes of two heads each. Files left by an
// earlier run may come from an older writer, so each run writes them again once.
juce::File MakeScore (int tracks, int bars, bool compressed)
{
    const auto file = BenchFolder().getChildFile ("dense_" + juce::String (tracks) + "x" + juce::String (bars)
                                                  + (compressed ? ".kntx" : ".kxml"));
    static std::set<juce::String> writtenThisRun;
    if (writtenThisRun.count (file.getFullPathName()) != 0 && file.existsAsFile())
        return file;
    writtenThisRun.insert (file.getFullPathName());
    file.deleteFile();
    // The same layout whatever was opened before: four measures a system.
    CScore score;
    score.engraver.barsPerLine = 4;
    score.engraver.linesPerPage = 10;
    score.InitNew (tracks, bars, false);
    alignas (8) uint8_t bytes[256] {};
    auto& note = *reinterpret_cast<CNote*> (bytes);
    note.Init (144, CRawNote::kFixedPart + 32);
    note.headCount = 2;
    note.Head (0).sPos = -2;
    note.Head (1).sPos = 3;
    for (int t = 0; t < tracks; ++t)
    {
        score.tracks[t].SetName ("Track " + juce::String (t + 1));
        for (auto& cell : score.tracks[t].Cells())
            for (int beat = 0; beat < 4; ++beat)
            {
                note.clock = (int16_t) (beat * 480);
                cell.AddItem (note);
            }
    }
    const auto packed = BenchFolder().getChildFile ("tmp.kntx");
    score.SaveXml (packed.getFullPathName());
    if (compressed)
        packed.moveFileTo (file);
    else
    {
        juce::MemoryBlock raw, plain;
        packed.loadFileAsData (raw);
        juce::String why;
        InflateZlib (raw.getData(), raw.getSize(), plain, why);
        file.replaceWithData (plain.getData(), plain.getSize());
        packed.deleteFile();
    }
    return file;
}

int64_t PlainSize (const juce::File& f)
{
    juce::String text;
    ReadScoreFileText (f, text);
    return (int64_t) text.getNumBytesAsUTF8();
}

// Resident-set figures of this process from /proc (kB lines of its status file).
int64_t StatusBytes (const char* key)
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/self/status").loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith (key))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() * 1024;
    return 0;
}
// Lets the peak resident size start again from the present one.
void ResetPeak()
{
    if (auto* f = std::fopen ("/proc/self/clear_refs", "w"))
    {
        std::fputs ("5", f);
        std::fclose (f);
    }
}

// The peak memory of one open, measured in a fresh process (this program run again with
// --peak-open): the growth of its peak resident size over its size before the open.
int64_t PeakOpenGrowth (const juce::File& file)
{
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    if (! child.start (juce::StringArray { self.getFullPathName(), "--peak-open", file.getFullPathName() },
                       juce::ChildProcess::wantStdOut))
        return -1;
    const auto out = child.readAllProcessOutput();
    if (! child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
        return -1;
    juce::StringArray lines;
    lines.addLines (out.trim());
    const auto words = juce::StringArray::fromTokens (lines[lines.size() - 1], " ", "");
    return words.size() == 2 ? words[1].getLargeIntValue() - words[0].getLargeIntValue() : -1;
}

// The child's side: prints its resident size before the open and its peak after it.
int RunPeakOpen (const char* path)
{
    const auto before = StatusBytes ("VmRSS:");
    ResetPeak();
    CScore score;
    if (score.Open (juce::File (juce::String::fromUTF8 (path))) != kOpenOk)
        return 1;
    std::printf ("%lld %lld\n", (long long) before, (long long) StatusBytes ("VmHWM:"));
    return 0;
}

void Open (benchmark::State& state, int tracks, int bars, bool compressed)
{
    const auto file = MakeScore (tracks, bars, compressed);
    const auto plainBytes = PlainSize (file);
    for (auto _ : state)
    {
        CScore score;
        if (score.Open (file) != kOpenOk)
            state.SkipWithError (Files().lastError.toRawUTF8());
        benchmark::DoNotOptimize (score.bars.Count());
    }
    // One more open, outside the timing and in a process of its own, so that memory this
    // process already holds or freed does not hide any of the peak.
    const auto growth = PeakOpenGrowth (file);
    if (growth < 0)
        state.SkipWithError ("the peak-memory run failed");
    state.SetBytesProcessed (state.iterations() * plainBytes);
    state.counters["xml_MB"] = (double) plainBytes / 1e6;
    state.counters["peak_growth_MB"] = (double) growth / 1e6;
    state.counters["peak_growth_x_xml"] = (double) growth / (double) std::max<int64_t> (plainBytes, 1);
}

void Save (benchmark::State& state, int tracks, int bars)
{
    CScore score;
    score.Open (MakeScore (tracks, bars, true));
    const auto target = BenchFolder().getChildFile ("saved.kntx");
    for (auto _ : state)
        if (score.SaveXml (target.getFullPathName()).failed())
            state.SkipWithError ("save failed");
    state.SetBytesProcessed (state.iterations() * PlainSize (target));
}
} // namespace

BENCHMARK_CAPTURE (Open, dense_compressed, 64, 2000, true)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (Open, dense_plain, 64, 2000, false)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (Save, dense, 64, 2000)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (Open, small_compressed, 2, 16, true)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    if (argc == 3 && std::strcmp (argv[1], "--peak-open") == 0)
        return RunPeakOpen (argv[2]);
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
